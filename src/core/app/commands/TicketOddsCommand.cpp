// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/commands/TicketOddsCommand.h"

#include "core/app/StartOptions.h"
#include "core/app/commands/CommandRegistry.h"
#include "core/app/commands/CommandRunner.h"
#include "core/table/InputFile.h"
#include "core/tickets/TicketText.h"

#include <QTextStream>

namespace kavri {

int runTicketOdds(const StartOptions &options, const DataFolder &, QTextStream &out, QTextStream &err) {
    const InputFile input = readInputFile(options.value);
    if (!input.error.isEmpty()) {
        err << input.error << Qt::endl;
        return ExitFileError;
    }
    const TicketsParse parse = parseTickets(QString::fromUtf8(input.bytes));
    if (!parse.error.isEmpty()) {
        err << parse.error << Qt::endl;
        return ExitRejected;
    }
    out << ticketOddsCsv(ticketOddsReport(parse.tickets));
    return ExitOk;
}

const CommandSpec &ticketOddsCommand() {
    static const CommandSpec spec = [] {
        CommandSpec c;
        c.name = QStringLiteral("--ticket-odds");
        c.valueName = QStringLiteral("檔案");
        c.help = QStringList{
            QStringLiteral("讀入 --wheel 印出的注（「-」代表標準輸入），印出精確的每期機率：CSV"),
            QStringLiteral("TIER,P_TICKETS,P_RANDOM,EXPECTED_WINNING，TIER 為 6、5+S、5、4+S、4、3+S、3"),
            QStringLiteral("（最佳一注達到該獎或更好的機率：這些注與同樣注數的隨機注，及該獎每期"),
            QStringLiteral("期望注數），再加 ANY（任一獎）與 TWO_OR_MORE（兩注以上中獎）。"),
        };
        c.leavesDataFolder = true;
        c.run = runTicketOdds;
        return c;
    }();
    return spec;
}

} // namespace kavri
