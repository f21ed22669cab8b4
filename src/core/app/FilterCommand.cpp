// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/FilterCommand.h"

#include "core/app/CommandTable.h"
#include "core/app/DataLocation.h"
#include "core/app/DrawTextCommands.h"
#include "core/app/StartOptions.h"
#include "core/statistics/CountedDraws.h"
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
    FilterSet set;
    if (const QString problem = parseFilters(options.filters, set); !problem.isEmpty())
        return QStringLiteral("--filter：%1").arg(problem);
    if (!options.tickets.isEmpty()) {
        bool ok = false;
        const int n = options.tickets.toInt(&ok);
        if (!ok || n < 1 || n > FilteredTickets::kMaxTickets || options.tickets.startsWith(QLatin1Char('+')))
            return QStringLiteral("--tickets 要接 1 到 %1 的注數").arg(FilteredTickets::kMaxTickets);
    }
    if (!options.seed.isEmpty()) {
        bool ok = false;
        options.seed.toULongLong(&ok);
        if (!ok || options.seed.startsWith(QLatin1Char('+')))
            return QStringLiteral("--seed 要接 0 以上的整數");
        if (options.tickets.isEmpty())
            return QStringLiteral("--seed 要配合 --tickets 使用");
    }
    return {};
}

int runFilter(const StartOptions &options, const DataLocation &data, QTextStream &out, QTextStream &err) {
    FilterSet set;
    if (const QString problem = parseFilters(options.filters, set); !problem.isEmpty()) {
        err << usageErrorText(QStringLiteral("--filter：%1").arg(problem)) << Qt::endl;
        return ExitUsage;
    }
    FilterContext context;
    if (needsHistory(set)) {
        DrawTable table;
        if (!openCommandTable(table, data.directory, TableUse::ReadOnly, err))
            return ExitFileError;
        context = filterContext(countedDraws(table, RecordScope::Whole).draws);
    }
    const FilterCount count = countKept(set, context);
    out << "KEPT,SHARE\n"
        << QString::number(count.kept) << ',' << QString::number(count.share(), 'g', 15) << '\n';
    if (!options.tickets.isEmpty()) {
        quint64 seed = options.seed.toULongLong();
        if (options.seed.isEmpty()) {
            seed = QRandomGenerator::system()->generate64();
            err << QStringLiteral("亂數種子 %1（以 --seed %1 可以再選出同樣的號碼）").arg(seed) << Qt::endl;
        }
        const FilteredTickets tickets =
            drawFilteredTickets(set, context, options.tickets.toInt(), seed, &count);
        out << ticketsCsv(tickets.tickets);
        if (tickets.allKept())
            err << QStringLiteral("符合的組合只有 %1 組，全部列出").arg(count.kept) << Qt::endl;
    }
    out.flush();
    return ExitOk;
}

} // namespace kavri
