// SPDX-License-Identifier: GPL-3.0-or-later
// The whole import of a CSV file into an empty table, as `Kavri --import` does it:
// reading the file, reading its text, checking every line, and the one all-or-nothing
// append. The draws differ from line to line as real ones do: numbers drawn at random,
// dates on alternate Tuesdays and Fridays. Compare with BM_ReadFileBytes.

#include "core/table/InputFile.h"
#include "core/history/DrawImport.h"
#include "core/history/DrawText.h"
#include "core/table/DrawFile.h"
#include "core/table/DrawTable.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

namespace {

// Draws numbered from 100001, the first on Tuesday 2 January 1912 (ROC 1), as an export
// writes them.
QByteArray variedCsv(int draws) {
    QByteArray csv = "\xEF\xBB\xBFYEARNO,DATENO,WEEK,L1,L2,L3,L4,L5,L6,L7,TOTAL\r\n";
    csv.reserve(csv.size() + qsizetype(draws) * 50);
    const QByteArray tuesday = QString(QStringLiteral("二")).toUtf8();
    const QByteArray friday = QString(QStringLiteral("五")).toUtf8();
    std::mt19937 random(1);
    int numbers[42];
    for (int i = 0; i < 42; ++i)
        numbers[i] = i + 1;
    QDate day(1912, 1, 2);
    for (int i = 0; i < draws; ++i) {
        std::shuffle(std::begin(numbers), std::end(numbers), random);
        std::sort(numbers, numbers + 6);
        const QByteArray date = QByteArray::number(day.year() - 1911) + '.' + QByteArray::number(day.month()) +
                                '.' + QByteArray::number(day.day());
        csv += QByteArray::number(100001 + i) + ",\"" + QByteArray(9 - date.size(), ' ') + date + "\"," +
               (day.dayOfWeek() == 2 ? tuesday : friday);
        int total = 0;
        for (int n = 0; n < 7; ++n) {
            csv += ',' + QByteArray::number(numbers[n]).rightJustified(2, '0');
            total += numbers[n];
        }
        csv += ',' + QByteArray::number(total) + "\r\n";
        day = day.addDays(day.dayOfWeek() == 2 ? 3 : 4);
    }
    return csv;
}

void BM_ImportCsvFile(benchmark::State &state) {
    const int draws = int(state.range(0));
    QTemporaryDir dir;
    const QString csvPath = dir.filePath(QStringLiteral("draws.csv"));
    {
        QFile csv(csvPath);
        if (!csv.open(QIODevice::WriteOnly) || csv.write(variedCsv(draws)) < 0) {
            state.SkipWithError("cannot write the CSV file");
            return;
        }
    }
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString data = dir.filePath(QString::number(++round));
        QDir().mkpath(data);
        kavri::createDrawFile(data + QStringLiteral("/LT.DBF"), {});
        state.ResumeTiming();

        kavri::InputFile input = kavri::readInputFile(csvPath);
        kavri::DrawTextRead text = kavri::readDrawText(input.bytes);
        input.bytes = QByteArray();
        kavri::DrawTable table;
        table.setDatabaseName(data);
        table.setExclusive(true);
        table.open();
        kavri::ImportPlan plan = kavri::planImport(std::move(text), kavri::KnownDraws::fromTable(table));
        if (!plan.canApply()) {
            state.SkipWithError("the CSV was refused");
            break;
        }
        kavri::applyImport(table, std::move(plan));
        if (table.recordCount() != draws)
            state.SkipWithError("not every draw was appended");

        state.PauseTiming();
        table.close();
        QDir(data).removeRecursively();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * draws);
}
BENCHMARK(BM_ImportCsvFile)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
