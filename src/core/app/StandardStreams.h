// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's standard descriptors 0, 1 and 2, and its standard output as the commands
// write it. Those three numbers are never the draw table, the bet log or any other file the
// program writes: a closed one is filled with /dev/null before anything else is opened (or
// the next file opened would take its number and receive what was meant for the terminal),
// and one that is a data file itself is refused. Every command's output is checked to have
// reached standard output: a write error is a failure of the command, never a success with
// nothing written.

#include <QIODevice>
#include <QString>
#include <QStringList>

class QTextStream;

namespace kavri {

// Run first thing in main. A closed descriptor 0 is opened on /dev/null for reading (an
// input that ends at once); a closed 1 or 2 on /dev/null too, read-only, so that every write
// to it fails and the command whose output is lost says so. When /dev/null cannot be
// opened the program ends at once with exit code 3: nothing of it may run with a hole there.
void settleStandardDescriptors();

// Descriptors 1 and 2 that are one of files (the same device and inode, whatever the name
// or link they were opened by) are put on /dev/null, read-only, before anything is written.
// Returns which were: bit 0 set for standard output, bit 1 for standard error.
int detachFromFiles(const QStringList &files);

// Run right after settleStandardDescriptors, before anything at all can be printed (a
// usage error, the no-display message, --help, Qt's own start-up warnings): descriptors 1
// and 2 that are the table or the bet log of any folder this start may use (beside the
// program, the per-user folder, every --data-dir among arguments) or a --log file named
// among them are put on /dev/null as detachFromFiles() does. Nothing is parsed strictly
// here: a name too many is harmless, as only the very files are detached. What lands on
// /dev/null goes nowhere; the exit code still tells what happened. Returns the bits of
// detachFromFiles(), also kept for detachedAtStart().
int detachFromOwnFilesAtStart(const QStringList &arguments);
int detachedAtStart();

// Standard output written straight to descriptor 1, without a buffer of the C library in
// between: the first write that fails is remembered with its errno.
class StandardOutput final : public QIODevice {
public:
    explicit StandardOutput(int fd = 1);
    bool isSequential() const override { return true; }
    // The errno of the first failed write, 0 while none failed.
    int error() const { return m_error; }
    // Whether a write error the system keeps for the close (a network file system) is
    // there: looked at by closing a copy of the descriptor, so 1 itself stays taken.
    void checkDeferredError();

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 length) override;

private:
    int m_fd;
    int m_error = 0;
};

// Flushes out and checks that everything written to it reached its device. Returns an
// empty text, or the message saying that standard output could not be written, and why.
// Every command's output goes through it once the command is done (runCommand), and a
// command that is about to change a file calls it first, so that a lost report stops the
// change.
QString outputProblem(QTextStream &out);

// Flushes err and tells whether all that was written to it reached standard error: a lost
// message makes the command's exit code a failure (3), as lost output does. A standard
// error put on /dev/null here (closed at the start, or one of our files) loses nothing: its
// messages go nowhere by design.
bool errorOutputLost(QTextStream &err);

// A warning after a change of the table that succeeded (what of the write could not be
// tidied away): written to err if it can be; a failure to write it is forgiven, as the
// exit code tells what happened to the table, and the table did change.
void warnAfterChange(QTextStream &err, const QString &warning);

} // namespace kavri
