// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/StartOptions.h"

#include "core/app/commands/CommandRegistry.h"
#include "core/table/FileErrors.h"

#include <QDir>
#include <QFile>
#include <QVector>

#include <cerrno>
#include <sys/stat.h>

#include <utility>

namespace kavri {

namespace {

// One option of the command line as the parser sees it: a command, a setting of one or more
// commands, or the data folder, which goes with everything.
struct Option {
    QString name;                         // as the registry spells it
    const CommandSpec *command = nullptr; // the command it chooses, for a command
    QVector<const CommandSpec *> usableWith; // for a setting: the commands it goes with
    bool everywhere = false;              // --data-dir
    QString valueName;
    QString example;
    QString key; // what "given twice" compares: a hidden second spelling ("-?") is its own
};

// Qt's own options for the windows (-platform offscreen, -style fusion...), taken by
// QApplication itself; accepted for the window only. Qt takes them with one dash or two.
const char *const kQtOptionsWithValue[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin",      "qwindowgeometry",
    "geometry", "qwindowtitle",       "title",         "qwindowicon", "icon",
    "style",    "stylesheet",         "session",       "display",     "name",
    "visual"};
// These stand alone: the argument after one is read as the next option, not as its value.
const char *const kQtSwitches[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

bool isHelp(const CommandSpec *command) {
    return command && command->name == QLatin1String("--help");
}

bool findOption(const QString &name, Option &option) {
    option = {};
    if (name == dataDirectoryOptionName()) {
        option.name = option.key = name;
        option.everywhere = true;
        option.valueName = QStringLiteral("資料夾");
        return true;
    }
    for (const CommandSpec *command : commandRegistry()) {
        const int alias = command->aliases.indexOf(name);
        if (name == command->name || alias >= 0) {
            option.name = command->name;
            option.key = alias > 0 ? name : command->name;
            option.command = command;
            option.valueName = command->valueName;
            option.example = command->example;
            return true;
        }
    }
    for (const CommandSpec *command : commandRegistry()) {
        for (const CommandSetting &setting : command->settings) {
            if (setting.name != name)
                continue;
            if (option.usableWith.isEmpty()) {
                option.name = option.key = name;
                option.valueName = setting.valueName;
            }
            option.usableWith << command;
        }
    }
    return !option.usableWith.isEmpty();
}

// Whether name (with its dashes) is one of Qt's window options; takesValue tells which kind.
bool isQtOption(const QString &name, bool &takesValue) {
    if (!name.startsWith(QLatin1Char('-')) || name.startsWith(QLatin1String("---")))
        return false;
    // Both "-style" and "--style" become "style", the form the two lists hold.
    const QString bare = name.mid(name.startsWith(QLatin1String("--")) ? 2 : 1);
    for (const char *option : kQtOptionsWithValue) {
        if (bare == QLatin1String(option))
            return takesValue = true;
    }
    for (const char *option : kQtSwitches) {
        if (bare == QLatin1String(option)) {
            takesValue = false;
            return true;
        }
    }
    // takesValue is left as the caller set it; it has a meaning only when the result is true.
    return false;
}

// A lone "-" is a value, standing for standard input or output. Any other text with a leading dash
// counts as an option, so a file called "-x.csv" has to be given as "--import=-x.csv" or after
// "--".
bool looksLikeOption(const QString &argument) {
    return argument.startsWith(QLatin1Char('-')) && argument != QLatin1String("-");
}

QString commandsText(const QVector<const CommandSpec *> &commands) {
    QStringList names;
    for (const CommandSpec *command : commands)
        names << command->name;
    return names.join(QStringLiteral("、"));
}

QString missingValueText(const QString &name, const Option &option) {
    if (!option.example.isEmpty()) // a set of numbers, not "one" of anything
        return QStringLiteral("%1 後面要接%2，例如 %3").arg(name, option.valueName, option.example);
    return QStringLiteral("%1 後面要接一個%2").arg(name, option.valueName);
}

// Checks the values once the whole line is read.
QString checkValues(const StartOptions &options, bool dataDirectoryGiven) {
    if (options.command && options.command->checkValue)
        if (const QString problem = options.command->checkValue(options.value); !problem.isEmpty())
            return problem;
    if (options.command && options.command->checkSecondValue)
        if (const QString problem = options.command->checkSecondValue(options.secondValue); !problem.isEmpty())
            return problem;
    // A folder that is not there is most likely a typing slip: starting with a missing
    // table there would look like a lost history.
    if (dataDirectoryGiven) {
        struct stat st;
        const bool found = ::stat(QFile::encodeName(options.dataDirectory).constData(), &st) == 0;
        if (!found && (errno == EACCES || errno == EPERM))
            return QStringLiteral("--data-dir：無法進入資料夾 %1：%2")
                .arg(QDir::toNativeSeparators(options.dataDirectory),
                     describeFileError(errno, FileAccess::Reach));
        if (!found || !S_ISDIR(st.st_mode))
            return QStringLiteral("--data-dir：找不到資料夾 %1")
                .arg(QDir::toNativeSeparators(options.dataDirectory));
    }
    return {};
}

} // namespace

QString StartOptions::commandName() const {
    return command ? command->name : QString();
}

StartOptions commandOptions(const QString &command, const QString &value) {
    StartOptions options;
    options.command = findCommand(command);
    options.value = value;
    return options;
}

// The program's name stays at index 0, which is why parseStartOptions starts at 1.
QStringList argumentsOf(int argc, const char *const *argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

QString parseStartOptions(const QStringList &arguments, StartOptions &options) {
    options = {};
    QVector<Option> given;
    const auto isGiven = [&given](const Option &option) {
        for (const Option &g : std::as_const(given))
            if (g.key == option.key)
                return true;
        return false;
    };
    bool dataDirectoryGiven = false;
    QString qtOption; // the first of Qt's window options given
    const QString endOfOptions = QStringLiteral("--");
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        // "--" ends the options only as the value of one that takes a file (below).
        if (argument == endOfOptions)
            return i + 1 < arguments.size() ? QStringLiteral("不明的參數：%1").arg(arguments[i + 1])
                                            : QStringLiteral("「--」後面要接一個檔案名稱");
        if (!looksLikeOption(argument))
            return QStringLiteral("不明的參數：%1").arg(argument);
        QString name = argument;
        QString value;
        bool valueGiven = false;
        if (const int equals = argument.indexOf(QLatin1Char('=')); equals > 1) {
            name = argument.left(equals);
            value = argument.mid(equals + 1);
            valueGiven = true;
        }

        Option option;
        if (!findOption(name, option)) {
            bool takesValue = false;
            if (!isQtOption(name, takesValue))
                return QStringLiteral("不認得的選項：%1").arg(name);
            if (takesValue && !valueGiven && (++i >= arguments.size()))
                return QStringLiteral("%1 後面要接一個值").arg(name);
            if (qtOption.isEmpty())
                qtOption = name;
            continue;
        }
        if (isGiven(option))
            return QStringLiteral("選項 %1 重複了").arg(name);
        given << option;
        if (!option.valueName.isEmpty()) {
            if (!valueGiven && i + 2 < arguments.size() && arguments[i + 1] == endOfOptions) {
                // "--" ends the options: what follows is the file, whatever it starts with
                // ("Kavri --import -- -x.csv"), and nothing may follow it.
                value = arguments[i + 2];
                i += 2;
                if (i + 1 < arguments.size())
                    return QStringLiteral("不明的參數：%1").arg(arguments[i + 1]);
            } else if (!valueGiven) {
                if (i + 1 >= arguments.size() || looksLikeOption(arguments[i + 1]))
                    return missingValueText(name, option);
                value = arguments[++i];
            }
            // "--log=" or "--log ''" is most likely a variable left empty in a script: taken
            // as no value, it would quietly become the default.
            if (value.isEmpty())
                return missingValueText(name, option);
            if (option.command && !option.command->secondValueName.isEmpty()) {
                // The second value: the next argument, or the one after "--".
                QString second;
                if (i + 2 < arguments.size() && arguments[i + 1] == endOfOptions) {
                    second = arguments[i + 2];
                    i += 2;
                    if (i + 1 < arguments.size())
                        return QStringLiteral("不明的參數：%1").arg(arguments[i + 1]);
                } else if (i + 1 < arguments.size() && !looksLikeOption(arguments[i + 1])) {
                    second = arguments[++i];
                }
                if (second.isEmpty())
                    return missingValueText(name, option);
                options.secondValue = second;
            }
        } else if (valueGiven) {
            return QStringLiteral("%1 後面不接值").arg(name);
        }

        if (option.command) {
            // Help asked for alongside another command is given, as it is usually meant.
            if (options.command && !isHelp(options.command) && !isHelp(option.command))
                return QStringLiteral("一次只能執行一個命令：%1 與 %2").arg(options.command->name, name);
            if (!options.command || isHelp(option.command))
                options.command = option.command;
            if (!option.valueName.isEmpty())
                options.value = value;
        } else if (option.everywhere) {
            options.dataDirectory = value;
            dataDirectoryGiven = true;
        } else {
            options.settings.insert(option.name, value);
        }
    }

    if (!isHelp(options.command)) {
        for (const Option &option : std::as_const(given)) {
            if (!option.usableWith.isEmpty() && !option.usableWith.contains(options.command))
                return QStringLiteral("%1 只能配合 %2 使用").arg(option.name, commandsText(option.usableWith));
        }
        if (!qtOption.isEmpty() && options.command)
            return QStringLiteral("%1 是視窗的選項，不能配合 %2 使用").arg(qtOption, options.command->name);
    }
    return checkValues(options, dataDirectoryGiven);
}

} // namespace kavri
