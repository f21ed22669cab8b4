// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/history/DrawText.h"

#include "core/table/Big5.h"
#include "core/table/DrawTable.h"

#include <QByteArrayView>
#include <QRegularExpression>
#include <QVarLengthArray>

#include <csv.h>

#include <algorithm>
#include <cstring>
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

bool isBlankByte(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Big5 is read a piece at a time, cut after a line feed: no Big5 trail byte is one, so no
// character is split, and the text is never held twice over in UTF-16.
bool big5ToUtf8(const QByteArray &bytes, QByteArray &utf8) {
    constexpr qsizetype kPiece = 1 << 20;
    utf8.reserve(bytes.size() + bytes.size() / 2);
    qsizetype at = 0;
    while (at < bytes.size()) {
        qsizetype end = std::min(bytes.size(), at + kPiece);
        if (end < bytes.size()) {
            const void *lf = std::memchr(bytes.constData() + end, '\n', size_t(bytes.size() - end));
            end = lf ? static_cast<const char *>(lf) - bytes.constData() + 1 : bytes.size();
        }
        const QString text = big5::decode(bytes.constData() + at, int(end - at));
        if (text.contains(QChar(QChar::ReplacementCharacter)))
            return false;
        utf8 += text.toUtf8();
        at = end;
    }
    return true;
}

// The separator the first lines agree on: the one of comma, semicolon and tab that most of
// them hold (outside quotes), else runs of blanks. Lines of a single word are not asked. Pasted lines mixing blanks and tabs are
// blank-separated, as a tab then only stands where blanks could.
Separator findSeparator(QByteArrayView text) {
    constexpr int kSampleLines = 10;
    constexpr char kCandidates[] = {',', ';', '\t'};
    constexpr Separator kSeparators[] = {Separator::Comma, Separator::Semicolon, Separator::Tab};
    int lines[3] = {};
    qsizetype counts[3] = {};
    int sampled = 0;
    qsizetype at = 0;
    while (at < text.size() && sampled < kSampleLines) {
        const void *lf = std::memchr(text.data() + at, '\n', size_t(text.size() - at));
        const qsizetype end = lf ? static_cast<const char *>(lf) - text.data() : text.size();
        bool quoted = false;
        bool started = false;       // past the line's leading blanks
        bool blankAfterText = false; // a blank after text: blanks may separate it
        bool separated = false;
        qsizetype found[3] = {};
        for (qsizetype i = at; i < end; ++i) {
            const char c = text[i];
            if (isBlankByte(c)) {
                blankAfterText = started;
            } else {
                separated = separated || blankAfterText;
                started = true;
            }
            if (c == '"')
                quoted = !quoted;
            else if (!quoted)
                for (int k = 0; k < 3; ++k)
                    found[k] += c == kCandidates[k];
        }
        // A line of one word (a title) says nothing about the separator.
        if (found[0] || found[1] || found[2] || separated) {
            ++sampled;
            for (int k = 0; k < 3; ++k) {
                lines[k] += found[k] > 0;
                counts[k] += found[k];
            }
        }
        at = end + 1;
    }
    int best = 0;
    for (int k = 1; k < 3; ++k)
        if (lines[k] > lines[best] || (lines[k] == lines[best] && counts[k] > counts[best]))
            best = k;
    if (sampled == 0)
        return Separator::Comma;
    return lines[best] * 2 > sampled ? kSeparators[best] : Separator::Blanks;
}

int noSpace(unsigned char) {
    return 0;
}

// Reads records with libcsv and hands each one over as soon as it ends, so nothing of a
// line outlives it. The line count: every line end outside a quoted field is reported
// (CSV_REPALL_NL), a CR LF pair counting once; line ends inside a quoted field are counted
// from its text.
class CsvSplitter {
public:
    CsvSplitter(Separator separator, std::function<void(const RawRecord &)> take)
        : m_separator(separator), m_take(std::move(take)) {}

    // Reads text (a piece at a time); with firstOnly it stops after the first record.
    void read(QByteArrayView text, bool firstOnly, bool plainLines = true) {
        csv_parser parser;
        unsigned char options = CSV_REPALL_NL;
        // Runs of blanks: the empty fields between two blanks are no fields.
        if (m_separator == Separator::Blanks)
            options |= CSV_EMPTY_IS_NULL;
        if (csv_init(&parser, options) != 0)
            throw std::bad_alloc();
        std::unique_ptr<csv_parser, void (*)(csv_parser *)> guard(&parser, csv_free);
        switch (m_separator) {
        case Separator::Comma:
            break;
        case Separator::Semicolon:
            csv_set_delim(&parser, ';');
            break;
        case Separator::Tab:
            csv_set_delim(&parser, CSV_TAB);
            break;
        case Separator::Blanks:
            csv_set_delim(&parser, CSV_SPACE);
            break;
        }
        // Blanks are data (RFC 4180): a date keeps its leading blanks.
        csv_set_space_func(&parser, noSpace);
        m_firstOnly = firstOnly;
        // Plain lines are split here; libcsv reads on from the first line that is not.
        m_allPlain = false;
        if (plainLines) {
            const qsizetype plainEnd = readPlainLines(text);
            m_allPlain = plainEnd == text.size();
            text = text.sliced(plainEnd);
        }
        constexpr qsizetype kPiece = 1 << 16;
        QByteArray piece;
        for (qsizetype at = 0; at < text.size() && !m_done; at += kPiece) {
            QByteArrayView part = text.sliced(at, std::min(kPiece, text.size() - at));
            if (m_separator == Separator::Blanks) {
                // Tabs of a pasted selection separate columns as blanks do.
                piece = part.toByteArray();
                piece.replace('\t', ' ');
                part = piece;
            }
            if (csv_parse(&parser, part.data(), size_t(part.size()), onField, onRecord, this) !=
                size_t(part.size()))
                throw std::bad_alloc(); // without the strict option only memory can run out
        }
        if (!m_done)
            csv_fini(&parser, onField, onRecord, this);
    }

    // Whether the last read split every line as a plain one: the text then ended outside
    // any quoted field, at a line's end or the text's.
    bool allPlain() const { return m_allPlain; }

private:
    // The lines from the start of text that are plain: ended by LF or CR LF (or the end of
    // the text), without another CR, each field either without a quote or quoted whole
    // without a quote inside. libcsv reads such a line into exactly these fields, so each
    // is handed over as libcsv would hand it, through the same calls. Returns where the
    // first other line starts (text's size when there is none); blank-separated text is
    // left to libcsv whole.
    qsizetype readPlainLines(QByteArrayView text) {
        if (m_separator == Separator::Blanks)
            return 0;
        const char separator = m_separator == Separator::Comma ? ',' : m_separator == Separator::Semicolon ? ';' : '\t';
        QVarLengthArray<QByteArrayView, 16> fields;
        qsizetype at = 0;
        while (at < text.size() && !m_done) {
            const char *begin = text.data() + at;
            const char *textEnd = text.data() + text.size();
            const char *lf = static_cast<const char *>(std::memchr(begin, '\n', size_t(textEnd - begin)));
            const char *end = lf ? lf : textEnd;
            const bool crlf = lf && end > begin && end[-1] == '\r';
            if (crlf)
                --end;
            fields.clear();
            const char *p = begin;
            while (p < end) { // one field per turn; an empty line has none
                const char *fieldEnd;
                if (*p == '"') {
                    const char *close = static_cast<const char *>(std::memchr(p + 1, '"', size_t(end - p - 1)));
                    if (!close || (close + 1 < end && close[1] != separator) ||
                        std::memchr(p + 1, '\r', size_t(close - p - 1)))
                        return at;
                    fields.append(QByteArrayView(p + 1, close - p - 1));
                    fieldEnd = close + 1;
                } else {
                    fieldEnd = p;
                    while (fieldEnd < end && *fieldEnd != separator) {
                        if (*fieldEnd == '"' || *fieldEnd == '\r')
                            return at;
                        ++fieldEnd;
                    }
                    fields.append(QByteArrayView(p, fieldEnd - p));
                }
                if (fieldEnd < end && fieldEnd + 1 == end) // a separator last: an empty field after it
                    fields.append(QByteArrayView(end, 0));
                p = fieldEnd + 1;
            }
            for (const QByteArrayView &f : fields)
                plainField(f.data(), size_t(f.size()));
            if (lf) {
                if (crlf)
                    endRecord('\r');
                endRecord('\n');
                at = lf - text.data() + 1;
            } else {
                if (!fields.isEmpty())
                    endRecord(-1);
                at = text.size();
            }
        }
        return at;
    }

    static void onField(void *data, size_t length, void *reader) {
        static_cast<CsvSplitter *>(reader)->field(static_cast<const char *>(data), length);
    }
    static void onRecord(int terminator, void *reader) {
        static_cast<CsvSplitter *>(reader)->endRecord(terminator);
    }

    void field(const char *data, size_t length) {
        if (m_done)
            return;
        // Two blanks in a row leave no field between them; an empty field of the other
        // separators may come without a buffer too.
        if (!data && m_separator == Separator::Blanks) {
            startField();
            return;
        }
        startField();
        for (size_t i = 0; i < length; ++i) {
            const char c = data[i];
            if (c == '\r' || (c == '\n' && (i == 0 || data[i - 1] != '\r')))
                ++m_line;
        }
        keepField(data, length, true); // libcsv's buffer is used again for its next field
    }

    // A field of a plain line, which holds no line end: a view of the text.
    void plainField(const char *data, size_t length) {
        if (m_done)
            return;
        startField();
        keepField(data, length, false);
    }

    void startField() {
        m_record.startAt(m_line);
        m_afterCr = false;
    }

    void keepField(const char *data, size_t length, bool copy) {
        for (size_t i = 0; m_blank && i < length; ++i)
            m_blank = isBlankByte(data[i]);
        m_record.addField(data, length, copy);
    }

    void endRecord(int terminator) {
        if (m_done)
            return;
        if (terminator == '\r') {
            ++m_line;
            m_afterCr = true;
        } else if (terminator == '\n') {
            if (!m_afterCr)
                ++m_line;
            m_afterCr = false;
        }
        if (m_record.line() == 0)
            return;
        if (!m_blank) {
            m_take(m_record);
            m_done = m_firstOnly;
        }
        m_record.clear();
        m_blank = true;
    }

    Separator m_separator;
    std::function<void(const RawRecord &)> m_take;
    RawRecord m_record;
    int m_line = 1;
    bool m_afterCr = false;
    bool m_blank = true;
    bool m_firstOnly = false;
    bool m_done = false;
    bool m_allPlain = false;
};

// The names a header may give each field, English ones without regard to case.
struct ColumnName {
    const char *name;
    int field;
};
constexpr ColumnName kColumnNames[] = {
    {"YEARNO", 0}, {"開獎期數", 0}, {"期數", 0},   {"期別", 0},   {"DATENO", 1}, {"開獎日期", 1}, {"日期", 1},
    {"WEEK", 2},   {"星", 2},       {"星期", 2},   {"L1", 3},     {"１", 3},     {"1", 3},        {"L2", 4},
    {"２", 4},     {"2", 4},        {"L3", 5},     {"３", 5},     {"3", 5},      {"L4", 6},       {"４", 6},
    {"4", 6},      {"L5", 7},       {"５", 7},     {"5", 7},      {"L6", 8},     {"６", 8},       {"6", 8},
    {"L7", 9},     {"特", 9},       {"特別號", 9}, {"TOTAL", 10}, {"總和", 10},
};
constexpr int kTotalField = 10;

// A header cell as the column's name: LibreOffice Calc writes a dBASE table's header cells
// as the field's name, type and width ("YEARNO,C,6", "TOTAL,N,3,0").
QString columnName(const QString &cell) {
    static const QRegularExpression dbaseHeader(QStringLiteral("^(.+),[A-Za-z],\\d+(,\\d+)?$"));
    const QString name = cell.trimmed();
    const QRegularExpressionMatch match = dbaseHeader.match(name);
    return match.hasMatch() ? match.captured(1).trimmed() : name;
}

// The field a header names, -1 for none.
int namedField(const QString &name) {
    for (const ColumnName &c : kColumnNames)
        if (name.compare(QString::fromUtf8(c.name), Qt::CaseInsensitive) == 0)
            return c.field;
    return -1;
}

bool isAsciiDigits(const QString &text) {
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// A first record is meant as a header when it names a column in words (the bare digits
// 1..6 of the grid's captions are numbers of a draw as well), or when no field of it is a
// number at all, as no draw is.
bool looksLikeHeader(const TextRecord &record) {
    bool anyNumber = false;
    for (const QString &field : record.fields) {
        const QString name = columnName(field);
        if (isAsciiDigits(name))
            anyNumber = true;
        else if (namedField(name) >= 0)
            return true;
    }
    return !anyNumber;
}

QString quoteList(const QStringList &texts) {
    QString out;
    for (const QString &t : texts)
        out += QStringLiteral("「%1」").arg(t);
    return out;
}

const QString kHeaderHelp = QStringLiteral(
    "標題列的欄名可以用 YEARNO、DATENO、WEEK、L1～L7、TOTAL，或 開獎期數（期數、期別）、開獎日期（日期）、"
    "星（星期）、１～６、特（特別號）、總和，順序不拘，總和可以省略");

// Maps a header's columns to fields; on a problem says what is wrong and how to write it.
void mapHeader(const TextRecord &header, SourceRead &read) {
    QVector<int> columns;
    QStringList unknown;
    QStringList twice;
    QVector<bool> seen(drawTextColumns().size(), false);
    for (const QString &field : header.fields) {
        const QString name = columnName(field);
        const int f = name.isEmpty() ? -1 : namedField(name);
        if (!name.isEmpty() && f < 0)
            unknown << name;
        if (f >= 0 && seen[f])
            twice << name;
        if (f >= 0)
            seen[f] = true;
        columns << f;
    }
    QStringList missing;
    for (int f = 0; f < kTotalField; ++f)
        if (!seen[f])
            missing << drawTextColumns()[f];
    QStringList problems;
    if (header.fieldCount > header.fields.size())
        problems << QStringLiteral("欄位太多（%1 欄）").arg(header.fieldCount);
    if (!unknown.isEmpty())
        problems << QStringLiteral("%1不是認得的欄名").arg(quoteList(unknown));
    if (!twice.isEmpty())
        problems << QStringLiteral("%1重複了").arg(quoteList(twice));
    if (!missing.isEmpty())
        problems << QStringLiteral("缺少 %1 欄").arg(missing.join(QStringLiteral("、")));
    if (problems.isEmpty()) {
        read.columns = columns;
        return;
    }
    read.headerProblem = QStringLiteral("這一行像是標題列，但無法對應欄位：%1。%2；沒有標題列時，欄位依序是 "
                                        "YEARNO、DATENO、WEEK、L1～L7、TOTAL。")
                             .arg(problems.join(QStringLiteral("；")), kHeaderHelp);
}

DrawTextRead readUtf8(QByteArray text, qsizetype start) {
    DrawTextRead read;
    read.text = std::move(text);
    read.textStart = start;
    const QByteArrayView view = QByteArrayView(read.text).sliced(start);
    read.separator = findSeparator(view);
    TextRecord first;
    CsvSplitter(read.separator, [&first](const RawRecord &r) { first = r.text(); }).read(view, true, false);
    readHeaderRecord(first, read);
    return read;
}

// --- a text a spreadsheet opened as Latin-1 and saved again as UTF-8 ---

enum class DoubleEncoding { None, Undone, Broken };

// The byte a character of Latin-1 or of Windows-1252 (which spreadsheets offer as "Western
// Europe") stands for; -1 for any other character.
int latinByte(char32_t c) {
    if (c < 0x100)
        return int(c);
    static constexpr char16_t kWindows1252[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    for (int i = 0; i < 32; ++i)
        if (kWindows1252[i] == c)
            return 0x80 + i;
    return -1;
}

// The character of valid UTF-8 at p, p moved past it.
char32_t nextCharacter(const uchar *&p) {
    const uchar lead = *p++;
    const int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    char32_t c = lead & (0x3F >> more);
    for (int i = 0; i < more; ++i)
        c = (c << 6) | (*p++ & 0x3F);
    return c;
}

// Each run of non-ASCII characters of the valid UTF-8 text, taken back to the bytes the
// characters stand for in Latin-1, must be UTF-8 itself: then undone holds the text as it
// was meant. A plain UTF-8 text fails at its first Chinese character (none stands for a
// byte), so it costs nothing. Broken: the text starts with the garbled byte-order mark, or
// a run gave Chinese back, and yet another run does not undo.
DoubleEncoding undoDoubleEncoding(QByteArrayView text, QByteArray &undone) {
    const bool garbledMark = text.startsWith("\xC3\xAF\xC2\xBB\xC2\xBF");
    const uchar *const begin = reinterpret_cast<const uchar *>(text.data());
    const uchar *const end = begin + text.size();
    bool chinese = false;
    bool any = false;
    const uchar *copied = begin;
    QByteArray run;
    for (const uchar *p = begin; p < end;) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const uchar *const start = p;
        run.clear();
        bool ok = true;
        while (ok && p < end && *p >= 0x80) {
            const int byte = latinByte(nextCharacter(p));
            ok = byte >= 0x80;
            run.append(char(byte));
        }
        ok = ok && QByteArrayView(run).isValidUtf8();
        if (!ok)
            return garbledMark || chinese ? DoubleEncoding::Broken : DoubleEncoding::None;
        for (const char b : run)
            chinese = chinese || uchar(b) >= 0xE0;
        if (!any) {
            undone.clear();
            undone.reserve(text.size());
            any = true;
        }
        undone.append(reinterpret_cast<const char *>(copied), start - copied);
        undone.append(run);
        copied = p;
    }
    if (!any)
        return DoubleEncoding::None;
    undone.append(reinterpret_cast<const char *>(copied), end - copied);
    return DoubleEncoding::Undone;
}

// --- Big5 read as a Western character set and saved again as UTF-8 ---
//
// A spreadsheet that opens LT.DBF (Big5) as IBM850 or Windows-1252 shows each byte of a
// Chinese character as a character of its own (二, A4 47, becomes "ñG": the trail byte may be
// ASCII); saved as UTF-8, the Chinese is those characters.

// IBM850's characters for the bytes 0x80..0xFF.
constexpr char16_t kIbm850[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C,
    0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580, 0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6,
    0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0};

int ibm850Byte(char32_t c) {
    for (int i = 0; i < 128; ++i)
        if (kIbm850[i] == c)
            return 0x80 + i;
    return -1;
}

// The byte Windows-1252 writes for c (above 0x7F); -1 for none.
int windows1252Byte(char32_t c) {
    const int byte = latinByte(c);
    return byte >= 0x80 ? byte : -1;
}

bool isChinese(char32_t c) {
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF);
}

enum class Big5ReadAsLatin { None, Undone, Broken };

// Every non-ASCII character of the valid UTF-8 text taken back to its byte in IBM850 (or else
// Windows-1252), ASCII as it is: when the bytes are Big5 throughout and give Chinese, undone
// holds them as UTF-8 and readAs the set they had been read as. Broken: the text has no
// Chinese but characters such a reading makes, and neither set gives it back.
Big5ReadAsLatin undoBig5ReadAsLatin(QByteArrayView text, QByteArray &undone, QString &readAs) {
    const uchar *const begin = reinterpret_cast<const uchar *>(text.data());
    const uchar *const end = begin + text.size();
    bool latin = false;
    for (const uchar *p = begin; p < end;) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const char32_t c = nextCharacter(p);
        if (isChinese(c))
            return Big5ReadAsLatin::None; // Chinese as it should be
        latin = latin || ibm850Byte(c) >= 0 || windows1252Byte(c) >= 0;
    }
    if (!latin)
        return Big5ReadAsLatin::None;
    const struct {
        int (*byteOf)(char32_t);
        const char *name;
    } sets[] = {{ibm850Byte, "IBM850"}, {windows1252Byte, "Windows-1252"}};
    // Both sets may give Big5 back, only one the words of a draw: the one whose Chinese holds
    // more of them is taken (IBM850, as LibreOffice reads a dBASE table, when they tie).
    static const QString kWords = QStringLiteral("一二三四五六日星期開獎數特別號總和");
    int bestScore = -1;
    for (const auto &set : sets) {
        QByteArray bytes;
        bytes.reserve(text.size());
        bool ok = true;
        for (const uchar *p = begin; p < end && ok;) {
            if (*p < 0x80) {
                bytes.append(char(*p++));
                continue;
            }
            const int byte = set.byteOf(nextCharacter(p));
            ok = byte >= 0;
            bytes.append(char(byte));
        }
        QByteArray utf8;
        if (!ok || !big5ToUtf8(bytes, utf8))
            continue;
        bool chinese = false;
        int score = 0;
        for (const uchar *p = reinterpret_cast<const uchar *>(utf8.constData()), *e = p + utf8.size(); p < e;) {
            if (*p < 0x80) {
                ++p;
                continue;
            }
            const char32_t c = nextCharacter(p);
            chinese = chinese || isChinese(c);
            score += c < 0x10000 && kWords.contains(QChar(char16_t(c)));
        }
        if (!chinese || score <= bestScore)
            continue;
        bestScore = score;
        undone = std::move(utf8);
        readAs = QLatin1String(set.name);
    }
    if (bestScore >= 0)
        return Big5ReadAsLatin::Undone;
    return Big5ReadAsLatin::Broken;
}

