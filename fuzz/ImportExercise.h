// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the import fuzzer does with a text: it reads it as a file's bytes (the window's
// "匯入開獎資料…" and --import) and as pasted text (Ctrl+V on the grid), plans the import
// against a small table with a range filter on, as the window may have it, and applies the
// plan when it can be applied. Only the public functions of DrawText.h and DrawImport.h
// are called. What must hold is what they promise: every record read is taken, found
// already there or rejected with a reason; a taken draw is one the table stores exactly as
// planned; nothing is written while a line is rejected; applying appends exactly the
// planned draws after the old ones; the same text planned again afterwards finds
// nothing new; and the text as the whole history (a replacement) takes every draw it can,
// none a conflict, and leaves exactly those in the table. A broken expectation throws
// ExerciseFailure.

#include "ExerciseCheck.h"
#include "core/history/DrawImport.h"
#include "core/history/DrawText.h"
#include "core/history/DbfSource.h"
#include "core/history/WorkbookSource.h"
#include "core/table/Big5.h"
#include "core/table/DrawFile.h"
#include "core/table/DrawTable.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QStringList>
#include <QVector>

#include <algorithm>

namespace kavri::exercise {

// The table every text is planned against: draws as the program stores them, one whose
// special number was typed wrongly (it matches no imported draw, so the same number in a
// text is a conflict), and a deleted one, which an import may bring back as a new draw.
inline const QVector<QStringList> &importTableDraws() {
    static const QVector<QStringList> draws = {
        {"113001", "  113.1.2", "二", "03", "07", "12", "25", "33", "41", "18", "139"},
        {"113002", "  113.1.5", "五", "01", "02", "03", "04", "05", "06", "42", "63"},
        {"113003", "  113.1.9", "二", "10", "20", "30", "40", "41", "42", "4", ""},
        {"113004", "  113.1.12", "五", "05", "15", "25", "35", "36", "37", "38", "191"},
    };
    return draws;
}
inline QVector<int> importTableDeleted() {
    return {3};
}

enum class TextSource { File, Pasted };

// Every record of a table, in file order, as the grid shows its fields.
inline QVector<QStringList> storedDraws(const QString &dir) {
    DrawTable t;
    t.setDatabaseName(dir);
    t.open();
    QVector<QStringList> rows;
    for (int r = 0; r < t.recordCount(); ++r) {
        QStringList fields;
        for (int f = 0; f < DrawTable::layout().size(); ++f)
            fields << t.displayText(r, f);
        rows << fields;
    }
    return rows;
}

inline QByteArray fileBytes(const QString &path) {
    QFile f(path);
    KAVRI_CHECK(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// The line ends a reader counts in bytes: CR LF once, a CR or an LF alone once each.
inline int lineEnds(const QByteArray &bytes) {
    int ends = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\r' || (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')))
            ++ends;
    return ends;
}

// Every record of a read, header left out, as forEachRecord gives them.
inline QVector<TextRecord> recordsOf(const DrawTextRead &read) {
    QVector<TextRecord> records;
    forEachRecord(read, [&records](const TextRecord &record) { records << record; });
    return records;
}

// The same with every line read by libcsv.
inline QVector<TextRecord> libcsvRecordsOf(const DrawTextRead &read) {
    QVector<TextRecord> records;
    forEachRawRecord(
        read, [&records](const RawRecord &record) { records << record.text(); }, RecordSplitting::LibcsvOnly);
    return records;
}

inline bool sameRecords(const QVector<TextRecord> &a, const QVector<TextRecord> &b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].line != b[i].line || a[i].fieldCount != b[i].fieldCount || a[i].fields != b[i].fields)
            return false;
    return true;
}

inline bool sameRead(const DrawTextRead &a, const DrawTextRead &b) {
    if (a.readable != b.readable || a.separator != b.separator || a.headerLine != b.headerLine ||
        a.columns != b.columns || a.unreadableReason != b.unreadableReason ||
        a.doubleEncodingUndone != b.doubleEncodingUndone || a.big5ReadAs != b.big5ReadAs)
        return false;
    const QVector<TextRecord> ra = recordsOf(a);
    const QVector<TextRecord> rb = recordsOf(b);
    if (ra.size() != rb.size())
        return false;
    for (qsizetype i = 0; i < ra.size(); ++i)
        if (ra[i].line != rb[i].line || ra[i].fields != rb[i].fields)
            return false;
    return true;
}

