// SPDX-License-Identifier: GPL-3.0-or-later
// Whole processes, timed as a user or a script meets them: started, run and waited for, the
// wall time of each run taken by hand and the child's peak resident memory (its rusage) kept
// as a counter. Kavri --version stands beside a QCoreApplication program that prints one line
// (kavri_core_hello, built beside it); Kavri --import of a file of 100,000 draws into a new
// folder beside GDAL's ogr2ogr turning the same file into a dBASE table, when ogr2ogr is
// there (apt-get install gdal-bin; not a project package). Run with
//   kavri_bench_processes --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
// and compare the medians.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

struct Ended {
    bool ok = false;
    double seconds = 0;
    long maxRssKb = 0;
};

// Runs program with arguments, standard output and error on /dev/null; ok when it exits 0.
Ended runProcess(const std::vector<std::string> &command) {
    std::vector<char *> argv;
    for (const std::string &part : command)
        argv.push_back(const_cast<char *>(part.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Ended ended;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        struct rusage usage {};
        if (::wait4(pid, &status, 0, &usage) == pid) {
            ended.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            ended.maxRssKb = usage.ru_maxrss;
        }
    }
    ended.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    return ended;
}

// Times command once an iteration; prepare runs before each, outside the time.
template <typename Prepare>
void timeProcess(benchmark::State &state, const std::vector<std::string> &command, Prepare prepare) {
    long maxRss = 0;
    for (auto _ : state) {
        prepare();
        const Ended ended = runProcess(command);
        if (!ended.ok) {
            state.SkipWithError(("failed: " + command.front()).c_str());
            return;
        }
        state.SetIterationTime(ended.seconds);
        maxRss = std::max(maxRss, ended.maxRssKb);
    }
    state.counters["max_rss_kb"] = double(maxRss);
}

void nothing() {}

// A file of draws as the program exports it: a sample table of draws, exported by Kavri.
class DrawsFile {
public:
    explicit DrawsFile(int draws) {
        const QString table = m_dir.filePath(QStringLiteral("table/LT.DBF"));
        QDir().mkpath(m_dir.filePath(QStringLiteral("table")));
        m_path = m_dir.filePath(QStringLiteral("draws.csv")).toStdString();
        m_ok = runProcess({KAVRI_SAMPLE, "--draws", std::to_string(draws), table.toStdString()}).ok &&
               runProcess({KAVRI_PROGRAM, "--data-dir", m_dir.filePath(QStringLiteral("table")).toStdString(),
                           "--export", m_path})
                   .ok;
    }
    bool ok() const { return m_ok; }
    const std::string &path() const { return m_path; }
    long sizeKb() const { return long(QFile(QString::fromStdString(m_path)).size() / 1024); }
    // A new empty folder for one run's output.
    std::string freshFolder() {
        const QString folder = m_dir.filePath(QStringLiteral("out"));
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        return folder.toStdString();
    }

private:
    QTemporaryDir m_dir;
    std::string m_path;
    bool m_ok = false;
};

DrawsFile &drawsFile(int draws) {
    static DrawsFile file(draws);
    return file;
}

void BM_CoreHello(benchmark::State &state) {
    timeProcess(state, {KAVRI_CORE_HELLO}, nothing);
}
BENCHMARK(BM_CoreHello)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_KavriVersion(benchmark::State &state) {
    timeProcess(state, {KAVRI_PROGRAM, "--version"}, nothing);
}
BENCHMARK(BM_KavriVersion)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_KavriImport(benchmark::State &state) {
    DrawsFile &file = drawsFile(int(state.range(0)));
    if (!file.ok()) {
        state.SkipWithError("no file of draws");
        return;
    }
    const std::string folder = file.freshFolder();
    timeProcess(state, {KAVRI_PROGRAM, "--data-dir", folder, "--import", file.path()},
                [&] { file.freshFolder(); });
    state.counters["input_kb"] = double(file.sizeKb());
}
BENCHMARK(BM_KavriImport)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Ogr2ogrToDbf(benchmark::State &state) {
    const char *ogr2ogr = "/usr/bin/ogr2ogr";
    if (::access(ogr2ogr, X_OK) != 0) {
        state.SkipWithError("ogr2ogr is not installed (apt-get install gdal-bin)");
        return;
    }
    DrawsFile &file = drawsFile(int(state.range(0)));
    if (!file.ok()) {
        state.SkipWithError("no file of draws");
        return;
    }
    const std::string folder = file.freshFolder();
    timeProcess(state,
                {ogr2ogr, "-f", "ESRI Shapefile", folder + "/out.dbf", file.path(), "-lco", "ENCODING=CP950"},
                [&] { file.freshFolder(); });
    state.counters["input_kb"] = double(file.sizeKb());
}
BENCHMARK(BM_Ogr2ogrToDbf)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
