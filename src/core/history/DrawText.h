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

#include "core/history/RecordSource.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace kavri {

class DrawTable;

// YEARNO, DATENO, WEEK, L1..L7, TOTAL: the table's field order and the CSV's columns.
const QStringList &drawTextColumns();

// The visible draws of table as a CSV file's bytes.
QByteArray drawsToCsv(const DrawTable &table);

// A text as read for its records: what was found before the first one, and the text
// itself.
struct DrawTextRead : SourceRead {
    QByteArray text; // UTF-8 from textStart on
    qsizetype textStart = 0;
};

// The message for a text whose Chinese a spreadsheet opened with the wrong character set.
QString wrongCharsetText();
// The message for a text of Big5 read as a Western character set that cannot be undone.
QString big5ReadAsLatinText();

// The first record of a text taken for its header row when it looks like one (a column
// named in words, or no number at all): its line, and its columns or what is wrong with it.
void readHeaderRecord(const TextRecord &first, SourceRead &read);

DrawTextRead readDrawText(const QByteArray &bytes);
DrawTextRead readDrawText(const QString &text);

// Calls take for every record of the text that holds more than blanks, the header row
// left out, in the order of the text.
void forEachRecord(const DrawTextRead &read, const std::function<void(const TextRecord &)> &take);
// The same records as their bytes. Plain lines (ended by LF or CR LF, each field without a
// quote or quoted whole without one inside) are split without libcsv unless LibcsvOnly
// asks for every line through it, which gives the same records.
enum class RecordSplitting { PlainLinesFirst, LibcsvOnly };
void forEachRawRecord(const DrawTextRead &read, const std::function<void(const RawRecord &)> &take,
                      RecordSplitting splitting = RecordSplitting::PlainLinesFirst);

// CSV and pasted lines as a record source: the text read by readDrawText, its records split
// as forEachRawRecord splits them (plain lines first for the quick lane, all through libcsv
// for the whole way).
class CsvRecordSource final : public RecordSource {
public:
    explicit CsvRecordSource(DrawTextRead read) : m_read(std::move(read)) {}
    const SourceRead &read() const override { return m_read; }
    qsizetype textSize() const override { return m_read.text.size() - m_read.textStart; }
    void forEachRecord(const std::function<void(const RawRecord &)> &take, ImportLanes lanes) const override;
    // Cut at line ends into parts of at least a few hundred kilobytes; a part whose lines
    // are not all plain ones says so, as the next part may then start inside a record.
    std::vector<std::unique_ptr<RecordPart>> quickParts(int wanted) const override;

private:
    DrawTextRead m_read;
};

} // namespace kavri
