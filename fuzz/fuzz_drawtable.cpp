// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: arbitrary bytes as LT.DBF. A file the table layer accepts goes through
// the whole exercise of TableExercise.h (reads, moves, bookmarks, range filter, every write
// path, a random session); a file it refuses must be refused with TableOpenError. Any broken
// expectation aborts, so libFuzzer keeps the input as a finding.

#include "TableExercise.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// One directory per process, so parallel jobs never share a file or its lock. It is made
// for each input and removed after it: libFuzzer leaves by _Exit, past any atexit cleanup.
const QString &workDir() {
    static const QString dir =
        QStringLiteral("%1/kavri-fuzz-%2")
            .arg(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath())
            .arg(::getpid());
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const auto *bytes = reinterpret_cast<const char *>(data);
    QDir().mkpath(workDir());
    {
        QFile f(kavri::tablePathIn(workDir()));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            f.write(bytes, qint64(size)) != qint64(size))
            std::abort();
    }
    try {
        kavri::exercise::exerciseTable(workDir(), kavri::exercise::seedOf(bytes, size));
    } catch (const kavri::exercise::ExerciseFailure &e) {
        std::fprintf(stderr, "fuzz_drawtable: %s\n", e.what());
        std::abort();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "fuzz_drawtable: unexpected exception: %s\n", e.what());
        std::abort();
    }
    QDir(workDir()).removeRecursively();
    return 0;
}
