#pragma once
// Checking draws read from text before any of them reaches the table, and appending the
// new ones all together. A draw is taken only when every field can be stored as it is
// meant: a draw number of digits, seven two-digit numbers 01..42 with six distinct and the
// special number not among them, a date and a weekday that fit their fields in Big5, and a
// TOTAL that is the sum of the seven numbers (filled in when blank). A draw already in the
// table with the same numbers is skipped; one with other numbers is a conflict. Nothing
// is appended while any line is rejected.

#include "core/history/DrawText.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

namespace kavri {

class DrawTable;

struct RejectedLine {
    int line = 0;
    QString reason; // in plain words, for the user
    bool operator==(const RejectedLine &o) const { return line == o.line && reason == o.reason; }
};

struct ImportPlan {
    bool readable = true;           // false: the text is neither UTF-8 nor Big5
    QVector<QStringList> newDraws;  // field texts in the table's order, by ascending draw number
    int existing = 0;               // already in the table (or earlier in the text) with the same numbers
    QVector<RejectedLine> rejected; // by line
    bool canApply() const { return readable && rejected.isEmpty(); }
};

// The same draw's numbers, L1..L6 in any order and the special number apart: a bit for
// each of the six, the special number above them. Valid numbers "01".."42" only.
using NumbersKey = quint64;

// The draws already in a table: draw number -> the draw's numbers.
class KnownDraws {
public:
    // Every visible draw of table (a range filter is best switched off first).
    static KnownDraws fromTable(const DrawTable &table);
    // Every draw of table, with a range filter switched off for the while; the cursor
    // comes back to the draw it stood on.
    static KnownDraws fromAllDraws(DrawTable &table);
    void add(qint64 number, NumbersKey numbers) { m_draws.insert(number, numbers); }
    const NumbersKey *find(qint64 number) const;

private:
    QHash<qint64, NumbersKey> m_draws;
};

// Takes the text's records over (their field texts become the new draws).
ImportPlan planImport(DrawTextRead text, const KnownDraws &known);

// Appends the plan's new draws, all or none (see DrawTable::appendRecords); throws
// TableError when the plan has rejected lines or the write fails.
void applyImport(DrawTable &table, const ImportPlan &plan);

// What the plan will do, as shown before confirming and printed by the command line:
// the counts, then every rejected line with its reason.
QString importSummary(const ImportPlan &plan);

} // namespace kavri
