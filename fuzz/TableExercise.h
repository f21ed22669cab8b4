// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the fuzzer does with a table that opens, shared with the regression test that
// replays its findings: every visible record read with all three reads, the cursor moved
// every way it can move, bookmarks taken and followed, the range filter applied, each write
// path (post of an edit, append, delete mark, pack) run with the result reopened, and a
// random run of moves, edits and filter changes after which the disk must hold what the
// table showed. A broken expectation throws ExerciseFailure.

#include "ExerciseCheck.h"
#include "core/table/Big5.h"
#include "core/table/DrawFile.h"
#include "core/table/DrawTable.h"
#include "core/table/TableFile.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>
#include <random>

namespace kavri::exercise {

inline bool isAscii(const QString &s) {
    for (QChar c : s)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

struct Row {
    DrawTable::Bookmark mark = -1;
    QStringList texts; // lenient reads, in layout order
};

// The three reads of every field of the current record must agree with one another.
inline QStringList readCurrent(const DrawTable &t, int row) {
    QStringList texts;
    const auto &fields = DrawTable::layout();
    for (int i = 0; i < fields.size(); ++i) {
        const QString name = QLatin1String(fields[i].name);
        const std::optional<QString> v = t.value(name);
        const QString shown = t.displayText(name);
        KAVRI_CHECK(shown == t.displayText(i));
        KAVRI_CHECK(shown == t.displayText(row, i));
        KAVRI_CHECK(t.value(name.toLower()) == v);
        KAVRI_CHECK(shown.size() <= fields[i].width);
        if (v) {
            KAVRI_CHECK(!v->isEmpty());
            KAVRI_CHECK(*v == shown);
            KAVRI_CHECK(t.asString(name) == *v);
        } else {
            KAVRI_CHECK(shown.isEmpty());
            bool threw = false;
            try {
                (void)t.asString(name);
            } catch (const ConversionError &) {
                threw = true;
            }
            KAVRI_CHECK(threw);
        }
        texts << shown;
    }
    return texts;
}

// Walks the visible records from first to last with next().
inline QVector<Row> walk(DrawTable &t) {
    QVector<Row> rows;
    const int count = t.recordCount();
    t.first();
    KAVRI_CHECK(t.bof());
    KAVRI_CHECK(t.eof() == (count == 0));
    KAVRI_CHECK(t.position() == (count ? 0 : -1));
    int rawSize = -1;
    for (; !t.eof(); t.next()) {
        const int i = int(rows.size());
        KAVRI_CHECK(i < count);
        KAVRI_CHECK(t.position() == i);
        Row r;
        r.mark = t.getBookmark();
        KAVRI_CHECK(r.mark >= 0);
        KAVRI_CHECK(rows.isEmpty() || rows.last().mark < r.mark);
        r.texts = readCurrent(t, i);
        const QByteArray raw = t.rawRecord(i);
        KAVRI_CHECK(raw.size() >= DrawTable::kRecordLength - 1);
        KAVRI_CHECK(rawSize < 0 || raw.size() == rawSize);
        rawSize = int(raw.size());
        rows << r;
    }
    KAVRI_CHECK(rows.size() == count);
    KAVRI_CHECK(t.position() == count - 1);
    KAVRI_CHECK(t.rawRecord(count).isEmpty());
    KAVRI_CHECK(t.displayText(count, 0).isEmpty());
    if (count == 0) {
        bool threw = false;
        try {
            (void)t.asString(QStringLiteral("YEARNO"));
        } catch (const ConversionError &) {
            threw = true;
        }
        KAVRI_CHECK(threw);
        KAVRI_CHECK(!t.value(QStringLiteral("L1")));
    }
    return rows;
}

inline void moves(DrawTable &t, const QVector<Row> &rows, std::mt19937 &rng) {
    const int count = int(rows.size());
    t.last();
    KAVRI_CHECK(t.eof());
    KAVRI_CHECK(t.bof() == (count == 0));
    KAVRI_CHECK(t.position() == count - 1);
    for (int i = count - 1; i > 0; --i) {
        t.prior();
        KAVRI_CHECK(t.position() == i - 1);
        KAVRI_CHECK(!t.bof() && !t.eof());
    }
    t.prior();
    KAVRI_CHECK(t.bof());
    KAVRI_CHECK(t.position() == (count ? 0 : -1));

    const int steps[] = {0, 1, -1, 2, -3, count, -count, INT_MAX, INT_MIN, INT_MAX - 1, INT_MIN + 1};
    std::uniform_int_distribution<int> any(-count - 2, count + 2);
    for (int k = 0; k < 24; ++k) {
        const int n = k < int(std::size(steps)) ? steps[k] : any(rng);
        const int from = t.position();
        t.moveBy(n);
        if (count == 0) {
            KAVRI_CHECK(t.position() == -1);
            KAVRI_CHECK(t.bof() && t.eof());
            continue;
        }
        const long target = long(from) + n;
        const long expected = std::clamp<long>(target, 0, count - 1);
        KAVRI_CHECK(t.position() == int(expected));
        if (n > 0)
            KAVRI_CHECK(t.eof() == (target > count - 1) && !t.bof());
        if (n < 0)
            KAVRI_CHECK(t.bof() == (target < 0) && !t.eof());
        if (n != 0)
            KAVRI_CHECK(readCurrent(t, t.position()) == rows[int(expected)].texts);
    }
}

inline void bookmarks(DrawTable &t, const QVector<Row> &rows, std::mt19937 &rng) {
    QVector<int> order(rows.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    std::shuffle(order.begin(), order.end(), rng);
    for (int i : order) {
        t.gotoBookmark(rows[i].mark);
        KAVRI_CHECK(t.position() == i);
        KAVRI_CHECK(t.getBookmark() == rows[i].mark);
        KAVRI_CHECK(readCurrent(t, i) == rows[i].texts);
        t.freeBookmark(rows[i].mark);
    }
    const DrawTable::Bookmark missing[] = {-1, rows.isEmpty() ? 0 : rows.last().mark + 1, INT_MAX, INT_MIN};
    for (DrawTable::Bookmark m : missing) {
        bool threw = false;
        try {
            t.gotoBookmark(m);
        } catch (const TableError &) {
            threw = true;
        }
        KAVRI_CHECK(threw);
    }
}

// Bounds taken from the draw numbers in the file; rows whose number is plain ASCII are
// checked against the text comparison the filter promises.
inline void rangeFilter(DrawTable &t, const QVector<Row> &rows, std::mt19937 &rng) {
    RangeFilter filter;
    if (!rows.isEmpty()) {
        std::uniform_int_distribution<int> pick(-1, int(rows.size()) - 1);
        const int a = pick(rng), b = pick(rng);
        if (a >= 0 && isAscii(rows[a].texts[0]))
            filter.lower = rows[a].texts[0];
        if (b >= 0 && isAscii(rows[b].texts[0]))
            filter.upper = rows[b].texts[0];
    }
    t.setRangeFilter(filter);
    t.setFiltered(true);
    KAVRI_CHECK(t.isFiltered());
    const QVector<Row> shown = walk(t);
    int at = 0;
    for (const Row &r : rows) {
        const bool visible = at < shown.size() && shown[at].mark == r.mark;
        if (visible) {
            KAVRI_CHECK(shown[at].texts == r.texts);
            ++at;
        }
        const QString &y = r.texts[0];
        if (!isAscii(y))
            continue;
        const bool inside =
            filter.isEmpty() || (!y.isEmpty() && (filter.lower.isEmpty() || filter.lower <= y) &&
                                 (filter.upper.isEmpty() || y <= filter.upper));
        KAVRI_CHECK(visible == inside);
    }
    KAVRI_CHECK(at == shown.size()); // nothing visible that the unfiltered walk did not see
    moves(t, shown, rng);
    bookmarks(t, shown, rng);
    t.setFiltered(false);
    KAVRI_CHECK(t.recordCount() == rows.size());
}

inline QStringList newDraw() {
    return {QStringLiteral("999999"), QStringLiteral("  113.1.2"), QStringLiteral("五"), QStringLiteral("01"),
            QStringLiteral("02"),     QStringLiteral("03"),        QStringLiteral("04"), QStringLiteral("05"),
            QStringLiteral("06"),     QStringLiteral("07"),        QStringLiteral("28")};
}

inline void reopenAndCompare(DrawTable &t, const QVector<QStringList> &expected) {
    t.close();
    t.open();
    KAVRI_CHECK(t.recoveryNote().isEmpty());
    const QVector<Row> rows = walk(t);
    KAVRI_CHECK(rows.size() == expected.size());
    for (int i = 0; i < rows.size(); ++i)
        KAVRI_CHECK(rows[i].texts == expected[i]);
}

// Every write path on the accepted file; what we wrote must read back exactly.
inline void writes(DrawTable &t, const QVector<Row> &rows, const QString &dir) {
    QVector<QStringList> expected;
    for (const Row &r : rows)
        expected << r.texts;
    const int total = DrawTable::layout().size() - 1;

    if (!rows.isEmpty()) {
        t.first();
        t.edit();
        KAVRI_CHECK(t.state() == TableState::Edit);
        t.setFieldText(total, QStringLiteral("123"));
        t.post();
        expected[0][total] = QStringLiteral("123");
    }
    t.append();
    KAVRI_CHECK(t.state() == TableState::Insert);
    const QStringList draw = newDraw();
    for (int i = 0; i < draw.size(); ++i)
        t.setFieldText(i, draw[i]);
    t.post();
    expected << draw;
    KAVRI_CHECK(t.recordCount() == expected.size());
    t.first();
    t.deleteRecord();
    expected.removeFirst();
    reopenAndCompare(t, expected);

    t.close();
    t.setExclusive(true);
    t.open();
    KAVRI_CHECK(t.pack() == DrawTable::PackOk);
    KAVRI_CHECK(t.recordCount() == expected.size());
    t.close();
    t.setExclusive(false);
    KAVRI_CHECK(!QFile::exists(dir + QStringLiteral("/LT.DBF.pack")));
    reopenAndCompare(t, expected);
}

template <typename F> inline bool throwsTableError(F &&f) {
    try {
        f();
    } catch (const TableError &) {
        return true;
    }
    return false;
}

// A random run of moves, edits, appends, cancels, delete marks, bookmarks and filter
// changes. Whatever the sequence, the table must show what is on the disk: closing and
// reopening afterwards gives the same records.
inline void randomSession(DrawTable &t, std::mt19937 &rng) {
    // Texts the Big5 codec can write, and one it cannot (refused: see setFieldText below).
    static const QString texts[] = {
        QString(),
        QStringLiteral("01"),
        QStringLiteral("42"),
        QStringLiteral("5"),
        QStringLiteral("  91.1.22"),
        QStringLiteral("二"),
        QStringLiteral("五"),
        QStringLiteral("一二三四五六"),
        QStringLiteral("abcdefghijkl"),
        QStringLiteral("91001"),
        QStringLiteral("999999"),
        QStringLiteral("139"),
        QStringLiteral("é"),
    };
    const int fieldCount = int(DrawTable::layout().size());
    std::uniform_int_distribution<int> op(0, 15);
    std::uniform_int_distribution<int> pickField(0, fieldCount - 1);
    std::uniform_int_distribution<int> pickText(0, int(std::size(texts)) - 1);
    std::uniform_int_distribution<int> step(-3, 3);
    std::vector<DrawTable::Bookmark> marks;

    for (int k = 0; k < 40; ++k) {
        const bool editing = t.state() == TableState::Edit || t.state() == TableState::Insert;
        const int count = t.recordCount();
        switch (op(rng)) {
        case 0:
            t.first();
            break;
        case 1:
            t.last();
            break;
        case 2:
            t.prior();
            break;
        case 3:
            t.next();
            break;
        case 4:
            t.moveBy(step(rng));
            break;
        case 5:
            t.edit();
            KAVRI_CHECK(t.state() == TableState::Edit || t.state() == TableState::Insert);
            break;
        case 6:
        case 7: {
            const int f = pickField(rng);
            const QString &text = texts[pickText(rng)];
            if (!editing) {
                KAVRI_CHECK(throwsTableError([&] { t.setFieldText(f, text); }));
                break;
            }
            if (!big5::firstUnencodable(text).isEmpty()) {
                // A text Big5 cannot store is refused whole: the field and the edit stay.
                const QString before = t.displayText(f);
                const TableState state = t.state();
                bool refused = false;
                try {
                    t.setFieldText(f, text);
                } catch (const EncodingError &) {
                    refused = true;
                }
                KAVRI_CHECK(refused);
                KAVRI_CHECK(t.displayText(f) == before);
                KAVRI_CHECK(t.state() == state);
                break;
            }
            t.setFieldText(f, text);
            const QString shown = t.displayText(f);
            // What is kept is the text's start (blank when that start is blank).
            KAVRI_CHECK(!text.isEmpty() || !t.value(QLatin1String(DrawTable::layout()[f].name)));
            KAVRI_CHECK(shown.isEmpty() || text.startsWith(shown));
            break;
        }
        case 8:
            if (editing)
                t.post();
            else
                KAVRI_CHECK(throwsTableError([&] { t.post(); }));
            KAVRI_CHECK(t.state() == TableState::Browse);
            break;
        case 9:
            t.cancel();
            KAVRI_CHECK(t.state() == TableState::Browse);
            break;
        case 10:
            t.append();
            KAVRI_CHECK(t.state() == TableState::Insert);
            KAVRI_CHECK(t.position() == t.recordCount());
            break;
        case 11:
            if (count == 0 && t.state() != TableState::Insert)
                KAVRI_CHECK(throwsTableError([&] { t.deleteRecord(); }));
            else
                t.deleteRecord();
            KAVRI_CHECK(t.state() == TableState::Browse);
            break;
        case 12:
            marks.push_back(t.getBookmark());
            break;
        case 13:
            if (!marks.empty()) {
                const DrawTable::Bookmark m =
                    marks[std::uniform_int_distribution<size_t>(0, marks.size() - 1)(rng)];
                if (!throwsTableError([&] { t.gotoBookmark(m); }))
                    KAVRI_CHECK(t.getBookmark() == m);
                KAVRI_CHECK(t.state() == TableState::Browse);
            }
            break;
        case 14: {
            RangeFilter filter;
            filter.lower = t.displayText(0);
            filter.upper = texts[pickText(rng)];
            t.setRangeFilter(filter);
            break;
        }
        case 15:
            t.setFiltered(!t.isFiltered());
            break;
        }
        const int now = t.recordCount();
        if (t.state() == TableState::Insert) {
            KAVRI_CHECK(t.position() == now);
        } else {
            KAVRI_CHECK(t.position() >= -1 && t.position() < now);
            KAVRI_CHECK((t.position() == -1) == (now == 0));
        }
        readCurrent(t, t.position());
    }
    t.cancel();
    t.setFiltered(false);
    const QVector<Row> shown = walk(t);
    t.close();
    t.open();
    KAVRI_CHECK(t.recoveryNote().isEmpty());
    const QVector<Row> stored = walk(t);
    KAVRI_CHECK(shown.size() == stored.size());
    for (int i = 0; i < shown.size(); ++i) {
        KAVRI_CHECK(shown[i].mark == stored[i].mark);
        KAVRI_CHECK(shown[i].texts == stored[i].texts);
    }
}

// The whole exercise on the table file dir/LT.DBF. Returns false when the file is rejected
// (TableOpenError, the table left closed); the moves and filter bounds follow seed.
inline bool exerciseTable(const QString &dir, uint32_t seed) {
    std::mt19937 rng(seed);
    DrawTable t;
    t.setDatabaseName(dir);
    t.setTableName(tableFileName());
    const QString path = tablePathIn(dir);
    auto fileBytes = [&path] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = fileBytes();
    try {
        t.open();
    } catch (const DamagedTableError &e) {
        // A count that disagrees with the size: refused untouched, by the read-only open too;
        // cut back to the count on request, it then opens as a sound table.
        KAVRI_CHECK(!t.isActive());
        KAVRI_CHECK(e.uncounted() >= 0);
        KAVRI_CHECK(fileBytes() == before);
        t.setReadOnly(true);
        bool refused = false;
        try {
            t.open();
        } catch (const DamagedTableError &) {
            refused = true;
        }
        KAVRI_CHECK(refused && fileBytes() == before);
        // Mended on a copy, so the refused file itself stays as it was.
        const QString mendDir = dir + QStringLiteral("/mended");
        QDir().mkpath(mendDir);
        const QString copy = tablePathIn(mendDir);
        QFile::remove(copy);
        KAVRI_CHECK(QFile::copy(path, copy));
        const RepairOutcome outcome =
            repairTable(copy, RepairChoice::Cut, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
        KAVRI_CHECK(outcome.result == RepairOutcome::Repaired);
        QFile backup(outcome.backup);
        KAVRI_CHECK(backup.open(QIODevice::ReadOnly) && backup.readAll() == before);
        DrawTable mended;
        mended.setDatabaseName(mendDir);
        mended.setTableName(tableFileName());
        mended.open();
        KAVRI_CHECK(mended.recoveryNote().isEmpty());
        mended.close();
        QDir(mendDir).removeRecursively();
        return false;
    } catch (const TableOpenError &) {
        KAVRI_CHECK(!t.isActive());
        return false;
    }
    KAVRI_CHECK(t.isActive());
    KAVRI_CHECK(t.state() == TableState::Browse);
    const QVector<Row> rows = walk(t);
    moves(t, rows, rng);
    bookmarks(t, rows, rng);
    rangeFilter(t, rows, rng);
    writes(t, rows, dir);
    randomSession(t, rng);
    t.close();
    return true;
}

// The seed the fuzzer derives from an input (FNV-1a), so a replay moves the same way.
inline uint32_t seedOf(const char *data, size_t size) {
    uint32_t seed = 2166136261u;
    for (size_t i = 0; i < size; ++i)
        seed = (seed ^ uint8_t(data[i])) * 16777619u;
    return seed;
}

} // namespace kavri::exercise
