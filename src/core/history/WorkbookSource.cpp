// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/history/WorkbookSource.h"

#include "core/history/DrawText.h"

#include <quazip.h>
#include <quazipfile.h>

#include <QBuffer>
#include <QDate>
#include <QHash>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace kavri {

namespace {

constexpr qsizetype kChunk = 1 << 16;
// Far past every bound, so that rows and columns counted on from a hostile number never
// overflow.
constexpr qint64 kFarPlace = qint64(1) << 40;
constexpr int kKeptFields = TextRecord::kKeptFields;
constexpr int kKeptBytes = RawRecord::kKeptBytes;

QString kindName(WorkbookKind kind) {
    return kind == WorkbookKind::Xlsx ? QStringLiteral("Excel 活頁簿（.xlsx）")
                                      : QStringLiteral("OpenDocument 試算表（.ods）");
}

// A text of at most kKeptBytes bytes of UTF-8, and whether more was cut off.
struct CellText {
    QByteArray bytes;
    bool cut = false;
    void append(QStringView text) {
        if (cut || text.isEmpty())
            return;
        // A code unit gives at most three bytes: only what can still be kept is converted.
        const qsizetype room = kKeptBytes - bytes.size();
        const QStringView part = text.left(room);
        bytes += part.toUtf8();
        if (bytes.size() > kKeptBytes || part.size() < text.size()) {
            bytes.truncate(kKeptBytes);
            cut = true;
        }
    }
    void append(char c, qint64 times) {
        for (qint64 i = 0; i < times && !cut; ++i) {
            if (bytes.size() >= kKeptBytes)
                cut = true;
            else
                bytes += c;
        }
    }
    bool isBlank() const {
        if (cut)
            return false;
        for (const char c : bytes)
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
                return false;
        return true;
    }
};

// The zip and what may still be unpacked and kept from it; the first refusal is kept.
class Workbook {
public:
    Workbook(const QByteArray &bytes, WorkbookKind kind, const WorkbookLimits &limits)
        : kind(kind), limits(limits), unpackedLeft(limits.unpackedBytes), keptLeft(limits.keptBytes),
          m_bytes(bytes), m_buffer(&m_bytes), m_zip(&m_buffer) {
        if (!m_zip.open(QuaZip::mdUnzip))
            damaged();
    }
    ~Workbook() {
        if (m_zip.isOpen())
            m_zip.close();
    }
    bool failed() const { return !failure.isEmpty(); }
    void fail(const QString &why) {
        if (failure.isEmpty())
            failure = why;
    }
    void damaged(const QString &part = QString()) {
        fail(part.isEmpty()
                 ? QStringLiteral("這個檔案不是可以讀取的 %1（不完整或已損毀）").arg(kindName(kind))
                 : QStringLiteral("這個 %1 已損毀：其中的 %2 無法讀取").arg(kindName(kind), part));
    }
    void tooLarge() {
        fail(QStringLiteral("這個活頁簿解開後超過 %1，無法匯入（匯入的資料最多 %1）")
                 .arg(sizeLimitText(limits.unpackedBytes)));
    }
    // Room for bytes more of kept text; false (and refused) when there is none.
    bool keep(qint64 bytes) {
        if (bytes > keptLeft) {
            fail(QStringLiteral("這個活頁簿的儲存格文字超過 %1，無法匯入（匯入的資料最多 %1）")
                     .arg(sizeLimitText(limits.keptBytes)));
            return false;
        }
        keptLeft -= bytes;
        return true;
    }
    bool has(const QString &name) { return !failed() && m_zip.setCurrentFile(name, QuaZip::csInsensitive); }
    QuaZip *zip() { return &m_zip; }

