// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text "記錄" writes into the shake log for one board: seven lines, one per group, each
// holding the group's six tile texts each followed by a comma, each line ending in CR LF.

#include <QString>
#include <QStringList>

namespace kavri {

QString shakeLogEntry(const QStringList &tileTexts); // the 42 tile texts in board order

} // namespace kavri
