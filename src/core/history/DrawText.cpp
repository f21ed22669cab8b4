#include "core/history/DrawText.h"

#include "core/table/Big5.h"
#include "core/table/DrawTable.h"

#include <QHash>
#include <QStringDecoder>

#include <csv.h>

#include <memory>

namespace kavri {

namespace {

const QByteArray kByteOrderMark("\xEF\xBB\xBF");

bool needsQuotes(const QByteArray &field) {
    if (field.isEmpty())
        return false;
    // Blanks at either end are quoted too: a date's leading blanks are part of it, and
    // many readers drop unquoted ones.
    if (field.front() == ' ' || field.back() == ' ' || field.front() == '\t' || field.back() == '\t')
        return true;
    for (const char c : field)
        if (c == ',' || c == '"' || c == '\r' || c == '\n')
            return true;
    return false;
}

void appendField(QByteArray &out, const QByteArray &field) {
    if (!needsQuotes(field)) {
        out += field;
        return;
    }
    const size_t size = csv_write(nullptr, 0, field.constData(), size_t(field.size()));
    const qsizetype at = out.size();
    out.resize(at + qsizetype(size));
    csv_write(out.data() + at, size, field.constData(), size_t(field.size()));
}

bool isValidUtf8(QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

bool isBlankByte(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Whether the first line holding more than blanks holds a comma.
bool firstLineHasComma(QByteArrayView bytes) {
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = start;
        bool blank = true;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r') {
            if (!isBlankByte(bytes[end]))
                blank = false;
            ++end;
        }
        if (!blank)
            return bytes.sliced(start, end - start).contains(',');
        start = end + 1;
    }
    return true;
}

int noSpace(unsigned char) {
    return 0;
}

// Gathers libcsv's fields into records and keeps the line count: every line end outside
// a quoted field is reported (CSV_REPALL_NL), a CR LF pair counting once; line ends inside
// a quoted field are counted from its text.
struct Collector {
    bool columns = false; // blank-separated: the empty fields between blanks are dropped
    QVector<TextRecord> records;
    QStringList fields;
    int line = 1;
    int recordLine = 0;
    bool afterCr = false;

    void field(const char *data, size_t length) {
        if (recordLine == 0) {
            recordLine = line;
            fields.reserve(12);
        }
        afterCr = false;
        if (!data) {
            if (!columns)
                fields.append(QString());
            return;
        }
        for (size_t i = 0; i < length; ++i) {
            if (data[i] == '\r' || (data[i] == '\n' && (i == 0 || data[i - 1] != '\r')))
                ++line;
        }
        fields.append(text(data, length));
    }

    // The numbers, the weekday and the total take a few values over and over: each short
    // text is made once and shared, so a large import makes a string only for the draw
    // number and the date of each line.
    QHash<quint32, QString> shortTexts;
    QString text(const char *data, size_t length) {
        if (length == 0 || length > 3)
            return QString::fromUtf8(data, qsizetype(length));
        quint32 key = quint32(length) << 24;
        for (size_t i = 0; i < length; ++i)
            key |= quint32(quint8(data[i])) << (8 * i);
        auto it = shortTexts.find(key);
        if (it == shortTexts.end())
            it = shortTexts.insert(key, QString::fromUtf8(data, qsizetype(length)));
        return *it;
    }

    void endRecord(int terminator) {
        if (terminator == '\r') {
            ++line;
            afterCr = true;
        } else if (terminator == '\n') {
            if (!afterCr)
                ++line;
            afterCr = false;
        }
        if (recordLine == 0)
            return;
        bool blank = true;
        for (const QString &f : std::as_const(fields)) {
            for (const QChar c : f)
                if (!c.isSpace()) {
                    blank = false;
                    break;
                }
            if (!blank)
                break;
        }
        if (!blank)
            records.append({recordLine, std::move(fields)});
        fields = QStringList();
        recordLine = 0;
    }
};

void onField(void *data, size_t length, void *collector) {
    static_cast<Collector *>(collector)->field(static_cast<const char *>(data), length);
}

void onRecord(int terminator, void *collector) {
    static_cast<Collector *>(collector)->endRecord(terminator);
}

bool isHeader(const QStringList &fields) {
    const QStringList &columns = drawTextColumns();
    if (fields.size() != columns.size() && fields.size() != columns.size() - 1)
        return false;
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].trimmed().compare(columns[i], Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

DrawTextRead parseUtf8(QByteArray bytes) {
    DrawTextRead result;
    result.commaSeparated = firstLineHasComma(bytes);

    Collector collector;
    collector.columns = !result.commaSeparated;
    collector.records.reserve(bytes.count('\n') + 1);
    csv_parser parser;
    unsigned char options = CSV_REPALL_NL;
    if (collector.columns) {
        options |= CSV_EMPTY_IS_NULL;
        // Tabs of a pasted selection separate columns as blanks do.
        bytes.replace('\t', ' ');
    }
    if (csv_init(&parser, options) != 0)
        throw std::bad_alloc();
    std::unique_ptr<csv_parser, void (*)(csv_parser *)> guard(&parser, csv_free);
    if (collector.columns)
        csv_set_delim(&parser, CSV_SPACE);
    // Blanks are data (RFC 4180): a date keeps its leading blanks.
    csv_set_space_func(&parser, noSpace);
    if (csv_parse(&parser, bytes.constData(), size_t(bytes.size()), onField, onRecord, &collector) !=
        size_t(bytes.size()))
        throw std::bad_alloc(); // without the strict option only memory can run out
    csv_fini(&parser, onField, onRecord, &collector);

    result.records = std::move(collector.records);
    if (!result.records.isEmpty() && isHeader(result.records.front().fields))
        result.records.removeFirst();
    return result;
}

} // namespace

const QStringList &drawTextColumns() {
    static const QStringList columns = [] {
        QStringList names;
        for (const FieldDef &field : DrawTable::layout())
            names << QString::fromLatin1(field.name);
        return names;
    }();
    return columns;
}

QByteArray drawsToCsv(const DrawTable &table) {
    const int fields = int(DrawTable::layout().size());
    const int rows = table.recordCount();
    QByteArray out;
    out.reserve(kByteOrderMark.size() + qsizetype(rows + 1) * 48);
    out += kByteOrderMark;
    out += drawTextColumns().join(QLatin1Char(',')).toLatin1();
    out += "\r\n";
    for (int row = 0; row < rows; ++row) {
        for (int f = 0; f < fields; ++f) {
            if (f)
                out += ',';
            appendField(out, table.displayText(row, f).toUtf8());
        }
        out += "\r\n";
    }
    return out;
}

DrawTextRead readDrawText(const QByteArray &bytes) {
    if (bytes.startsWith(kByteOrderMark) && isValidUtf8(bytes))
        return parseUtf8(bytes.sliced(kByteOrderMark.size()));
    if (isValidUtf8(bytes))
        return parseUtf8(bytes);
    const QString big5 = big5::decode(bytes);
    if (!big5.contains(QChar(QChar::ReplacementCharacter)))
        return parseUtf8(big5.toUtf8());
    DrawTextRead unreadable;
    unreadable.readable = false;
    return unreadable;
}

DrawTextRead readDrawText(const QString &text) {
    QByteArray bytes = text.toUtf8();
    if (bytes.startsWith(kByteOrderMark))
        bytes.remove(0, kByteOrderMark.size());
    return parseUtf8(bytes);
}

} // namespace kavri