inline bool samePlan(const ImportPlan &a, const ImportPlan &b) {
    return a.readable == b.readable && a.newDraws.bytes() == b.newDraws.bytes() && a.existing == b.existing &&
           a.rejected.size() == b.rejected.size() && a.rejected.listed() == b.rejected.listed() &&
           a.drawLines == b.drawLines && a.older == b.older && a.headerLine == b.headerLine &&
           a.headerUsable == b.headerUsable && a.separator == b.separator && a.conflicts == b.conflicts &&
           a.weekdayDisagrees == b.weekdayDisagrees && a.sheet == b.sheet &&
           a.unreadableReason == b.unreadableReason && a.doubleEncodingUndone == b.doubleEncodingUndone &&
           a.big5ReadAs == b.big5ReadAs;
}

inline void checkRead(const DrawTextRead &read, const QByteArray &bytes) {
    const QVector<TextRecord> records = recordsOf(read);
    if (!read.readable)
        KAVRI_CHECK(records.isEmpty());
    const int lastLine = lineEnds(bytes) + 1;
    int line = read.headerLine;
    for (const TextRecord &record : records) {
        KAVRI_CHECK(record.line > line); // one record a line at most, in the text's order
        KAVRI_CHECK(record.line <= lastLine);
        line = record.line;
        // Blanks are the reader's: space, tab, CR and LF; a form feed is text as any other.
        // A byte-order mark inside the text is text too, though its field reads empty (also
        // one that only undoing a double encoding brings out); so is a field past the kept
        // ones.
        bool blank = true;
        for (const QString &field : record.fields)
            for (const QChar c : field)
                blank = blank && (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') ||
                                  c == QLatin1Char('\n'));
        KAVRI_CHECK(!blank || bytes.indexOf("\xEF\xBB\xBF", 1) > 0 ||
                    read.text.indexOf("\xEF\xBB\xBF", read.textStart) >= 0 ||
                    record.fieldCount > record.fields.size());
    }
}

// A draw the plan takes: stored as it stands, every field within its width in Big5.
inline void checkTakenDraw(const QStringList &draw) {
    const auto &layout = DrawTable::layout();
    KAVRI_CHECK(draw.size() == layout.size());
    for (int f = 0; f < draw.size(); ++f) {
        KAVRI_CHECK(big5::firstUnencodable(draw[f]).isEmpty());
        KAVRI_CHECK(big5::encode(draw[f]).size() <= layout[f].width);
        for (const QChar c : draw[f])
            KAVRI_CHECK(c.category() != QChar::Other_Control);
    }
    auto digits = [](const QString &s) {
        for (const QChar c : s)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        return !s.isEmpty();
    };
    KAVRI_CHECK(digits(draw[0]));
    quint64 seen = 0;
    int sum = 0;
    for (int i = 0; i < 7; ++i) {
        const QString &n = draw[3 + i];
        KAVRI_CHECK(n.size() == 2 && digits(n));
        const int value = n.toInt();
        KAVRI_CHECK(value >= 1 && value <= 42);
        KAVRI_CHECK(!(seen & (quint64(1) << value))); // six distinct, the special number apart
        seen |= quint64(1) << value;
        sum += value;
    }
    KAVRI_CHECK(digits(draw[10]) && draw[10].toInt() == sum);
}

inline void checkPlan(const ImportPlan &plan, const DrawTextRead &read, const KnownDraws &known) {
    KAVRI_CHECK(plan.readable == read.readable);
    KAVRI_CHECK(!importSummary(plan).isEmpty());
    KAVRI_CHECK(plan.canApply() == importRefusal(plan).isEmpty());
    KAVRI_CHECK(plan.conflicts >= 0 && plan.conflicts <= plan.rejected.size());
    if (!plan.readable) {
        KAVRI_CHECK(plan.newDraws.isEmpty() && plan.existing == 0 && plan.rejected.isEmpty());
        return;
    }
    // Each record is one of the three; a header row that cannot be used is refused too.
    const int records = int(recordsOf(read).size());
    KAVRI_CHECK(plan.drawLines == records);
    const int headerRefused = plan.headerLine > 0 && !plan.headerUsable ? 1 : 0;
    KAVRI_CHECK(plan.newDraws.size() + plan.existing + plan.rejected.size() == records + headerRefused);
    // The first refused lines are listed, by line, each with its reasons.
    KAVRI_CHECK(plan.rejected.listed().size() == qMin(plan.rejected.size(), int(RejectedLines::kListed)));
    int line = 0;
    for (const RejectedLine &r : plan.rejected.listed()) {
        KAVRI_CHECK(!r.reasons.isEmpty());
        KAVRI_CHECK(r.line > line);
        line = r.line;
    }
    qint64 previous = -1;
    for (const QStringList &draw : plan.newDraws.toList()) {
        checkTakenDraw(draw);
        const qint64 number = draw[0].toLongLong();
        KAVRI_CHECK(number > previous); // ascending, each number once
        KAVRI_CHECK(!known.find(number));
        previous = number;
    }
}

