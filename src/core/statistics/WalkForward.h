// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// 前推測試 (walk forward): a rule picks six numbers for each tested draw from the draws before
// it only, as a user would have to, and the picks are checked against that draw. The same
// rule applied with hindsight picks its six once from all the tested draws and is checked on
// them: picks chosen from the draws they are tested on always look better than they are.
//
// The rules, ties always broken by the lower number:
//   最熱 6 號     the most often among the six over the 50 draws before it (fewer at the start);
//   最冷 6 號     the least often over the same draws;
//   最久未開 6 號 the longest away from the six before it (never drawn first);
//   隨機 6 號     six at random from a seed, so that a run can be repeated.
// The history is the whole table's counted draws (CountedDraws); the tested draws are those
// the range search leaves.

#include "core/statistics/BetCheck.h"

#include <vector>

namespace kavri {

class DrawTable;

enum class PickRule { Hottest, Coldest, LongestAway, Random };
constexpr int kPickRules = 4;
constexpr int kHotWindow = 50; // draws the hot and cold rules look back on

// "最熱 6 號", "最冷 6 號", "最久未開 6 號", "隨機 6 號".
QString pickRuleName(PickRule rule);

// One counted draw: L1..L6 and the special number.
using DrawNumbers = std::array<quint8, 7>;

// A rule's results over its tested draws.
struct RuleResults {
    TierTickets totalTickets{};
    std::array<int, TierCount> drawsReaching{}; // draws whose best ticket reached the tier or better
    qint64 matched = 0;                         // picks among the six, summed over the draws
};

struct WalkForwardResult {
    PickRule rule = PickRule::Hottest;
    quint32 seed = 0;
    std::vector<NumberSet> picks;          // per tested draw, in order
    std::vector<PicksAgainstDraw> results; // per tested draw
    RuleResults honest;
    NumberSet hindsightPicks = 0; // picked once from all the tested draws
    RuleResults hindsight;
};

// The rule over history (in draw order), testing the draws at the ascending indexes tested.
WalkForwardResult walkForward(PickRule rule, quint32 seed, const std::vector<DrawNumbers> &history,
                              const std::vector<int> &tested);

// The six a rule picks once from draws (the hindsight pick); for the random rule, the first
// six of the seed.
NumberSet hindsightPicks(PickRule rule, quint32 seed, const std::vector<DrawNumbers> &history,
                         const std::vector<int> &tested);

// The walk forward over a table: the whole table's counted draws as the history, the visible
// ones tested.
struct WalkForwardReport {
    WalkForwardResult result;
    QVector<BacktestDraw> draws; // the tested draws with their results, in draw order
    int leftOut = 0;             // visible records not counted (numbers missing or repeated)
    int oneDigit = 0;            // of those, left out only for numbers written with one digit
};
WalkForwardReport walkForward(PickRule rule, quint32 seed, const DrawTable &table);

} // namespace kavri
