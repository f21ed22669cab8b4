// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The desktop behind the seams of core/Services.h: Qt message boxes and file dialogs, the
// local clock, the system beep, detached processes, the desktop's "open" for documents and
// the print preview.

#include "core/Services.h"
#include "core/app/SystemClock.h"
#include "gui/print/PrintPreview.h"

class QWidget;

namespace kavri {

class BoxMessages final : public MessageService {
public:
    void inform(const QString &text) override;
    void warn(const QString &caption, const QString &text) override;
    bool confirm(const QString &text) override;
    int choose(const QString &text, const QStringList &choices) override;
    void error(const QString &text) override;
};

class SystemBeeper final : public Beeper {
public:
    void beep() override;
};

class DetachedLauncher final : public ProcessLauncher {
public:
    bool startDetached(const QString &program, const QStringList &arguments) override;
};

class DesktopShell final : public ShellOpener {
public:
    bool open(const QString &path) override;
};

class DesktopFileDialogs final : public FileDialogs {
public:
    QString openFileName(const QString &caption, const QString &directory, const QString &filter) override;
    QString saveFileName(const QString &caption, const QString &suggestedName,
                         const QString &filter) override;
};

struct RealServices {
    BoxMessages messages;
    SystemClock clock;
    SystemBeeper beeper;
    DetachedLauncher launcher;
    DesktopShell shell;
    DesktopFileDialogs files;
    DesktopPrintPreview print{&files, &messages};
    Services services() { return {&messages, &clock, &beeper, &launcher, &shell, &files, &print}; }
};

} // namespace kavri
