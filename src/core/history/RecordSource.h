// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// RecordSource: where an import's records come from, whatever the text's format. A reader
// of one format (CsvRecordSource for CSV and pasted lines) reads its text once, says what
// it found before the first record (SourceRead: readable or why not, the separator, the
// header and its columns) and then hands the records over one at a time, each the fields
// of one input line with the line it starts on. The planner (planImport) settles and
// words every refusal from these alone, so it never looks at a format's bytes itself.

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace kavri {

enum class Separator { Comma, Semicolon, Tab, Blanks };

// "逗號", "分號", "定位字元（Tab）", "空白": as the preview names it.
QString separatorName(Separator separator);

// Quick: a source may split the lines it is sure of without its full parser, and the
// planner settles such lines from their bytes. Whole: every line through the full parser
// and checked field by field. Both give the same plan: Whole is what Quick is tested against.
enum class ImportLanes { Quick, Whole };

// One record of the text: the line it starts on (1-based, counted in the text as given,
// the header and blank lines included) and its fields. Only the first kKeptFields fields
// are kept, each cut to kKeptFieldLength characters (a cut one ends in "…"); fieldCount
// counts them all.
struct TextRecord {
    static constexpr int kKeptFields = 32;
    static constexpr int kKeptFieldLength = 40;
    int line = 0;
    int fieldCount = 0;
    QStringList fields;
};

// A record as the bytes of its fields (UTF-8), before any text is made of them: what a
// planner that settles most records by their bytes looks at. Valid only during the call
// that hands it over. A reader keeps one and fills it field by field (startAt, addField),
// handing it over and clearing it at each record's end.
class RawRecord {
public:
    RawRecord() = default;
    RawRecord(const RawRecord &) = delete; // its fields may be views of its own arena
    RawRecord &operator=(const RawRecord &) = delete;

    int line() const { return m_line; }
    int fieldCount() const { return m_fieldCount; }
    // Field i (below keptFields()), its first kKeptBytes bytes; cut(i) tells whether it
    // had more.
    static constexpr int kKeptBytes = TextRecord::kKeptFieldLength * 3;
    int keptFields() const { return m_kept; }
    QByteArrayView field(int i) const { return m_fields[i]; }
    bool cut(int i) const { return m_cut[i]; }
    // The record as texts, the form the whole way checks.
    TextRecord text() const;

    // The record starts on line, unless a field of it came before.
    void startAt(int line) {
        if (m_line == 0)
            m_line = line;
    }
    // The next field. With copy its bytes are kept in the record (the reader's buffer is
    // used again); without, they must stay where they are until the record is handed over.
    void addField(const char *data, size_t length, bool copy) {
        ++m_fieldCount;
        if (m_kept >= TextRecord::kKeptFields)
            return;
        const size_t kept = std::min(length, size_t(kKeptBytes));
        const char *at = data;
        if (copy && kept) {
            at = m_arena + m_arenaUsed;
            std::memcpy(m_arena + m_arenaUsed, data, kept);
            m_arenaUsed += int(kept);
        }
        m_fields[m_kept] = QByteArrayView(at, qsizetype(kept));
        m_cut[m_kept] = length > kept;
        ++m_kept;
    }
    void clear() {
        m_line = 0;
        m_fieldCount = 0;
        m_kept = 0;
        m_arenaUsed = 0;
    }

private:
    QString fieldText(QByteArrayView data, bool cut) const;

    int m_line = 0;
    int m_fieldCount = 0;
    int m_kept = 0;
    QByteArrayView m_fields[TextRecord::kKeptFields];
    bool m_cut[TextRecord::kKeptFields] = {};
    int m_arenaUsed = 0;
    char m_arena[TextRecord::kKeptFields * kKeptBytes];
    // The numbers, the weekday and the total take a few values over and over: each short
    // text is made once and shared, for as long as the reader keeps its record.
    mutable QHash<quint32, QString> m_shortTexts;
};

// What a source found out about its text before the first record.
struct SourceRead {
    bool readable = true; // false: neither UTF-8 nor Big5; there are no records then
    // Why the text cannot be read when it is not for want of UTF-8 or Big5: a file whose
    // Chinese a spreadsheet garbled in a way that cannot be undone.
    QString unreadableReason;
    // The text had been opened as Latin-1 and saved again as UTF-8 (every byte of its
    // UTF-8 a character of its own), and was read back as it was meant.
    bool doubleEncodingUndone = false;
    // The text was Big5 read as this character set ("IBM850", "Windows-1252") and saved
    // again as UTF-8, and was read back as it was meant; empty when not.
    QString big5ReadAs;
    // How the fields were told apart: a line's field count is worded with it, and a
    // blank-separated line may lose its blank last column.
    Separator separator = Separator::Comma;
    // The header row's line; 0 when the first record is a draw (the columns are then
    // YEARNO, DATENO, WEEK, L1..L7 and TOTAL, which may be left off).
    int headerLine = 0;
    // From a header that names every column: the field (an index into drawTextColumns())
    // each column holds, -1 for a column without a name, which is passed over.
    QVector<int> columns;
    // A first record taken for a header that cannot be used (names not known, one
    // missing or twice): what is wrong and what to write instead. The columns are then
    // read in the table's order.
    QString headerProblem;
    // The sheet of a workbook the records come from; empty for a text.
    QString sheet;
    // How a source that is neither a text nor a workbook was read, as the summary's
    // "讀取方式" says it; empty for those.
    QString readAs;
};

// A stretch of a source's text that can be read on a thread of its own, while the other
// stretches are: its records the quick way (ImportLanes::Quick), their lines counted from 1
// at its start.
class RecordPart {
public:
    virtual ~RecordPart() = default;
    virtual qsizetype textSize() const = 0;
    // False when its text may end inside a record (a quoted field running on past its last
    // line end): the next part's records are then not the text's.
    virtual bool forEachRecord(const std::function<void(const RawRecord &)> &take) const = 0;
    // The lines it holds, which come before the next part's.
    virtual int lineEndCount() const = 0;
};

class RecordSource {
public:
    virtual ~RecordSource() = default;
    virtual const SourceRead &read() const = 0;
    // The bytes the records are read from: the planner reserves room for the draws by it.
    virtual qsizetype textSize() const = 0;
    // Calls take for every record that holds more than blanks, the header row left out,
    // in the order of the text; the lines the quick lane may settle are split the quick
    // way only with ImportLanes::Quick.
    virtual void forEachRecord(const std::function<void(const RawRecord &)> &take,
                               ImportLanes lanes) const = 0;
    // The text cut into at most wanted parts that follow one another and, read one after
    // another, give exactly the records of forEachRecord(take, ImportLanes::Quick), the header
    // row left out, as long as every part but the last ends where a record ends; they read the source's text, so they last no longer than the source.
    // Nothing when it cannot be cut so: it is then read whole.
    virtual std::vector<std::unique_ptr<RecordPart>> quickParts(int wanted) const {
        Q_UNUSED(wanted);
        return {};
    }
};

} // namespace kavri
