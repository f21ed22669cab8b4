#pragma once
// Draws as text. Out: the visible draws as CSV (RFC 4180, a header row of the field names,
// CRLF line ends), UTF-8 with a byte-order mark so desktop spreadsheets read the Chinese
// weekday right. In: UTF-8 with or without the mark, or Big5, told apart by which of them
// the bytes are valid in; comma-separated with or without the header row, or columns
// separated by blanks and tabs as they come from a pasted selection.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace kavri {

class DrawTable;

// YEARNO, DATENO, WEEK, L1..L7, TOTAL: the table's field order and the CSV's columns.
const QStringList &drawTextColumns();

// The visible draws of table as a CSV file's bytes.
QByteArray drawsToCsv(const DrawTable &table);

// One record of the text: its fields and the line it starts on (1-based, counted in the
// text as given, the header and blank lines included).
struct TextRecord {
    int line = 0;
    QStringList fields;
};

struct DrawTextRead {
    bool readable = true;        // false: neither UTF-8 nor Big5; records is then empty
    bool commaSeparated = true;  // false: columns separated by blanks and tabs
    QVector<TextRecord> records; // header row and blank lines left out
};

// Comma-separated when the first line that is not blank holds a comma; otherwise columns.
DrawTextRead readDrawText(const QByteArray &bytes);
DrawTextRead readDrawText(const QString &text);

} // namespace kavri
