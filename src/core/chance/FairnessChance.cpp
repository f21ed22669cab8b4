// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/chance/FairnessChance.h"

#include "core/chance/ChanceText.h"
#include "core/chance/Fairness.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <random>
#include <vector>

namespace kavri {

namespace {

struct Entry {
    int draws;
    FalseAlarms alarms;
};

// Made by tools/make_fairness_table.cpp (kavri_fairness_table); its lines go between the marks.
// FAIRNESS_TABLE_BEGIN
// clang-format off
const Entry kTable[] = {
    {1, {0.0000, 0.0000}},
    {2, {0.0000, 0.0000}},
    {3, {0.0000, 0.0000}},
    {5, {0.0000, 0.0000}},
    {7, {0.0000, 0.0000}},
    {10, {0.0000, 0.0000}},
    {15, {0.0000, 0.0000}},
    {20, {0.0000, 0.0000}},
    {25, {0.0000, 0.0000}},
    {29, {0.0000, 0.0000}},
    {30, {0.0508, 0.0107}},
    {32, {0.0497, 0.0099}},
    {34, {0.0502, 0.0094}},
    {35, {0.0938, 0.0190}},
    {37, {0.0911, 0.0178}},
    {40, {0.0915, 0.0204}},
    {45, {0.1308, 0.0182}},
    {50, {0.1306, 0.0194}},
    {54, {0.1295, 0.0188}},
    {55, {0.1706, 0.0382}},
    {58, {0.1681, 0.0362}},
    {62, {0.1709, 0.0382}},
    {70, {0.1741, 0.0382}},
    {80, {0.1778, 0.0391}},
    {90, {0.1774, 0.0386}},
    {100, {0.1808, 0.0375}},
    {115, {0.1709, 0.0348}},
    {130, {0.1730, 0.0371}},
    {150, {0.1770, 0.0358}},
    {173, {0.1787, 0.0379}},
    {174, {0.2176, 0.0492}},
    {180, {0.2163, 0.0458}},
    {190, {0.2174, 0.0493}},
    {200, {0.2130, 0.0466}},
    {209, {0.2200, 0.0492}},
    {210, {0.2526, 0.0571}},
    {220, {0.2533, 0.0576}},
    {240, {0.2591, 0.0600}},
    {270, {0.2540, 0.0579}},
    {300, {0.2609, 0.0572}},
    {350, {0.2548, 0.0597}},
    {400, {0.2570, 0.0541}},
    {500, {0.2565, 0.0566}},
    {600, {0.2621, 0.0574}},
    {700, {0.2582, 0.0576}},
    {850, {0.2558, 0.0551}},
    {1000, {0.2642, 0.0574}},
    {1200, {0.2624, 0.0585}},
    {1500, {0.2547, 0.0548}},
    {2000, {0.2588, 0.0591}},
    {3000, {0.2626, 0.0572}},
    {5000, {0.2646, 0.0512}},
    {10000, {0.2582, 0.0548}},
};
// clang-format on
// FAIRNESS_TABLE_END

// The draws from which each test gives a p: an entry interpolates only with entries that
// have the same tests.
constexpr int kStarts[] = {30, 35, 55, 174, 210};

int testsAt(int draws) {
    return int(std::count_if(std::begin(kStarts), std::end(kStarts), [draws](int s) { return draws >= s; }));
}

// One fair draw: a partial shuffle with unbiased draws from the generator.
Fairness::Draw fairDraw(std::mt19937 &generator) {
    std::array<quint8, 42> numbers{};
    for (int n = 0; n < 42; ++n)
        numbers[size_t(n)] = quint8(n + 1);
    Fairness::Draw draw{};
    for (int k = 0; k < 7; ++k) {
        const quint32 span = quint32(42 - k);
        const quint32 limit = quint32(0xFFFFFFFFu) - quint32(0xFFFFFFFFu) % span;
        quint32 r;
        do
            r = quint32(generator());
        while (r >= limit);
        std::swap(numbers[size_t(k)], numbers[size_t(k) + r % span]);
        draw[size_t(k)] = numbers[size_t(k)];
    }
    return draw;
}

} // namespace

FalseAlarms FairnessChance::simulate(int draws, int histories, quint32 seed) {
    FalseAlarms a;
    if (draws <= 0 || histories <= 0)
        return a;
    std::mt19937 generator(seed);
    std::vector<Fairness::Draw> history(static_cast<size_t>(draws));
    int below5 = 0, unlikely = 0;
    for (int h = 0; h < histories; ++h) {
        for (Fairness::Draw &d : history)
            d = fairDraw(generator);
        double least = 1;
        for (const FairnessResult &r : Fairness::compute(history).results)
            if (r.enoughDraws)
                least = std::min(least, r.p);
        below5 += least < 0.05 ? 1 : 0;
        unlikely += least < Fairness::kAlpha ? 1 : 0;
    }
    a.someBelow5Percent = double(below5) / histories;
    a.someUnlikely = double(unlikely) / histories;
    return a;
}

FalseAlarms FairnessChance::forDraws(int draws) {
    if (draws <= 0)
        return {};
    const Entry *first = std::begin(kTable), *last = std::end(kTable);
    if (draws >= (last - 1)->draws)
        return (last - 1)->alarms;
    // The entries either side of draws; an exact entry as it is.
    const Entry *above =
        std::lower_bound(first, last, draws, [](const Entry &e, int d) { return e.draws < d; });
    if (above->draws == draws || above == first)
        return above->alarms;
    const Entry *below = above - 1;
    // Across a test's start the figure jumps: take the entry on draws' own side.
    if (testsAt(below->draws) != testsAt(draws))
        return above->alarms;
    if (testsAt(above->draws) != testsAt(draws))
        return below->alarms;
    const double t = (std::log(double(draws)) - std::log(double(below->draws))) /
                     (std::log(double(above->draws)) - std::log(double(below->draws)));
    FalseAlarms a;
    a.someBelow5Percent = below->alarms.someBelow5Percent +
                          t * (above->alarms.someBelow5Percent - below->alarms.someBelow5Percent);
    a.someUnlikely =
        below->alarms.someUnlikely + t * (above->alarms.someUnlikely - below->alarms.someUnlikely);
    return a;
}

QString FairnessChance::note(int draws) {
    const QString level = QStringLiteral("p 值小於 0.01 才判為「不太像隨機」。");
    if (draws <= 0)
        return QStringLiteral("一個小的 p 值本身不表示開獎不公平；") + level;
    const FalseAlarms a = forDraws(draws);
    return QStringLiteral("在純隨機下，%1 期的歷史中這六項檢定至少一項 p 值小於 0.05 的機率約 %2，"
                          "至少一項判為「不太像隨機」的機率約 %3：一個小的 p 值本身不表示開獎不公平。")
               .arg(draws)
               .arg(percentText(a.someBelow5Percent), percentText(a.someUnlikely)) +
           level;
}

} // namespace kavri
