// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the table of FairnessChance.cpp: for each number of draws, the share of seeded fair
// histories in which some fairness test gives p < 0.05, and p < 0.01. Run it again after a
// change to the tests and paste its lines between the table's marks.
//   kavri_fairness_table [threads]

#include "core/chance/FairnessChance.h"

#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

int main(int argc, char **argv) {
    // Both sides of every test's start (30, 35, 55, 174, 210) and a spread in between.
    const std::vector<int> draws{1,   2,   3,   5,   7,    10,   15,   20,   25,   29,   30,   32,  34,  35,
                                 37,  40,  45,  50,  54,   55,   58,   62,   70,   80,   90,   100, 115, 130,
                                 150, 173, 174, 180, 190,  200,  209,  210,  220,  240,  270,  300, 350, 400,
                                 500, 600, 700, 850, 1000, 1200, 1500, 2000, 3000, 5000, 10000};
    const unsigned threads = argc > 1 ? unsigned(std::atoi(argv[1])) : 4;
    std::vector<kavri::FalseAlarms> results(draws.size());
    std::vector<std::thread> workers;
    for (unsigned w = 0; w < threads; ++w)
        workers.emplace_back([&, w] {
            for (size_t i = w; i < draws.size(); i += threads) {
                const int histories = draws[i] >= 3000 ? 5000 : 20000;
                results[i] = kavri::FairnessChance::simulate(draws[i], histories, quint32(20240 + draws[i]));
            }
        });
    for (std::thread &t : workers)
        t.join();
    for (size_t i = 0; i < draws.size(); ++i)
        std::printf("    {%d, {%.4f, %.4f}},\n", draws[i], results[i].someBelow5Percent,
                    results[i].someUnlikely);
    return 0;
}
