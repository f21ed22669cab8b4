// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// 對獎 without its window: the saved bets read back from the bet log, the draw each bet was
// for, and how many of a bet's six-number tickets match a draw at each prize tier, counted
// by combinatorics (25 picks make 177,100 tickets; none of them is listed), for the saved
// bets and for a set of picks tried over the history.
//
// Numbers are the two-digit texts "01".."42" the rest of the program compares: a draw field
// holding "7", " 7" or a blank holds no number and matches no pick. Nothing here writes to
// the log or moves the table's cursor.

#include "core/draws/NumberSet.h"
#include "core/draws/StoredDraw.h"
#include "core/statistics/BetLogFormat.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace kavri {

class DrawTable;

constexpr int kMaxBetPicks = BetLogFormat::kMaxPicks; // a bet line holds at most 25 numbers
constexpr int kTicketPrice = 50;

// "03 11 17": ascending two-digit texts separated by single blanks.
QString numbersText(NumberSet numbers);
QStringList numberTexts(NumberSet numbers);

// C(n, k); 0 when k < 0 or k > n.
qint64 binomial(int n, int k);
// The six-number tickets picks make, C(picks, 6), and their stake.
inline qint64 ticketCount(int picks) {
    return binomial(picks, 6);
}
inline qint64 stakeOf(int picks) {
    return ticketCount(picks) * kTicketPrice;
}

// Prize tiers, best first (PrizeTier: Chance has its own Tier for the same tiers).
enum PrizeTier : int { Match6, Match5Special, Match5, Match4Special, Match4, Match3Special, Match3, TierCount };
// "中6", "中5+特", "中5", "中4+特", "中4", "中3+特", "中3".
const QStringList &tierTitles();

using TierTickets = std::array<qint64, TierCount>;

// Tickets of a bet of `picks` numbers that match a draw at each tier, each ticket counted
// once at its best tier: inSix picks are among the draw's six numbers and specialPicked
// tells whether one is its special number. With r the other picks, exactly k of the six and
// the special number are C(inSix, k)·C(r, 5 − k) tickets, k of the six without it
// C(inSix, k)·C(r, 6 − k).
TierTickets tierTickets(int picks, int inSix, bool specialPicked);

// The best tier any of the tickets reaches, or TierCount when none does.
int bestTier(const TierTickets &tickets);

// One set of picks against one draw.
struct PicksAgainstDraw {
    NumberSet hits = 0;         // picks among the six
    bool specialPicked = false; // the special number is among the picks
    TierTickets tickets{};
};
PicksAgainstDraw checkPicks(NumberSet picks, NumberSet six, int special);

// ---- the bet log ----

// The log's lines read as entries, the way the save writes them (BetLogFormat::parse).
BetLogContents parseBetLog(const QStringList &lines);
// The log at path, read and parsed; never written. Throws BetLogError when it cannot be read.
BetLogContents readBetLog(const QString &path);

// ---- saved bets against the whole table ----

// The table's draws by draw number, whatever a range filter hides. Draws whose YEARNO is not
// a number of digits cannot be the draw of a bet and are left out.
class DrawIndex {
public:
    static DrawIndex ofWholeTable(const DrawTable &table);
    // The same, keeping only the draws that bets for these draw numbers meet: the table is
    // read once for the draw numbers and once more for the draws kept, which a log's bets
    // are a small part of in a long history.
    static DrawIndex ofWholeTable(const DrawTable &table, const std::vector<qint64> &betDraws);

    // The draw a bet saved for draw n meets: the draw that follows draw n − 1 by number
    // (across a year's end), or draw n itself when n − 1 is not in the table; nothing when
    // it has not been drawn yet (nor, on an index of some bets' draws, for another n). Of
    // draws that share a number, the first in the file counts.
    const StoredDraw *drawFor(qint64 n) const;
    int size() const { return int(m_numbers.size()); }

private:
    // The draw a bet for n meets as its place in m_numbers, or -1.
    qsizetype placeFor(qint64 n) const;
    static DrawIndex build(const DrawTable &table, const std::vector<qint64> *betDraws);

    std::vector<qint64> m_numbers; // every numbered draw, ascending, file order among equals
    std::vector<int> m_kept;       // per place in m_numbers: its draw in m_draws, or -1
    std::vector<StoredDraw> m_draws;
    // On an index of some bets' draws: each bet's draw number with placeFor's answer,
    // ascending, found in one walk over m_numbers.
    std::vector<std::pair<qint64, qsizetype>> m_betPlaces;
};

struct BetCheck {
    BetLogEntry entry;
    std::optional<StoredDraw> draw; // empty: not drawn yet (no such row, or its numbers not all in)
    PicksAgainstDraw result;        // zeros when not drawn yet
    qint64 stake = 0;               // C(n, 6) × 50
};

struct BetCheckReport {
    QVector<BetCheck> bets; // in the log's order
    QVector<int> skippedLines;
    TierTickets totalTickets{}; // summed over the bets
    qint64 totalStake = 0;
    int drawnBets = 0;
};

// Every entry of the log against the whole table.
BetCheckReport checkBets(BetLogContents log, const DrawTable &table);

// ---- picks tried over the history ----

// The picks a user typed: numbers 1..42 of one or two digits, separated by blanks or
// commas. Empty with error set when they are not 1 to 25 distinct such numbers.
struct PicksParse {
    NumberSet picks = 0;
    QString error;
};
PicksParse parsePicks(const QString &text);
// The board's 42 pick slots ("01".."42" or empty).
NumberSet picksFromSlots(const QVector<QString> &pickSlots);

struct BacktestDraw {
    StoredDraw draw;
    PicksAgainstDraw result;
};

struct BacktestReport {
    NumberSet picks = 0;
    QVector<BacktestDraw> draws; // in table order
    TierTickets totalTickets{};  // summed over the draws
    // Draws whose best ticket reached each tier or a better one.
    std::array<int, TierCount> drawsReaching{};
    int drawCount() const { return int(draws.size()); }
};

// The picks against every draw the table shows (a range filter applies).
BacktestReport backtest(NumberSet picks, const DrawTable &table);

} // namespace kavri
