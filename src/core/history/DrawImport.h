// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Checking draws read from text before any of them reaches the table, and adding the new
// ones all together. A draw is taken only when every field can be stored as every stored
// draw is: a draw number of digits; a date that fits its field in Big5; a weekday of
// 一..日 (taken from the date when left blank, which must then be a drawing day, 二 or 五);
// seven numbers 1..42, stored with two digits ("7", "007" and " 7 " give "07"), six
// distinct and the special number not among them; and a TOTAL that is the sum of the seven
// (filled in when blank). A weekday that is not the date's is stored as written and such
// draws are counted: the program's own "新增" writes the alternating weekday whatever the
// day, and what it stored must import again. Every reason a line is refused is told, for the first
// RejectedLines::kListed such lines. A line with a draw already in the table with the
// same numbers is skipped; one with other numbers is a conflict. Nothing is added while
// any line is refused.
//
// New draws newer than the table's newest are appended; when any is older, the table is
// written anew in draw-number order (DrawTable::rewriteInDrawOrder), so its last record
// stays the newest draw.
//
// A replacement makes the text's draws the whole history instead (planReplacement): the
// first import into the untouched sample, or on purpose. The table is written anew through
// the same rewrite, with none of its records kept; a history of the user's own is kept
// first as a copy beside it (replaceHistory).

#include "core/history/DrawText.h"
#include "core/table/DrawFields.h"
#include "core/table/TableError.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

class QDateTime;

