// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/history/SampleHistory.h"

#include "core/draws/NumberText.h"
#include "core/history/NextDraw.h"

#include <QCryptographicHash>
#include <QDate>
#include <QFile>
#include <QFileInfo>

#include <random>
#include <set>

namespace kavri {

namespace {

// The sample the build makes (kavri_sample, 200 draws) is the same bytes on every build:
// its draws come from a fixed seed and its header carries shapelib's fixed date. The
// sample tool's test checks that the tool still makes these bytes.
constexpr qint64 kSampleSize = 7586;
const QByteArray kSampleSha256 =
    QByteArrayLiteral("8d0d3c1f98a268458357ce709fa70333067ee85dfcb8c138e05045574589a23d");

// The first draw: a Tuesday, 113.1.2 in the Republic-of-China calendar.
const QDate kFirstDate(2024, 1, 2);

QDate nextDrawDate(const QDate &date) {
    return date.addDays(date.dayOfWeek() == Qt::Tuesday ? 3 : 4);
}

// Draw numbers have six digits, the width of YEARNO and of the saved bet lines. They are
// the ROC year and the draw's sequence in it (113001, 113002...) while the last year stays
// below 1000; a longer history is numbered straight on from 100001, which keeps them
// unique and six digits long up to kMaxSampleDraws.
constexpr int kFirstPlainNumber = 100001;

bool yearNumbersFit(int count) {
    QDate date = kFirstDate;
    for (int i = 1; i < count && date.year() - 1911 <= 999; ++i)
        date = nextDrawDate(date);
    return date.year() - 1911 <= 999;
}

} // namespace

QVector<QStringList> sampleHistoryDraws(int count) {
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
        row << fitDateText(
            QStringLiteral("  %1.%2.%3").arg(date.year() - 1911).arg(date.month()).arg(date.day()), 10);
        row << (date.dayOfWeek() == Qt::Tuesday ? QStringLiteral("二") : QStringLiteral("五"));
        int total = special;
        for (int n : six) {
            row << numberText(n);
            total += n;
        }
        row << numberText(special) << QString::number(total);
        rows.append(row);
        date = nextDrawDate(date);
    }
    return rows;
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
