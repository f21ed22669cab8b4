// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/commands/FilterCommand.h"

#include "core/app/DataFolder.h"
#include "core/app/StartOptions.h"
#include "core/app/commands/CommandRegistry.h"
#include "core/app/commands/CommandRunner.h"
#include "core/app/commands/CommandTable.h"
#include "core/app/commands/SeedSetting.h"
#include "core/draws/CountedDraws.h"
#include "core/table/DrawTable.h"
#include "core/tickets/FilterTickets.h"
#include "core/tickets/TicketFilters.h"
#include "core/tickets/TicketText.h"

#include <QRandomGenerator>
#include <QTextStream>

namespace kavri {

namespace {

bool needsHistory(const FilterSet &set) {
    for (const TicketFilter &f : set.filters)
        if (f.kind == FilterKind::Last || f.kind == FilterKind::New)
            return true;
    return false;
}

} // namespace

QString filterOptionsProblem(const StartOptions &options) {
    const QString tickets = options.setting(QStringLiteral("--tickets"));
    const QString seed = options.setting(QStringLiteral("--seed"));
    FilterSet set;
    if (const QString problem = parseFilters(options.value, set); !problem.isEmpty())
        return QStringLiteral("--filter：%1").arg(problem);
    if (options.has(QStringLiteral("--tickets"))) {
        bool ok = false;
        const int n = tickets.toInt(&ok);
        if (!ok || n < 1 || n > FilteredTickets::kMaxTickets || tickets.startsWith(QLatin1Char('+')))
            return QStringLiteral("--tickets 要接 1 到 %1 的注數").arg(FilteredTickets::kMaxTickets);
    }
    if (options.has(QStringLiteral("--seed"))) {
        bool ok = false;
        seed.toULongLong(&ok);
        if (!ok || seed.startsWith(QLatin1Char('+')))
            return QStringLiteral("--seed 要接 0 以上的整數");
        if (!options.has(QStringLiteral("--tickets")))
            return QStringLiteral("--seed 要配合 --tickets 使用");
    }
    return {};
}

int runFilter(const StartOptions &options, const DataFolder &data, QTextStream &out, QTextStream &err) {
    FilterSet set;
    if (const QString problem = parseFilters(options.value, set); !problem.isEmpty()) {
        err << usageErrorText(QStringLiteral("--filter：%1").arg(problem)) << Qt::endl;
        return ExitUsage;
    }
    FilterContext context;
    if (needsHistory(set)) {
        DrawTable table;
        if (!openCommandTable(table, data, TableUse::ReadOnly, err))
            return ExitFileError;
        context = filterContext(countedDraws(table, RecordScope::Whole).draws);
    }
    const FilterCount count = countKept(set, context);
    out << "KEPT,SHARE\n"
        << QString::number(count.kept) << ',' << QString::number(count.share(), 'g', 15) << '\n';
    if (options.has(QStringLiteral("--tickets"))) {
        quint64 seed = options.setting(QStringLiteral("--seed")).toULongLong();
        if (!options.has(QStringLiteral("--seed"))) {
            seed = QRandomGenerator::system()->generate64();
            err << QStringLiteral("亂數種子 %1（以 --seed %1 可以再選出同樣的號碼）").arg(seed) << Qt::endl;
        }
        const FilteredTickets tickets = drawFilteredTickets(
            set, context, options.setting(QStringLiteral("--tickets")).toInt(), seed, &count);
        out << ticketsCsv(tickets.tickets);
        if (tickets.allKept())
            err << QStringLiteral("符合的組合只有 %1 組，全部列出").arg(count.kept) << Qt::endl;
    }
    out.flush();
    return ExitOk;
}

const CommandSpec &filterCommand() {
    static const CommandSpec spec = [] {
        CommandSpec c;
        c.name = QStringLiteral("--filter");
        c.valueName = QStringLiteral("條件");
        c.example = QStringLiteral("'sum=100-158,odd=2-4,low=2-4,nocons'");
        c.usageSettings = QStringLiteral("[--tickets 注數 [--seed 整數]]");
        c.help = QStringList{
            QStringLiteral("條件選號：在 C(42,6) = 5,245,786 組號碼中，逐一數出符合所有條件的組數，"),
            QStringLiteral("以 CSV 印出 KEPT,SHARE（SHARE 就是下一期開出的號碼符合條件的機率）。"),
            QStringLiteral("條件以逗號分開、全部都要符合，範圍含兩端，例如"),
            QStringLiteral("'sum=100-158,odd=2-4,low=2-4,nocons'："),
        };
        // The filters, each under its syntax, two columns further in than the lines above.
        for (const QString &line : filterSyntaxHelp(2).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            c.help << line;
        c.help << QStringLiteral("每一組的中獎機率仍然都是 1/5,245,786。");
        c.settings = {
            {QStringLiteral("--tickets"),
             QStringLiteral("注數"),
             {QStringLiteral("配合 --filter：再從符合的組合中隨機選出 1 到 1000 注（不重複），每行一注，"),
              QStringLiteral("六個兩位數號碼由小到大、以逗號分開；符合的組數較少時全部印出。")}},
            seedSetting(),
        };
        c.checkOptions = filterOptionsProblem;
        c.run = runFilter;
        return c;
    }();
    return spec;
}

} // namespace kavri
