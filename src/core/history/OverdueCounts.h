// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// For each number 01..42, over the draws the table shows (all of them, or those a range
// search leaves): how many draws ago it last came among L1..L6, the draw number and date of
// that draw, how many draws held it among L1..L6 and how many held it as the special number,
// and how many draws ago it last came as the special number. The six numbers and the special
// number are counted apart: a number that was the newest draw's special number can still be
// many draws away among the six.
//
// The draws are the counted draws (CountedDraws), in draw-number order, and the counts are
// NumberWaits over them, as the fairness tests and --overdue take them: a draw whose L1..L7
// are not seven different texts "01".."42" (a blank field, a typing slip, a number written
// twice) is left out whole, and the draws around it are counted as usual.
//
// Reads only the stored records; the shared cursor is never moved and a pending edit is not
// seen until it is stored.

#include "core/chance/Chance.h"

#include <QStringList>

#include <QByteArray>
#include <QString>
#include <QVector>

namespace kavri {

class DrawTable;
struct CountedDraws;

struct NumberOverdue {
    int number = 0;         // 1..42
    int drawsSince = 0;     // 0 when the newest counted draw holds it; the draw count when never
    bool neverDrawn = true; // never among L1..L6 of a counted draw
    int lastDraw = -1;      // place of the last appearance among the counted draws, -1 when never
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
    int countedDraws = 0;           // of those, the draws counted: seven different numbers
    QString firstYearNo;            // oldest and newest counted draw by number, empty when none
    QString lastYearNo;

    int skippedDraws() const { return visibleDraws - countedDraws; }
    int oneDigitDraws = 0; // of the skipped, those only for numbers written with one digit ("5 ")
};

// What chance alone gives over the summary's counted draws: a number's count as one of the six
// and as the special number (expected and 95% range, and how many of the 42 fall outside it
// on average), and how rare the longest wait is, for one number and for the most overdue of
// all 42.
struct OverdueChance {
    CountRange main;
    CountRange special;
    double mainOutside = 0;      // numbers of the 42 whose count is outside its range, on average
    double specialOutside = 0;   // the same for the counts as the special number
    int longest = 0;             // the longest wait among the six
    QVector<int> longestNumbers; // the numbers waiting that long, ascending; empty without draws
    double single = 1;           // P(one given number waits that long or longer)
    double anyNumber = 1;        // P(some number of the 42 does)
};

class OverdueCounts final {
public:
    static OverdueSummary compute(const DrawTable &table);
    static OverdueSummary compute(const CountedDraws &draws);

    // The number a two-byte field holds, 1..42, or 0 when it is not one of "01".."42".
    static int numberOf(const char *field);

    // The summary as CSV, rows in number order; after the counts, what chance gives: the
    // expected counts and 95% ranges, and each wait's chance. One writer, two forms:
    //   Window   the window's file: Chinese titles, RFC 4180 with every field quoted, CRLF
    //            line ends, UTF-8 with a byte-order mark so spreadsheet programs read them;
    //   Command  --overdue's: the titles NUMBER,DRAWS_SINCE,LAST_DRAW,COUNT,EXPECTED,LOW,HIGH,
    //            P_AWAY,SPECIAL_COUNT,SPECIAL_EXPECTED,SPECIAL_LOW,SPECIAL_HIGH,
    //            SPECIAL_DRAWS_SINCE,SPECIAL_P_AWAY, a field quoted only when it must be, LF
    //            line ends, no byte-order mark.
    // The same figures in both: EXPECTED to 4 decimals, the waits' chances to 12 significant
    // digits.
    enum class CsvForm { Window, Command };
    static QByteArray toCsv(const OverdueSummary &summary, CsvForm form = CsvForm::Window);
    // Titles of the window's table, in the order of OverdueModel's columns.
    static const QStringList &columnTitles();
    static OverdueChance chanceOf(const OverdueSummary &summary);
    // The line under the window's table: the longest wait and its chance, for one number and
    // for some number of the 42.
    static QString chanceLine(const OverdueSummary &summary);
    // The legend of the coloured counts, with how many of the 42 chance alone leaves outside
    // their range over these draws.
    static QString rangeLegend(const OverdueSummary &summary, const QString &aboveColor,
                               const QString &belowColor);
    // Its sentence on chance alone, as plain text (the printed page has no swatches): empty
    // when no draw is counted.
    static QString outsideSentence(const OverdueSummary &summary);
    // The caption over the window's table: the draws counted, the oldest and the newest by
    // draw number, and the draws left out and why. ranged: a range search is applied.
    static QString caption(const OverdueSummary &summary, bool ranged);
    // "幾期未開" as shown: the count, with "+" when the number never came.
    static QString drawsSinceText(const NumberOverdue &entry);
    // "特別號幾期未開" as shown: the count, with "+" when it never came as the special number.
    static QString specialDrawsSinceText(const NumberOverdue &entry);
};

} // namespace kavri