    const WorkbookKind kind;
    const WorkbookLimits limits;
    qint64 unpackedLeft;
    qint64 keptLeft;
    QString failure;

private:
    QByteArray m_bytes;
    QBuffer m_buffer;
    QuaZip m_zip;
};

// One XML part of the zip, unpacked a piece at a time as the parser asks for more.
class XmlPart {
public:
    XmlPart(Workbook &book, const QString &name) : m_book(book), m_name(name), m_file(book.zip()) {
        m_present = book.has(name);
        if (m_present && !m_file.open(QIODevice::ReadOnly))
            book.damaged(name);
    }
    ~XmlPart() {
        if (m_file.isOpen())
            m_file.close();
    }
    bool present() const { return m_present; }

    // The next token; Invalid at the part's end or on any failure (then the book says why).
    QXmlStreamReader::TokenType next() {
        for (;;) {
            if (m_book.failed() || !m_present || m_done)
                return QXmlStreamReader::Invalid;
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::EndDocument) {
                m_done = true;
                finish();
                return QXmlStreamReader::Invalid;
            }
            if (token != QXmlStreamReader::Invalid)
                return token;
            if (xml.error() != QXmlStreamReader::PrematureEndOfDocumentError || m_end) {
                m_book.damaged(m_name);
                return QXmlStreamReader::Invalid;
            }
            refill();
        }
    }
    bool isStart(const char *localName) const {
        return xml.tokenType() == QXmlStreamReader::StartElement && xml.name() == QLatin1String(localName);
    }
    bool isEnd(const char *localName) const {
        return xml.tokenType() == QXmlStreamReader::EndElement && xml.name() == QLatin1String(localName);
    }
    // An attribute by its local name, whatever its namespace.
    QStringView attribute(const char *localName) const {
        for (const QXmlStreamAttribute &a : xml.attributes())
            if (a.name() == QLatin1String(localName))
                return a.value();
        return {};
    }
    // Passes over the element just started, its content included.
    void skipElement() {
        int depth = 1;
        while (depth > 0) {
            const QXmlStreamReader::TokenType token = next();
            if (token == QXmlStreamReader::Invalid)
                return;
            depth += token == QXmlStreamReader::StartElement ? 1 : token == QXmlStreamReader::EndElement ? -1 : 0;
        }
    }

    QXmlStreamReader xml;

private:
    void refill() {
        char piece[kChunk];
        const qint64 read = m_file.read(piece, kChunk);
        if (read < 0) {
            m_book.damaged(m_name);
            m_end = true;
            return;
        }
        if (read == 0) {
            m_end = true;
            return;
        }
        if (read > m_book.unpackedLeft) {
            m_book.tooLarge();
            m_end = true;
            return;
        }
        m_book.unpackedLeft -= read;
        xml.addData(QByteArray(piece, int(read)));
    }
    void finish() {
        // The check sum is known only once the whole part was unpacked.
        m_file.close();
        if (m_file.getZipError() != UNZ_OK)
            m_book.damaged(m_name);
    }

    Workbook &m_book;
    QString m_name;
    QuaZipFile m_file;
    bool m_present = false;
    bool m_end = false;
    bool m_done = false;
};

// The text of the element just started, up to its end; the content of the elements named in
// skipped (phonetic runs, comments) left out.
CellText elementText(XmlPart &part, std::initializer_list<const char *> skipped = {}) {
    CellText text;
    int depth = 1;
    while (depth > 0) {
        const QXmlStreamReader::TokenType token = part.next();
        if (token == QXmlStreamReader::Invalid)
            break;
        if (token == QXmlStreamReader::StartElement) {
            bool skip = false;
            for (const char *name : skipped)
                skip = skip || part.xml.name() == QLatin1String(name);
            if (skip)
                part.skipElement();
            else
                ++depth;
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        } else if (token == QXmlStreamReader::Characters) {
            text.append(part.xml.text());
        }
    }
    return text;
}

// A number as its text: a whole number in digits, any other as the shortest form that
// reads back as it.
QByteArray numberText(double value) {
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QByteArray::number(qint64(value));
    return QByteArray::number(value, 'g', 15);
}

// A date as "新增" writes one: the Republic's year ("114.12.2"), the Gregorian one before it.
QByteArray dateText(const QDate &date) {
    if (date.year() < 1912)
        return date.toString(Qt::ISODate).toLatin1();
    return QByteArray::number(date.year() - 1911) + '.' + QByteArray::number(date.month()) + '.' +
           QByteArray::number(date.day());
}

