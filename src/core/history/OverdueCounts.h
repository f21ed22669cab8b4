// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// For each number 01..42, over the draws the table shows (all of them, or those a range
// search leaves): how many draws ago it last came among L1..L6, the draw number and date of
// that draw, how many draws held it among L1..L6 and how many held it as the special number,
// and how many draws ago it last came as the special number. The six numbers and the special
// number are counted apart: a number that was the newest draw's special number can still be
// many draws away among the six.
//
// Numbers are the two-digit texts the rest of the program compares: a field holding "7" or
// " 7" is not the number 07. A draw whose L1..L7 are not all such texts (a blank field, a
// typing slip) is left out whole: it holds no number and is not counted as a draw, and the
// draws around it are counted as usual.
//
// Reads only the stored records by their visible row; the shared cursor is never moved and a
// pending edit is not seen until it is stored.

#include "core/chance/Chance.h"

#include <QByteArray>
#include <QString>
#include <QVector>

namespace kavri {

class DrawTable;

struct NumberOverdue {
    int number = 0;         // 1..42
    int drawsSince = 0;     // 0 when the newest counted draw holds it; the draw count when never
    bool neverDrawn = true; // never among L1..L6 of a counted draw
    int lastRow = -1;       // visible row of the last appearance, -1 when never
    QString lastYearNo;     // YEARNO of that draw, empty when never
    QString lastDateNo;     // DATENO of that draw, as typed (blanks trimmed)
    int mainCount = 0;      // counted draws holding it among L1..L6
    int specialCount = 0;   // counted draws holding it as L7
    // The same wait for the special number: draws since it last came as L7.
    int specialDrawsSince = 0;     // the draw count when never
    bool specialNeverDrawn = true; // never L7 of a counted draw
    QString specialLastYearNo;     // YEARNO of that draw, empty when never
};

struct OverdueSummary {
    static constexpr int kNumbers = 42;
    QVector<NumberOverdue> numbers; // kNumbers entries, number n at index n - 1
    int visibleDraws = 0;           // records the table shows
    int countedDraws = 0;           // of those, draws with seven number texts
    int validDraws = 0;             // of those, draws whose seven numbers are all different:
                                    // the draws the chance figures are taken over
    QString firstYearNo;            // oldest and newest counted draw, empty when none
    QString lastYearNo;

    int skippedDraws() const { return visibleDraws - countedDraws; }
    int oneDigitDraws = 0; // of the skipped, those only for numbers written with one digit ("5 ")
};

// What chance alone gives over the summary's valid draws: a number's count as one of the six
// and as the special number (expected and 95% range), and how rare the longest wait is, for
// one number and for the most overdue of all 42.
struct OverdueChance {
    CountRange main;
    CountRange special;
    int longest = 0;             // the longest wait among the six
    QVector<int> longestNumbers; // the numbers waiting that long, ascending; empty without draws
    double single = 1;           // P(one given number waits that long or longer)
    double anyNumber = 1;        // P(some number of the 42 does)
};

class OverdueCounts final {
public:
    static OverdueSummary compute(const DrawTable &table);

    // The number a two-byte field holds, 1..42, or 0 when it is not one of "01".."42".
    static int numberOf(const char *field);

    // The summary as CSV (RFC 4180: every field quoted, CRLF line ends), UTF-8 with a byte
    // order mark so spreadsheet programs read the Chinese titles. Rows in number order; after
    // the counts, what chance gives: the expected counts and 95% ranges, and each wait's chance.
    static QByteArray toCsv(const OverdueSummary &summary);
    // Titles of the window's table, in the order of OverdueModel's columns.
    static const QStringList &columnTitles();
    static OverdueChance chanceOf(const OverdueSummary &summary);
    // The line under the window's table: the longest wait and its chance, for one number and
    // for some number of the 42.
    static QString chanceLine(const OverdueSummary &summary);
    // "幾期未開" as shown: the count, with "+" when the number never came.
    static QString drawsSinceText(const NumberOverdue &entry);
    // "特別號幾期未開" as shown: the count, with "+" when it never came as the special number.
    static QString specialDrawsSinceText(const NumberOverdue &entry);
};

} // namespace kavri
