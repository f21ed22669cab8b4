// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/statistics/WalkForward.h"

#include "core/draws/CountedDraws.h"
#include "core/draws/NumberWaits.h"
#include "core/table/DrawTable.h"

#include <algorithm>
#include <random>

namespace kavri {

namespace {

constexpr int kSix = 6;

// The six numbers with the highest score, ties to the lower number.
template <typename Score> NumberSet bestSix(Score score) {
    NumberSet chosen = 0;
    for (int k = 0; k < kSix; ++k) {
        int best = 0;
        for (int n = 1; n <= kLottoNumbers; ++n)
            if (!(chosen & numberBit(n)) && (best == 0 || score(n) > score(best)))
                best = n;
        chosen |= numberBit(best);
    }
    return chosen;
}

// Six of 42 from the generator, each set equally likely: a partial shuffle with unbiased
// draws (the standard distributions differ between libraries, the generator does not).
NumberSet randomSix(std::mt19937 &generator) {
    std::array<int, kLottoNumbers> numbers{};
    for (int n = 0; n < kLottoNumbers; ++n)
        numbers[size_t(n)] = n + 1;
    NumberSet chosen = 0;
    for (int k = 0; k < kSix; ++k) {
        const quint32 span = quint32(kLottoNumbers - k);
        const quint32 limit = quint32(0xFFFFFFFFu) - quint32(0xFFFFFFFFu) % span;
        quint32 r;
        do
            r = quint32(generator());
        while (r >= limit);
        std::swap(numbers[size_t(k)], numbers[size_t(k) + r % span]);
        chosen |= numberBit(numbers[size_t(k)]);
    }
    return chosen;
}

NumberSet sixOf(const DrawNumbers &d) {
    NumberSet six = 0;
    for (int k = 0; k < kSix; ++k)
        six |= numberBit(d[size_t(k)]);
    return six;
}

// Six picks against a draw: the tickets hang only on how many of the six were picked and on
// the special number, so they are looked up rather than counted for every draw.
PicksAgainstDraw sixAgainst(NumberSet picks, NumberSet six, int special) {
    static const auto tickets = [] {
        std::array<std::array<TierTickets, 2>, kSix + 1> t{};
        for (int a = 0; a <= kSix; ++a)
            for (int b = 0; b < 2; ++b)
                t[size_t(a)][size_t(b)] = tierTickets(kSix, a, b == 1);
        return t;
    }();
    PicksAgainstDraw r;
    r.hits = picks & six;
    r.specialPicked = special != 0 && (picks & numberBit(special));
    r.tickets = tickets[size_t(numberCount(r.hits))][r.specialPicked ? 1 : 0];
    return r;
}

void addResult(RuleResults &r, const PicksAgainstDraw &result) {
    for (int t = 0; t < TierCount; ++t)
        r.totalTickets[size_t(t)] += result.tickets[size_t(t)];
    for (int t = bestTier(result.tickets); t < TierCount; ++t)
        ++r.drawsReaching[size_t(t)];
    r.matched += numberCount(result.hits);
}

} // namespace

QString pickRuleName(PickRule rule) {
    switch (rule) {
    case PickRule::Hottest:
        return QStringLiteral("最熱 6 號");
    case PickRule::Coldest:
        return QStringLiteral("最冷 6 號");
    case PickRule::LongestAway:
        return QStringLiteral("最久未開 6 號");
    case PickRule::Random:
        break;
    }
    return QStringLiteral("隨機 6 號");
}

NumberSet hindsightPicks(PickRule rule, quint32 seed, const std::vector<DrawNumbers> &history,
                         const std::vector<int> &tested) {
    if (rule == PickRule::Random) {
        std::mt19937 generator(seed);
        return randomSix(generator);
    }
    NumberWaits waits;
    for (const int i : tested)
        waits.add(history[size_t(i)]);
    if (rule == PickRule::LongestAway)
        return waits.longestAwaySix();
    if (rule == PickRule::Hottest)
        return bestSix([&](int n) { return waits.count(n); });
    return bestSix([&](int n) { return -waits.count(n); });
}

WalkForwardResult walkForward(PickRule rule, quint32 seed, const std::vector<DrawNumbers> &history,
                              const std::vector<int> &tested) {
    WalkForwardResult r;
    r.rule = rule;
    r.seed = seed;
    r.picks.reserve(tested.size());
    r.results.reserve(tested.size());

    std::mt19937 generator(seed);
    NumberWaits away;
    // The counts over the last kHotWindow draws: those over every draw so far less those over
    // every draw but the last kHotWindow.
    NumberWaits upToNow, upToWindow;
    std::array<int, kLottoNumbers + 1> window{};
    const auto countWindow = [&] {
        for (int n = 1; n <= kLottoNumbers; ++n)
            window[size_t(n)] = upToNow.count(n) - upToWindow.count(n);
    };
    size_t next = 0;
    for (size_t i = 0; i < history.size() && next < tested.size(); ++i) {
        const DrawNumbers &d = history[i];
        const NumberSet six = sixOf(d);
        if (size_t(tested[next]) == i) {
            ++next;
            NumberSet picks = 0;
            switch (rule) {
            case PickRule::Hottest:
                countWindow();
                picks = bestSix([&](int n) { return window[size_t(n)]; });
                break;
            case PickRule::Coldest:
                countWindow();
                picks = bestSix([&](int n) { return -window[size_t(n)]; });
                break;
            case PickRule::LongestAway:
                picks = away.longestAwaySix();
                break;
            case PickRule::Random:
                picks = randomSix(generator);
                break;
            }
            const int special = d[6];
            const PicksAgainstDraw result = sixAgainst(picks, six, special);
            addResult(r.honest, result);
            r.picks.push_back(picks);
            r.results.push_back(result);
        }
        // This draw joins what the next ones may look back on.
        if (rule == PickRule::LongestAway) {
            away.add(d);
        } else if (rule != PickRule::Random) {
            upToNow.add(d);
            if (i >= size_t(kHotWindow))
                upToWindow.add(history[i - kHotWindow]);
        }
    }

    r.hindsightPicks = hindsightPicks(rule, seed, history, tested);
    for (const int i : tested) {
        const DrawNumbers &d = history[size_t(i)];
        addResult(r.hindsight, sixAgainst(r.hindsightPicks, sixOf(d), d[6]));
    }
    return r;
}

WalkForwardReport walkForward(PickRule rule, quint32 seed, const DrawTable &table) {
    WalkForwardReport report;
    const CountedDraws whole = countedDraws(table, RecordScope::Whole);
    std::vector<DrawNumbers> history;
    history.reserve(whole.draws.size());
    for (const CountedDraw &d : whole.draws)
        history.push_back(d.numbers);

    // The visible draws among the whole table's, matched by draw number (the range search
    // keeps draws by number), each visible one taking one of its number's draws.
    std::vector<int> tested;
    if (!table.isFiltered()) {
        tested.resize(history.size());
        for (size_t i = 0; i < tested.size(); ++i)
            tested[i] = int(i);
        report.leftOut = whole.leftOut();
    } else {
        const CountedDraws visible = countedDraws(table, RecordScope::Visible);
        report.leftOut = visible.leftOut();
        size_t at = 0;
        for (const CountedDraw &v : visible.draws) {
            while (at < whole.draws.size() && whole.draws[at].order < v.order)
                ++at;
            if (at < whole.draws.size() && whole.draws[at].order == v.order)
                tested.push_back(int(at++));
        }
    }
    report.result = walkForward(rule, seed, history, tested);
    report.draws.reserve(qsizetype(tested.size()));
    for (size_t k = 0; k < tested.size(); ++k)
        report.draws.append({whole.draws[size_t(tested[k])].draw, report.result.results[k]});
    return report;
}

} // namespace kavri