// A text of valid UTF-8, the garbling of a spreadsheet undone first.
DrawTextRead readValidUtf8(QByteArray bytes) {
    QByteArray undone;
    switch (undoDoubleEncoding(bytes, undone)) {
    case DoubleEncoding::Broken: {
        DrawTextRead refused;
        refused.readable = false;
        refused.unreadableReason = wrongCharsetText();
        return refused;
    }
    case DoubleEncoding::Undone: {
        const qsizetype start = undone.startsWith(kByteOrderMark) ? kByteOrderMark.size() : 0;
        DrawTextRead read = readUtf8(std::move(undone), start);
        read.doubleEncodingUndone = true;
        return read;
    }
    case DoubleEncoding::None:
        break;
    }
    const qsizetype start = bytes.startsWith(kByteOrderMark) ? kByteOrderMark.size() : 0;
    QString readAs;
    switch (undoBig5ReadAsLatin(QByteArrayView(bytes).sliced(start), undone, readAs)) {
    case Big5ReadAsLatin::Broken: {
        DrawTextRead refused;
        refused.readable = false;
        refused.unreadableReason = big5ReadAsLatinText();
        return refused;
    }
    case Big5ReadAsLatin::Undone: {
        DrawTextRead read = readUtf8(std::move(undone), 0);
        read.big5ReadAs = readAs;
        return read;
    }
    case Big5ReadAsLatin::None:
        break;
    }
    return readUtf8(std::move(bytes), start);
}

} // namespace