// The whole exercise on dir/LT.DBF, a copy of the table above that nothing else uses.
inline void exerciseImport(const QString &dir, const QByteArray &bytes, TextSource source) {
    const QString path = tablePathIn(dir);
    const QByteArray tableBefore = fileBytes(path);
    const QVector<QStringList> drawsBefore = storedDraws(dir);

    // The pasted text: what the clipboard holds when these bytes are UTF-8.
    const QString pasted = QString::fromUtf8(bytes);
    const DrawTextRead read = source == TextSource::File ? readDrawText(bytes) : readDrawText(pasted);
    checkRead(read, source == TextSource::File ? bytes : pasted.toUtf8());
    if (source == TextSource::Pasted && pasted.toUtf8() == bytes) {
        // Pasting a UTF-8 file's text reads as importing the file does.
        KAVRI_CHECK(sameRead(read, readDrawText(bytes)));
    }

    DrawTable table;
    table.setDatabaseName(dir);
    table.open();
    const ImportPlan plan = planImport(read, KnownDraws::fromTable(table));
    checkPlan(plan, read, KnownDraws::fromTable(table));
    // Plain lines split without libcsv, and lines settled from their bytes, come out as
    // every line read by libcsv and checked field by field does.
    KAVRI_CHECK(sameRecords(recordsOf(read), libcsvRecordsOf(read)));
    KAVRI_CHECK(samePlan(planImport(read, KnownDraws::fromTable(table), ImportLanes::Whole), plan));
    // The window plans with its range search on: every draw counts, and the search stays.
    table.setRangeFilter({QStringLiteral("113002"), QStringLiteral("113002")});
    table.setFiltered(true);
    KAVRI_CHECK(samePlan(planImport(read, KnownDraws::fromAllDraws(table)), plan));
    KAVRI_CHECK(table.isFiltered() && table.recordCount() == 1);

    if (!plan.canApply()) {
        bool refused = false;
        try {
            applyImport(table, plan);
        } catch (const TableError &) {
            refused = true;
        }
        KAVRI_CHECK(refused);
        table.close();
        KAVRI_CHECK(fileBytes(path) == tableBefore);
        return;
    }
    if (plan.rewritesInOrder()) {
        // Older draws rewrite the whole table in draw-number order, which needs it alone.
        table.close();
        table.setExclusive(true);
        table.open();
    }
    applyImport(table, plan); // everything was checked: no refusal is expected here
    table.close();
    if (plan.newDraws.isEmpty()) {
        KAVRI_CHECK(fileBytes(path) == tableBefore);
        return;
    }
    QVector<QStringList> expected = drawsBefore + plan.newDraws.toList();
    if (plan.rewritesInOrder())
        std::stable_sort(expected.begin(), expected.end(), [](const QStringList &a, const QStringList &b) {
            return a[0].toLongLong() < b[0].toLongLong();
        });
    KAVRI_CHECK(storedDraws(dir) == expected);

    // Again, now that the draws are in: nothing new, nothing rejected.
    DrawTable after;
    after.setDatabaseName(dir);
    after.open();
    const KnownDraws stored = KnownDraws::fromTable(after);
    const ImportPlan again = planImport(read, stored);
    KAVRI_CHECK(again.canApply() && again.newDraws.isEmpty());
    KAVRI_CHECK(again.existing == plan.existing + plan.newDraws.size());

    // The first plan once more, on the table it changed: refused as planned against other
    // draws, nothing written twice.
    const QByteArray imported = fileBytes(path);
    bool outdated = false;
    try {
        applyImport(after, plan);
    } catch (const OutdatedImportPlan &) {
        outdated = true;
    }
    KAVRI_CHECK(outdated);
    after.close();
    KAVRI_CHECK(fileBytes(path) == imported);

    // The same text as the whole history: checked against no draws, so nothing conflicts;
    // applied, the table holds its draws alone, in draw-number order.
    const ImportPlan replacement = planReplacement(read, Replacing::Sample, stored);
    KAVRI_CHECK(replacement.conflicts == 0);
    KAVRI_CHECK(samePlan(planImport(read, KnownDraws()), replacement));
    checkPlan(replacement, read, KnownDraws());
    if (!replacement.canApply())
        return;
    DrawTable alone;
    alone.setDatabaseName(dir);
    alone.setExclusive(true);
    alone.open();
    KAVRI_CHECK(replaceHistory(alone, ImportPlan(replacement), QDateTime()).isEmpty());
    alone.close();
    KAVRI_CHECK(storedDraws(dir) == replacement.newDraws.toList());
}

