// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/StartOptions.h"

#include "core/table/InputFile.h"
#include "core/table/FileErrors.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <sys/stat.h>

#include <utility>

namespace kavri {

namespace {

constexpr unsigned bit(Command command) {
    return 1u << unsigned(command);
}
constexpr unsigned kEveryCommand = ~0u;

// One option of the command line. A command option chooses what the program does; a
// setting goes with the commands named in usableWith.
struct OptionSpec {
    const char *name;
    const char *alias;     // a second spelling ("-h"), or nullptr
    const char *valueName; // what follows it, in words ("檔案"); nullptr for a switch
    bool isCommand;
    Command command;     // the command it chooses (command options only)
    unsigned usableWith; // settings only: the commands it goes with
    QString StartOptions::*text = nullptr;
    bool StartOptions::*flag = nullptr;
    const char *example = nullptr; // a value, shown when it is missing; nullptr for none
};

const OptionSpec kOptions[] = {
    {"--help", "-h", nullptr, true, Command::Help, 0},
    {"-?", nullptr, nullptr, true, Command::Help, 0},
    {"--version", "-v", nullptr, true, Command::Version, 0},
    {"--export", nullptr, "檔案", true, Command::Export, 0, &StartOptions::file},
    {"--import", nullptr, "檔案", true, Command::Import, 0, &StartOptions::file},
    {"--dry-run", nullptr, nullptr, false, Command::Window, bit(Command::Import), nullptr,
     &StartOptions::dryRun},
    {"--replace", nullptr, nullptr, false, Command::Window, bit(Command::Import), nullptr,
     &StartOptions::replace},
    {"--sheet", nullptr, "工作表", false, Command::Window, bit(Command::Import), &StartOptions::sheet},
    {"--check-bets", nullptr, nullptr, true, Command::CheckBets, 0},
    {"--log", nullptr, "檔案", false, Command::Window, bit(Command::CheckBets), &StartOptions::logFile},
    {"--backtest", nullptr, "號碼", true, Command::Backtest, 0, &StartOptions::picks, nullptr,
     "\"03 11 17 25 33 40\""},
    {"--repair", nullptr, "keep、cut 或 numbers", true, Command::Repair, 0, &StartOptions::repair},
    {"--fairness", nullptr, nullptr, true, Command::Fairness, 0},
    {"--overdue", nullptr, nullptr, true, Command::Overdue, 0},
    // Goes with everything: the window and every command that reads or writes its files.
    {"--data-dir", nullptr, "資料夾", false, Command::Window, kEveryCommand, &StartOptions::dataDirectory},
};

// Qt's own options for the windows (-platform offscreen, -style fusion...), taken by
// QApplication itself; accepted for the window only. Qt takes them with one dash or two.
const char *const kQtOptionsWithValue[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin",      "qwindowgeometry",
    "geometry", "qwindowtitle",       "title",         "qwindowicon", "icon",
    "style",    "stylesheet",         "session",       "display",     "name",
    "visual"};
const char *const kQtSwitches[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

const OptionSpec *findOption(const QString &name) {
    for (const OptionSpec &spec : kOptions) {
        if (name == QLatin1String(spec.name) || (spec.alias && name == QLatin1String(spec.alias)))
            return &spec;
    }
    return nullptr;
}

// Whether name (with its dashes) is one of Qt's window options; takesValue tells which kind.
bool isQtOption(const QString &name, bool &takesValue) {
    if (!name.startsWith(QLatin1Char('-')) || name.startsWith(QLatin1String("---")))
        return false;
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
    return false;
}

bool looksLikeOption(const QString &argument) {
    return argument.startsWith(QLatin1Char('-')) && argument != QLatin1String("-");
}

QString commandsText(unsigned commands) {
    QStringList names;
    for (const OptionSpec &spec : kOptions) {
        if (spec.isCommand && (commands & bit(spec.command)) && !names.contains(QLatin1String(spec.name)))
            names << QLatin1String(spec.name);
    }
    if (commands & bit(Command::Window))
        names.prepend(QStringLiteral("視窗"));
    return names.join(QStringLiteral("、"));
}

// Checks the values once the whole line is read.
QString checkValues(const StartOptions &options, bool dataDirectoryGiven) {
    if (options.command == Command::Export && options.file.isEmpty())
        return QStringLiteral("--export 要接一個檔案名稱（「-」代表標準輸出）");
    if (options.command == Command::Import && options.file.isEmpty())
        return QStringLiteral("--import 要接一個檔案名稱（「-」代表標準輸入）");
    if (options.command == Command::Repair && options.repair != QLatin1String("keep") &&
        options.repair != QLatin1String("cut") && options.repair != QLatin1String("numbers"))
        return QStringLiteral("--repair 要接 keep、cut 或 numbers");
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

QStringList argumentsOf(int argc, const char *const *argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

QString parseStartOptions(const QStringList &arguments, StartOptions &options) {
    options = {};
    QVector<const OptionSpec *> given;
    const OptionSpec *command = nullptr;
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

        const OptionSpec *spec = findOption(name);
        if (!spec) {
            bool takesValue = false;
            if (!isQtOption(name, takesValue))
                return QStringLiteral("不認得的選項：%1").arg(name);
            if (takesValue && !valueGiven && (++i >= arguments.size()))
                return QStringLiteral("%1 後面要接一個值").arg(name);
            if (qtOption.isEmpty())
                qtOption = name;
            continue;
        }
        if (given.contains(spec))
            return QStringLiteral("選項 %1 重複了").arg(name);
        given << spec;
        if (spec->valueName) {
            if (!valueGiven && i + 2 < arguments.size() && arguments[i + 1] == endOfOptions) {
                // "--" ends the options: what follows is the file, whatever it starts with
                // ("Kavri --import -- -x.csv"), and nothing may follow it.
                value = arguments[i + 2];
                i += 2;
                if (i + 1 < arguments.size())
                    return QStringLiteral("不明的參數：%1").arg(arguments[i + 1]);
            } else if (!valueGiven) {
                if (i + 1 >= arguments.size() || looksLikeOption(arguments[i + 1])) {
                    if (spec->example) // a set of numbers, not "one" of anything
                        return QStringLiteral("%1 後面要接%2，例如 %3")
                            .arg(name, QString::fromUtf8(spec->valueName), QString::fromUtf8(spec->example));
                    return QStringLiteral("%1 後面要接一個%2").arg(name, QString::fromUtf8(spec->valueName));
                }
                value = arguments[++i];
            }
            // "--log=" or "--log ''" is most likely a variable left empty in a script: taken
            // as no value, it would quietly become the default.
            if (value.isEmpty()) {
                if (spec->example)
                    return QStringLiteral("%1 後面要接%2，例如 %3")
                        .arg(name, QString::fromUtf8(spec->valueName), QString::fromUtf8(spec->example));
                return QStringLiteral("%1 後面要接一個%2").arg(name, QString::fromUtf8(spec->valueName));
            }
        } else if (valueGiven) {
            return QStringLiteral("%1 後面不接值").arg(name);
        }

        if (spec->isCommand) {
            // Help asked for alongside another command is given, as it is usually meant.
            if (command && command->command != Command::Help && spec->command != Command::Help)
                return QStringLiteral("一次只能執行一個命令：%1 與 %2")
                    .arg(QLatin1String(command->name), name);
            if (!command || spec->command == Command::Help)
                command = spec;
        }
        if (spec->text)
            options.*(spec->text) = value;
        if (spec->flag)
            options.*(spec->flag) = true;
    }
    if (command)
        options.command = command->command;

    if (options.command != Command::Help) {
        for (const OptionSpec *spec : std::as_const(given)) {
            if (!spec->isCommand && !(spec->usableWith & bit(options.command)))
                return QStringLiteral("%1 只能配合 %2 使用")
                    .arg(QLatin1String(spec->name), commandsText(spec->usableWith));
        }
        if (!qtOption.isEmpty() && options.command != Command::Window)
            return QStringLiteral("%1 是視窗的選項，不能配合 %2 使用")
                .arg(qtOption, QLatin1String(command->name));
    }
    return checkValues(options, given.contains(findOption(QStringLiteral("--data-dir"))));
}

QString helpText() {
    return QStringLiteral(
               "用法：\n"
               "  Kavri [--data-dir 資料夾]\n"
               "  Kavri --export 檔案 [--data-dir 資料夾]\n"
               "  Kavri --import 檔案 [--dry-run] [--replace] [--sheet 工作表] [--data-dir 資料夾]\n"
               "  Kavri --check-bets [--log 檔案] [--data-dir 資料夾]\n"
               "  Kavri --backtest \"號碼\" [--data-dir 資料夾]\n"
               "  Kavri --repair keep|cut|numbers [--data-dir 資料夾]\n"
               "  Kavri --fairness [--data-dir 資料夾]\n"
               "  Kavri --overdue [--data-dir 資料夾]\n"
               "  Kavri --help | --version\n"
               "\n"
               "Quendra 是 42 個號碼的樂透工具：開獎資料、機率搖獎、統計、選號與下注記錄。\n"
               "\n"
               "視窗：\n"
               "  只打 Kavri（不加命令）就開啟主視窗，需要桌面或虛擬顯示器（例如 xvfb-run -a Kavri）。\n"
               "\n"
               "命令（不開視窗，不需要顯示器，適合在指令稿中使用）：\n"
               "  --export 檔案     把所有開獎資料匯出成 CSV 檔（UTF-8，含位元組順序記號）。只寫一般檔案：\n"
               "                    新的檔案，或整個取代一個已有的一般檔案（保留它的權限與擁有者）；\n"
               "                    不會寫在 Kavri 自己的 LT.DBF 或 Kavri.Txt、資料夾、裝置或具名管道上。\n"
               "                    「-」代表標準輸出（內容與寫入檔案時完全相同）。\n"
               "  --import 檔案     從 CSV 或文字檔（UTF-8 或 Big5）、Excel 活頁簿（.xlsx）或 OpenDocument 試算表\n"
               "                    （.ods）、其他程式的 dBASE 資料表（.dbf）匯入開獎資料：先檢查每一行，全部正確\n"
               "                    才把新的開獎資料一次加入，否則一筆也不加入。「-」代表標準輸入。\n"
               "                    檔案最大 %1；具名管道、裝置與通訊端一律不讀。\n"
               "                    資料庫還是原封不動的範例資料時，第一次匯入會整個取代範例資料。\n"
               "  --dry-run         配合 --import：只檢查並顯示結果，不寫入任何檔案。\n"
               "  --sheet 工作表    配合 --import：活頁簿要匯入的工作表，寫名稱或第幾個（1 是第一個）；\n"
               "                    沒有這個選項時匯入第一個工作表。\n"
               "  --replace         配合 --import：用檔案裡的開獎資料取代整個開獎資料（依開獎期數排序）；\n"
               "                    原來的開獎資料庫先另存為資料夾裡的 LT-年月日-時分秒.DBF。\n"
               "  --check-bets      對獎：把下注記錄的每一筆下注和它那一期的開獎號碼對獎，以 CSV 印出\n"
               "                    BET,DRAW,PICKS,HITS,SPECIAL,M6,M5S,M5,M4S,M4,M3S,M3,STAKE；\n"
               "                    還沒開獎的下注只填 BET、PICKS 與 "
               "STAKE。不是下注的行略過，行數印在標準錯誤。\n"
               "  --log 檔案        配合 --check-bets：要對獎的下注記錄（預設是資料夾裡的 Kavri.Txt）。\n"
               "  --backtest 號碼   歷史回測：把 1 到 25 個 1 到 42 的號碼（以空白或逗號分開，例如\n"
               "                    \"03 11 17 25 33 40\"）和每一期開獎號碼對獎，以 CSV 印出\n"
               "                    DRAW,HITS,SPECIAL,M6,M5S,M5,M4S,M4,M3S,M3。\n"
               "  --repair keep|cut 修復檔頭期數與檔案大小不符的開獎資料庫（例如被別的程式寫壞）：先把它\n"
               "                    備份為同一資料夾裡的 LT-年月日-時分秒.DBF，再把檔頭的期數改為檔案中完整\n"
               "                    記錄的數目（keep），或把檔案截回檔頭記載的期數（cut）。沒有損壞時不做任何事。\n"
               "  --repair numbers  把試算表改寫成一位數字的號碼（「5 」應為「05」）改回兩位數字，其他都不變；\n"
               "                    先把開獎資料庫備份為 LT-年月日-時分秒.DBF。沒有這種號碼時不做任何事。\n"
               "  --fairness        公平性檢定：以整個開獎資料檢定開獎是否符合隨機，以 CSV 印出\n"
               "                    TEST,DRAWS,STATISTIC,DF,P（MAIN、SPECIAL、REPEATS、ODD、SUM、GAP 各一行）；\n"
               "                    期數不足的檢定 STATISTIC 與 P 空白。號碼不完整或重複的期數略過，期數印在標準錯誤。\n"
               "  --overdue         幾期未開：每個號碼 01 到 42 幾期未開、開出次數，以及純屬機率時的期望\n"
               "                    次數、95% 範圍與這麼久未開的機率，以 CSV 印出 NUMBER,DRAWS_SINCE,\n"
               "                    LAST_DRAW,COUNT,EXPECTED,LOW,HIGH,P_AWAY,SPECIAL_COUNT,SPECIAL_EXPECTED,\n"
               "                    SPECIAL_LOW,SPECIAL_HIGH,SPECIAL_DRAWS_SINCE,SPECIAL_P_AWAY。只算七個號碼\n"
               "                    都是 01 到 42 且不重複的期，依期數排序；未計入的期數印在標準錯誤。\n"
               "  -h, --help        顯示這份說明。\n"
               "  -v, --version     顯示版本。\n"
               "\n"
               "選項：\n"
               "  --data-dir 資料夾  使用這個資料夾裡的開獎資料庫 LT.DBF 與下注記錄 Kavri.Txt，\n"
               "                    視窗與命令都適用；資料夾必須已經存在。\n"
               "  --                之後的參數一律是檔案名稱，即使以「-」開頭（Kavri --import -- -x.csv）。\n"
               "\n"
               "資料放在哪裡：\n"
               "  開獎資料庫 LT.DBF 與下注記錄 Kavri.Txt 放在同一個資料夾，依序這樣決定：\n"
               "  1. 有 --data-dir 時，用它指定的資料夾。\n"
               "  2. 程式所在的資料夾裡已經有 LT.DBF 時，用程式所在的資料夾。\n"
               "  3. 安裝的程式（例如 /usr/bin/Kavri）用每位使用者自己的資料夾 ~/.local/share/Kavri/\n"
               "     （設定了 XDG_DATA_HOME 時是 $XDG_DATA_HOME/Kavri/）。那裡既沒有 LT.DBF 也沒有 "
               "Kavri.Txt\n"
               "     "
               "（新的使用者）時，開啟視窗會放入範例開獎資料（隨機產生，不是真實開獎）與空白的下注記錄；\n"
               "     LT.DBF 被刪除過的資料夾只放入空的開獎資料庫，不再放範例資料。之後都用你留下的資料。\n"
               "  4. 其他情況，程式所在的資料夾可以寫入時用它，不能寫入時用 ~/.local/share/Kavri/。\n"
               "  資料夾或其中的 LT.DBF 還不存在時，--import 會建立資料夾、空的開獎資料庫與空的下注記錄\n"
               "  （不放範例資料），再匯入；--export 與 --dry-run 則說明找過哪裡。\n"
               "\n"
               "結束代碼：\n"
               "  0 成功；1 有無法匯入的行或檔案不是文字，沒有寫入（--backtest：號碼不對）；\n"
               "  2 命令列錯誤；3 檔案、下注記錄或資料庫無法讀寫（--repair：無法修復），或結果無法寫到標準輸出。\n")
        .arg(sizeLimitText());
}

QString versionText() {
    return QStringLiteral("Kavri %1 (Quendra V %1)").arg(QStringLiteral(KAVRI_VERSION));
}

} // namespace kavri