namespace kavri {

class DrawTable;
class KnownDraws;
struct ImportPlan;
// What an import takes the place of: nothing (the draws are added), the untouched sample,
// or the user's whole history.
enum class Replacing { Nothing, Sample, History };

struct RejectedLine {
    int line = 0;
    QStringList reasons; // every one, in plain words for the user
    bool operator==(const RejectedLine &o) const { return line == o.line && reasons == o.reasons; }
};

// The refused lines: all of them counted, the first kListed (by line) kept with their reasons.
class RejectedLines {
public:
    static constexpr int kListed = 50;
    int size() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    const QVector<RejectedLine> &listed() const { return m_listed; }
    // Whether a refusal of line would be listed (its reasons are worth putting in words).
    bool wouldList(int line) const;
    void add(RejectedLine line);
    // The refusals of a later stretch of the text, whose lines it counted from its start:
    // lineOffset lines lie before that start.
    void takeFrom(RejectedLines &&later, int lineOffset);

private:
    QVector<RejectedLine> m_listed;
    int m_count = 0;
};

// New draws as the table will store them: each draw's fields in the table's field order,
// Big5 and blank padded, one draw after another (kDrawBytes bytes each), the form
// DrawTable::appendEncodedRecords and rewriteInDrawOrder take.
class NewDraws {
public:
    static constexpr int kDrawBytes = kDrawFieldBytes;
    int size() const { return int(m_bytes.size() / kDrawBytes); }
    bool isEmpty() const { return m_bytes.isEmpty(); }
    // The fields of a draw as the table will read them back.
    QStringList fields(int draw) const;
    QVector<QStringList> toList() const;
    const QByteArray &bytes() const { return m_bytes; }

private:
    friend ImportPlan planImport(const RecordSource &source, const KnownDraws &known, ImportLanes lanes);
    friend void applyImport(DrawTable &table, ImportPlan &&plan);
    QByteArray m_bytes;
};

struct ImportPlan {
    bool readable = true;              // false: the text is neither UTF-8 nor Big5, or unreadableReason
    QString unreadableReason;          // as SourceRead's
    bool doubleEncodingUndone = false; // as SourceRead's
    QString big5ReadAs;                // as SourceRead's
    Separator separator = Separator::Comma;
    QString sheet;            // a workbook's sheet read, as SourceRead's
    QString readAs;           // as SourceRead's
    int headerLine = 0;       // 0: no header row
    bool headerUsable = true; // false: the header row could not be mapped (it is a rejected line)
    int drawLines = 0;        // records other than the header: none makes the text no import at all
    NewDraws newDraws;        // by ascending draw number
    int existing = 0;         // already in the table (or earlier in the text) with the same numbers
    int older = 0;            // new draws older than the table's newest draw
    int weekdayDisagrees = 0; // new draws whose weekday (one of 一..日) is not their date's, kept as written
    QString newest;           // the table's newest draw number, as stored
    int conflicts = 0;        // rejected lines whose draw the table has with other numbers
    Replacing replaces = Replacing::Nothing;
    int replacedDraws = 0; // the draws of the table that a replacement takes the place of
    quint64 basis = 0;        // the draws it was planned against (tableFingerprint)
    RejectedLines rejected;
    bool hasDraws() const { return drawLines > 0; }
    // Older draws are put in their place: the whole table is written anew, in order.
    bool rewritesInOrder() const { return older > 0 && replaces == Replacing::Nothing; }
    bool canApply() const { return readable && hasDraws() && rejected.isEmpty(); }
};

// A plan met a table that changed since it was made (another window or program wrote
// meanwhile): nothing was written; plan again against the table as it is now.
class OutdatedImportPlan : public TableError {
public:
    using TableError::TableError;
};

// The draws of the whole table (every record not marked deleted, in file order, whatever a
// range filter hides) in one number: any draw added, changed or deleted changes it.
quint64 tableFingerprint(const DrawTable &table);
// That of a table without draws.
constexpr quint64 kNoDrawsFingerprint = 14695981039346656037ull;

// The same draw's numbers, L1..L6 in any order and the special number apart: a bit for
// each of the six, the special number above them. Valid numbers "01".."42" only.
using NumbersKey = quint64;

// The draws already in a table: draw number -> the draw's numbers, and the newest draw.
class KnownDraws {
public:
    // Every visible draw of table (a range filter is best switched off first); the newest
    // draw is the table's last one whatever a filter hides.
    static KnownDraws fromTable(const DrawTable &table);
    // Every draw of table, with a range filter switched off for the while; the cursor
    // comes back to the draw it stood on.
    static KnownDraws fromAllDraws(DrawTable &table);
    void add(qint64 number, NumbersKey numbers) { m_draws.insert(number, numbers); }
    int size() const { return int(m_draws.size()); }
    const NumbersKey *find(qint64 number) const;
    // The newest draw's number, as stored and as a number (when it is one).
    void setNewest(const QString &text);
    QString newestText() const { return m_newestText; }
    std::optional<qint64> newest() const { return m_newest; }
    // The table's tableFingerprint; that of a table without draws for known draws not
    // read from a table.
    quint64 basis() const { return m_basis; }

private:
    quint64 m_basis = kNoDrawsFingerprint;
    QHash<qint64, NumbersKey> m_draws;
    QString m_newestText;
    std::optional<qint64> m_newest;
};

// Goes through the source's records once; only what the plan needs is kept of them. Lines
// the source splits the quick way are settled from their bytes (Quick) when they are
// written as the program writes them; every other line, and with Whole every line, is made
// into texts and checked field by field, which alone words refusals. Both give the same
// plan: Whole is what Quick is tested against.
ImportPlan planImport(const RecordSource &source, const KnownDraws &known, ImportLanes lanes);
// The same for a CSV or pasted text (CsvRecordSource), by default the quick way.
ImportPlan planImport(DrawTextRead text, const KnownDraws &known);
ImportPlan planImport(DrawTextRead text, const KnownDraws &known, ImportLanes lanes);

// The source's draws as the whole history in place of the replaced draws (the table's, read
// by KnownDraws::fromTable): checked against no draws at all, so none conflicts; what would
// be replaced is said in the summary, and it is applied only while the table holds those draws.
ImportPlan planReplacement(const RecordSource &source, Replacing what, const KnownDraws &replaced);
ImportPlan planReplacement(DrawTextRead text, Replacing what, const KnownDraws &replaced);

// Applies a replacement plan. A history of the user's own (Replacing::History) is first
// copied whole beside the table under keptTableName (writeTableCopy: never over a file that
// is there, synced), then the table is written anew with the plan's draws alone, in
// draw-number order, as the in-order rewrite writes it (the table held alone). Returns the
// kept copy's path, empty for the sample. Throws TableError (WriteError when a write
// failed); the table is then as it was and no copy is left. beforeChange, when given, runs
// once the copy is made and before the table changes, with the copy's path (a command
// writes its report there); when it throws, the copy goes and nothing is changed.
QString replaceHistory(DrawTable &table, ImportPlan &&plan, const QDateTime &when,
                       const std::function<void(const QString &kept)> &beforeChange = {});

// The table's file kept whole beside it under keptTableName(tablePath, when) (writeTableCopy,
// fault points "keep:..."), before a rewrite that changes its draws. Returns the copy's path;
// throws TableError (WriteError when the copy could not be written) with no copy left.
QString keepTableCopy(const QString &tablePath, const QDateTime &when);

// Adds the plan's new draws, all or none: appended when none is older than the table's
// newest (DrawTable::appendEncodedRecords), else the table written anew in draw-number
// order (DrawTable::rewriteInDrawOrder), which needs it open exclusively. Only to the
// draws it was planned against: checked under the write lock, a table that another
// window or program changed since the plan throws OutdatedImportPlan. Throws TableError
// when the plan cannot be applied, the table is not held alone for a rewrite, or the
// write fails; the table is then as it was.
void applyImport(DrawTable &table, const ImportPlan &plan);
// The same, handing the plan's draws over to the table rather than copying them.
void applyImport(DrawTable &table, ImportPlan &&plan);

// What the plan will do, as shown before confirming and printed by the command line: how
// the text was read, the counts, what an older draw means for the table, then the listed
// rejected lines with their reasons and how many more there are.
QString importSummary(const ImportPlan &plan);

// Why the plan cannot be applied, in one sentence; empty when it can.
QString importRefusal(const ImportPlan &plan);

} // namespace kavri
