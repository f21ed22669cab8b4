// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/commands/HelpCommand.h"

#include "core/app/StartOptions.h"
#include "core/app/commands/CommandRegistry.h"
#include "core/app/commands/CommandRunner.h"

#include <QTextStream>

namespace kavri {

namespace {

constexpr int kNameColumn = 18; // the help lines start at column 20, after two blanks

// Columns on a terminal: the Chinese characters take two.
int columns(const QString &text) {
    int width = 0;
    for (const QChar c : text)
        width += c.unicode() >= 0x1100 ? 2 : 1;
    return width;
}

// An option and its help lines, as the lists of --help show them.
QString entry(const QString &head, const QStringList &help) {
    QString text = QStringLiteral("  ") + head;
    for (int i = 0; i < help.size(); ++i) {
        if (i == 0)
            text += QString(qMax(1, kNameColumn - columns(head)), QLatin1Char(' '));
        else
            text += QString(2 + kNameColumn, QLatin1Char(' '));
        text += help[i] + QLatin1Char('\n');
    }
    return text;
}

QString valueShown(const CommandSpec &command) {
    return command.usageValue.isEmpty() ? command.valueName : command.usageValue;
}

QString usageLine(const CommandSpec &command) {
    QString line = QStringLiteral("  Kavri ") + command.name;
    if (!command.valueName.isEmpty())
        line += QLatin1Char(' ') + valueShown(command);
    for (const CommandSetting &setting : command.settings) {
        line += QStringLiteral(" [") + setting.name;
        if (!setting.valueName.isEmpty())
            line += QLatin1Char(' ') + setting.valueName;
        line += QLatin1Char(']');
    }
    return line + QStringLiteral(" [--data-dir 資料夾]\n");
}

QString commandHead(const CommandSpec &command) {
    QString head = command.aliases.isEmpty() ? command.name : command.aliases.first() + QStringLiteral(", ") + command.name;
    if (!command.valueName.isEmpty())
        head += QLatin1Char(' ') + valueShown(command).remove(QLatin1Char('"'));
    return head;
}

} // namespace

QString helpText() {
    QString usage = QStringLiteral("用法：\n  Kavri [--data-dir 資料夾]\n");
    QStringList informational;
    QString commands;
    for (const CommandSpec *command : commandRegistry()) {
        if (command->informational)
            informational << command->name;
        else
            usage += usageLine(*command);
        commands += entry(commandHead(*command), command->help);
        for (const CommandSetting &setting : command->settings)
            commands += entry(setting.valueName.isEmpty() ? setting.name : setting.name + QLatin1Char(' ') + setting.valueName,
                              setting.help);
    }
    if (!informational.isEmpty())
        usage += QStringLiteral("  Kavri ") + informational.join(QStringLiteral(" | ")) + QLatin1Char('\n');

    return usage +
           QStringLiteral(
               "\n"
               "Quendra 是 42 個號碼的樂透工具：開獎資料、機率搖獎、統計、選號與下注記錄。\n"
               "\n"
               "視窗：\n"
               "  只打 Kavri（不加命令）就開啟主視窗，需要桌面或虛擬顯示器（例如 xvfb-run -a Kavri）。\n"
               "\n"
               "命令（不開視窗，不需要顯示器，適合在指令稿中使用）：\n") +
           commands + QStringLiteral("\n選項：\n") +
           entry(dataDirectoryOptionName() + QStringLiteral(" 資料夾"),
                 {QStringLiteral("使用這個資料夾裡的開獎資料庫 LT.DBF 與下注記錄 Kavri.Txt，"),
                  QStringLiteral("視窗與命令都適用；資料夾必須已經存在。")}) +
           entry(QStringLiteral("--"),
                 {QStringLiteral("之後的參數一律是檔案名稱，即使以「-」開頭（Kavri --import -- -x.csv）。")}) +
           QStringLiteral(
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
               "  2 命令列錯誤；3 檔案、下注記錄或資料庫無法讀寫（--repair：無法修復），或結果無法寫到標準輸出。\n");
}

int runHelp(const StartOptions &, const DataLocation &, QTextStream &out, QTextStream &) {
    out << helpText();
    out.flush();
    return ExitOk;
}

const CommandSpec &helpCommand() {
    static const CommandSpec spec = [] {
        CommandSpec c;
        c.name = QStringLiteral("--help");
        c.aliases = QStringList{QStringLiteral("-h"), QStringLiteral("-?")};
        c.help = QStringList{QStringLiteral("顯示這份說明。")};
        c.run = runHelp;
        c.informational = true;
        return c;
    }();
    return spec;
}

} // namespace kavri
