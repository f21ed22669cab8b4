// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/history/DrawImport.h"

#include "core/draws/NumberText.h"
#include "core/history/SampleHistory.h"
#include "core/table/Big5.h"
#include "core/table/DrawTable.h"
#include "core/table/FaultPoints.h"
#include "core/table/FileErrors.h"
#include "core/table/LargePages.h"
#include "core/table/TableFile.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <exception>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

namespace kavri {

namespace {

using drawfield::DateNo;
using drawfield::L1;
using drawfield::L7;
using drawfield::Total;
using drawfield::Week;
using drawfield::YearNo;
constexpr int FieldCount = drawfield::Count;
using Fields = std::array<QString, FieldCount>;

constexpr const auto &kWidths = kDrawFieldWidths;
static_assert(NewDraws::kDrawBytes == DrawTable::kRecordLength - 1,
              "a new draw is a record without its flag");
constexpr int kYearNoDigits = kWidths[YearNo]; // a draw number fills its field
// A new draw's date starts with two blanks, as "新增" writes it.
constexpr int kDateIndent = 2;

const QString kTuesday = QStringLiteral("二");
const QString kFriday = QStringLiteral("五");
const QString kWeekdayNames = QStringLiteral("一二三四五六日");

// The reasons of one line, put in words only when the line will be listed: a text of bad
// lines costs no more than counting them past the first few.
class Reasons {
public:
    explicit Reasons(bool inWords) : m_inWords(inWords) {}
    template <typename Make> void add(Make make) {
        m_any = true;
        if (m_inWords)
            m_list << make();
    }
    bool any() const { return m_any; }
    QStringList take() { return std::move(m_list); }

private:
    bool m_inWords;
    bool m_any = false;
    QStringList m_list;
};

// A field's text as a message quotes it: a long one cut short.
QString shown(const QString &text) {
    constexpr int kShown = 24;
    return text.size() <= kShown ? text : text.left(kShown) + QChar(0x2026);
}

QString numberName(int index) // index 0..6 among L1..L7
{
    return index == 6 ? QStringLiteral("特別號") : QStringLiteral("第 %1 個號碼").arg(index + 1);
}

inline char16_t unitOf(QChar c) {
    return c.unicode();
}
inline char16_t unitOf(char c) {
    return char16_t(uchar(c));
}

bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// ASCII digits only, at least one; of a text or of its UTF-8 bytes alike.
template <typename Text> bool allDigits(const Text &text) {
    if (text.isEmpty())
        return false;
    for (const auto unit : text)
        if (!isDigit(unitOf(unit)))
            return false;
    return true;
}

bool hasFullWidthDigit(const QString &text) {
    for (const QChar c : text)
        if (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19)
            return true;
    return false;
}

// Digits and one decimal point: a number with a fraction, as spreadsheets write 7.0.
bool isDecimalFraction(const QString &text) {
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    return dot > 0 && dot < text.size() - 1 && allDigits(QStringView(text).left(dot)) &&
           allDigits(QStringView(text).mid(dot + 1));
}

// The value of a text of ASCII digits without its leading zeros; -1 when it has more
// than digits significant digits.
template <typename Text> int digitsValue(const Text &digits, int maxDigits) {
    qsizetype at = 0;
    while (at < digits.size() - 1 && unitOf(digits[at]) == u'0')
        ++at;
    if (digits.size() - at > maxDigits)
        return -1;
    int value = 0;
    for (; at < digits.size(); ++at)
        value = value * 10 + (unitOf(digits[at]) - u'0');
    return value;
}

// The number a text stands for: a whole number 1..42 in ASCII digits, leading zeros and
// blanks around it allowed; 0 otherwise.
int drawnNumber(const QString &trimmed) {
    if (!allDigits(trimmed))
        return 0;
    const int value = digitsValue(trimmed, 2);
    return value >= 1 && value <= 42 ? value : 0;
}

// Field texts of L1..L7 to a key; 0 when one of them is not a number 1..42 (an existing
// draw typed wrongly, which then matches no imported draw).
NumbersKey keyOf(const QStringList &numbers) {
    NumbersKey key = 0;
    for (int i = 0; i < 7; ++i) {
        const int value = drawnNumber(numbers.value(i).trimmed());
        if (value == 0)
            return 0;
        key |= i < 6 ? NumbersKey(1) << value : NumbersKey(value) << 48;
    }
    return key;
}

// A date in one of the forms users write: year, month and day joined by ".", "-" or "/"
// (the same both times). A year of one to three digits counts in the Republic of China
// era ("114.12.2"), one of four digits is the Gregorian year ("2025-12-02", "2025/12/2").
// Read alike from a text and from its UTF-8 bytes.
template <typename Text> std::optional<QDate> dateIn(const Text &text) {
    int parts[3] = {};
    int lengths[3] = {};
    int part = 0;
    char16_t joiner = 0;
    for (const auto unit : text) {
        const char16_t c = unitOf(unit);
        if (c >= u'0' && c <= u'9') {
            if (++lengths[part] > 4)
                return std::nullopt;
            parts[part] = parts[part] * 10 + (c - u'0');
        } else if (c == u'.' || c == u'-' || c == u'/') {
            if (lengths[part] == 0 || part == 2 || (part == 1 && c != joiner))
                return std::nullopt;
            joiner = c;
            ++part;
        } else {
            return std::nullopt;
        }
    }
    if (part != 2 || lengths[2] == 0 || lengths[1] > 2 || lengths[2] > 2 || parts[0] == 0)
        return std::nullopt;
    int year = parts[0];
    if (lengths[0] < 4)
        year += 1911;
    else if (year < 1000)
        return std::nullopt;
    const QDate date(year, parts[1], parts[2]);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

std::optional<QDate> readableDate(QStringView text) {
    return dateIn(text);
}

QString weekdayOf(const QDate &date) {
    return kWeekdayNames.mid(date.dayOfWeek() - 1, 1);
}

// The bytes text takes in Big5, or why it cannot be stored: a control character, or a
// character Big5 does not have.
std::optional<QString> big5Problem(const QString &what, const QString &text, qsizetype &size) {
    bool ascii = true;
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("%1含有控制字元，無法存入資料庫").arg(what);
        ascii = ascii && c.unicode() < 0x80;
    }
    size = text.size();
    if (ascii)
        return std::nullopt;
    if (big5::available()) {
        // Character by character, each looked up once (Big5 keeps no state between them):
        // every one that has a form takes two bytes, a pair of surrogates two together.
        if (!big5::firstUnencodable(text).isEmpty())
            return QStringLiteral("%1「%2」含有 Big5 沒有的字，無法存入資料庫").arg(what, shown(text));
        size = 0;
        for (const QChar c : text)
            size += c.unicode() < 0x80 ? 1 : c.isLowSurrogate() ? 0 : 2;
        return std::nullopt;
    }
    const QByteArray bytes = big5::encode(text);
    if (big5::decode(bytes) != text)
        return QStringLiteral("%1「%2」含有 Big5 沒有的字，無法存入資料庫").arg(what, shown(text));
    size = bytes.size();
    return std::nullopt;
}

// Blanks around a field are dropped; most fields have none, and those stay as they are.
void trimIn(QString &text) {
    // Read through a const view: a text shared with other fields must not be copied here.
    const QString &view = text;
    if (!view.isEmpty() && (view.front().isSpace() || view.back().isSpace()))
        text = text.trimmed();
}

const QString kFixedOrder = QStringLiteral("開獎期數、開獎日期、星期、七個號碼、總和");

// The separators a line could have been written with instead of the one found.
QString otherSeparatorIn(const TextRecord &record, Separator used) {
    const struct {
        QChar c;
        Separator separator;
    } others[] = {{QLatin1Char(','), Separator::Comma},
                  {QLatin1Char(';'), Separator::Semicolon},
                  {QLatin1Char('\t'), Separator::Tab}};
    for (const auto &other : others) {
        if (other.separator == used)
            continue;
        for (const QString &field : record.fields)
            if (field.contains(other.c))
                return separatorName(other.separator);
    }
    if (used != Separator::Blanks && record.fieldCount == 1 &&
        record.fields.value(0).trimmed().contains(QLatin1Char(' ')))
        return separatorName(Separator::Blanks);
    return {};
}

// The record's texts in the table's field order, by the header's columns or the fixed
// order. False, with the reason and what to change, when its columns do not fit.
bool gather(const TextRecord &record, const SourceRead &text, Fields &f, Reasons &reasons) {
    const QVector<int> &columns = text.columns;
    const int count = record.fieldCount;
    bool fits;
    if (!columns.isEmpty()) {
        // Blank-separated lines lose a blank last column.
        fits = count == columns.size() || (text.separator == Separator::Blanks &&
                                           count == columns.size() - 1 && columns.back() == Total);
    } else {
        fits = count == FieldCount || count == FieldCount - 1; // TOTAL may be left off
    }
    if (!fits) {
        reasons.add([&] {
            QString reason = columns.isEmpty()
                                 ? QStringLiteral("應有 %1 欄（%2），這一行有 %3 欄")
                                       .arg(int(FieldCount))
                                       .arg(kFixedOrder)
                                       .arg(count)
                                 : QStringLiteral("應有 %1 欄（和第 %2 行的標題列一樣），這一行有 %3 欄")
                                       .arg(columns.size())
                                       .arg(text.headerLine)
                                       .arg(count);
            const QString other = otherSeparatorIn(record, text.separator);
            if (!other.isEmpty())
                reason += QStringLiteral(
                              "：從前幾行看來欄位是以%1分隔，這一行卻用了%2；請整份資料都用同一種分隔符號")
                              .arg(separatorName(text.separator), other);
            else if (text.separator == Separator::Blanks && count > FieldCount)
                reason +=
                    QStringLiteral("：以空白分隔欄位時，欄位中間不能有空白（日期要寫成 114.12.2 這樣）");
            return reason;
        });
        return false;
    }
    for (int column = 0; column < std::min(count, int(record.fields.size())); ++column) {
        const int field = columns.isEmpty() ? column : columns[column];
        if (field >= 0)
            f[size_t(field)] = record.fields[column];
    }
    if (!columns.isEmpty())
        return true;

    // Without a header, columns in another order (the grid's: number, weekday, the
    // numbers, the date) show as a weekday or a number where the date belongs and a date
    // further on.
    const QString dateSlot = f[DateNo].trimmed();
    const QString weekSlot = f[Week].trimmed();
    if (readableDate(dateSlot) || kWeekdayNames.contains(weekSlot) || weekSlot.isEmpty())
        return true;
    int dateColumn = -1;
    for (int column = 0; column < record.fields.size(); ++column)
        if (column != DateNo && readableDate(record.fields[column].trimmed()))
            dateColumn = column;
    if (dateColumn < 0 && !(dateSlot.size() == 1 && kWeekdayNames.contains(dateSlot)))
        return true;
    reasons.add([&] {
        return QStringLiteral("欄位的順序不對：沒有標題列時，欄位要依序是 %1；"
                              "這一行的第 2 欄「%2」不是日期%3。欄位順序不同時（例如表格的 "
                              "開獎期數、星、１～６、特、開獎日期），"
                              "請在第一行加上標題列，寫出每一欄的名稱")
            .arg(kFixedOrder, shown(dateSlot),
                 dateColumn >= 0 ? QStringLiteral("，日期在第 %1 欄").arg(dateColumn + 1) : QString());
    });
    return false;
}

struct CheckedDraw {
    qint64 number = 0;
    bool numberOk = false;
    NumbersKey key = 0; // 0 unless all seven numbers are good
    bool conflict = false; // the table has the draw with other numbers
    bool weekdayDisagrees = false; // a weekday of 一..日 that is not the date's, kept as written
};

void checkDrawNumber(QString &yearNo, Reasons &reasons, CheckedDraw &draw) {
    trimIn(yearNo);
    if (yearNo.isEmpty())
        reasons.add([] { return QStringLiteral("開獎期數是空白的"); });
    else if (!allDigits(yearNo))
        reasons.add([&] { return QStringLiteral("開獎期數「%1」只能有數字").arg(shown(yearNo)); });
    else if (yearNo.size() > kYearNoDigits)
        reasons.add([&] {
            return QStringLiteral("開獎期數「%1」超過 %2 位數").arg(shown(yearNo)).arg(kYearNoDigits);
        });
    else {
        draw.number = yearNo.toLongLong();
        draw.numberOk = true;
    }
}

// The date keeps blanks it came with (a quoted field) as far as they fit; one that came
// without them (blank- or tab-separated text, a spreadsheet that dropped them) gets the two
// a new draw's date has, so the same draw is stored alike from a file or pasted lines.
std::optional<QDate> checkDate(QString &date, Reasons &reasons) {
    while (!date.isEmpty() && date.back().isSpace())
        date.chop(1);
    qsizetype indent = 0;
    while (indent < date.size() && date.at(indent) == QLatin1Char(' '))
        ++indent;
    const QString written = date.mid(indent);
    if (written.isEmpty()) {
        reasons.add([] { return QStringLiteral("開獎日期是空白的"); });
        return std::nullopt;
    }
    qsizetype size = 0;
    if (auto problem = big5Problem(QStringLiteral("開獎日期"), written, size)) {
        reasons.add([&] { return *problem; });
        return std::nullopt;
    }
    constexpr int width = kWidths[DateNo];
    if (size > width) {
        reasons.add([&] {
            return QStringLiteral("開獎日期「%1」太長，最多 10 個位元組（一個中文字占 2 個）")
                .arg(shown(written));
        });
        return std::nullopt;
    }
    const qsizetype room = width - size;
    indent = std::min<qsizetype>(indent == 0 ? kDateIndent : indent, room);
    date = QString(indent, QLatin1Char(' ')) + written;
    return readableDate(written);
}

// A weekday written is stored as written when it is one of 一..日, even when it is not the
// date's: the program's own "新增" stores the alternating weekday whatever the day, and its
// export must come back. Such a draw is counted (disagrees).
void checkWeekday(QString &week, const QString &date, const std::optional<QDate> &day, Reasons &reasons,
                  bool &disagrees) {
    trimIn(week);
    const QString written = date.trimmed();
    if (week.isEmpty()) {
        if (!day) {
            if (!written.isEmpty())
                reasons.add([&] {
                    return QStringLiteral(
                               "星期是空白的，從開獎日期「%1」也看不出是星期幾：請填上「二」或「五」")
                        .arg(shown(written));
                });
            else
                reasons.add([] { return QStringLiteral("星期是空白的：請填上「二」或「五」"); });
            return;
        }
        const QString fromDate = weekdayOf(*day);
        if (fromDate != kTuesday && fromDate != kFriday) {
            reasons.add([&] {
                return QStringLiteral("星期是空白的，而開獎日期「%1」是星期%2，不是開獎日（星期二或星期五）")
                    .arg(written, fromDate);
            });
            return;
        }
        week = fromDate;
        return;
    }
    if (week.size() != 1 || !kWeekdayNames.contains(week)) {
        reasons.add([&] {
            return QStringLiteral("星期「%1」不對：星期要寫一個字，一、二、三、四、五、六或日（開獎日是二和五）")
                .arg(shown(week));
        });
        return;
    }
    disagrees = day && weekdayOf(*day) != week;
}

void checkNumbers(Fields &f, Reasons &reasons, CheckedDraw &draw, int &sum) {
    int values[7] = {};
    bool allGood = true;
    for (int i = 0; i < 7; ++i) {
        QString &n = f[size_t(L1 + i)];
        trimIn(n);
        const int value = drawnNumber(n);
        if (value) {
            values[i] = value;
            n = numberText(value);
            continue;
        }
        allGood = false;
        if (n.isEmpty())
            reasons.add([&] { return QStringLiteral("%1是空白的").arg(numberName(i)); });
        else if (hasFullWidthDigit(n))
            reasons.add(
                [&] { return QStringLiteral("%1「%2」要用半形數字（0～9）").arg(numberName(i), shown(n)); });
        else if (isDecimalFraction(n))
            reasons.add([&] { return QStringLiteral("%1「%2」不是整數").arg(numberName(i), shown(n)); });
        else if (!allDigits(n))
            reasons.add([&] { return QStringLiteral("%1「%2」不是數字").arg(numberName(i), shown(n)); });
        else
            reasons.add(
                [&] { return QStringLiteral("%1「%2」不在 01 到 42 之間").arg(numberName(i), shown(n)); });
    }
    // Each number that comes twice among the six is told once.
    NumbersKey six = 0;
    NumbersKey twice = 0;
    for (int i = 0; i < 6; ++i) {
        if (!values[i])
            continue;
        const NumbersKey bit = NumbersKey(1) << values[i];
        if ((six & bit) && !(twice & bit)) {
            twice |= bit;
            allGood = false;
            reasons.add(
                [&] { return QStringLiteral("號碼「%1」在前六個號碼中出現兩次").arg(f[size_t(L1 + i)]); });
        }
        six |= bit;
    }
    if (values[6] && (six & (NumbersKey(1) << values[6]))) {
        allGood = false;
        reasons.add([&] { return QStringLiteral("特別號「%1」與前六個號碼之一相同").arg(f[L7]); });
    }
    if (!allGood)
        return;
    sum = 0;
    for (const int v : values)
        sum += v;
    draw.key = six | NumbersKey(values[6]) << 48;
}

void checkTotal(QString &total, bool numbersGood, int sum, Reasons &reasons) {
    trimIn(total);
    if (!total.isEmpty() && !allDigits(total)) {
        reasons.add([&] { return QStringLiteral("總和「%1」不是數字").arg(shown(total)); });
        return;
    }
    if (!numbersGood)
        return;
    if (!total.isEmpty() && digitsValue(total, 3) != sum) {
        reasons.add(
            [&] { return QStringLiteral("總和「%1」與七個號碼相加的 %2 不符").arg(shown(total)).arg(sum); });
        return;
    }
    total = QString::number(sum);
}

// The line's draw as it will be stored (f), every reason it cannot be, or the finding
// that the table has it already.
enum class Verdict { New, Known, Refused };

Verdict check(Fields &f, const KnownDraws &known, Reasons &reasons, CheckedDraw &draw) {
    checkDrawNumber(f[YearNo], reasons, draw);
    const std::optional<QDate> day = checkDate(f[DateNo], reasons);
    checkWeekday(f[Week], f[DateNo], day, reasons, draw.weekdayDisagrees);
    int sum = 0;
    checkNumbers(f, reasons, draw, sum);
    checkTotal(f[Total], draw.key != 0, sum, reasons);
    if (draw.numberOk && draw.key) {
        if (const NumbersKey *inTable = known.find(draw.number)) {
            // A draw the table has is skipped whatever else its line says: nothing of it
            // is written.
            if (*inTable == draw.key)
                return Verdict::Known;
            draw.conflict = true;
            reasons.add(
                [&] { return QStringLiteral("開獎期數 %1 已在資料庫中，但號碼不同").arg(f[YearNo]); });
        }
    }
    return reasons.any() ? Verdict::Refused : Verdict::New;
}

// --- the quick lane ---
//
// Most lines of a file are draws written as the program writes them: digits, a date of
// digits and dots, "二" or "五". Such a line is settled from its bytes, without a text for
// each field; every line the quick lane is not sure of, however little, goes the whole way
// above, which alone words reasons. So the quick lane answers only where check() gives the
// same verdict and the same stored bytes.

QByteArrayView withoutBlanks(QByteArrayView bytes) {
    while (!bytes.isEmpty() && bytes.front() == ' ')
        bytes = bytes.sliced(1);
    while (!bytes.isEmpty() && bytes.back() == ' ')
        bytes.chop(1);
    return bytes;
}

// The stored forms of the two weekdays.
struct StoredWeekdays {
    QByteArray tuesday = DrawTable::encodeField(kTuesday, kWidths[Week]);
    QByteArray friday = DrawTable::encodeField(kFriday, kWidths[Week]);
};

const StoredWeekdays &storedWeekdays() {
    static const StoredWeekdays weekdays;
    return weekdays;
}

// The line's verdict from its bytes, with the draw as stored in out (NewDraws::kDrawBytes,
// blank-filled by the caller); nothing when only check() can tell.
std::optional<Verdict> quickCheck(const RawRecord &record, const SourceRead &text, const KnownDraws &known,
                                  char *out, CheckedDraw &draw) {
    // The columns: as gather() takes them, each field at most once.
    int columnOf[FieldCount];
    std::fill(std::begin(columnOf), std::end(columnOf), -1);
    const int count = record.fieldCount();
    if (count > record.keptFields())
        return std::nullopt;
    if (text.columns.isEmpty()) {
        if (count != FieldCount && count != FieldCount - 1)
            return std::nullopt;
        for (int c = 0; c < count; ++c)
            columnOf[c] = c;
    } else {
        if (count != text.columns.size())
            return std::nullopt;
        for (int c = 0; c < count; ++c)
            if (const int f = text.columns[c]; f >= 0)
                columnOf[f] = c;
    }
    auto bytesOf = [&](int field) {
        const int c = columnOf[field];
        return c < 0 ? QByteArrayView() : record.field(c);
    };
    // A field longer than a message shows is cut short in its text: only the whole way
    // sees it as the plan must.
    for (int f = 0; f < FieldCount; ++f)
        if (columnOf[f] >= 0 && record.field(columnOf[f]).size() > TextRecord::kKeptFieldLength)
            return std::nullopt;

    // YEARNO: digits, stored as written.
    const QByteArrayView yearNo = bytesOf(YearNo);
    if (yearNo.size() > kWidths[YearNo] || !allDigits(yearNo))
        return std::nullopt;
    std::memcpy(out, yearNo.data(), size_t(yearNo.size()));
    draw.number = digitsValue(yearNo, kWidths[YearNo]);
    draw.numberOk = true;
    out += kWidths[YearNo];

    // DATENO: leading blanks, then digits and joiners that read as a date.
    const QByteArrayView date = bytesOf(DateNo);
    qsizetype indent = 0;
    while (indent < date.size() && date[indent] == ' ')
        ++indent;
    const QByteArrayView written = date.sliced(indent);
    if (written.isEmpty() || written.size() > kWidths[DateNo] || written.back() == ' ')
        return std::nullopt;
    const std::optional<QDate> day = dateIn(written);
    if (!day)
        return std::nullopt;
    indent = std::min<qsizetype>(indent == 0 ? kDateIndent : indent, kWidths[DateNo] - written.size());
    std::memcpy(out + indent, written.data(), size_t(written.size()));
    out += kWidths[DateNo];

    // WEEK: the date's weekday, a drawing day, written so or left blank.
    const int dayOfWeek = day->dayOfWeek();
    if (dayOfWeek != 2 && dayOfWeek != 5)
        return std::nullopt;
    const QByteArrayView week = bytesOf(Week);
    if (!week.isEmpty() && week != QByteArrayView(dayOfWeek == 2 ? "\xE4\xBA\x8C" : "\xE4\xBA\x94"))
        return std::nullopt;
    const QByteArray &stored = dayOfWeek == 2 ? storedWeekdays().tuesday : storedWeekdays().friday;
    std::memcpy(out, stored.constData(), size_t(kWidths[Week]));
    out += kWidths[Week];

    // L1..L7: 1..42, the six distinct and the special number not among them.
    NumbersKey six = 0;
    int sum = 0;
    int special = 0;
    for (int i = 0; i < 7; ++i) {
        const QByteArrayView n = withoutBlanks(bytesOf(L1 + i));
        if (!allDigits(n))
            return std::nullopt;
        const int value = digitsValue(n, 2);
        if (value < 1 || value > 42)
            return std::nullopt;
        const NumbersKey bit = NumbersKey(1) << value;
        if (six & bit)
            return std::nullopt;
        if (i < 6)
            six |= bit;
        else
            special = value;
        sum += value;
        out[0] = char('0' + value / 10);
        out[1] = char('0' + value % 10);
        out += 2;
    }
    draw.key = six | NumbersKey(special) << 48;

    // TOTAL: their sum, written so or left blank.
    const QByteArrayView total = withoutBlanks(bytesOf(Total));
    if (!total.isEmpty() && (!allDigits(total) || digitsValue(total, 3) != sum))
        return std::nullopt;
    char sumText[3];
    int digits = 0;
    for (int rest = sum; rest > 0 || digits == 0; rest /= 10)
        sumText[digits++] = char('0' + rest % 10);
    for (int i = 0; i < digits; ++i) // as QString::number(sum) writes it
        out[i] = sumText[digits - 1 - i];

    if (const NumbersKey *inTable = known.find(draw.number))
        return *inTable == draw.key ? std::optional<Verdict>(Verdict::Known) : std::nullopt;
    return Verdict::New;
}

} // namespace

// --- RejectedLines ---

bool RejectedLines::wouldList(int line) const {
    return m_listed.size() < kListed || line < m_listed.back().line;
}

void RejectedLines::add(RejectedLine line) {
    ++m_count;
    if (!wouldList(line.line))
        return;
    const auto at = std::upper_bound(m_listed.begin(), m_listed.end(), line.line,
                                     [](int l, const RejectedLine &r) { return l < r.line; });
    m_listed.insert(at, std::move(line));
    if (m_listed.size() > kListed)
        m_listed.removeLast();
}

void RejectedLines::takeFrom(RejectedLines &&later, int lineOffset) {
    m_count += later.m_count - int(later.m_listed.size());
    for (RejectedLine &line : later.m_listed) {
        line.line += lineOffset;
        add(std::move(line));
    }
}

// --- NewDraws ---

namespace {

// Into kDrawBytes blanks at out.
void encodeDraw(const Fields &fields, char *out) {
    for (int i = 0; i < FieldCount; ++i) {
        const QString &text = fields[size_t(i)];
        const int width = kWidths[i];
        if (big5::isAscii(text)) {
            for (qsizetype c = 0; c < std::min<qsizetype>(text.size(), width); ++c)
                out[c] = char(text.at(c).unicode());
        } else {
            const QByteArray bytes = DrawTable::encodeField(text, width);
            std::memcpy(out, bytes.constData(), size_t(width));
        }
        out += width;
    }
}

} // namespace

QStringList NewDraws::fields(int draw) const {
    QStringList out;
    const char *p = m_bytes.constData() + qsizetype(draw) * kDrawBytes;
    for (const int width : kWidths) {
        out << DrawTable::decodeField(p, width);
        p += width;
    }
    return out;
}

QVector<QStringList> NewDraws::toList() const {
    QVector<QStringList> out;
    out.reserve(size());
    for (int i = 0; i < size(); ++i)
        out << fields(i);
    return out;
}

// --- KnownDraws ---

quint64 tableFingerprint(const DrawTable &table) {
    // FNV-1a over every field's bytes: one pass at memory speed, and a change anywhere
    // (a draw added, deleted, or one field of one draw) gives another number.
    quint64 hash = kNoDrawsFingerprint;
    const auto &fields = DrawTable::layout();
    table.forEachRecord(RecordScope::Whole, [&](const StoredRecord &record) {
        for (int f = 0; f < fields.size(); ++f) {
            const char *bytes = record.field(f);
            for (int i = 0; i < fields[f].width; ++i)
                hash = (hash ^ quint8(bytes[i])) * 1099511628211ull;
        }
    });
    return hash;
}

KnownDraws KnownDraws::fromTable(const DrawTable &table) {
    KnownDraws known;
    known.m_basis = tableFingerprint(table);
    const int rows = table.recordCount();
    known.m_draws.reserve(rows);
    for (int row = 0; row < rows; ++row) {
        const QString yearNo = table.displayText(row, YearNo).trimmed();
        // A draw number that is not digits can match no imported draw.
        if (!allDigits(yearNo) || yearNo.size() > 18)
            continue;
        QStringList numbers;
        for (int f = L1; f <= L7; ++f)
            numbers << table.displayText(row, f);
        known.add(yearNo.toLongLong(), keyOf(numbers));
    }
    known.setNewest(table.newestDisplayText(QStringLiteral("YEARNO")));
    return known;
}

KnownDraws KnownDraws::fromAllDraws(DrawTable &table) {
    if (!table.isFiltered())
        return fromTable(table);
    const DrawTable::Bookmark bookmark = table.getBookmark();
    table.setFiltered(false);
    KnownDraws known = fromTable(table);
    table.setFiltered(true);
    if (bookmark >= 0) {
        try {
            table.gotoBookmark(bookmark);
        } catch (const TableError &) {
            // The draw is no longer visible; the cursor stays on the first one.
        }
    }
    return known;
}

const NumbersKey *KnownDraws::find(qint64 number) const {
    const auto it = m_draws.constFind(number);
    return it == m_draws.constEnd() ? nullptr : &it.value();
}

void KnownDraws::setNewest(const QString &text) {
    m_newestText = text.trimmed();
    m_newest.reset();
    if (allDigits(m_newestText) && m_newestText.size() <= 18)
        m_newest = m_newestText.toLongLong();
}

// --- the plan ---

namespace {

// The draw number and the numbers' key of a draw as NewDraws stores it (digits, then
// blanks; two digits for each number): what the checks took from its line.
std::optional<qint64> storedDrawNumber(const char *bytes) {
    qint64 number = 0;
    int digits = 0;
    for (; digits < kWidths[YearNo] && isDigit(unitOf(bytes[digits])); ++digits)
        number = number * 10 + (bytes[digits] - '0');
    return digits ? std::optional<qint64>(number) : std::nullopt;
}

NumbersKey storedNumbersKey(const char *bytes) {
    const char *n = bytes + kWidths[YearNo] + kWidths[DateNo] + kWidths[Week];
    NumbersKey key = 0;
    for (int i = 0; i < 7; ++i, n += 2) {
        const int value = (n[0] - '0') * 10 + (n[1] - '0');
        key |= i < 6 ? NumbersKey(1) << value : NumbersKey(value) << 48;
    }
    return key;
}

} // namespace

namespace {

// None of a text's draws is written in fewer bytes; the room for a text's draws is made from
// its size by it, up to kMostRoom draws (a larger text grows it).
constexpr qsizetype kShortestDraw = 20;
constexpr qsizetype kMostRoom = qsizetype(1) << 20;
// A part of a text planned on a thread of its own is at least this long.
constexpr qsizetype kShortestPart = qsizetype(1) << 19;

using RecordTake = std::function<void(const RawRecord &)>;

// The draws a part can hold at most: one a line, and none in fewer than kShortestDraw bytes.
qsizetype partRoom(const RecordPart &part) {
    return std::min<qsizetype>(part.textSize() / kShortestDraw, part.lineEndCount()) + 1;
}

// How many parts a text of size bytes is planned in at once.
int planningThreads(qsizetype size) {
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    return int(std::clamp<qsizetype>(size / kShortestPart, 1, std::min(cores, 8)));
}

// What planning one stretch of a text's records gathers: its draws, written into a room
// that grows (a whole text) or into a fixed stretch of one (a part), with the line of
// each, its counts and its refusals, its lines counted from the stretch's start.
struct StretchPlan {
    QByteArray *growing = nullptr;
    char *region = nullptr;
    qsizetype regionBytes = 0;
    qsizetype used = 0;
    bool overflowed = false; // a part held more draws than its stretch: planned whole instead
    char spare[NewDraws::kDrawBytes];

