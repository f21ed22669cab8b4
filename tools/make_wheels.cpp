// SPDX-License-Identifier: GPL-3.0-or-later
// Makes the wheels the program ships (data/wheels-k6.txt): for every cell "t 中 t" of v numbers
// asked for, the program's own wheel search on the numbers 1..v with many seeds at once, each
// seed starting from the wheel already in the file, the smallest verified wheel kept.
//   kavri_make_wheels [--threads N] [--seconds S] [--total-seconds S] [--steps N] [--rounds R]
//                     [--cells v:t,...] FILE
// Each run is one search of at most --seconds; runs go on until --total-seconds have passed
// (or each cell had --rounds runs).
// The file is read first and written back whole (a cell's wheel replaced only by a smaller
// one that passes the check); a table of every cell's size against the record goes to stdout.

#include "core/tickets/CoveringRecords.h"
#include "core/tickets/WheelMaker.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

using namespace kavri;

namespace {

// The cells the program's sizes are held to, smallest first.
std::vector<std::pair<int, int>> defaultCells() {
    std::vector<std::pair<int, int>> cells;
    for (int t = 2; t <= 5; ++t)
        for (int v = 7; v <= (t == 5 ? 16 : 24); ++v)
            cells.emplace_back(v, t);
    return cells;
}

QVector<int> firstNumbers(int v) {
    QVector<int> pool;
    for (int n = 1; n <= v; ++n)
        pool.append(n);
    return pool;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    int threads = int(std::thread::hardware_concurrency());
    double seconds = 30;
    std::int64_t steps = 20000000;
    int rounds = 0; // runs per cell; 0 for as many as the total time allows
    double totalSeconds = 60;
    double temperature = 0; // --temperature T: fixed, instead of following the moves taken
    bool verbose = false; // --verbose: every progress report on stderr
    std::vector<std::pair<int, int>> cells = defaultCells();
    QString path;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        const QString next = i + 1 < args.size() ? args[i + 1] : QString();
        if (a == QLatin1String("--threads"))
            threads = next.toInt(), ++i;
        else if (a == QLatin1String("--seconds"))
            seconds = next.toDouble(), ++i;
        else if (a == QLatin1String("--steps"))
            steps = next.toLongLong(), ++i;
        else if (a == QLatin1String("--total-seconds"))
            totalSeconds = next.toDouble(), ++i;
        else if (a == QLatin1String("--temperature"))
            temperature = next.toDouble(), ++i;
        else if (a == QLatin1String("--verbose"))
            verbose = true;
        else if (a == QLatin1String("--rounds"))
            rounds = next.toInt(), ++i;
        else if (a == QLatin1String("--cells")) {
            cells.clear();
            for (const QString &c : next.split(QLatin1Char(','))) {
                const QStringList vt = c.split(QLatin1Char(':'));
                if (vt.size() == 2)
                    cells.emplace_back(vt[0].toInt(), vt[1].toInt());
            }
            ++i;
        } else
            path = a;
    }
    if (path.isEmpty() || threads < 1) {
        std::fprintf(stderr, "usage: kavri_make_wheels [--threads N] [--seconds S] [--total-seconds S] [--steps N] [--rounds R] "
                             "[--cells v:t,...] FILE\n");
        return 2;
    }

    std::map<std::pair<int, int>, QVector<TicketMask>> best;
    QStringList header;
    {
        QFile in(path);
        if (in.open(QIODevice::ReadOnly)) {
            const QString text = QString::fromUtf8(in.readAll());
            for (const QString &line : text.split(QLatin1Char('\n')))
                if (line.startsWith(QLatin1Char('#')))
                    header.append(line);
            for (const ShippedWheel &w : parseShippedWheels(text))
                if (w.guarantee.t == w.guarantee.m && verifyWheel(firstNumbers(w.v), w.tickets, w.guarantee))
                    best[{w.v, w.guarantee.t}] = w.tickets;
        }
    }

