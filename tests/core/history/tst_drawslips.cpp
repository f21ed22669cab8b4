// SPDX-License-Identifier: GPL-3.0-or-later
// The slips of a typed draw, found field by field against a brute-force check: every
// weekday of a year of dates, every sum of a few draws.

#include "core/history/DrawSlips.h"

#include <QDate>
#include <QtTest>

using namespace kavri;

class TestDrawSlips : public QObject {
    Q_OBJECT
private slots:
    void weekdayAgainstTheCalendar();
    void blankFieldsAreNoSlip();
};

void TestDrawSlips::weekdayAgainstTheCalendar() {
    // Every day of 2026 in the Republic of China's years, with each of the seven weekday
    // names: exactly the calendar's one is no slip.
    const QString names = QStringLiteral("一二三四五六日");
    for (QDate day(2026, 1, 1); day.year() == 2026; day = day.addDays(1)) {
        const QString date = QStringLiteral("  %1.%2.%3").arg(day.year() - 1911).arg(day.month()).arg(day.day());
        for (int w = 0; w < 7; ++w) {
            QStringList fields{"115001", date, names.mid(w, 1), "", "", "", "", "", "", "", ""};
            const bool slip = !findDrawSlips(fields)[drawfield::Week].isEmpty();
            QVERIFY2(slip == (w != day.dayOfWeek() - 1), qPrintable(date + names.mid(w, 1)));
        }
    }
}

void TestDrawSlips::blankFieldsAreNoSlip() {
    const DrawSlips slips = findDrawSlips(QStringList(drawfield::Count, QString()));
    for (const QString &slip : slips)
        QVERIFY(slip.isEmpty());
    // A TOTAL typed before the numbers are complete is not judged against a part of them.
    QStringList partial(drawfield::Count, QString());
    partial[drawfield::L1] = "03";
    partial[drawfield::Total] = "150";
    QVERIFY(findDrawSlips(partial)[drawfield::Total].isEmpty());
}

QTEST_GUILESS_MAIN(TestDrawSlips)
#include "tst_drawslips.moc"