void readHeaderRecord(const TextRecord &first, SourceRead &read) {
    if (first.line > 0 && looksLikeHeader(first)) {
        read.headerLine = first.line;
        mapHeader(first, read);
    }
}

QString big5ReadAsLatinText() {
    return QStringLiteral(
        "這個檔案的中文字被試算表用錯誤的字集讀取過（例如把 Big5 的 LT.DBF 當成 IBM850 或「西歐語系」開啟），"
        "無法還原：請重新開啟原來的檔案，字集選「繁體中文（Big5）」後再存成 CSV（UTF-8），"
        "或直接匯入原來的 dBASE 資料表（Kavri --import 檔案.dbf）");
}

QString wrongCharsetText() {
    return QStringLiteral("這個檔案的中文字被試算表用錯誤的字集開啟過：開啟 CSV 時請選 UTF-8");
}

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
    const QByteArrayView view(bytes);
    if (view.isValidUtf8())
        return readValidUtf8(bytes);
    QByteArray utf8;
    if (big5ToUtf8(bytes, utf8))
        return readUtf8(std::move(utf8), 0);
    DrawTextRead unreadable;
    unreadable.readable = false;
    return unreadable;
}

DrawTextRead readDrawText(const QString &text) {
    return readValidUtf8(text.toUtf8());
}

