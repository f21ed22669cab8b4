// SPDX-License-Identifier: GPL-3.0-or-later
// "資料庫整合" on a large history, against the physical limit of the same work: copying the
// table file and flushing the copy to the disk.

#include "core/history/Consolidation.h"
#include "core/table/DrawFile.h"
#include "core/table/DrawTable.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <map>
#include <memory>
#include <unistd.h>

namespace {

// One table per size for the whole run, every tenth draw marked deleted; kept as the bytes
// each iteration starts from.
const QByteArray &tableBytes(int draws)
{
    static std::map<int, QByteArray> tables;
    QByteArray &bytes = tables[draws];
    if (bytes.isEmpty()) {
        QTemporaryDir dir;
        QVector<QStringList> rows;
        QVector<int> deleted;
        rows.reserve(draws);
        for (int i = 0; i < draws; ++i) {
            rows.append({QString::number(100000 + i), QStringLiteral("  91.1.22"),
                         i % 2 ? QStringLiteral("五") : QStringLiteral("二"), "03", "07", "12", "25", "33",
                         "41", "18", "139"});
            if (i % 10 == 0)
                deleted.append(i);
        }
        const QString path = dir.filePath("LT.DBF");
        kavri::createDrawFile(path, rows, deleted);
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        bytes = f.readAll();
    }
    return bytes;
}

void writeFile(const QString &path, const QByteArray &bytes, bool flush)
{
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size() ||
        (flush && ::fsync(fd) != 0))
        throw std::runtime_error("cannot write the benchmark table");
    ::close(fd);
}

// Close, open exclusively, pack, close and open shared again: what "資料庫整合" does, on a
// table open as the program keeps it.
void BM_ConsolidateTable(benchmark::State &state)
{
    const QByteArray &bytes = tableBytes(int(state.range(0)));
    QTemporaryDir dir;
    for (auto _ : state) {
        state.PauseTiming();
        writeFile(dir.filePath("LT.DBF"), bytes, true);
        kavri::DrawTable table;
        table.setDatabaseName(dir.path());
        table.open();
        table.last();
        state.ResumeTiming();

        const kavri::ConsolidationOutcome outcome = kavri::consolidateTable(table);

        state.PauseTiming();
        if (outcome.resultCode != 0 || table.recordCount() != state.range(0) - state.range(0) / 10)
            state.SkipWithError(
                qPrintable(outcome.errors.isEmpty() ? outcome.message : outcome.errors.join('\n')));
        table.close();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ConsolidateTable)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the table's bytes read and written to a new file that is flushed to the disk.
void BM_CopyAndFlushFile(benchmark::State &state)
{
    const QByteArray &bytes = tableBytes(int(state.range(0)));
    QTemporaryDir dir;
    writeFile(dir.filePath("LT.DBF"), bytes, true);
    for (auto _ : state) {
        QFile source(dir.filePath("LT.DBF"));
        source.open(QIODevice::ReadOnly);
        writeFile(dir.filePath("COPY.DBF"), source.readAll(), true);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_CopyAndFlushFile)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
