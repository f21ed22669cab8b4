// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The dBASE III layout of LT.DBF as it is on disk: header, field descriptors and the
// checks that reject a damaged file before anything else touches it.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVector>

namespace kavri::dbf {

constexpr int kHeaderSize = 32;
constexpr int kDescriptorSize = 32;
constexpr char kFieldTerminator = 0x0D;
constexpr char kEndOfFile = 0x1A;
constexpr unsigned char kBig5LanguageDriver = 0x78;

struct Field {
    QByteArray name; // as in the file, upper or lower case
    char type = 'C';
    int width = 0;
    int offset = 0; // within the record; the deletion flag is byte 0
};

struct Header {
    unsigned char version = 0x03;
    unsigned char languageDriver = kBig5LanguageDriver;
    quint32 recordCount = 0;
    int headerLength = 0;
    int recordLength = 0;
    QVector<Field> fields;
};

// What a validated file holds. The table is the header's count of records; what lies past
// them is its tail: nothing, or the end-of-file mark alone, in a table as it should be.
// Anything else there (whole records, part of one, bytes of no record) is what an append
// cut short left behind before the header counted it: never part of the table.
struct Image {
    Header header;
    qint64 recordsEnd = 0;    // header length + the counted records' bytes
    qint64 tailBytes = 0;     // bytes past recordsEnd
    bool cleanTail = true;    // the tail is empty or a single end-of-file mark
    int uncountedRecords = 0; // whole records with a valid deletion flag in a tail that is not
};

// Parses and checks the whole file; throws TableOpenError naming the file and the fault.
// Checks the header, the descriptors, the record length against the fields, the record
// count against the file size, and every record's deletion flag.
// A file of any other layout is refused naming the field that differs and how to import it.
Image validate(const QByteArray &file, const QString &path);
// The same checks but the draw's layout, for a dBASE file of any fields (another program's
// table brought in by an import); file names it in the messages ("開獎資料庫 /x/LT.DBF").
Image validateAnyLayout(const QByteArray &bytes, const QString &file);

// A fresh header for the given fields (record length and header length computed).
Header makeHeader(const QVector<Field> &fields, quint32 recordCount, unsigned char languageDriver);
QByteArray serializeHeader(const Header &header);

// The header's last-update date, bytes 1..3 (years since 1900, month, day), which every
// write that changes the table sets to the day of the write, so dBASE tools show when the
// table last changed. The day is the system's local date unless one is fixed here: tests fix
// it, and the sample tool dates its table by its newest draw so that every build writes the
// same bytes. An invalid date goes back to the system's date.
void fixUpdateDate(const QDate &day);
// The day fixed, invalid when none is.
QDate fixedUpdateDate();
QDate updateDate();
// Writes day into a header's bytes 1..3; a day outside 1900-01-01..2155-12-31 (what the
// year's one byte holds) is written as the nearer end.
void putUpdateDate(QByteArray &header, const QDate &day);
// The date in a header's bytes 1..3 (invalid when they name no date).
QDate lastUpdateDate(const QByteArray &header);

} // namespace kavri::dbf
