// SPDX-License-Identifier: GPL-3.0-or-later
// The registry of commands is the one list: --help as the built program prints it and both
// manual pages describe exactly its commands, their spellings and their settings, no more
// and no fewer; and the parser takes every one of them.

#include "ProgramRun.h"
#include "core/app/StartOptions.h"
#include "core/app/commands/CommandRegistry.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QtTest>

#include <set>

using namespace kavri;

namespace {

using Names = std::set<QString>;

// Every spelling the registry knows, with "--" (the end of options) and --data-dir.
Names registryOptions() {
    Names names{QStringLiteral("--"), dataDirectoryOptionName()};
    for (const CommandSpec *command : commandRegistry()) {
        names.insert(command->name);
        for (const QString &alias : command->aliases)
            names.insert(alias);
        for (const CommandSetting &setting : command->settings)
            names.insert(setting.name);
    }
    return names;
}

Names registryCommands(bool withInformational) {
    Names names;
    for (const CommandSpec *command : commandRegistry())
        if (withInformational || !command->informational)
            names.insert(command->name);
    return names;
}

const QRegularExpression kOption(QStringLiteral("(?<![\\w-])(--?[a-z?][a-z-]*|--)(?![\\w-])"));

Names optionsIn(const QString &text) {
    Names names;
    for (auto it = kOption.globalMatch(text); it.hasNext();)
        names.insert(it.next().captured(1));
    return names;
}

QString listed(const Names &names) {
    return QStringList(names.begin(), names.end()).join(QLatin1Char(' '));
}

// A manual page's source, its "\-" read as the dash it prints.
QString manualPage(const QString &relative) {
    QFile file(QStringLiteral(KAVRI_SOURCE_DIR "/packaging/man/") + relative);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).replace(QStringLiteral("\\-"), QStringLiteral("-"));
}

// The lines of a page's section (".SH NAME" up to the next ".SH").
QStringList section(const QString &page, const QString &name) {
    QStringList lines;
    bool inside = false;
    for (const QString &line : page.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String(".SH ")))
            inside = line.mid(4).trimmed().remove(QLatin1Char('"')) == name;
        else if (inside)
            lines << line;
    }
    return lines;
}

} // namespace

class TestCommandRegistry : public QObject {
    Q_OBJECT
private slots:
    void helpListsTheRegistry();
    void manualPagesListTheRegistry_data();
    void manualPagesListTheRegistry();
    void parserTakesEveryRow();
};

// --help's usage lines name each command once, and its lists describe each spelling and
// setting: an option described there that no row declares fails as one left out does.
void TestCommandRegistry::helpListsTheRegistry() {
    const kavri::test::ProgramRun run =
        kavri::test::runWithoutDisplay(QStringLiteral(KAVRI_PROGRAM), {QStringLiteral("--help")});
    QCOMPARE(run.exitCode, 0);
    const QString help = QString::fromUtf8(run.out);

    Names usage, described;
    const QStringList lines = help.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("  Kavri ")))
            for (const QString &name : optionsIn(line))
                if (name != dataDirectoryOptionName())
                    usage.insert(name);
        // An entry of the lists: two blanks, then the option's own spelling.
        static const QRegularExpression entry(QStringLiteral("^  (-[^ ,]*(, -[^ ]*)?)"));
        if (const QRegularExpressionMatch m = entry.match(line); m.hasMatch())
            for (const QString &name : optionsIn(m.captured(1)))
                described.insert(name);
    }
    Names usageExpected = registryCommands(true);
    for (const CommandSpec *command : commandRegistry())
        for (const CommandSetting &setting : command->settings)
            usageExpected.insert(setting.name);
    QCOMPARE(listed(usage), listed(usageExpected));

    Names describedExpected = registryOptions();
    for (const CommandSpec *command : commandRegistry())
        for (int i = 1; i < command->aliases.size(); ++i)
            describedExpected.erase(command->aliases[i]); // a second alias ("-?") is not shown
    QCOMPARE(listed(described), listed(describedExpected));
}

void TestCommandRegistry::manualPagesListTheRegistry_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("synopsis");
    QTest::addColumn<QString>("options");
    QTest::newRow("English") << "Kavri.1.in" << "SYNOPSIS" << "OPTIONS";
    QTest::newRow("Traditional Chinese") << "zh_TW/Kavri.1.in" << "用法" << "選項";
}

// Each page's OPTIONS describe every spelling of the registry, one .TP entry each, and its
// SYNOPSIS shows every command with its settings.
void TestCommandRegistry::manualPagesListTheRegistry() {
    QFETCH(QString, page);
    QFETCH(QString, synopsis);
    QFETCH(QString, options);
    const QString text = manualPage(page);
    QVERIFY2(!text.isEmpty(), qPrintable(page));

    Names described;
    const QStringList entries = section(text, options);
    for (int i = 0; i + 1 < entries.size(); ++i)
        if (entries[i] == QLatin1String(".TP"))
            for (const QString &name : optionsIn(entries[i + 1]))
                described.insert(name);
    QCOMPARE(listed(described), listed(registryOptions()));

    Names shown = optionsIn(section(text, synopsis).join(QLatin1Char('\n')));
    shown.erase(dataDirectoryOptionName());
    Names expected = registryCommands(true);
    for (const CommandSpec *command : commandRegistry())
        for (const CommandSetting &setting : command->settings)
            expected.insert(setting.name);
    QCOMPARE(listed(shown), listed(expected));
}

// Every row and every spelling of it is a command line the parser takes, with a value
// where the row wants one.
void TestCommandRegistry::parserTakesEveryRow() {
    for (const CommandSpec *command : commandRegistry()) {
        QStringList spellings = command->aliases;
        spellings.prepend(command->name);
        for (const QString &spelling : std::as_const(spellings)) {
            QStringList arguments{QStringLiteral("Kavri"), spelling};
            // The values a checked one takes; any other value is "x".
            static const QHash<QString, QString> kGood{{QStringLiteral("--repair"), QStringLiteral("keep")},
                                                       {QStringLiteral("--report"), QStringLiteral("fairness")}};
            if (!command->valueName.isEmpty())
                arguments << kGood.value(command->name, QStringLiteral("x"));
            if (!command->secondValueName.isEmpty())
                arguments << QStringLiteral("x");
            for (const CommandSetting &setting : command->settings) {
                arguments << setting.name;
                if (!setting.valueName.isEmpty())
                    arguments << QStringLiteral("x");
            }
            StartOptions options;
            QCOMPARE(parseStartOptions(arguments, options), QString());
            QCOMPARE(options.command, command);
            QCOMPARE(options.settings.size(), int(command->settings.size()));
            QCOMPARE(options.secondValue, command->secondValueName.isEmpty() ? QString() : QStringLiteral("x"));
        }
    }
}

QTEST_GUILESS_MAIN(TestCommandRegistry)
#include "tst_command_registry.moc"