    auto save = [&] {
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly))
            return false;
        QTextStream s(&out);
        for (const QString &h : header)
            s << h << '\n';
        for (const auto &[cell, tickets] : best)
            s << shippedWheelLine({cell.first, {cell.second, cell.second}, tickets}) << '\n';
        s.flush();
        return out.commit();
    };

    // Workers take cells one at a time, the one furthest above its record first, at most
    // half the workers on one cell; each run starts from the cell's best wheel so far (or
    // afresh, every third run) and is kept when it is smaller.
    std::mutex lock;
    std::map<std::pair<int, int>, int> busy;
    std::map<std::pair<int, int>, int> runs;
    QElapsedTimer clock;
    clock.start();
    const auto ratio = [&](const std::pair<int, int> &cell) {
        const auto record = coveringRecord(cell.first, cell.second);
        const auto it = best.find(cell);
        if (it == best.end() || it->second.isEmpty())
            return 1e9;
        if (record && it->second.size() <= record->lowerBound)
            return 0.0; // nothing smaller exists
        return record ? double(it->second.size()) / record->record : 1.0;
    };
    std::uint64_t nextSeed = 1;
    std::vector<std::thread> workers;
    for (int w = 0; w < threads; ++w)
        workers.emplace_back([&] {
            while (true) {
                std::pair<int, int> cell{0, 0};
                QVector<TicketMask> start;
                std::uint64_t seed = 0;
                {
                    std::lock_guard<std::mutex> hold(lock);
                    if (clock.elapsed() > qint64(totalSeconds * 1000))
                        return;
                    double worst = -1;
                    for (const auto &c : cells) {
                        if (busy[c] * 2 >= qMax(2, threads) || (rounds > 0 && runs[c] >= rounds))
                            continue;
                        const double r = ratio(c) + 1e-3 * (best.count(c) ? 0 : 1) - 1e-6 * runs[c];
                        if (r > 0 && r > worst)
                            worst = r, cell = c;
                    }
                    if (worst < 0)
                        return;
                    ++busy[cell];
                    seed = nextSeed++;
                    if (best.count(cell) && ++runs[cell] % 3 != 0)
                        start = best[cell];
                    else if (!best.count(cell))
                        ++runs[cell];
                }
                WheelRequest request;
                request.pool = firstNumbers(cell.first);
                request.guarantee = {cell.second, cell.second};
                request.seed = seed;
                request.stepsPerSize = steps;
                request.seconds = seconds;
                request.useShipped = false;
                request.start = start;
                // Runs take turns at a few temperatures unless one is asked for.
                const double temperatures[] = {0.12, 0.16, 0.2, 0.25};
                request.temperature = temperature > 0 ? temperature : temperatures[seed % 4];
                const WheelResult result = makeWheel(request, nullptr, [&](const WheelProgress &p) {
                    if (verbose)
                        std::fprintf(stderr, "  %d:%d best %d trying %d uncovered %d steps %lld\n", cell.first,
                                     cell.second, p.bestSize, p.trying, p.uncovered, (long long)p.steps);
                });
                std::lock_guard<std::mutex> hold(lock);
                --busy[cell];
                auto &kept = best[cell];
                const bool smaller = result.ok() && (kept.isEmpty() || result.tickets.size() < kept.size());
                if (smaller)
                    kept = result.tickets;
                const auto record = coveringRecord(cell.first, cell.second);
                std::printf("%d,%d,%d,%d,%.4f%s\n", cell.first, cell.second, int(kept.size()),
                            record ? record->record : 0, record ? double(kept.size()) / record->record : 0.0,
                            smaller ? " new" : "");
                std::fflush(stdout);
                if (smaller && !save())
                    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            }
        });
    for (auto &w : workers)
        w.join();
    std::printf("v,t,size,record,ratio\n");
    for (const auto &c : cells) {
        const auto record = coveringRecord(c.first, c.second);
        const int size = best.count(c) ? int(best[c].size()) : 0;
        std::printf("%d,%d,%d,%d,%.4f\n", c.first, c.second, size, record ? record->record : 0,
                    record ? double(size) / record->record : 0.0);
    }
    return 0;
}
