// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/app/RealServices.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>

namespace kavri {

namespace {

const QString kWarningCaption = QStringLiteral("警告");

// Boxes belong to the window in front, so they stay above it; before any window is up
// (a start-up failure) they stand on their own.
QWidget *boxParent() {
    return QApplication::activeWindow();
}

QString programTitle() {
    return QCoreApplication::applicationName();
}

} // namespace

void BoxMessages::inform(const QString &text) {
    QMessageBox box(QMessageBox::NoIcon, programTitle(), text, QMessageBox::Ok, boxParent());
    box.exec();
}

void BoxMessages::warn(const QString &caption, const QString &text) {
    QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Ok, boxParent());
    box.exec();
}

// Blocks until answered. Enter picks Yes, the default button, while Escape or closing the box
// counts as No and returns false.
bool BoxMessages::confirm(const QString &text) {
    QMessageBox box(QMessageBox::Warning, kWarningCaption, text, QMessageBox::Yes | QMessageBox::No,
                    boxParent());
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

// Returns the position of the clicked button in choices, whatever order the platform lays the
// buttons out in: for three choices, clicking the second gives 1. A result of -1 means that no
// listed button was clicked, as with an empty list.
int BoxMessages::choose(const QString &text, const QStringList &choices) {
    QMessageBox box(QMessageBox::Warning, kWarningCaption, text, QMessageBox::NoButton, boxParent());
    QList<QAbstractButton *> buttons;
    for (const QString &choice : choices)
        buttons << box.addButton(choice, QMessageBox::AcceptRole);
    // With custom buttons the return value of exec() does not identify the choice, so the clicked
    // button is looked up instead.
    box.exec();
    return int(buttons.indexOf(box.clickedButton()));
}

void BoxMessages::error(const QString &text) {
    QMessageBox box(QMessageBox::Critical, programTitle(), text, QMessageBox::Ok, boxParent());
    box.exec();
}

void SystemBeeper::beep() {
    QApplication::beep();
}

// True means only that the process was started, not that it succeeded; it keeps running after this
// program exits.
bool DetachedLauncher::startDetached(const QString &program, const QStringList &arguments) {
    return QProcess::startDetached(program, arguments);
}

// Qt hands the file to the desktop's launcher (xdg-open) without waiting: a desktop where no
// program is set for the file's type would then show nothing at all. Where xdg-mime can say
// which program the type opens in, a type with none is a failure here, told to the user.
bool DesktopShell::open(const QString &path) {
    if (const QString mime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime")); !mime.isEmpty()) {
        QProcess query;
        query.start(mime, {QStringLiteral("query"), QStringLiteral("default"),
                           QMimeDatabase().mimeTypeForFile(path).name()});
        if (query.waitForFinished(3000) && query.exitStatus() == QProcess::NormalExit &&
            query.exitCode() == 0 && query.readAllStandardOutput().trimmed().isEmpty())
            return false;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// Returns an empty string when the user cancels.
QString DesktopFileDialogs::openFileName(const QString &caption, const QString &directory,
                                         const QString &filter) {
    return QFileDialog::getOpenFileName(boxParent(), caption, directory, filter);
}

QString DesktopFileDialogs::saveFileName(const QString &caption, const QString &suggestedName,
                                         const QString &filter) {
    QFileDialog dialog(boxParent(), caption, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets the suggested one: with "bets.txt" suggested, typing
    // "june" yields "june.txt". A suggestion without an extension adds nothing.
    dialog.setDefaultSuffix(QFileInfo(suggestedName).suffix());
    dialog.selectFile(suggestedName);
    // Cancelling gives an empty string, and value(0) does the same should the selection be empty.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

} // namespace kavri
