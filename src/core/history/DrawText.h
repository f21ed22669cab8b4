// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Draws as text. Out: the visible draws as CSV (RFC 4180, a header row of the field names,
// CRLF line ends), UTF-8 with a byte-order mark so desktop spreadsheets read the Chinese
// weekday right. In: UTF-8 with or without the mark, or Big5, told apart by which of them
// the bytes are valid in; the separator (comma, semicolon, tab or runs of blanks) found
// from the first lines; a header row in English (the field names) or in Chinese (the
// grid's captions or the usual words) naming the columns in any order, or no header and
// the columns in the table's order. Spreadsheets' own forms are read too: a header name
// followed by the dBASE type and width LibreOffice Calc writes ("YEARNO,C,6"), and a UTF-8
// text that was opened as Latin-1 and saved again (its byte-order mark become "ï»¿"), put
// back when every run of its non-ASCII characters undoes that way, refused otherwise.
//
// Reading keeps one copy of the text and goes through it record by record, so a large
// input costs little more than itself whatever it holds.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace kavri {

class DrawTable;
class RecordReader;

// YEARNO, DATENO, WEEK, L1..L7, TOTAL: the table's field order and the CSV's columns.
const QStringList &drawTextColumns();

// The visible draws of table as a CSV file's bytes.
QByteArray drawsToCsv(const DrawTable &table);

enum class Separator { Comma, Semicolon, Tab, Blanks };

// "逗號", "分號", "定位字元（Tab）", "空白": as the preview names it.
QString separatorName(Separator separator);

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
// reader that settles most records by their bytes looks at. Valid only during the call
// that hands it over.
class RawRecord {
public:
    int line() const { return m_line; }
    int fieldCount() const { return m_fieldCount; }
    // Field i (below keptFields()), its first kKeptBytes bytes; cut(i) tells whether it
    // had more.
    static constexpr int kKeptBytes = TextRecord::kKeptFieldLength * 3;
    int keptFields() const { return m_kept; }
    QByteArrayView field(int i) const { return m_fields[i]; }
    bool cut(int i) const { return m_cut[i]; }
    // The record as forEachRecord gives it.
    TextRecord text() const;

private:
    friend class RecordReader;
    int m_line = 0;
    int m_fieldCount = 0;
    // A plain line's fields are views of the text; libcsv's, copied into the arena.
    int m_kept = 0;
    QByteArrayView m_fields[TextRecord::kKeptFields];
    bool m_cut[TextRecord::kKeptFields] = {};
    int m_arenaUsed = 0;
    char m_arena[TextRecord::kKeptFields * kKeptBytes];
    const RecordReader *m_reader = nullptr;
};

struct DrawTextRead {
    bool readable = true; // false: neither UTF-8 nor Big5; there are no records then
    // Why the text cannot be read when it is not for want of UTF-8 or Big5: a file whose
    // Chinese a spreadsheet garbled in a way that cannot be undone.
    QString unreadableReason;
    // The text had been opened as Latin-1 and saved again as UTF-8 (every byte of its
    // UTF-8 a character of its own), and was read back as it was meant.
    bool doubleEncodingUndone = false;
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
    QByteArray text; // UTF-8 from textStart on
    qsizetype textStart = 0;
};

// The message for a text whose Chinese a spreadsheet opened with the wrong character set.
QString wrongCharsetText();

DrawTextRead readDrawText(const QByteArray &bytes);
DrawTextRead readDrawText(const QString &text);

// Calls take for every record of the text that holds more than blanks, the header row
// left out, in the order of the text.
void forEachRecord(const DrawTextRead &read, const std::function<void(const TextRecord &)> &take);
// The same records as their bytes. Plain lines (see RecordReader) are split without libcsv
// unless LibcsvOnly asks for every line through it, which gives the same records.
enum class RecordSplitting { PlainLinesFirst, LibcsvOnly };
void forEachRawRecord(const DrawTextRead &read, const std::function<void(const RawRecord &)> &take,
                      RecordSplitting splitting = RecordSplitting::PlainLinesFirst);

} // namespace kavri