// The rows of the sheet being read, kept as WorkbookRecordSource holds them.
class RowStore {
public:
    RowStore(Workbook &book, QByteArray &out) : m_book(book), m_out(out) {}

    void set(qint64 column, const CellText &text, qint64 repeated = 1) {
        if (text.isBlank())
            return;
        if (column + repeated > m_book.limits.columns) {
            m_book.fail(QStringLiteral("工作表第 %1 列超過 %2 欄，無法匯入").arg(m_line).arg(m_book.limits.columns));
            return;
        }
        for (qint64 c = column; c < std::min<qint64>(column + repeated, kKeptFields); ++c) {
            m_cells[c] = text;
            m_set[c] = true;
        }
        m_width = std::max<qint64>(m_width, column + repeated);
    }
    void startRow(qint64 line) {
        m_line = int(std::clamp<qint64>(line, 1, std::numeric_limits<int>::max() / 2));
        m_width = 0;
        for (bool &s : m_set)
            s = false;
    }
    // The row ends; it is kept repeated times when anything is in it.
    void endRow(qint64 repeated = 1) {
        if (m_width == 0 || m_book.failed())
            return;
        if (repeated > m_book.limits.rows - m_rows) {
            m_book.fail(QStringLiteral("這個工作表有內容的列超過 %1 列，無法匯入（試算表最多 %1 列）")
                            .arg(m_book.limits.rows));
            return;
        }
        QByteArray row;
        const int kept = int(std::min<qint64>(m_width, kKeptFields));
        for (qint64 r = 0; r < repeated; ++r) {
            row.clear();
            appendInt(row, int(std::min<qint64>(m_line + r, std::numeric_limits<int>::max())));
            appendInt(row, int(m_width));
            appendInt(row, kept);
            for (int c = 0; c < kept; ++c) {
                const QByteArray &bytes = m_set[c] ? m_cells[c].bytes : QByteArray();
                appendInt(row, int(bytes.size()));
                row += char(m_set[c] && m_cells[c].cut);
                row += bytes;
            }
            if (!m_book.keep(row.size()))
                return;
            m_out += row;
        }
        m_rows += repeated;
    }
    int line() const { return m_line; }

    static void appendInt(QByteArray &out, int value) { out.append(reinterpret_cast<const char *>(&value), sizeof value); }

private:
    Workbook &m_book;
    QByteArray &m_out;
    CellText m_cells[kKeptFields];
    bool m_set[kKeptFields] = {};
    qint64 m_width = 0;
    int m_line = 0;
    qint64 m_rows = 0;
};

qint64 repeatCount(QStringView text) {
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    return ok && n > 0 ? std::min<qint64>(n, qint64(1) << 40) : 1;
}

// --- Office Open XML ---

// A part's name from a relationship's target, seen from the part at base ("xl/workbook.xml").
QString resolvedTarget(const QString &base, QStringView target) {
    if (target.startsWith(u'/'))
        return target.mid(1).toString();
    QStringList parts = base.split(QLatin1Char('/'));
    parts.removeLast();
    for (const QStringView piece : target.split(u'/')) {
        if (piece == u"..") {
            if (!parts.isEmpty())
                parts.removeLast();
        } else if (!piece.isEmpty() && piece != u".") {
            parts << piece.toString();
        }
    }
    return parts.join(QLatin1Char('/'));
}

struct Relationship {
    QString target;
    QString type; // the last word of its type ("worksheet", "sharedStrings")
};

QHash<QString, Relationship> relationships(Workbook &book, const QString &of) {
    const int slash = of.lastIndexOf(QLatin1Char('/'));
    const QString name = of.left(slash + 1) + QStringLiteral("_rels/") + of.mid(slash + 1) + QStringLiteral(".rels");
    QHash<QString, Relationship> out;
    XmlPart part(book, name);
    while (part.next() != QXmlStreamReader::Invalid)
        if (part.isStart("Relationship")) {
            const QStringView type = part.attribute("Type");
            out.insert(part.attribute("Id").toString(),
                       {resolvedTarget(of, part.attribute("Target")), type.mid(type.lastIndexOf(u'/') + 1).toString()});
        }
    return out;
}

