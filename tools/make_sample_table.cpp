// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a sample draw history: plausible draws on alternating Tuesdays and Fridays.
//   kavri_sample [--if-missing] [--draws N] PATH
// With --if-missing an existing file is left alone: a user's own table is never replaced.

#include "core/history/NextDraw.h"
#include "core/draws/NumberText.h"
#include "core/history/NextDraw.h"
#include "core/table/DrawFile.h"
#include "core/table/DrawTable.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <random>
#include <set>

namespace {

// The first draw: a Tuesday, 113.1.2 in the Republic-of-China calendar.
const QDate kFirstDate(2024, 1, 2);

QDate nextDrawDate(const QDate &date) {
    return date.addDays(date.dayOfWeek() == Qt::Tuesday ? 3 : 4);
}

// Draw numbers have six digits, the width of YEARNO and of the saved bet lines. They are
// the ROC year and the draw's sequence in it (113001, 113002...) while the last year stays
// below 1000; a longer history is numbered straight on from 100001, which keeps them
// unique and six digits long up to kMaxDraws.
constexpr int kFirstPlainNumber = 100001;
constexpr int kMaxDraws = 999999 - kFirstPlainNumber + 1;

bool yearNumbersFit(int count) {
    QDate date = kFirstDate;
    for (int i = 1; i < count && date.year() - 1911 <= 999; ++i)
        date = nextDrawDate(date);
    return date.year() - 1911 <= 999;
}

QVector<QStringList> sampleDraws(int count) {
    std::mt19937 rng(20020122);
    std::uniform_int_distribution<int> number(1, 42);
    QVector<QStringList> rows;
    rows.reserve(count);
    const bool byYear = yearNumbersFit(count);
    QDate date = kFirstDate;
    int year = date.year();
    int sequence = 0;
    for (int i = 0; i < count; ++i) {
        if (date.year() != year) {
            year = date.year();
            sequence = 0;
        }
        ++sequence;
        std::set<int> six;
        while (six.size() < 6)
            six.insert(number(rng));
        int special = number(rng);
        while (six.count(special))
            special = number(rng);
        QStringList row;
        // draw numbers without padding, e.g. 113001: "新增" numbers the next draw n + 1, so a
        // padded number would lose its zero there
        row << QString::number(byYear ? (year - 1911) * 1000 + sequence : kFirstPlainNumber + i);
        // fitted as "新增" fits the status-bar date: a blank goes where the field is too short
        row << kavri::fitDateText(
            QStringLiteral("  %1.%2.%3").arg(date.year() - 1911).arg(date.month()).arg(date.day()), 10);
        row << (date.dayOfWeek() == Qt::Tuesday ? QStringLiteral("二") : QStringLiteral("五"));
        int total = special;
        for (int n : six) {
            row << kavri::numberText(n);
            total += n;
        }
        row << kavri::numberText(special) << QString::number(total);
        rows.append(row);
        date = nextDrawDate(date);
    }
    return rows;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    bool ifMissing = false;
    int count = 200;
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
    if (count > kMaxDraws) {
        std::fprintf(stderr,
                     "kavri_sample: %d draws cannot all have their own six-digit number (at most %d)\n",
                     count, kMaxDraws);
        return 64;
    }
    if (ifMissing && QFileInfo::exists(path))
        return 0;
    // Written beside the target and renamed over it only when whole: a build stopped half
    // way must not leave a broken table that --if-missing would then keep for good.
    const QString partial = path + QStringLiteral(".part");
    try {
        kavri::createDrawFile(partial, sampleDraws(count));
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
