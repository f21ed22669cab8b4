// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Draw tables for the benchmarks: made once per kind and size for the whole run. Each
// draw is numbered from 100000 up and dated Tuesday or Friday 22 January 2002 by turns;
// numbersOf(i) gives draw i's seven numbers, its TOTAL is written as given.

#include "core/table/DrawFile.h"

#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace kavri::bench {

constexpr int kFirstDraw = 100000;

inline QString two(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The folder holding the table's LT.DBF; kind names the numbers, one table per kind and size.
inline QString drawTableDirectory(const char *kind, int draws, const std::function<QStringList(int)> &numbersOf,
                                  const QString &total) {
    static std::map<std::pair<QString, int>, std::unique_ptr<QTemporaryDir>> dirs;
    auto &dir = dirs[{QString::fromLatin1(kind), draws}];
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        QVector<QStringList> rows;
        rows.reserve(draws);
        for (int i = 0; i < draws; ++i) {
            QStringList row{QString::number(kFirstDraw + i), QStringLiteral("  91.1.22"),
                            i % 2 ? QStringLiteral("五") : QStringLiteral("二")};
            row << numbersOf(i) << total;
            rows.append(row);
        }
        createDrawFile(dir->filePath(QStringLiteral("LT.DBF")), rows);
    }
    return dir->path();
}

// Varied draws, six distinct numbers and a special one apart from them (the fairness tests'
// and the walk forward's table).
inline QString distinctDrawTableDirectory(int draws) {
    return drawTableDirectory(
        "distinct", draws,
        [](int i) {
            QStringList numbers;
            const int start = (i * 13) % 42;
            for (int k = 0; k < 7; ++k)
                numbers << two((start + k * 5) % 42 + 1);
            return numbers;
        },
        QStringLiteral("150"));
}

// Varied draws, so that every number comes and goes (the "幾期未開" counts' and window's table).
inline QString overdueTableDirectory(int draws) {
    return drawTableDirectory(
        "overdue", draws,
        [](int i) {
            QStringList numbers;
            for (int k = 0; k < 7; ++k)
                numbers << two((i * 11 + k * 6) % 42 + 1);
            return numbers;
        },
        QStringLiteral("150"));
}

} // namespace kavri::bench
