// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one way the program saves a whole file it is asked to write (the draws exported as
// CSV, the 幾期未開 window's table and chart): written to a new file in the target's folder,
// synced, and renamed over the target, so a failure or a kill leaves the old file whole.
//
// It writes only a regular file: a new one, or an existing regular file that it replaces
// whole, keeping its permissions and its owner. It refuses the program's own table and bet
// log (whatever path names them: a link, a hard link, another spelling), folders, FIFOs,
// devices and sockets, a link that points nowhere, a link that the kernel's protected-links
// rule would not follow (one in a world-writable sticky folder such as /tmp, owned neither
// by the user nor by the folder's owner), and a file of another user that could not be
// given back to its owner. A link to a regular file is replaced in the folder of the file
// it points to, after these checks.

#include <QByteArray>
#include <QString>

namespace kavri {

struct DataFolder;

// Saves bytes as the whole content of path. data is the folder holding the program's table
// and bet log (an empty one protects nothing). Returns an empty text when saved, otherwise
// the message to show ("無法寫入 PATH：cause"); the target is then as it was.
QString saveToFile(const QString &path, const QByteArray &bytes, const DataFolder &data);

} // namespace kavri