struct XlsxBook {
    QString workbookPart;
    QStringList names;
    QStringList sheetParts;
    QString sharedStrings;
    QString styles;
    bool date1904 = false;
};

XlsxBook readXlsxBook(Workbook &book) {
    XlsxBook out;
    out.workbookPart = QStringLiteral("xl/workbook.xml");
    for (const Relationship &r : relationships(book, QString()))
        if (r.type == QLatin1String("officeDocument"))
            out.workbookPart = r.target;
    const QHash<QString, Relationship> rels = relationships(book, out.workbookPart);
    for (const Relationship &r : rels) {
        if (r.type == QLatin1String("sharedStrings"))
            out.sharedStrings = r.target;
        else if (r.type == QLatin1String("styles"))
            out.styles = r.target;
    }
    XmlPart part(book, out.workbookPart);
    if (!part.present() && !book.failed())
        book.damaged();
    while (part.next() != QXmlStreamReader::Invalid) {
        if (part.isStart("workbookPr")) {
            const QStringView d = part.attribute("date1904");
            out.date1904 = d == u"1" || d == u"true";
        } else if (part.isStart("sheet")) {
            out.names << part.attribute("name").toString();
            out.sheetParts << rels.value(part.attribute("id").toString()).target;
        }
    }
    return out;
}

bool isDateFormat(int id, const QString &code) {
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58))
        return true;
    if (code.isEmpty() || code.compare(QLatin1String("general"), Qt::CaseInsensitive) == 0)
        return false;
    // Letters of a date outside quoted text, escapes and [locale] or [colour] parts.
    bool quoted = false;
    int bracket = 0;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == QLatin1Char('\\'))
            ++i;
        else if (c == QLatin1Char('['))
            ++bracket;
        else if (c == QLatin1Char(']'))
            bracket = std::max(0, bracket - 1);
        else if (bracket == 0 && QStringLiteral("yYdDeE").contains(c))
            return true;
    }
    return false;
}

// For each cell style, whether it shows a number as a date.
std::vector<bool> dateStyles(Workbook &book, const QString &name) {
    std::vector<bool> out;
    if (name.isEmpty())
        return out;
    QHash<int, QString> codes;
    XmlPart part(book, name);
    bool inCellXfs = false;
    while (part.next() != QXmlStreamReader::Invalid) {
        if (part.isStart("numFmt")) {
            codes.insert(part.attribute("numFmtId").toInt(), part.attribute("formatCode").toString());
        } else if (part.isStart("cellXfs")) {
            inCellXfs = true;
        } else if (part.isEnd("cellXfs")) {
            inCellXfs = false;
        } else if (inCellXfs && part.isStart("xf")) {
            const int id = part.attribute("numFmtId").toInt();
            if (!book.keep(1))
                break;
            out.push_back(isDateFormat(id, codes.value(id)));
        }
    }
    return out;
}

// The shared strings, each as a cell keeps its text.
struct SharedStrings {
    QByteArray bytes;
    std::vector<std::pair<quint32, quint32>> at; // start, length; the top bit of length: cut
};

SharedStrings sharedStrings(Workbook &book, const QString &name) {
    SharedStrings out;
    if (name.isEmpty())
        return out;
    XmlPart part(book, name);
    while (part.next() != QXmlStreamReader::Invalid) {
        if (!part.isStart("si"))
            continue;
        const CellText text = elementText(part, {"rPh"});
        if (!book.keep(text.bytes.size() + qint64(sizeof(out.at[0]))))
            break;
        out.at.emplace_back(quint32(out.bytes.size()), quint32(text.bytes.size()) | (text.cut ? 0x80000000u : 0));
        out.bytes += text.bytes;
    }
    return out;
}