void forEachRawRecord(const DrawTextRead &read, const std::function<void(const RawRecord &)> &take,
                      RecordSplitting splitting) {
    if (!read.readable)
        return;
    const int header = read.headerLine;
    CsvSplitter(read.separator,
                [&take, header](const RawRecord &r) {
                    if (r.line() != header)
                        take(r);
                })
        .read(QByteArrayView(read.text).sliced(read.textStart), false,
              splitting == RecordSplitting::PlainLinesFirst);
}

void forEachRecord(const DrawTextRead &read, const std::function<void(const TextRecord &)> &take) {
    forEachRawRecord(read, [&take](const RawRecord &r) { take(r.text()); });
}

void CsvRecordSource::forEachRecord(const std::function<void(const RawRecord &)> &take,
                                    ImportLanes lanes) const {
    forEachRawRecord(m_read, take,
                     lanes == ImportLanes::Quick ? RecordSplitting::PlainLinesFirst
                                                 : RecordSplitting::LibcsvOnly);
}

namespace {

// The LF bytes of text, eight at a time.
int lineFeeds(QByteArrayView text) {
    constexpr quint64 kOnes = 0x0101010101010101ull;
    constexpr quint64 kLow7 = 0x7f7f7f7f7f7f7f7full;
    const char *p = text.data();
    const char *const end = p + text.size();
    qsizetype count = 0;
    for (; end - p >= 8; p += 8) {
        quint64 word;
        std::memcpy(&word, p, 8);
        const quint64 x = word ^ (kOnes * '\n'); // a zero byte where an LF was
        // The high bit of each byte set unless the byte is zero, without carries between them.
        const quint64 nonZero = ((x & kLow7) + kLow7) | x;
        // One in the low bit of each such byte, summed by the multiplication into the top byte.
        count += qsizetype((((~nonZero & ~kLow7) >> 7) * kOnes) >> 56);
    }
    for (; p < end; ++p)
        count += *p == '\n';
    return int(count);
}

// A stretch of a CSV text that starts at a line's start, split as the whole text's plain
// lines are; the header row is among the first stretch's lines only.
class CsvPart final : public RecordPart {
public:
    CsvPart(Separator separator, QByteArrayView text, int headerLine)
        : m_separator(separator), m_text(text), m_headerLine(headerLine),
          m_lineEnds(lineFeeds(text)) {}
    qsizetype textSize() const override { return m_text.size(); }
    bool forEachRecord(const std::function<void(const RawRecord &)> &take) const override {
        const int header = m_headerLine;
        CsvSplitter splitter(m_separator, [&take, header](const RawRecord &r) {
            if (r.line() != header)
                take(r);
        });
        splitter.read(m_text, false, true);
        return splitter.allPlain();
    }
    int lineEndCount() const override { return m_lineEnds; }

private:
    Separator m_separator;
    QByteArrayView m_text;
    int m_headerLine; // 0 for none
    int m_lineEnds;
};

constexpr qsizetype kShortestCsvPart = qsizetype(1) << 19;

} // namespace

std::vector<std::unique_ptr<RecordPart>> CsvRecordSource::quickParts(int wanted) const {
    std::vector<std::unique_ptr<RecordPart>> parts;
    if (!m_read.readable || m_read.separator == Separator::Blanks || wanted < 2)
        return parts;
    const QByteArrayView text = QByteArrayView(m_read.text).sliced(m_read.textStart);
    const qsizetype size = text.size();
    const int count = int(std::min<qsizetype>(wanted, size / kShortestCsvPart));
    if (count < 2)
        return parts;
    qsizetype start = 0;
    for (int i = 1; i <= count && start < size; ++i) {
        qsizetype end = size;
        if (i < count) {
            const qsizetype at = std::max(start, size * i / count);
            const char *lf = static_cast<const char *>(std::memchr(text.data() + at, '\n', size_t(size - at)));
            end = lf ? lf - text.data() + 1 : size;
        }
        parts.push_back(std::make_unique<CsvPart>(m_read.separator, text.sliced(start, end - start),
                                                  parts.empty() ? m_read.headerLine : 0));
        start = end;
    }
    return parts;
}

} // namespace kavri
