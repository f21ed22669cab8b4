// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a sample draw history: plausible draws on alternating Tuesdays and Fridays.
//   kavri_sample [--if-missing] [--draws N] PATH
// Every count it accepts (up to about 832,000 draws, the last in the year 9999) gives draw
// numbers and dates that the program's own export writes and its import reads back.
// With --if-missing an existing file is left alone: a user's own table is never replaced.

#include "core/draws/NumberText.h"
#include "core/history/NextDraw.h"
#include "core/table/DbfFormat.h"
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

// Draw i (from 0) falls on a Tuesday and draw i + 1 on the Friday after it.
QDate drawDate(int i) {
    return kFirstDate.addDays(qint64(i / 2) * 7 + (i % 2) * 3);
}

// Draw numbers have six digits, the width of YEARNO and of the saved bet lines. They are
// the ROC year and the draw's sequence in it (113001, 113002...) while the last year stays
// below 1000; a longer history is numbered straight on from 100001, which keeps them
// unique and six digits long up to kMaxNumbered draws.
constexpr int kFirstPlainNumber = 100001;
constexpr int kMaxNumbered = 999999 - kFirstPlainNumber + 1;

// Dates are written as "新增" writes them ("  113.1.2") while the ROC year stays below 1000;
// a longer history writes every date year first in the Gregorian calendar ("2985-12-31"),
// the form of a four-digit year that fits DATENO and that the import reads back. Its last
// date must stay within the year 9999: a fifth digit would fit no form the import reads.
int maxDatedDraws() {
    const qint64 days = kFirstDate.daysTo(QDate(9999, 12, 31));
    return int(days / 7 * 2 + 1 + (days % 7 >= 3 ? 1 : 0));
}

bool rocYearsFit(int count) {
    return count == 0 || drawDate(count - 1).year() - 1911 <= 999;
}

QString dateText(const QDate &date, bool rocYears) {
    if (!rocYears)
        return date.toString(Qt::ISODate);
    // fitted as "新增" fits the status-bar date: a blank goes where the field is too short
    return kavri::fitDateText(
        QStringLiteral("  %1.%2.%3").arg(date.year() - 1911).arg(date.month()).arg(date.day()), 10);
}

QVector<QStringList> sampleDraws(int count) {
    std::mt19937 rng(20020122);
    std::uniform_int_distribution<int> number(1, 42);
    QVector<QStringList> rows;
    rows.reserve(count);
    const bool byYear = rocYearsFit(count);
    int year = kFirstDate.year();
    int sequence = 0;
    for (int i = 0; i < count; ++i) {
        const QDate date = drawDate(i);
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
        row << dateText(date, byYear);
        row << (date.dayOfWeek() == Qt::Tuesday ? QStringLiteral("二") : QStringLiteral("五"));
        int total = special;
        for (int n : six) {
            row << kavri::numberText(n);
            total += n;
        }
        row << kavri::numberText(special) << QString::number(total);
        rows.append(row);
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
    if (count > kMaxNumbered) {
        std::fprintf(stderr,
                     "kavri_sample: %d draws cannot all have their own six-digit number (at most %d)\n",
                     count, kMaxNumbered);
        return 64;
    }
    if (count > maxDatedDraws()) {
        std::fprintf(stderr, "kavri_sample: %d draws would run past the year 9999 (at most %d)\n", count,
                     maxDatedDraws());
        return 64;
    }
    if (ifMissing && QFileInfo::exists(path))
        return 0;
    // Written beside the target and renamed over it only when whole: a build stopped half
    // way must not leave a broken table that --if-missing would then keep for good.
    const QString partial = path + QStringLiteral(".part");
    // Dated by its newest draw, not by the day of the build: every build writes the same bytes.
    kavri::dbf::fixUpdateDate(count > 0 ? drawDate(count - 1) : kFirstDate);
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