// "BC12" → 54 (counted from 0); -1 when it names no column.
qint64 columnOf(QStringView reference) {
    qint64 column = 0;
    qsizetype i = 0;
    for (; i < reference.size() && reference[i].isLetter(); ++i) {
        column = column * 26 + (reference[i].toUpper().unicode() - u'A' + 1);
        if (column > (qint64(1) << 30))
            return qint64(1) << 30;
    }
    return i == 0 ? -1 : column - 1;
}

void readXlsxSheet(Workbook &book, const XlsxBook &xlsx, int sheet, QByteArray &out) {
    const std::vector<bool> dates = dateStyles(book, xlsx.styles);
    const SharedStrings shared = sharedStrings(book, xlsx.sharedStrings);
    const QString name = xlsx.sheetParts.value(sheet);
    XmlPart part(book, name);
    if (!part.present() && !book.failed())
        book.damaged(name.isEmpty() ? xlsx.names.value(sheet) : name);
    RowStore rows(book, out);
    qint64 line = 0;
    qint64 column = -1;
    while (part.next() != QXmlStreamReader::Invalid) {
        if (part.isStart("row")) {
            bool ok = false;
            const qint64 r = part.attribute("r").toLongLong(&ok);
            line = std::min(ok && r > 0 ? r : line + 1, kFarPlace);
            rows.startRow(line);
            column = -1;
        } else if (part.isEnd("row")) {
            rows.endRow();
        } else if (part.isStart("c")) {
            const qint64 c = columnOf(part.attribute("r"));
            column = c >= 0 ? c : std::min(column + 1, kFarPlace);
            const QString type = part.attribute("t").toString();
            const int style = part.attribute("s").toInt();
            CellText value;
            CellText inlineText;
            int depth = 1;
            while (depth > 0) {
                const QXmlStreamReader::TokenType token = part.next();
                if (token == QXmlStreamReader::Invalid)
                    break;
                if (part.isStart("v")) {
                    value = elementText(part);
                } else if (part.isStart("is")) {
                    inlineText = elementText(part, {"rPh"});
                } else if (token == QXmlStreamReader::StartElement) {
                    part.skipElement(); // a formula: its value is in <v>
                } else if (token == QXmlStreamReader::EndElement) {
                    --depth;
                }
            }
            CellText cell;
            if (type == QLatin1String("inlineStr")) {
                cell = inlineText;
            } else if (type == QLatin1String("s")) {
                bool ok = false;
                const qint64 index = value.bytes.trimmed().toLongLong(&ok);
                if (!ok || index < 0 || index >= qint64(shared.at.size())) {
                    book.damaged(name);
                    break;
                }
                const auto [start, length] = shared.at[size_t(index)];
                cell.bytes = shared.bytes.mid(start, length & 0x7FFFFFFF);
                cell.cut = length & 0x80000000u;
            } else if (type == QLatin1String("b")) {
                cell.bytes = value.bytes.trimmed() == "1" ? "TRUE" : "FALSE";
            } else if (type == QLatin1String("d")) {
                const QDate date = QDate::fromString(QString::fromUtf8(value.bytes.left(10)), Qt::ISODate);
                cell.bytes = date.isValid() ? dateText(date) : value.bytes;
            } else if (type.isEmpty() || type == QLatin1String("n")) {
                bool ok = false;
                const double number = value.bytes.trimmed().toDouble(&ok);
                const bool asDate = ok && style >= 0 && size_t(style) < dates.size() && dates[size_t(style)];
                if (asDate && number >= 1 && number < 2958466) {
                    // Day 60 of the 1900 system is 29 February 1900, a day that never was.
                    const qint64 days = qint64(std::floor(number));
                    const QDate date = xlsx.date1904 ? QDate(1904, 1, 1).addDays(days)
                                       : days < 60   ? QDate(1899, 12, 31).addDays(days)
                                                     : QDate(1899, 12, 30).addDays(days);
                    cell.bytes = days == 60 && !xlsx.date1904 ? value.bytes : dateText(date);
                } else {
                    cell.bytes = ok ? numberText(number) : value.bytes;
                }
            } else {
                cell = value; // a formula's text, an error
            }
            rows.set(column, cell);
        }
    }
}

