// SPDX-License-Identifier: GPL-3.0-or-later
// The bash completion as a shell user meets it: the script the package installs is sourced
// into bash, a few half-typed command lines are completed with it, and what bash offers is
// compared; every option the help names completes, and nothing the help does not name.

#include "ProgramRun.h"
#include "core/app/ShellCompletion.h"
#include "core/app/StartOptions.h"
#include "core/app/commands/CommandRegistry.h"
#include "core/app/commands/HelpCommand.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

using kavri::test::readFile;
using kavri::test::writeFile;

class TestCompletion : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void completes_data();
    void completes();
    void everyOptionOfTheHelp();
    void packageCarriesTheProgramsScript();

private:
    // What bash offers for words (the program's name first, the word being typed last),
    // sorted; the command runs in the folder that holds draws.csv and the folder data/.
    QStringList complete(const QStringList &words);

    QTemporaryDir m_folder;
    QString m_script;
};

void TestCompletion::initTestCase() {
    QVERIFY(m_folder.isValid());
    m_script = m_folder.filePath("completion/Kavri");
    writeFile(m_script, kavri::bashCompletionScript().toUtf8());
    writeFile(m_folder.filePath("work/draws.csv"), "");
    QVERIFY(QDir().mkpath(m_folder.filePath("work/data")));
}

QStringList TestCompletion::complete(const QStringList &words) {
    QProcess bash;
    bash.setWorkingDirectory(m_folder.filePath("work"));
    bash.start("bash", QStringList{"--norc", "--noprofile", "-c",
                                   "source \"$1\" && shift && COMP_WORDS=(\"$@\") && "
                                   "COMP_CWORD=$((${#COMP_WORDS[@]} - 1)) && COMP_LINE=\"$*\" && "
                                   "COMP_POINT=${#COMP_LINE} && { _Kavri; printf '%s\\n' \"${COMPREPLY[@]}\"; }",
                                   "bash", m_script} +
                           words);
    if (!bash.waitForFinished(10000) || bash.exitCode() != 0)
        return {QStringLiteral("<bash failed: %1>").arg(QString::fromLocal8Bit(bash.readAllStandardError()))};
    QStringList offered = QString::fromUtf8(bash.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    offered.sort();
    return offered;
}

void TestCompletion::completes_data() {
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QStringList>("offered");
    QTest::newRow("an option begun") << QStringList{"Kavri", "--rep"} << QStringList{"--repair", "--replace", "--report"};
    QTest::newRow("after a command") << QStringList{"Kavri", "--check-bets", "--l"} << QStringList{"--log"};
    QTest::newRow("short help") << QStringList{"Kavri", "-h"} << QStringList{"-h"};
    QTest::newRow("repair's words") << QStringList{"Kavri", "--repair", ""} << QStringList{"cut", "keep", "numbers"};
    QTest::newRow("repair's word begun") << QStringList{"Kavri", "--repair", "k"} << QStringList{"keep"};
    QTest::newRow("a file to import") << QStringList{"Kavri", "--import", "dr"} << QStringList{"draws.csv"};
    QTest::newRow("a log, or standard input")
        << QStringList{"Kavri", "--check-bets", "--log", ""} << QStringList{"-", "data", "draws.csv"};
    QTest::newRow("--log=, split by bash at the equals sign")
        << QStringList{"Kavri", "--check-bets", "--log", "=", "d"} << QStringList{"data", "draws.csv"};
    QTest::newRow("a folder only") << QStringList{"Kavri", "--data-dir", "d"} << QStringList{"data"};
    QTest::newRow("picks are the user's own") << QStringList{"Kavri", "--backtest", ""} << QStringList{};
    QTest::newRow("nothing that is no option") << QStringList{"Kavri", "--x"} << QStringList{};
}

void TestCompletion::completes() {
    QFETCH(QStringList, words);
    QTEST(complete(words), "offered");
}

void TestCompletion::everyOptionOfTheHelp() {
    // The help is written by hand, the completion from the table: both name the same options.
    QStringList named;
    const QRegularExpression option(QStringLiteral("(?<![\\w-])--[a-z][a-z-]*"));
    for (const QRegularExpressionMatch &match : option.globalMatch(kavri::helpText(kavri::commandRegistry())))
        named << match.captured();
    named.removeDuplicates();
    named.sort();
    QStringList offered = complete({"Kavri", "--"});
    QVERIFY(!offered.isEmpty());
    QCOMPARE(offered, named);
    // And each one the parser takes: a word the completion offers is never refused as unknown.
    for (const QString &word : complete({"Kavri", "-"})) {
        kavri::StartOptions options;
        const QString problem = kavri::parseStartOptions({"Kavri", word}, options);
        QVERIFY2(!problem.contains(QStringLiteral("不認得的選項")), qPrintable(word + ": " + problem));
    }
}

void TestCompletion::packageCarriesTheProgramsScript() {
    // The file the build writes for the package is the script the core writes.
    QCOMPARE(QString::fromUtf8(readFile(QStringLiteral(KAVRI_COMPLETION_FILE))), kavri::bashCompletionScript());
}

QTEST_GUILESS_MAIN(TestCompletion)
#include "tst_completion.moc"
