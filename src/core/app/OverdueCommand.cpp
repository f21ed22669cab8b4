// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/OverdueCommand.h"

#include "core/app/CommandTable.h"
#include "core/app/DrawTextCommands.h"
#include "core/chance/Chance.h"
#include "core/draws/NumberText.h"
#include "core/statistics/CountedDraws.h"
#include "core/table/DrawTable.h"

#include <QTextStream>

namespace kavri {

namespace {

// Tallies how often and how recently each number was drawn and prints that beside what chance
// gives. One pass over the counted draws fills two arrays of these tallies, one for the six main
// numbers and one for the special number; a second loop over the numbers turns them into CSV rows.
// The command opens the table, collects the counted draws and prints the finished CSV before any
// note on err.
struct Wait {
    int count = 0;
    int lastIndex = -1; // index of the last draw holding it, -1 when none
};

// 'g' switches to an exponent for very small values, so a long wait still keeps its 12 significant
// digits.
QByteArray exact(double p) {
    return QByteArray::number(p, 'g', 12);
}

// The CSV's draw number: digits only, as a field needs no quoting then.
QByteArray drawText(const StoredDraw &draw) {
    // A text holding a comma, quote or line break is quoted with inner quotes doubled: 1"2 becomes
    // "1""2".
    QByteArray text = draw.yearNoText().toUtf8();
    if (text.contains(',') || text.contains('"') || text.contains('\n') || text.contains('\r'))
        text = '"' + text.replace('"', "\"\"") + '"';
    return text;
}

} // namespace

QByteArray overdueCsv(const CountedDraws &draws) {
    const int d = int(draws.draws.size());
    // Indexed by the number itself, so slot 0 stays unused; a number outside 1 to 42 would miss
    // its slot or run past the end.
    std::array<Wait, Chance::kNumbers + 1> main{}, special{};
    for (int i = 0; i < d; ++i) {
        const CountedDraw &draw = draws.draws[size_t(i)];
        for (int k = 0; k < 6; ++k) {
            Wait &w = main[draw.numbers[size_t(k)]];
            ++w.count;
            w.lastIndex = i;
        }
        // The seventh number is the special one and is tallied apart, so it never ends a wait
        // among the six.
        Wait &w = special[draw.numbers[6]];
        ++w.count;
        w.lastIndex = i;
    }
    const CountRange mainRange = Chance::mainCountRange(d);
    const CountRange specialRange = Chance::specialCountRange(d);
    // With d = 10, last seen at index 6 gives 10 - 1 - 6 = 3 draws since, at index 9 gives 0, and
    // never seen gives all 10.
    const auto since = [d](const Wait &w) { return w.lastIndex < 0 ? d : d - 1 - w.lastIndex; };

    QByteArray out("NUMBER,DRAWS_SINCE,LAST_DRAW,COUNT,EXPECTED,LOW,HIGH,P_AWAY,SPECIAL_COUNT,"
                   "SPECIAL_EXPECTED,SPECIAL_LOW,SPECIAL_HIGH,SPECIAL_DRAWS_SINCE,SPECIAL_P_AWAY\n");
    for (int n = 1; n <= Chance::kNumbers; ++n) {
        const Wait &m = main[size_t(n)], &s = special[size_t(n)];
        const int g = since(m), gs = since(s);
        out += numberText(n).toLatin1() + ',' + QByteArray::number(g) + ',' +
               (m.lastIndex < 0 ? QByteArray() : drawText(draws.draws[size_t(m.lastIndex)].draw)) + ',' +
               QByteArray::number(m.count) + ',' + QByteArray::number(mainRange.expected, 'f', 4) + ',' +
               QByteArray::number(mainRange.low) + ',' + QByteArray::number(mainRange.high) + ',' +
               exact(Chance::awayAtLeast(g)) + ',' + QByteArray::number(s.count) + ',' +
               QByteArray::number(specialRange.expected, 'f', 4) + ',' +
               QByteArray::number(specialRange.low) + ',' + QByteArray::number(specialRange.high) + ',' +
               QByteArray::number(gs) + ',' + exact(Chance::specialAwayAtLeast(gs)) + '\n';
    }
    return out;
}

int runOverdue(const QString &dataDirectory, QTextStream &out, QTextStream &err) {
    DrawTable table;
    if (!openCommandTable(table, dataDirectory, TableUse::ReadOnly, err))
        return ExitFileError;
    const CountedDraws draws = countedDraws(table, RecordScope::Whole);
    const QByteArray csv = overdueCsv(draws);
    out << QString::fromUtf8(csv);
    out.flush();
    if (draws.leftOut() > 0)
        err << leftOutDrawsText(draws.leftOut(), draws.oneDigit, false) << Qt::endl;
    return ExitOk;
}

} // namespace kavri