// --- OpenDocument ---

// The text of a cell: its paragraphs one to a line, comments left out.
CellText odsCellText(XmlPart &part) {
    CellText text;
    int depth = 1;
    bool firstParagraph = true;
    while (depth > 0) {
        const QXmlStreamReader::TokenType token = part.next();
        if (token == QXmlStreamReader::Invalid)
            break;
        if (token == QXmlStreamReader::StartElement) {
            if (part.isStart("annotation")) {
                part.skipElement();
                continue;
            }
            ++depth;
            if (part.isStart("p")) {
                if (!firstParagraph)
                    text.append('\n', 1);
                firstParagraph = false;
            } else if (part.isStart("s")) {
                const QStringView c = part.attribute("c");
                text.append(' ', c.isEmpty() ? 1 : repeatCount(c));
            } else if (part.isStart("tab")) {
                text.append('\t', 1);
            } else if (part.isStart("line-break")) {
                text.append('\n', 1);
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        } else if (token == QXmlStreamReader::Characters && depth > 1) {
            text.append(part.xml.text());
        }
    }
    return text;
}

const QString kOdsContent = QStringLiteral("content.xml");

// The sheets' names; with rows, the rows of sheet number sheet kept there too.
QStringList readOds(Workbook &book, int sheet = -1, RowStore *rows = nullptr) {
    QStringList names;
    XmlPart part(book, kOdsContent);
    if (!part.present() && !book.failed())
        book.damaged();
    qint64 line = 0;
    qint64 column = 0;
    while (part.next() != QXmlStreamReader::Invalid) {
        if (part.isStart("table")) {
            names << part.attribute("name").toString();
            if (!rows || names.size() - 1 != sheet)
                part.skipElement();
        } else if (!rows) {
            continue;
        } else if (part.isStart("table-row")) {
            const qint64 repeated = repeatCount(part.attribute("number-rows-repeated"));
            rows->startRow(line + 1);
            column = 0;
            int depth = 1;
            while (depth > 0) {
                const QXmlStreamReader::TokenType token = part.next();
                if (token == QXmlStreamReader::Invalid)
                    break;
                if (part.isStart("table-cell") || part.isStart("covered-table-cell")) {
                    const qint64 times = repeatCount(part.attribute("number-columns-repeated"));
                    const QString type = part.attribute("value-type").toString();
                    CellText cell;
                    if (type == QLatin1String("float") || type == QLatin1String("percentage") ||
                        type == QLatin1String("currency")) {
                        bool ok = false;
                        const double number = part.attribute("value").toDouble(&ok);
                        part.skipElement();
                        cell.bytes = ok ? numberText(number) : QByteArray();
                    } else if (type == QLatin1String("date")) {
                        const QDate date = QDate::fromString(part.attribute("date-value").left(10).toString(), Qt::ISODate);
                        cell = odsCellText(part);
                        if (date.isValid())
                            cell = CellText{dateText(date), false};
                    } else if (type == QLatin1String("boolean")) {
                        cell.bytes = part.attribute("boolean-value") == u"true" ? "TRUE" : "FALSE";
                        part.skipElement();
                    } else {
                        cell = odsCellText(part);
                    }
                    rows->set(column, cell, times);
                    column = std::min(column + times, kFarPlace);
                } else if (token == QXmlStreamReader::StartElement) {
                    part.skipElement();
                } else if (token == QXmlStreamReader::EndElement) {
                    --depth;
                }
            }
            rows->endRow(repeated);
            line = std::min(line + repeated, kFarPlace);
        }
    }
    return names;
}

// The sheet a choice names among names: by name, then by place ("2"); -1 for none.
int chosenSheet(const QStringList &names, const QString &choice) {
    if (choice.isEmpty())
        return names.isEmpty() ? -1 : 0;
    if (const int at = int(names.indexOf(choice)); at >= 0)
        return at;
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(choice, Qt::CaseInsensitive) == 0)
            return i;
    bool ok = false;
    const int place = choice.toInt(&ok);
    return ok && place >= 1 && place <= names.size() ? place - 1 : -1;
}

