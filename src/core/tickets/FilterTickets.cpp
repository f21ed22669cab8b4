// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/tickets/FilterTickets.h"

#include "core/draws/NumberText.h"
#include "core/statistics/BetEntry.h"
#include "core/tickets/TicketText.h"

#include <algorithm>
#include <set>

namespace kavri {

SeededRandom::SeededRandom(quint64 seed) : m_generator(seed) {}

quint64 SeededRandom::below(quint64 bound) {
    // 2^64 mod bound: outputs at or above 2^64 - that would favour the low remainders.
    const quint64 excess = (~quint64(0) % bound + 1) % bound;
    const quint64 last = ~quint64(0) - excess;
    quint64 r = 0;
    do
        r = m_generator();
    while (r > last);
    return r % bound;
}

FilteredTickets drawFilteredTickets(const FilterSet &set, const FilterContext &context, int n, quint64 seed,
                                    const FilterCount *count) {
    FilteredTickets result;
    result.asked = std::clamp(n, 1, FilteredTickets::kMaxTickets);
    result.seed = seed;
    result.kept = count ? count->kept : countKept(set, context).kept;

    // Which of the kept combinations, by their rank in the enumeration: n distinct ranks,
    // every set of n equally likely (Floyd's selection), or all of them.
    std::vector<quint64> ranks;
    if (result.kept <= quint64(result.asked)) {
        for (quint64 r = 0; r < result.kept; ++r)
            ranks.push_back(r);
    } else {
        SeededRandom random(seed);
        std::set<quint64> chosen;
        for (quint64 j = result.kept - quint64(result.asked); j < result.kept; ++j) {
            const quint64 t = random.below(j + 1);
            chosen.insert(chosen.count(t) ? j : t);
        }
        ranks.assign(chosen.begin(), chosen.end());
    }
    if (ranks.empty())
        return result;
    result.tickets.reserve(int(ranks.size()));
    quint64 rank = 0;
    size_t next = 0;
    visitKept(set, context, [&](TicketMask six) {
        if (rank++ == ranks[next]) {
            result.tickets << six;
            if (++next == ranks.size())
                return false;
        }
        return true;
    });
    return result;
}

QString filteredOddsSentence(const TicketOddsReport &report) {
    const qint64 n = report.tickets.tickets;
    if (n == 0)
        return {};
    return QStringLiteral("這 %1 注每期期望中獎 %2 注，和隨機 %1 注一樣；任一獎 %3（隨機 %1 注 %4），"
                          "兩注以上中獎 %5（隨機 %1 注 %6）")
        .arg(n)
        .arg(QString::number(report.tickets.expectedWinning, 'f', 3), shareText(report.tickets.anyChance),
             shareText(report.random.anyChance), shareText(report.tickets.twoOrMoreChance),
             shareText(report.random.twoOrMoreChance));
}

QByteArray filteredTicketsCsv(const FilterSet &set, const FilteredTickets &tickets) {
    QByteArray filters = set.syntax().toUtf8();
    filters = '"' + filters.replace('"', "\"\"") + '"';
    QByteArray out("\xEF\xBB\xBF");
    out += "FILTERS,KEPT,SHARE,SEED\n";
    out += filters + ',' + QByteArray::number(tickets.kept) + ',' +
           QByteArray::number(double(tickets.kept) / double(FilterCount::kAll), 'g', 12) + ',' +
           QByteArray::number(tickets.seed) + '\n';
    out += "N1,N2,N3,N4,N5,N6\n";
    out += ticketsCsv(tickets.tickets).toUtf8();
    return out;
}

namespace {

QStringList entryTexts(const QVector<TicketMask> &tickets, qint64 newestYearNo, const QString &newestDateNo,
                       const QString &timeText) {
    QStringList entries;
    for (TicketMask t : tickets) {
        QString joined;
        for (int n : ticketNumbers(t))
            joined += numberText(n);
        BetEntryFields fields;
        fields.dateNo = newestDateNo;
        fields.timeText = timeText;
        fields.jumpMode = QStringLiteral("條件選號");
        fields.nextDrawNo = newestYearNo + 1;
        fields.picksLine = PicksLine(joined);
        entries << BetEntryText(fields);
    }
    return entries;
}

} // namespace

QByteArray ticketBetBytes(const QVector<TicketMask> &tickets, qint64 newestYearNo,
                          const QString &newestDateNo, const QString &timeText) {
    QByteArray bytes;
    for (const QString &entry : entryTexts(tickets, newestYearNo, newestDateNo, timeText))
        bytes += BetEntryFileBytes(entry);
    return bytes;
}

QStringList ticketBetMemoLines(const QVector<TicketMask> &tickets, qint64 newestYearNo,
                               const QString &newestDateNo, const QString &timeText) {
    QStringList lines;
    for (const QString &entry : entryTexts(tickets, newestYearNo, newestDateNo, timeText))
        lines << BetEntryMemoLines(entry);
    return lines;
}

} // namespace kavri
