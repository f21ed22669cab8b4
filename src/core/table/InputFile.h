// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading a whole input file for an import, within bounds: at most a stated size, refused
// at once when larger, and never from a FIFO, a device or a socket, which could block for
// ever or never end. "-" reads standard input to its end, within the same size. A read
// error at any point fails the whole read: a file cut short is never taken for all of it.

#include <QByteArray>
#include <QString>

namespace kavri {

// 256 MB: room for far more than a million draws.
constexpr qint64 kInputSizeLimit = qint64(256) * 1024 * 1024;

struct InputFile {
    QByteArray bytes;
    QString error; // empty when bytes hold the whole input; otherwise the message to show
};

// The size limit in words, as the messages and the command line's help say it ("256 MB").
QString sizeLimitText(qint64 limit = kInputSizeLimit);

InputFile readInputFile(const QString &path, qint64 limit = kInputSizeLimit);

} // namespace kavri
