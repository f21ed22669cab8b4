// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/history/SampleHistory.h"

#include "core/draws/NumberText.h"
#include "core/history/NextDraw.h"
#include "core/table/DbfFormat.h"
#include "core/table/DrawFile.h"

#include <QCryptographicHash>
#include <QDate>
#include <QFile>
#include <QFileInfo>

#include <random>
#include <set>

namespace kavri {

namespace {

// The sample the build makes (kavri_sample, 200 draws) is the same bytes on every build:
// its draws come from a fixed seed and its header carries the date of its newest draw. The
// sample tool's test checks that the tool still makes these bytes.
constexpr qint64 kSampleSize = 7586;
const QByteArray kSampleSha256 =
    QByteArrayLiteral("4b9d0bb114a656e07ddac5aeacd6fec36e0e167cd21c37dee14408a3851ceb2d");

// The first draw: a Tuesday, 113.1.2 in the Republic-of-China calendar.
const QDate kFirstDate(2024, 1, 2);

// Draw numbers have six digits, the width of YEARNO and of the saved bet lines. They are
// the ROC year and the draw's sequence in it (113001, 113002...) while the last year stays
// below 1000; a longer history is numbered straight on from 100001, which keeps them
// unique and six digits long up to kMaxSampleDraws.
constexpr int kFirstPlainNumber = 100001;

bool rocYearsFit(int count) {
    return count == 0 || sampleDrawDate(count - 1).year() - 1911 <= 999;
}

// Dates are written as "新增" writes them ("  113.1.2") while the ROC year stays below 1000;
// a longer history writes every date year first in the Gregorian calendar ("2985-12-31"),
// the form of a four-digit year that fits DATENO and that the import reads back.
QString dateText(const QDate &date, bool rocYears) {
    if (!rocYears)
        return date.toString(Qt::ISODate);
    // fitted as "新增" fits the status-bar date: a blank goes where the field is too short
    return fitDateText(QStringLiteral("  %1.%2.%3").arg(date.year() - 1911).arg(date.month()).arg(date.day()),
                       10);
}

} // namespace

QDate sampleDrawDate(int i) {
    return kFirstDate.addDays(qint64(i / 2) * 7 + (i % 2) * 3);
}

int maxDatedSampleDraws() {
    // Its last date must stay within the year 9999: a fifth digit fits no form the import reads.
    const qint64 days = kFirstDate.daysTo(QDate(9999, 12, 31));
    return int(days / 7 * 2 + 1 + (days % 7 >= 3 ? 1 : 0));
}

QVector<QStringList> sampleHistoryDraws(int count) {
    std::mt19937 rng(20020122);
    std::uniform_int_distribution<int> number(1, 42);
    QVector<QStringList> rows;
    rows.reserve(count);
    const bool byYear = rocYearsFit(count);
    int year = kFirstDate.year();
    int sequence = 0;
    for (int i = 0; i < count; ++i) {
        const QDate date = sampleDrawDate(i);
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
            row << numberText(n);
            total += n;
        }
        row << numberText(special) << QString::number(total);
        rows.append(row);
    }
    return rows;
}

void createSampleTable(const QString &path, const QVector<QStringList> &draws) {
    const QDate previous = dbf::fixedUpdateDate();
    dbf::fixUpdateDate(sampleDrawDate(draws.isEmpty() ? 0 : int(draws.size()) - 1));
    try {
        createDrawFile(path, draws);
    } catch (...) {
        dbf::fixUpdateDate(previous);
        throw;
    }
    dbf::fixUpdateDate(previous);
}

QString sampleHistoryNote() {
    return QStringLiteral("範例資料（隨機產生，不是真實開獎）");
}

bool isSampleTableBytes(const QByteArray &bytes) {
    return bytes.size() == kSampleSize &&
           QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() == kSampleSha256;
}

bool isUntouchedSample(const QString &path) {
    // A device or a pipe under the table's name is never opened here.
    const QFileInfo info(path);
    if (!info.isFile() || info.size() != kSampleSize)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return isSampleTableBytes(file.read(kSampleSize + 1));
}

} // namespace kavri
