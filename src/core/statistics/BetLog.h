// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bet log file: the user's only record of saved bets. It is appended to and read,
// never created, truncated or rewritten.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace kavri {

// A failed append or load; what() is UTF-8, message() the same as a QString.
class BetLogError : public std::runtime_error {
public:
    explicit BetLogError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

// The program's one all-or-nothing append. Appends bytes to the existing regular file at
// path and has them on the disk before it returns. A missing file is not created; anything
// but a regular file (a FIFO, a directory), a file another program holds locked (never
// waited for) or one that cannot be opened for writing is left alone. A write or sync that
// fails part way (a full disk, a file-size limit, an I/O error) is taken back, so the file
// keeps its old length. A file whose last line has no line end gets CR LF before the bytes.
// Throws BetLogError naming the file and the cause on any failure.
void appendToBetLog(const QString &path, const QByteArray &bytes);

// The log's lines, Big5 decoded (bytes that are not Big5 read as U+FFFD); lines end in
// CR LF, LF or CR, and a line ending at the end adds no empty line. Throws BetLogError when
// the file cannot be read, or when it is larger than an import's input may be
// (kInputSizeLimit): refused then before anything is read.
QStringList loadBetLog(const QString &path);

// Text split into lines the way the log is read.
QStringList splitLines(const QString &text);

} // namespace kavri
