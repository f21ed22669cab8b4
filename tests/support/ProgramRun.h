// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The built program run as a script runs it, for the command-line tests, and the files
// around such a run or any other write under test: read, written, listed and dated.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace kavri::test {

// How one run ended: the exit code (-1 after a crash or when it had not ended within a
// minute), the bytes on standard output and the text on standard error.
struct ProgramRun {
    int exitCode = -1;
    QByteArray out;
    QString err;
};

// This process's environment without any display, as a script in a text console has it.
QProcessEnvironment environmentWithoutDisplay();

// Waits up to a minute for the started process and takes what it left.
ProgramRun finishRun(QProcess &process);

// program with arguments in environmentWithoutDisplay(), no standard input.
ProgramRun runWithoutDisplay(const QString &program, const QStringList &arguments);

// The file's bytes, "<missing>" when it cannot be read.
QByteArray readFile(const QString &path);

// The bytes of a regular file; nothing for a missing file or anything else (a FIFO would
// block the read).
QByteArray regularFileBytes(const QString &path);

// Every entry of folder, hidden and system ones too, by name.
QStringList folderNames(const QString &folder);

// The file's last modification time in nanoseconds, -1 when there is no such file.
qint64 modifiedNs(const QString &path);

// Writes bytes as the whole file, making its folder first; a test failure when it cannot be
// made or is written short.
void writeFile(const QString &path, const QByteArray &bytes);

} // namespace kavri::test
