// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a sample draw history: plausible draws on alternating Tuesdays and Fridays.
//   kavri_sample [--if-missing] [--draws N] PATH
// Every count it accepts (up to about 832,000 draws, the last in the year 9999) gives draw
// numbers and dates that the program's own export writes and its import reads back.
// With --if-missing an existing file is left alone: a user's own table is never replaced.

#include "core/history/SampleHistory.h"
#include "core/table/DrawFile.h"
#include "core/table/DrawTable.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    bool ifMissing = false;
    int count = kavri::kSampleDraws;
    bool countOk = true;
    QString path;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--if-missing"))
            ifMissing = true;
        else if (args[i] == QLatin1String("--draws") && i + 1 < args.size())
            count = args[++i].toInt(&countOk);
        else
            path = args[i];
    }
    if (path.isEmpty() || !countOk || count < 0) {
        std::fprintf(stderr, "usage: kavri_sample [--if-missing] [--draws N] PATH\n");
        return 64;
    }
    if (count > kavri::kMaxSampleDraws) {
        std::fprintf(stderr,
                     "kavri_sample: %d draws cannot all have their own six-digit number (at most %d)\n",
                     count, kavri::kMaxSampleDraws);
        return 64;
    }
    if (count > kavri::maxDatedSampleDraws()) {
        std::fprintf(stderr, "kavri_sample: %d draws would run past the year 9999 (at most %d)\n", count,
                     kavri::maxDatedSampleDraws());
        return 64;
    }
    if (ifMissing && QFileInfo::exists(path))
        return 0;
    // Written beside the target and renamed over it only when whole: a build stopped half
    // way must not leave a broken table that --if-missing would then keep for good.
    const QString partial = path + QStringLiteral(".part");
    try {
        // Dated by its newest draw, not by the day of the build: every build writes the same bytes.
        kavri::createSampleTable(partial, kavri::sampleHistoryDraws(count));
    } catch (const kavri::TableError &e) {
        QFile::remove(partial);
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData()) != 0) {
        std::perror(qPrintable(path));
        QFile::remove(partial);
        return 1;
    }
    return 0;
}