QString quoted(const QStringList &names) {
    QString out;
    for (const QString &n : names)
        out += QStringLiteral("「%1」").arg(n);
    return out;
}

} // namespace

WorkbookSheets workbookSheets(const QByteArray &bytes, WorkbookKind kind, const WorkbookLimits &limits) {
    Workbook book(bytes, kind, limits);
    WorkbookSheets out;
    if (!book.failed())
        out.names = kind == WorkbookKind::Xlsx ? readXlsxBook(book).names : readOds(book);
    if (book.failed()) {
        out.names.clear();
        out.error = book.failure;
    }
    return out;
}

bool sniffWorkbook(const QByteArray &bytes, WorkbookKind &kind) {
    if (!bytes.startsWith("PK\x03\x04"))
        return false;
    Workbook book(bytes, WorkbookKind::Xlsx, WorkbookLimits());
    if (book.has(QStringLiteral("xl/workbook.xml")) || book.has(QStringLiteral("[Content_Types].xml"))) {
        kind = WorkbookKind::Xlsx;
        return true;
    }
    if (book.has(kOdsContent)) {
        kind = WorkbookKind::Ods;
        return true;
    }
    return false;
}

WorkbookRecordSource::WorkbookRecordSource(const QByteArray &bytes, WorkbookKind kind, const QString &sheet,
                                           const WorkbookLimits &limits) {
    Workbook book(bytes, kind, limits);
    QStringList names;
    XlsxBook xlsx;
    if (!book.failed()) {
        if (kind == WorkbookKind::Xlsx) {
            xlsx = readXlsxBook(book);
            names = xlsx.names;
        } else {
            names = readOds(book);
        }
    }
    const int chosen = chosenSheet(names, sheet);
    if (!book.failed() && names.isEmpty())
        book.fail(QStringLiteral("這個活頁簿裡沒有任何工作表"));
    if (!book.failed() && chosen < 0)
        book.fail(QStringLiteral("活頁簿裡沒有工作表「%1」；它的工作表是%2（--sheet 可以寫工作表的名稱，或第幾個，"
                                 "例如 --sheet 2）")
                      .arg(sheet, quoted(names)));
    if (!book.failed()) {
        m_read.sheet = names[chosen];
        if (kind == WorkbookKind::Xlsx) {
            readXlsxSheet(book, xlsx, chosen, m_cells);
        } else {
            RowStore rows(book, m_cells);
            readOds(book, chosen, &rows);
        }
    }
    if (book.failed()) {
        m_read.readable = false;
        m_read.unreadableReason = book.failure;
        m_cells.clear();
        return;
    }
    m_cells.squeeze();
    m_read.separator = Separator::Tab;
    bool first = true;
    forEachRecord(
        [&](const RawRecord &record) {
            if (first)
                readHeaderRecord(record.text(), m_read);
            first = false;
        },
        ImportLanes::Whole);
}

void WorkbookRecordSource::forEachRecord(const std::function<void(const RawRecord &)> &take, ImportLanes) const {
    RawRecord record;
    const char *p = m_cells.constData();
    const char *const end = p + m_cells.size();
    auto nextInt = [&p] {
        int value;
        std::memcpy(&value, p, sizeof value);
        p += sizeof value;
        return value;
    };
    const int width = int(m_read.columns.size());
    while (p < end) {
        const int line = nextInt();
        const int fieldCount = nextInt();
        const int kept = nextInt();
        record.clear();
        record.startAt(line);
        for (int i = 0; i < kept; ++i) {
            const int length = nextInt();
            const bool cut = *p++;
            record.addField(p, size_t(length) + cut, false);
            p += length;
        }
        for (int i = kept; i < std::max(fieldCount, width); ++i)
            record.addField("", 0, false);
        if (line != m_read.headerLine)
            take(record);
    }
}

} // namespace kavri