    std::vector<int> lines;
    std::vector<bool> disagreeing; // by draw taken: its weekday is not its date's
    int disagreeingInOrder = 0;
    bool inOrder = true; // every draw number above the one before it
    qint64 first = -1;
    qint64 last = -1;
    int olderInOrder = 0;
    int drawLines = 0;
    int existing = 0;
    int conflicts = 0;
    RejectedLines rejected;

    void placeIn(char *at, qsizetype bytes) {
        region = at;
        regionBytes = bytes;
    }
    void growIn(QByteArray *bytes) {
        growing = bytes;
        region = bytes->data();
        regionBytes = bytes->size();
    }
    // Blanks for the next draw; taken when used grows by a draw.
    char *nextDraw() {
        if (used + NewDraws::kDrawBytes > regionBytes) {
            if (growing) {
                growing->resize(2 * used + NewDraws::kDrawBytes);
                region = growing->data();
                regionBytes = growing->size();
            } else {
                overflowed = true;
                std::memset(spare, ' ', sizeof spare);
                return spare;
            }
        }
        char *out = region + used;
        std::memset(out, ' ', size_t(NewDraws::kDrawBytes));
        return out;
    }
    void take(qint64 number, int line, const std::optional<qint64> &newest, bool weekdayDisagrees) {
        if (overflowed)
            return;
        used += NewDraws::kDrawBytes;
        inOrder = inOrder && number > last;
        if (first < 0)
            first = number;
        last = number;
        olderInOrder += newest && number < *newest;
        disagreeingInOrder += weekdayDisagrees;
        lines.push_back(line);
        disagreeing.push_back(weekdayDisagrees);
    }
};

// Plans the records forEach hands over into stretch.
void planStretch(const std::function<void(const RecordTake &)> &forEach, ImportLanes lanes,
                 const SourceRead &text, const KnownDraws &known, const std::optional<qint64> &newest,
                 StretchPlan &stretch) {
    Fields fields;
    forEach([&](const RawRecord &raw) {
        ++stretch.drawLines;
        if (lanes == ImportLanes::Quick) {
            CheckedDraw draw;
            const std::optional<Verdict> verdict = quickCheck(raw, text, known, stretch.nextDraw(), draw);
            if (verdict == Verdict::New) {
                stretch.take(draw.number, raw.line(), newest, false);
                return;
            }
            if (verdict == Verdict::Known) {
                ++stretch.existing;
                return;
            }
        }
        const TextRecord record = raw.text();
        Reasons reasons(stretch.rejected.wouldList(record.line));
        for (QString &f : fields)
            f.clear();
        CheckedDraw draw;
        if (gather(record, text, fields, reasons)) {
            switch (check(fields, known, reasons, draw)) {
            case Verdict::Known:
                ++stretch.existing;
                return;
            case Verdict::New:
                encodeDraw(fields, stretch.nextDraw());
                stretch.take(draw.number, record.line, newest, draw.weekdayDisagrees);
                return;
            case Verdict::Refused:
                stretch.conflicts += draw.conflict;
                break;
            }
        }
        stretch.rejected.add({record.line, reasons.take()});
    });
}

// Plans each part on a thread of its own, into consecutive stretches of room. False when a
// part did not fit its stretch or may have ended inside a record: the text is then planned
// whole.
bool planInParts(const std::vector<std::unique_ptr<RecordPart>> &parts, const SourceRead &text,
                 const KnownDraws &known, const std::optional<qint64> &newest, QByteArray &room,
                 std::vector<StretchPlan> &stretches) {
    char *at = room.data();
    char *const end = room.data() + room.size();
    for (size_t i = 0; i < parts.size(); ++i) {
        const qsizetype bytes = partRoom(*parts[i]) * NewDraws::kDrawBytes;
        if (bytes > end - at)
            return false;
        stretches[i].placeIn(at, bytes);
        stretches[i].lines.reserve(size_t(bytes / NewDraws::kDrawBytes));
        at += bytes;
    }
    std::vector<std::exception_ptr> failures(parts.size());
    std::vector<char> endsAtRecord(parts.size(), 0);
    const auto planPart = [&](size_t i) {
        try {
            planStretch([&](const RecordTake &take) { endsAtRecord[i] = parts[i]->forEachRecord(take); },
                        ImportLanes::Quick, text, known, newest, stretches[i]);
        } catch (...) {
            failures[i] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(parts.size() - 1);
    for (size_t i = 1; i < parts.size(); ++i)
        threads.emplace_back(planPart, i);
    planPart(0);
    for (std::thread &thread : threads)
        thread.join();
    for (const std::exception_ptr &failure : failures)
        if (failure)
            std::rethrow_exception(failure);
    // A part that may end inside a record leaves the next one's records in doubt.
    for (size_t i = 0; i + 1 < parts.size(); ++i)
        if (!endsAtRecord[i])
            return false;
    return std::none_of(stretches.begin(), stretches.end(), [](const StretchPlan &s) { return s.overflowed; });
}

} // namespace

ImportPlan planImport(DrawTextRead text, const KnownDraws &known) {
    return planImport(CsvRecordSource(std::move(text)), known, ImportLanes::Quick);
}

ImportPlan planImport(DrawTextRead text, const KnownDraws &known, ImportLanes lanes) {
    return planImport(CsvRecordSource(std::move(text)), known, lanes);
}

ImportPlan planImport(const RecordSource &source, const KnownDraws &known, ImportLanes lanes) {
    const SourceRead &text = source.read();
    ImportPlan plan;
    plan.readable = text.readable;
    plan.unreadableReason = text.unreadableReason;
    plan.doubleEncodingUndone = text.doubleEncodingUndone;
    plan.big5ReadAs = text.big5ReadAs;
    if (!text.readable)
        return plan;
    plan.separator = text.separator;
    plan.sheet = text.sheet;
    plan.readAs = text.readAs;
    plan.headerLine = text.headerLine;
    plan.headerUsable = text.headerProblem.isEmpty();
    plan.newest = known.newestText();
    plan.basis = known.basis();
    if (!text.headerProblem.isEmpty())
        plan.rejected.add({text.headerLine, {text.headerProblem}});

    // The accepted draws in the order of the text, with the line of each; put in
    // draw-number order at the end, where draws a text gives twice are found too. Most
    // texts are in that order already, which is seen as they are read.
    struct Entry {
        qint64 number;
        NumbersKey key;
        int line;
        int index;
        bool weekdayDisagrees;
    };
    NewDraws accepted;
    std::vector<int> lines;
    std::vector<bool> disagreeing; // by accepted draw: its weekday is not its date's
    bool inOrder = true; // every draw number above the one before it
    int olderInOrder = 0;
    const std::optional<qint64> newest = known.newest();
    int disagreeingInOrder = 0;
    // Room for as many draws as the text can hold (none is written in fewer than
    // kShortestDraw bytes), up to a million: taken and not touched, so it costs only what
    // is written into it. A larger text grows it when it needs more.
    qsizetype room = std::min<qsizetype>(source.textSize() / kShortestDraw + 1, kMostRoom);
    // A long text is planned in parts at once, each into its own stretch of the room; any
    // other text (and one whose parts would not fit their stretches) in one go.
    std::vector<std::unique_ptr<RecordPart>> parts;
    if (lanes == ImportLanes::Quick && room < kMostRoom)
        parts = source.quickParts(planningThreads(source.textSize()));
    if (parts.size() > 1) {
        room = 0;
        for (const std::unique_ptr<RecordPart> &part : parts)
            room += partRoom(*part);
    }
    // The draws are written straight into that room, its size the count so far.
    QByteArray &drawBytes = accepted.m_bytes;
    drawBytes.resize(room * NewDraws::kDrawBytes);
    adviseLargeBuffer(drawBytes.data(), drawBytes.size(), PageFill::AsWritten);
    qsizetype used = 0;
    std::vector<StretchPlan> stretches(std::max<size_t>(parts.size(), 1));
    if (parts.size() < 2 || !planInParts(parts, text, known, newest, drawBytes, stretches)) {
        stretches.assign(1, StretchPlan());
        StretchPlan &whole = stretches.front();
        whole.growIn(&drawBytes);
        whole.lines.reserve(size_t(room));
        planStretch([&](const RecordTake &take) { source.forEachRecord(take, lanes); }, lanes, text, known,
                    newest, whole);
        parts.clear();
    }
    // One after another, as one reading of the whole text leaves them.
    if (stretches.size() > 1) {
        size_t taken = 0;
        for (const StretchPlan &stretch : stretches)
            taken += stretch.lines.size();
        lines.reserve(taken);
    }
    int lineOffset = 0;
    qint64 last = -1;
    for (size_t i = 0; i < stretches.size(); ++i) {
        StretchPlan &stretch = stretches[i];
        plan.drawLines += stretch.drawLines;
        plan.existing += stretch.existing;
        plan.conflicts += stretch.conflicts;
        plan.rejected.takeFrom(std::move(stretch.rejected), lineOffset);
        if (stretches.size() == 1) {
            lines = std::move(stretch.lines);
            disagreeing = std::move(stretch.disagreeing);
        } else {
            for (const int line : stretch.lines)
                lines.push_back(line + lineOffset);
            disagreeing.insert(disagreeing.end(), stretch.disagreeing.begin(), stretch.disagreeing.end());
        }
        disagreeingInOrder += stretch.disagreeingInOrder;
        if (stretch.first >= 0) {
            inOrder = inOrder && stretch.inOrder && stretch.first > last;
            last = stretch.last;
        }
        olderInOrder += stretch.olderInOrder;
        if (stretch.region && stretch.region != drawBytes.data() + used)
            std::memmove(drawBytes.data() + used, stretch.region, size_t(stretch.used));
        used += stretch.used;
        if (i < parts.size())
            lineOffset += parts[i]->lineEndCount();
    }
    drawBytes.resize(used);

    if (inOrder) {
        plan.older = olderInOrder;
        plan.weekdayDisagrees = disagreeingInOrder;
        plan.newDraws.m_bytes = std::move(accepted.m_bytes);
        return plan;
    }
    std::vector<Entry> entries;
    entries.reserve(lines.size());
    for (int i = 0; i < int(lines.size()); ++i) {
        const char *bytes = accepted.m_bytes.constData() + qsizetype(i) * NewDraws::kDrawBytes;
        entries.push_back(
            {*storedDrawNumber(bytes), storedNumbersKey(bytes), lines[size_t(i)], i, disagreeing[size_t(i)]});
    }
    lines = std::vector<int>();
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        return a.number != b.number ? a.number < b.number : a.line < b.line;
    });
    QByteArray &ordered = plan.newDraws.m_bytes;
    ordered.reserve(accepted.m_bytes.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry &e = entries[i];
        const char *bytes = accepted.m_bytes.constData() + qsizetype(e.index) * NewDraws::kDrawBytes;
        if (i > 0 && entries[i - 1].number == e.number) {
            // The first line of a draw number is taken; a later one is the same draw again
            // or a conflict.
            size_t first = i - 1;
            while (first > 0 && entries[first - 1].number == e.number)
                --first;
            if (e.key == entries[first].key) {
                ++plan.existing;
            } else {
                const QString yearNo = DrawTable::decodeField(bytes, kWidths[YearNo]);
                const int firstLine = entries[first].line;
                plan.rejected.add({e.line,
                                   {QStringLiteral("開獎期數 %1 在第 %2 行已出現，但號碼不同")
                                        .arg(yearNo)
                                        .arg(firstLine)}});
            }
            continue;
        }
        ordered.append(bytes, NewDraws::kDrawBytes);
        plan.weekdayDisagrees += e.weekdayDisagrees;
        if (newest && e.number < *newest)
            ++plan.older;
    }
    return plan;
}

void applyImport(DrawTable &table, const ImportPlan &plan) {
    ImportPlan copy = plan; // shares the draws' bytes
    applyImport(table, std::move(copy));
}

void applyImport(DrawTable &table, ImportPlan &&plan) {
    if (!plan.canApply())
        throw TableError(importRefusal(plan));
    const quint64 basis = plan.basis;
    const auto planStillHolds = [&table, basis] {
        if (tableFingerprint(table) != basis)
            throw OutdatedImportPlan(
                QStringLiteral("開獎資料庫在檢查匯入的資料之後，已被另一個視窗或程式改過；"
                               "沒有寫入任何開獎資料，要依現在的開獎資料庫重新檢查一次。"));
    };
    if (plan.replaces != Replacing::Nothing) {
        // The whole history goes, so even no draw at all would be a change: refused above,
        // as a text without draws cannot be applied. Held alone, as the rewrite needs.
        planStillHolds();
        table.rewriteInDrawOrder(plan.newDraws.bytes(), DrawTable::Keeping::None);
        return;
    }
    if (plan.newDraws.isEmpty())
        return;
    if (plan.rewritesInOrder()) {
        // Held alone for the rewrite (which refuses a shared table), so nothing else writes
        // between the check and it.
        planStillHolds();
        table.rewriteInDrawOrder(plan.newDraws.bytes());
    } else {
        table.appendEncodedRecords(std::move(plan.newDraws.m_bytes), planStillHolds);
    }
}

ImportPlan planReplacement(DrawTextRead text, Replacing what, const KnownDraws &replaced) {
    return planReplacement(CsvRecordSource(std::move(text)), what, replaced);
}

ImportPlan planReplacement(const RecordSource &source, Replacing what, const KnownDraws &replaced) {
    ImportPlan plan = planImport(source, KnownDraws(), ImportLanes::Quick);
    plan.replaces = what;
    plan.replacedDraws = replaced.size();
    // Applied only to the draws it would replace: the sample that another window changed
    // meanwhile is the user's own and is kept first.
    plan.basis = replaced.basis();
    return plan;
}

// The table's bytes kept whole beside it (writeTableCopy). Every read is checked for its
// error and its length: a copy is made of the whole file or not at all. Returns the copy's
// path; throws TableError (WriteError when the copy could not be written), nothing kept.
QString keepTableCopy(const QString &tablePath, const QDateTime &when) {
    const QString shownPath = QDir::toNativeSeparators(tablePath);
    const QString kept = QDir::toNativeSeparators(keptTableName(tablePath, when));
    auto unread = [&](int error) {
        return TableError(QStringLiteral("無法讀取開獎資料庫 %1 來另存為 %2：%3。開獎資料庫沒有改變。")
                              .arg(shownPath, kept,
                                   error > 0   ? describeFileError(error, FileAccess::Read)
                                   : error < 0 ? QStringLiteral("讀取時檔案變長了")
                                               : QStringLiteral("讀取時檔案變短了")));
    };
    int fd = -1;
    if (const int injected = injectedFailure("keep:open"))
        errno = injected;
    else
        fd = ::open(QFile::encodeName(tablePath).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw unread(errno);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st;
    if (const int injected = injectedFailure("keep:stat")) {
        errno = injected;
        throw unread(errno);
    }
    if (::fstat(fd, &st) != 0)
        throw unread(errno);
    if (!S_ISREG(st.st_mode))
        throw unread(EISDIR);
    QByteArray bytes(qsizetype(st.st_size), Qt::Uninitialized);
    qint64 done = 0;
    while (done < st.st_size) {
        ssize_t got;
        if (const int injected = injectedFailure("keep:read")) {
            errno = injected;
            got = -1;
        } else {
            got = ::pread(fd, bytes.data() + done, size_t(st.st_size - done), off_t(done));
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw unread(errno);
        if (got == 0)
            throw unread(0);
        done += got;
    }
    // One byte more would tell a table that grew meanwhile: not the one read.
    char more;
    if (::pread(fd, &more, 1, off_t(done)) != 0)
        throw unread(-1);
    int error = 0;
    const QString copy = writeTableCopy(tablePath, fd, bytes, when, "keep", &error);
    if (copy.isEmpty())
        throw WriteError(QStringLiteral("無法把原來的開獎資料庫另存為 %1：%2。開獎資料庫沒有改變。")
                             .arg(kept, describeFileError(error, FileAccess::Write)));
    return copy;
}

QString replaceHistory(DrawTable &table, ImportPlan &&plan, const QDateTime &when,
                       const std::function<void(const QString &kept)> &beforeChange) {
    if (!plan.canApply())
        throw TableError(importRefusal(plan));
    if (plan.replaces == Replacing::Nothing)
        throw TableError(QStringLiteral("這次匯入不是取代整個開獎資料"));
    const QString kept =
        plan.replaces == Replacing::History ? keepTableCopy(table.filePath(), when) : QString();
    try {
        if (beforeChange)
            beforeChange(kept);
        applyImport(table, std::move(plan));
    } catch (...) {
        if (!kept.isEmpty())
            QFile::remove(kept);
        throw;
    }
    return kept;
}

QString importSummary(const ImportPlan &plan) {
    if (!plan.readable && !plan.unreadableReason.isEmpty())
        return plan.unreadableReason + QStringLiteral("。");
    if (!plan.readable)
        return QStringLiteral("這份資料不是 UTF-8 或 Big5 文字，無法讀取。");
    QStringList lines;
    const QString header = plan.headerLine == 0 ? QStringLiteral("沒有標題列，欄位依序是 %1").arg(kFixedOrder)
                           : plan.headerUsable
                               ? QStringLiteral("第 %1 行是標題列").arg(plan.headerLine)
                               : QStringLiteral("第 %1 行的標題列無法使用").arg(plan.headerLine);
    if (plan.replaces == Replacing::Sample)
        lines << sampleHistoryNote();
    lines << (!plan.readAs.isEmpty() ? QStringLiteral("讀取方式：") + plan.readAs
              : plan.sheet.isEmpty()
                  ? QStringLiteral("讀取方式：欄位以%1分隔，%2").arg(separatorName(plan.separator), header)
                  : QStringLiteral("讀取方式：工作表「%1」，%2").arg(plan.sheet, header))
          << QStringLiteral("新的開獎資料：%1 筆").arg(plan.newDraws.size())
          << (plan.replaces == Replacing::Nothing
                  ? QStringLiteral("已在資料庫中：%1 筆").arg(plan.existing)
                  : QStringLiteral("同一期重複出現：%1 筆").arg(plan.existing))
          << QStringLiteral("無法匯入：%1 行").arg(plan.rejected.size());
    if (plan.weekdayDisagrees > 0)
        lines << QStringLiteral("星期與日期不符：%1 期，照原樣匯入").arg(plan.weekdayDisagrees);
    if (plan.doubleEncodingUndone)
        lines << QStringLiteral("這份資料的中文字曾被試算表用錯誤的字集開啟過，已還原成原來的中文字。");
    if (!plan.big5ReadAs.isEmpty())
        lines << QStringLiteral("這份資料的中文字曾被當成 %1 讀取（Big5 的資料以錯誤的字集開啟過），已還原成原來的中文字。")
                     .arg(plan.big5ReadAs);
    if (plan.replaces == Replacing::Sample)
        lines << QStringLiteral("取代範例資料：資料庫中 %1 筆隨機產生的範例開獎資料，整個換成這份資料的 %2 筆"
                                "（依開獎期數的順序）。")
                     .arg(plan.replacedDraws)
                     .arg(plan.newDraws.size());
    if (plan.replaces == Replacing::History)
        lines << QStringLiteral("取代整個開獎資料：資料庫中的 %1 筆開獎資料，整個換成這份資料的 %2 筆"
                                "（依開獎期數的順序）；原來的開獎資料庫另存為 LT-年月日-時分秒.DBF。")
                     .arg(plan.replacedDraws)
                     .arg(plan.newDraws.size());
    if (!plan.hasDraws())
        lines << QStringLiteral("這份資料裡沒有任何開獎資料（只有空白行或標題列），沒有可以匯入的。");
    if (plan.rewritesInOrder())
        lines << QStringLiteral(
                     "其中 %1 筆比資料庫中最新的一期（%2）舊：加入時會依開獎期數的順序重寫整個開獎資料庫，"
                     "最新的一期仍在最後。重寫時需要獨佔使用資料庫。")
                     .arg(plan.older)
                     .arg(plan.newest);
    for (const RejectedLine &r : plan.rejected.listed())
        lines << QStringLiteral("第 %1 行：%2").arg(r.line).arg(r.reasons.join(QStringLiteral("；")));
    const int more = plan.rejected.size() - int(plan.rejected.listed().size());
    if (more > 0)
        lines << QStringLiteral("另有 %1 行無法匯入，沒有一一列出（只列出前 %2 行）。")
                     .arg(more)
                     .arg(RejectedLines::kListed);
    return lines.join(QLatin1Char('\n'));
}

QString importRefusal(const ImportPlan &plan) {
    if (!plan.readable && !plan.unreadableReason.isEmpty())
        return plan.unreadableReason + QStringLiteral("；沒有寫入任何開獎資料。");
    if (!plan.readable)
        return QStringLiteral("這份資料不是 UTF-8 或 Big5 文字，沒有寫入任何開獎資料。");
    if (!plan.hasDraws())
        return QStringLiteral("這份資料裡沒有任何開獎資料，沒有寫入任何開獎資料。");
    if (!plan.rejected.isEmpty() && plan.conflicts > 0)
        return QStringLiteral(
                   "有 %1 行無法匯入，沒有寫入任何開獎資料。其中 %2 行的開獎期數已在資料庫中但號碼不同；"
                   "要用這份資料取代整個開獎資料，請加上 "
                   "--replace（視窗：在匯入預覽選「取代整個開獎資料」），"
                   "原來的開獎資料庫會另存一份。")
            .arg(plan.rejected.size())
            .arg(plan.conflicts);
    if (!plan.rejected.isEmpty())
        return QStringLiteral("有 %1 行無法匯入，沒有寫入任何開獎資料。").arg(plan.rejected.size());
    return {};
}

} // namespace kavri
