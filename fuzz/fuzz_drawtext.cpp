// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: arbitrary bytes as a text of draws to import, read both as a file and
// as pasted text (a zip's bytes as an .xlsx and an .ods workbook, a dBASE file's as another program's
// table), planned against a small table and applied when the plan allows it (see
// ImportExercise.h). Any broken expectation or unexpected exception aborts, so libFuzzer
// keeps the input as a finding.

#include "ImportExercise.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// One directory per process, so parallel jobs never share a file or its lock.
const QString &workDir() {
    static const QString dir =
        QStringLiteral("%1/kavri-fuzz-text-%2")
            .arg(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath())
            .arg(::getpid());
    return dir;
}

// The table's bytes, written once by the project's own writer.
const QByteArray &tableBytes() {
    static const QByteArray bytes = [] {
        const QString path = workDir() + QStringLiteral("/template.dbf");
        kavri::createDrawFile(path, kavri::exercise::importTableDraws(),
                              kavri::exercise::importTableDeleted());
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            std::abort();
        const QByteArray all = f.readAll();
        f.close();
        QFile::remove(path);
        return all;
    }();
    return bytes;
}

void freshTable() {
    QFile f(kavri::tablePathIn(workDir()));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(tableBytes()) != tableBytes().size())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    using namespace kavri::exercise;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QDir().mkpath(workDir());
    try {
        for (const TextSource source : {TextSource::File, TextSource::Pasted}) {
            freshTable();
            exerciseImport(workDir(), bytes, source);
        }
        // A zip's bytes as a workbook too (other bytes are refused at once as no zip).
        if (bytes.startsWith("PK"))
            exerciseWorkbook(bytes);
        // And a dBASE file's bytes as another program's table.
        if (!bytes.isEmpty() && (bytes[0] & 0x07) == 0x03)
            exerciseDbf(bytes);
    } catch (const ExerciseFailure &e) {
        std::fprintf(stderr, "fuzz_drawtext: %s\n", e.what());
        std::abort();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "fuzz_drawtext: unexpected exception: %s\n", e.what());
        std::abort();
    }
    QDir(workDir()).removeRecursively();
    return 0;
}