// The bytes as a workbook of either kind, its first sheet and its second: a refusal has no
// records; otherwise the records come in row order, both lanes plan alike, every record is
// taken, found or refused, and a taken draw is one the table stores as it stands.
inline void exerciseWorkbook(const QByteArray &bytes) {
    for (const WorkbookKind kind : {WorkbookKind::Xlsx, WorkbookKind::Ods}) {
        const WorkbookSheets sheets = workbookSheets(bytes, kind);
        KAVRI_CHECK(sheets.error.isEmpty() || sheets.names.isEmpty());
        for (const QString &sheet : {QString(), QStringLiteral("2")}) {
            const WorkbookRecordSource source(bytes, kind, sheet);
            const SourceRead &read = source.read();
            int records = 0;
            int line = read.headerLine;
            source.forEachRecord(
                [&](const RawRecord &record) {
                    ++records;
                    KAVRI_CHECK(record.line() > line);
                    line = record.line();
                    KAVRI_CHECK(record.keptFields() == std::min(record.fieldCount(), int(TextRecord::kKeptFields)));
                },
                ImportLanes::Whole);
            if (!read.readable) {
                KAVRI_CHECK(records == 0 && !read.unreadableReason.isEmpty());
                KAVRI_CHECK(sheet == QStringLiteral("2") || !sheets.error.isEmpty() || sheets.names.isEmpty() ||
                            !read.unreadableReason.isEmpty());
            } else {
                KAVRI_CHECK(sheets.error.isEmpty() && !sheets.names.isEmpty());
            }
            const KnownDraws none;
            const ImportPlan plan = planImport(source, none, ImportLanes::Quick);
            KAVRI_CHECK(samePlan(planImport(source, none, ImportLanes::Whole), plan));
            KAVRI_CHECK(plan.readable == read.readable);
            KAVRI_CHECK(plan.canApply() == importRefusal(plan).isEmpty());
            KAVRI_CHECK(!importSummary(plan).isEmpty());
            KAVRI_CHECK(plan.drawLines == records);
            const int headerRefused = plan.headerLine > 0 && !plan.headerUsable ? 1 : 0;
            KAVRI_CHECK(plan.newDraws.size() + plan.existing + plan.rejected.size() == records + headerRefused);
            for (const QStringList &draw : plan.newDraws.toList())
                checkTakenDraw(draw);
        }
    }
}

// The bytes as another program's dBASE table: a refusal has no records; otherwise both
// lanes plan alike and a taken draw is one the table stores as it stands.
inline void exerciseDbf(const QByteArray &bytes) {
    const DbfRecordSource source(bytes, QString());
    int records = 0;
    source.forEachRecord([&records](const RawRecord &) { ++records; }, ImportLanes::Whole);
    if (!source.read().readable)
        KAVRI_CHECK(records == 0 && !source.read().unreadableReason.isEmpty());
    const ImportPlan plan = planImport(source, KnownDraws(), ImportLanes::Quick);
    KAVRI_CHECK(samePlan(planImport(source, KnownDraws(), ImportLanes::Whole), plan));
    KAVRI_CHECK(plan.drawLines == records);
    KAVRI_CHECK(plan.newDraws.size() + plan.existing + plan.rejected.size() == records);
    for (const QStringList &draw : plan.newDraws.toList())
        checkTakenDraw(draw);
}

} // namespace kavri::exercise
