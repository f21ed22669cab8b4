// Writes a sample draw history: plausible draws on alternating Tuesdays and Fridays.
//   kavri_sample [--if-missing] [--draws N] PATH
// With --if-missing an existing file is left alone: a user's own table is never replaced.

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

QVector<QStringList> sampleDraws(int count)
{
    std::mt19937 rng(20020122);
    std::uniform_int_distribution<int> number(1, 42);
    QVector<QStringList> rows;
    // A Tuesday, 113.1.2 in the Republic-of-China calendar. Years from 100 on give six-digit
    // draw numbers, the width the saved bet lines and the comparison rows are cut for.
    QDate date(2024, 1, 2);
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
        // draw numbers as ROC year and sequence without padding, e.g. 113001: "新增" numbers
        // the next draw n + 1, so a padded number would lose its zero there
        row << QString::number((year - 1911) * 1000 + sequence);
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
        date = date.addDays(date.dayOfWeek() == Qt::Tuesday ? 3 : 4);
    }
    return rows;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    bool ifMissing = false;
    int count = 200;
    QString path;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--if-missing"))
            ifMissing = true;
        else if (args[i] == QLatin1String("--draws") && i + 1 < args.size())
            count = args[++i].toInt();
        else
            path = args[i];
    }
    if (path.isEmpty() || count < 0) {
        std::fprintf(stderr, "usage: kavri_sample [--if-missing] [--draws N] PATH\n");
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
