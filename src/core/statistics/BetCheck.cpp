// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/statistics/BetCheck.h"

#include "core/draws/NumberText.h"
#include "core/draws/StoredNumbers.h"
#include "core/table/DrawFields.h"

#include "core/statistics/BetLog.h"
#include "core/table/DrawTable.h"

#include <QtAlgorithms>

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace kavri {

namespace {

static_assert(std::is_same_v<NumberSet, decltype(BetLogEntry::picks)>);
static_assert(BetLogFormat::kHighestNumber == kLottoNumbers);

bool isDigit(QChar c) {
    return c.unicode() >= '0' && c.unicode() <= '9';
}
// The blanks typed picks may be separated by, a full-width space included.
bool isBlank(QChar c) {
    return c.unicode() == ' ' || c.unicode() == 0x3000;
}

int numberOf(const char *field) {
    return storedNumber(field);
}

} // namespace

QStringList numberTexts(NumberSet numbers) {
    QStringList texts;
    for (int n = 1; n <= kLottoNumbers; ++n)
        if (numbers & numberBit(n))
            texts << numberText(n);
    return texts;
}

QString numbersText(NumberSet numbers) {
    return numberTexts(numbers).join(QLatin1Char(' '));
}

qint64 binomial(int n, int k) {
    if (k < 0 || n < 0 || k > n)
        return 0;
    // C(n, k) equals C(n, n − k), so the smaller k serves both: C(25, 19) becomes C(25, 6) and is
    // found in the table.
    k = std::min(k, n - k);
    // The counts the prize tiers and stakes ask for, C(n, k) with n < 64 and k <= 6, once.
    constexpr int kRows = 64, kColumns = 7;
    static const auto small = [] {
        std::array<std::array<qint64, kColumns>, kRows> c{};
        for (int r = 0; r < kRows; ++r) {
            // Each row is built from the one above by Pascal's rule, e.g. c[5][2] = c[4][1] +
            // c[4][2] = 4 + 6 = 10. Row 0 never enters the inner loop, so r - 1 is never negative.
            c[size_t(r)][0] = 1;
            for (int j = 1; j < kColumns && j <= r; ++j)
                c[size_t(r)][size_t(j)] =
                    c[size_t(r - 1)][size_t(j - 1)] + (j < r ? c[size_t(r - 1)][size_t(j)] : 0);
        }
        return c;
    }();
    if (n < kRows && k < kColumns)
        return small[size_t(n)][size_t(k)];
    // Multiplying before dividing keeps every step whole: C(70, 2) goes 1 * 69 / 1 = 69, then 69 *
    // 70 / 2 = 2415.
    qint64 c = 1;
    for (int i = 1; i <= k; ++i)
        c = c * (n - k + i) / i; // exact: c is C(n − k + i, i) after each step
    return c;
}

const QStringList &tierTitles() {
    static const QStringList titles{
        QStringLiteral("中6"), QStringLiteral("中5+特"), QStringLiteral("中5"), QStringLiteral("中4+特"),
        QStringLiteral("中4"), QStringLiteral("中3+特"), QStringLiteral("中3")};
    return titles;
}

TierTickets tierTickets(int picks, int inSix, bool specialPicked) {
    TierTickets t{};
    const int s = specialPicked ? 1 : 0;
    // r counts the picks that match nothing. A ticket takes k of the hits, perhaps the special
    // number, and fills up from these r. With 8 picks, 4 hits and the special, r = 3:
    // Match4Special is C(4,4) * C(3,1) = 3, Match4 is C(4,4) * C(3,2) = 3, Match3Special is C(4,3)
    // * C(3,2) = 12 and Match3 is C(4,3) * C(3,3) = 4.
    const int r = picks - inSix - s;
    if (inSix < 0 || r < 0)
        return t;
    const auto withSpecial = [&](int k) { return binomial(inSix, k) * s * binomial(r, 5 - k); };
    const auto without = [&](int k) { return binomial(inSix, k) * binomial(r, 6 - k); };
    t[Match6] = without(6);
    t[Match5Special] = withSpecial(5);
    t[Match5] = without(5);
    t[Match4Special] = withSpecial(4);
    t[Match4] = without(4);
    t[Match3Special] = withSpecial(3);
    t[Match3] = without(3);
    return t;
}

// Takes the first tier with a ticket, so it relies on the tiers being numbered from the best down,
// as tierTitles lists them. TierCount stands for no winning ticket.
int bestTier(const TierTickets &tickets) {
    for (int t = 0; t < TierCount; ++t)
        if (tickets[size_t(t)] > 0)
            return t;
    return TierCount;
}

PicksAgainstDraw checkPicks(NumberSet picks, NumberSet six, int special) {
    PicksAgainstDraw r;
    r.hits = picks & six;
    // A special of 0 means the draw has none; testing it first keeps 0 from being looked up as a
    // number.
    r.specialPicked = special != 0 && (picks & numberBit(special));
    r.tickets = tierTickets(numberCount(picks), numberCount(r.hits), r.specialPicked);
    return r;
}

// ---- the bet log ----

BetLogContents parseBetLog(const QStringList &lines) {
    return BetLogFormat::parse(lines);
}

BetLogContents readBetLog(const QString &path) {
    return parseBetLog(loadBetLog(path));
}

// ---- saved bets against the whole table ----

DrawIndex DrawIndex::ofWholeTable(const DrawTable &table) {
    return build(table, nullptr);
}

DrawIndex DrawIndex::ofWholeTable(const DrawTable &table, const std::vector<qint64> &betDraws) {
    return build(table, &betDraws);
}

// Goes over the table twice: first for the numbers alone, then to copy just the records wanted.
// Both passes must visit the records in the same order, since a record is known only by its place
// in the pass.
DrawIndex DrawIndex::build(const DrawTable &table, const std::vector<qint64> *betDraws) {
    const int yearNo = drawFields().yearNo;
    const int width = DrawTable::layout()[yearNo].width;
    struct Numbered {
        qint64 number;
        int visit; // the record's place in a pass over the table
    };
    std::vector<Numbered> numbered;
    numbered.reserve(size_t(table.isActive() ? table.recordCount() : 0));
    int visits = 0;
    table.forEachRecord(RecordScope::Whole, [&](const StoredRecord &record) {
        if (const std::optional<qint64> number = storedDrawNumber(record.field(yearNo), width))
            numbered.push_back({*number, visits});
        // Records without a usable number are counted too, or the places would no longer agree
        // with the second pass.
        ++visits;
    });
    const auto byNumber = [](const Numbered &a, const Numbered &b) { return a.number < b.number; };
    // A history kept in draw order, as it usually is, needs no sorting.
    if (!std::is_sorted(numbered.begin(), numbered.end(), byNumber))
        std::stable_sort(numbered.begin(), numbered.end(), byNumber);

    DrawIndex index;
    index.m_numbers.reserve(numbered.size());
    for (const Numbered &d : numbered)
        index.m_numbers.push_back(d.number);
    // The records to keep, by their place in the pass: every numbered one, or those bets meet.
    std::vector<int> keptAt(size_t(visits), -1);
    // In keptAt, -1 means skip and 0 marks a record as wanted; the second pass replaces the mark
    // with the record's index in m_draws.
    if (!betDraws) {
        for (const Numbered &d : numbered)
            keptAt[size_t(d.visit)] = 0;
    } else {
        // The bets in draw order meet the draws in draw order: one walk finds every place
        // placeFor would (the draw after the last n − 1, or else the first n).
        std::vector<qint64> wanted = *betDraws;
        if (!std::is_sorted(wanted.begin(), wanted.end()))
            std::sort(wanted.begin(), wanted.end());
        wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
        const std::vector<qint64> &numbers = index.m_numbers;
        const size_t count = numbers.size();
        size_t at = 0; // lower bound of n − 1
        index.m_betPlaces.reserve(wanted.size());
        for (const qint64 n : wanted) {
            // at never moves back, as wanted ascends. With draws 113001, 113002 and 113004, bet
            // 113003 stops at 113002 and meets 113004. Bet 113004 finds no 113003 and meets 113004
            // itself, and bet 113005 has no draw after 113004, so its place is -1.
            while (at < count && numbers[at] < n - 1)
                ++at;
            qsizetype place = -1;
            if (at < count && numbers[at] == n - 1) {
                // Repeated numbers are passed with a second index, which leaves at on the lower
                // bound for the next bet.
                size_t after = at;
                while (after < count && numbers[after] == n - 1)
                    ++after;
                place = after < count ? qsizetype(after) : -1;
            } else if (at < count && numbers[at] == n) {
                place = qsizetype(at);
            }
            index.m_betPlaces.emplace_back(n, place);
            // Several bets can meet one draw; marking it again changes nothing, so it is copied
            // once.
            if (place >= 0)
                keptAt[size_t(numbered[size_t(place)].visit)] = 0;
        }
    }
    int visit = 0;
    table.forEachRecord(RecordScope::Whole, [&](const StoredRecord &record) {
        int &kept = keptAt[size_t(visit++)];
        if (kept < 0)
            return;
        kept = int(index.m_draws.size());
        index.m_draws.push_back(StoredDraw::from(record));
    });
    // m_kept runs parallel to m_numbers, which turns a place in number order into an index in
    // m_draws, or -1 for a draw not copied.
    index.m_kept.reserve(numbered.size());
    for (const Numbered &d : numbered)
        index.m_kept.push_back(keptAt[size_t(d.visit)]);
    return index;
}

qsizetype DrawIndex::placeFor(qint64 n) const {
    const auto begin = m_numbers.begin(), end = m_numbers.end();
    const auto before = std::lower_bound(begin, end, n - 1);
    // Once n - 1 is found, the draw right behind its last copy is the answer, whatever its number;
    // n itself is looked for only when n - 1 is absent. Any change here must be made in build's
    // walk too.
    if (before != end && *before == n - 1) {
        const auto after = std::upper_bound(before, end, n - 1);
        return after != end ? after - begin : -1;
    }
    const auto at = std::lower_bound(before, end, n);
    return at != end && *at == n ? at - begin : -1;
}

// The pointer leads into the index and must not outlive it. An index built for bets answers only
// for those bets' numbers and gives null for others.
const StoredDraw *DrawIndex::drawFor(qint64 n) const {
    qsizetype place = -1;
    // Also taken when an index was built for an empty list of bets; no record was copied then, so
    // the lookup still ends in null.
    if (m_betPlaces.empty()) {
        place = placeFor(n);
    } else {
        const auto it =
            std::lower_bound(m_betPlaces.begin(), m_betPlaces.end(), n,
                             [](const std::pair<qint64, qsizetype> &p, qint64 v) { return p.first < v; });
        if (it != m_betPlaces.end() && it->first == n)
            place = it->second;
    }
    if (place < 0)
        return nullptr;
    const int kept = m_kept[size_t(place)];
    return kept >= 0 ? &m_draws[size_t(kept)] : nullptr;
}

// The log by value: a log read for the check alone moves its entries into the report.
BetCheckReport checkBets(BetLogContents log, const DrawTable &table) {
    // The numbers are gathered up front so that the index copies only the draws these bets meet,
    // not the whole history.
    std::vector<qint64> betDraws;
    betDraws.reserve(size_t(log.entries.size()));
    for (const BetLogEntry &entry : std::as_const(log.entries))
        betDraws.push_back(entry.drawNo);
    const DrawIndex index = DrawIndex::ofWholeTable(table, betDraws);
    BetCheckReport report;
    report.skippedLines = std::move(log.skippedLines);
    report.bets.reserve(log.entries.size());
    for (BetLogEntry &entry : log.entries) {
        BetCheck check;
        check.stake = stakeOf(entry.pickCount());
        const StoredDraw *draw = index.drawFor(entry.drawNo);
        // A bet whose draw is absent or has a blank number keeps an empty result and is not
        // counted as drawn, yet its stake still goes into the total.
        if (draw && draw->numbersIn) {
            check.draw = *draw;
            check.result = checkPicks(entry.picks, draw->six, draw->special);
            for (int t = 0; t < TierCount; ++t)
                report.totalTickets[size_t(t)] += check.result.tickets[size_t(t)];
            ++report.drawnBets;
        }
        // The entry is moved away last, after its picks and draw number have been used.
        check.entry = std::move(entry);
        report.totalStake += check.stake;
        report.bets.append(std::move(check));
    }
    return report;
}

// ---- picks tried over the history ----

PicksParse parsePicks(const QString &text) {
    PicksParse parse;
    QStringList tokens;
    QString token;
    for (const QChar c : text + QLatin1Char(' ')) {
        if (isBlank(c) || c == QLatin1Char('\t') || c == QLatin1Char(',') || c == QChar(0xFF0C)) {
            if (!token.isEmpty())
                tokens << token;
            token.clear();
        } else {
            token += c;
        }
    }
    NumberSet picks = 0;
    for (const QString &t : tokens) {
        const bool digits = (t.size() == 1 || t.size() == 2) && std::all_of(t.begin(), t.end(), isDigit);
        const int n = digits ? t.toInt() : 0;
        if (n < 1 || n > kLottoNumbers) {
            parse.error = QStringLiteral("「%1」不是 1 到 42 的號碼").arg(t);
            return parse;
        }
        if (picks & numberBit(n)) {
            parse.error = QStringLiteral("號碼 %1 重複了").arg(numberText(n));
            return parse;
        }
        picks |= numberBit(n);
    }
    if (picks == 0)
        parse.error = QStringLiteral("請輸入 1 到 25 個號碼（1 到 42）");
    else if (numberCount(picks) > kMaxBetPicks)
        parse.error = QStringLiteral("最多 25 個號碼，這裡有 %1 個").arg(numberCount(picks));
    else
        parse.picks = picks;
    return parse;
}

NumberSet picksFromSlots(const QVector<QString> &pickSlots) {
    NumberSet picks = 0;
    for (const QString &slot : pickSlots) {
        // Each UTF-16 unit becomes one byte, so the size test asks for two characters. Blank or
        // unreadable slots are passed over without an error, and repeats merge.
        const QByteArray bytes = slot.toLatin1();
        if (bytes.size() == 2)
            if (const int n = numberOf(bytes.constData()))
                picks |= numberBit(n);
    }
    return picks;
}

BacktestReport backtest(NumberSet picks, const DrawTable &table) {
    BacktestReport report;
    report.picks = picks;
    report.draws.reserve(table.isActive() ? table.recordCount() : 0);
    // Only the records the table shows are tried, so a filter narrows the trial, whereas saved
    // bets are checked against the whole table.
    table.forEachRecord(RecordScope::Visible, [&](const StoredRecord &record) {
        BacktestDraw d;
        d.draw = StoredDraw::from(record);
        d.result = checkPicks(picks, d.draw.six, d.draw.special);
        for (int t = 0; t < TierCount; ++t)
            report.totalTickets[size_t(t)] += d.result.tickets[size_t(t)];
        // Counts the draw for its best tier and every lower one: a best of Match4 adds one to
        // Match4, Match3Special and Match3. Without a winning ticket the loop starts at TierCount
        // and adds nothing.
        for (int t = bestTier(d.result.tickets); t < TierCount; ++t)
            ++report.drawsReaching[size_t(t)];
        report.draws.append(d);
    });
    return report;
}

} // namespace kavri
