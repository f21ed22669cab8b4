// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small seams around what the program asks of the desktop: message boxes, file dialogs,
// the clock, the beep, starting a process and opening a document. Windows get a Services bundle;
// tests pass fakes that record what was shown and script the answers.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

class QPagedPaintDevice;

namespace kavri {

class MessageService {
public:
    virtual ~MessageService() = default;
    // Plain box with OK, for outcomes and fixed failure messages.
    virtual void inform(const QString &text) = 0;
    // Warning box with its own caption (the history's end messages use "警告").
    virtual void warn(const QString &caption, const QString &text) = 0;
    // Yes/No warning dialog; true for Yes.
    virtual bool confirm(const QString &text) = 0;
    // The application's standard error box, showing an error's own text.
    virtual void error(const QString &text) = 0;
    // Warning box with one button per choice, in order; the index of the one pressed, -1
    // when the box was closed without one.
    virtual int choose(const QString &text, const QStringList &choices) = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime localNow() const = 0;
    // Milliseconds since midnight UTC, 0..86'399'999.
    virtual qint64 utcMsecsSinceMidnight() const = 0;
};

class Beeper {
public:
    virtual ~Beeper() = default;
    virtual void beep() = 0;
};

class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    virtual bool startDetached(const QString &program, const QStringList &arguments) = 0;
};

class ShellOpener {
public:
    virtual ~ShellOpener() = default;
    virtual bool open(const QString &path) = 0;
};

// The file dialogs: the name of a file to read or to write, empty when the user gives up.
// filter is a dialog filter ("CSV (*.csv)"); several are separated by ";;".
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // An existing file, the dialog starting in directory (empty: the dialog's own choice).
    virtual QString openFileName(const QString &caption, const QString &directory, const QString &filter) = 0;
    // A file to write, suggestedName proposed; a name typed without a suffix takes the
    // suggested name's suffix.
    virtual QString saveFileName(const QString &caption, const QString &suggestedName,
                                 const QString &filter) = 0;
};

// The print preview: pages drawn by paint on any paged device (the preview, a printer, a PDF
// file), so every way out draws the same pages. The user prints them or saves them as PDF
// from there; title names the job and a PDF's suggested name.
class PrintPreview {
public:
    using Painter = std::function<void(QPagedPaintDevice &)>;
    virtual ~PrintPreview() = default;
    virtual void preview(const QString &title, const Painter &paint) = 0;
};

struct Services {
    MessageService *messages = nullptr;
    Clock *clock = nullptr;
    Beeper *beeper = nullptr;
    ProcessLauncher *launcher = nullptr;
    ShellOpener *shell = nullptr;
    FileDialogs *files = nullptr;
    PrintPreview *print = nullptr;
};

} // namespace kavri
