// SPDX-License-Identifier: GPL-3.0-or-later
// The commands for scripts run on Qt Core alone: the dynamic loader's own account of every
// library it starts (LD_DEBUG=libs) names no Qt Gui, Widgets, Charts, OpenGL or D-Bus
// library and nothing of X, for every command of the registry, while the window's start
// does load them (the account is read right).

#include "ProgramRun.h"
#include "TableFixture.h"
#include "core/app/commands/CommandRegistry.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <csignal>

using namespace kavri;
using kavri::test::draw;
using kavri::test::firstThreeDraws;
using kavri::test::TableFixture;

namespace {

const QRegularExpression kWindowLibrary(QStringLiteral(
    "calling init: \\S*/(lib(Qt6(Gui|Widgets|Charts|OpenGL|OpenGLWidgets|DBus|XcbQpa)|X11|X11-xcb|xcb[\\w-]*|"
    "GL|GLX|GLdispatch|EGL|OpenGL|dbus-1|xkbcommon[\\w-]*)\\.so[.\\d]*)"));

// The loader's account, on standard error, of a run of the program with arguments.
QProcessEnvironment loaderAccount(QProcessEnvironment environment) {
    environment.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("libs"));
    return environment;
}

QStringList windowLibraries(const QString &account) {
    QStringList found;
    for (auto it = kWindowLibrary.globalMatch(account); it.hasNext();)
        found << it.next().captured(1);
    found.removeDuplicates();
    return found;
}

} // namespace

class TestCommandLibraries : public QObject {
    Q_OBJECT
private slots:
    void commandsLoadNoWindowLibrary_data();
    void commandsLoadNoWindowLibrary();
    void windowLoadsThem();
};

void TestCommandLibraries::commandsLoadNoWindowLibrary_data() {
    QTest::addColumn<QStringList>("arguments"); // "@" stands for a file of new draws
    QTest::addColumn<bool>("succeeds");

    // The values that make each command do its whole work on a small table; a command
    // without one here still runs (with a value that it may refuse) and is checked alike.
    const QHash<QString, QString> values{
        {QStringLiteral("--export"), QStringLiteral("-")},
        {QStringLiteral("--import"), QStringLiteral("@")},
        {QStringLiteral("--backtest"), QStringLiteral("03 11 17 25 33 40")},
        {QStringLiteral("--repair"), QStringLiteral("keep")},
    };
    for (const CommandSpec *command : commandRegistry()) {
        if (command->needsWindowPart)
            continue;
        QStringList arguments{command->name};
        const bool known = command->valueName.isEmpty() || values.contains(command->name);
        if (!command->valueName.isEmpty())
            arguments << values.value(command->name, QStringLiteral("x"));
        QTest::newRow(qPrintable(command->name)) << arguments << known;
    }
}

void TestCommandLibraries::commandsLoadNoWindowLibrary() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, succeeds);

    TableFixture fx;
    fx.write(firstThreeDraws());
    QFile log(fx.directory() + QStringLiteral("/Kavri.Txt"));
    QVERIFY(log.open(QIODevice::WriteOnly));
    log.close();
    const QString draws = fx.directory() + QStringLiteral("/new.csv");
    kavri::test::writeFile(draws, "91004,  91.1.11,五,01,02,03,04,05,06,07,\n");
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^@$")), draws);

    QProcess process;
    process.setProcessEnvironment(loaderAccount(kavri::test::environmentWithoutDisplay()));
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QStringLiteral(KAVRI_PROGRAM), arguments + QStringList{QStringLiteral("--data-dir"), fx.directory()});
    const kavri::test::ProgramRun run = kavri::test::finishRun(process);
    QVERIFY2(run.exitCode >= 0, qPrintable(run.err.right(2000)));
    if (succeeds)
        QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.err.contains(QLatin1String("libQt6Core.so")), "no account of the libraries");
    QCOMPARE(windowLibraries(run.err), QStringList());
}

// The same account for the window on Qt's offscreen platform names Qt Widgets: the check
// above would see a window library that a command loaded.
void TestCommandLibraries::windowLoadsThem() {
    TableFixture fx;
    fx.write(firstThreeDraws());
    QProcessEnvironment environment = loaderAccount(kavri::test::environmentWithoutDisplay());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(KAVRI_PROGRAM), {QStringLiteral("--data-dir"), fx.directory()});
    QVERIFY(process.waitForStarted());
    QString account;
    QElapsedTimer waited;
    waited.start();
    while (!windowLibraries(account).contains(QLatin1String("libQt6Widgets.so.6")) && waited.elapsed() < 20000 &&
           process.state() == QProcess::Running) {
        process.waitForReadyRead(200);
        account += QString::fromLocal8Bit(process.readAllStandardError());
    }
    if (process.state() == QProcess::Running)
        ::kill(pid_t(process.processId()), SIGTERM);
    if (!process.waitForFinished(10000))
        process.kill();
    QVERIFY2(windowLibraries(account).contains(QLatin1String("libQt6Widgets.so.6")),
             qPrintable(account.right(2000)));
}

QTEST_GUILESS_MAIN(TestCommandLibraries)
#include "tst_command_libraries.moc"
