#include "core/history/DrawImport.h"

#include "core/table/Big5.h"
#include "core/table/DrawTable.h"

#include <algorithm>
#include <optional>

namespace kavri {

namespace {

enum Field { YearNo, DateNo, Week, L1, L7 = L1 + 6, Total, FieldCount };

constexpr int kYearNoDigits = 6;

QString numberName(int index) // index 0..6 among L1..L7
{
    return index == 6 ? QStringLiteral("特別號") : QStringLiteral("第 %1 個號碼").arg(index + 1);
}

bool allDigits(const QString &text) {
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Whether text can be stored in a Big5 field of width bytes: every character has a Big5
// form, none is a control character, and the whole fits.
std::optional<QString> big5Problem(const QString &what, const QString &text, int width,
                                   const QString &fitHint) {
    bool ascii = true;
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("%1含有控制字元，無法存入資料庫").arg(what);
        ascii = ascii && c.unicode() < 0x80;
    }
    // ASCII is stored byte for byte; a character beyond it without a Big5 form comes back
    // as another one (or as a mark).
    qsizetype size = text.size();
    if (!ascii && big5::available()) {
        // Character by character, each looked up once (Big5 keeps no state between them):
        // every one that has a form takes two bytes, a pair of surrogates two together.
        if (!big5::firstUnencodable(text).isEmpty())
            return QStringLiteral("%1「%2」含有 Big5 沒有的字，無法存入資料庫").arg(what, text);
        size = 0;
        for (const QChar c : text)
            size += c.unicode() < 0x80 ? 1 : c.isLowSurrogate() ? 0 : 2;
    } else if (!ascii) {
        const QByteArray bytes = big5::encode(text);
        if (big5::decode(bytes) != text)
            return QStringLiteral("%1「%2」含有 Big5 沒有的字，無法存入資料庫").arg(what, text);
        size = bytes.size();
    }
    if (size > width)
        return QStringLiteral("%1「%2」太長，%3").arg(what, text, fitHint);
    return std::nullopt;
}

struct CheckedDraw {
    qint64 number = 0;
    NumbersKey key = 0;
};

// Field texts of L1..L7 to a key; 0 when one of them is not a number 01..42 (an existing
// draw typed wrongly, which then matches no imported draw).
NumbersKey keyOf(const QStringList &fields) {
    NumbersKey key = 0;
    for (int i = 0; i < 7; ++i) {
        const QString n = fields.value(L1 + i).trimmed();
        bool ok = false;
        const int value = n.size() == 2 ? n.toInt(&ok) : 0;
        if (!ok || value < 1 || value > 42)
            return 0;
        key |= i < 6 ? NumbersKey(1) << value : NumbersKey(value) << 48;
    }
    return key;
}

// Blanks around a field are dropped; most fields have none, and those stay as they are.
void trimIn(QString &text) {
    // Read through a const view: a text shared with other fields must not be copied here.
    const QString &view = text;
    if (!view.isEmpty() && (view.front().isSpace() || view.back().isSpace()))
        text = text.trimmed();
}

// Either the draw as it will be stored, or why it cannot be.
// f becomes the fields as stored (on a rejected line, partly).
std::optional<QString> check(QStringList &f, bool columns, CheckedDraw &out) {
    // Blank-separated columns lose a blank TOTAL at the end of the line.
    const bool totalLeftOff = columns && f.size() == FieldCount - 1;
    if (f.size() != FieldCount && !totalLeftOff)
        return QStringLiteral("應有 %1 欄（開獎期數、開獎日期、星期、七個號碼、總和），這一行有 %2 欄")
            .arg(int(FieldCount))
            .arg(f.size());
    if (totalLeftOff)
        f.append(QString());

    QString &yearNo = f[YearNo];
    trimIn(yearNo);
    if (yearNo.isEmpty())
        return QStringLiteral("開獎期數是空白的");
    if (!allDigits(yearNo))
        return QStringLiteral("開獎期數「%1」只能有數字").arg(yearNo);
    if (yearNo.size() > kYearNoDigits)
        return QStringLiteral("開獎期數「%1」超過 %2 位數").arg(yearNo).arg(kYearNoDigits);

    // The date keeps its leading blanks (a new draw's date starts with two); the table
    // drops trailing ones itself.
    QString &date = f[DateNo];
    while (date.endsWith(QLatin1Char(' ')))
        date.chop(1);
    if (auto problem = big5Problem(QStringLiteral("開獎日期"), date, 10,
                                   QStringLiteral("最多 10 個位元組（一個中文字占 2 個）")))
        return problem;
    QString &week = f[Week];
    trimIn(week);
    if (auto problem = big5Problem(QStringLiteral("星期"), week, 2, QStringLiteral("只能是一個中文字")))
        return problem;

    int sum = 0;
    int values[7];
    NumbersKey key = 0;
    for (int i = 0; i < 7; ++i) {
        QString &n = f[L1 + i];
        trimIn(n);
        if (n.isEmpty())
            return QStringLiteral("%1是空白的").arg(numberName(i));
        if (!allDigits(n))
            return QStringLiteral("%1「%2」不是數字").arg(numberName(i), n);
        if (n.size() != 2)
            return QStringLiteral("%1「%2」要寫成兩位數字，個位數前面補 0（例如 05）").arg(numberName(i), n);
        const int value = (n.at(0).unicode() - '0') * 10 + (n.at(1).unicode() - '0');
        if (value < 1 || value > 42)
            return QStringLiteral("%1「%2」不在 01 到 42 之間").arg(numberName(i), n);
        for (int j = 0; j < i; ++j) {
            if (values[j] != value)
                continue;
            if (i < 6)
                return QStringLiteral("號碼「%1」在前六個號碼中出現兩次").arg(n);
            return QStringLiteral("特別號「%1」與前六個號碼之一相同").arg(n);
        }
        values[i] = value;
        key |= i < 6 ? NumbersKey(1) << value : NumbersKey(value) << 48;
        sum += value;
    }

    QString &total = f[Total];
    trimIn(total);
    if (total.isEmpty()) {
        total = QString::number(sum);
    } else if (!allDigits(total)) {
        return QStringLiteral("總和「%1」不是數字").arg(total);
    } else if (total.size() > 3 || total.toInt() != sum) {
        return QStringLiteral("總和「%1」與七個號碼相加的 %2 不符").arg(total).arg(sum);
    }

    out.number = yearNo.toLongLong();
    out.key = key;
    return std::nullopt;
}

} // namespace

KnownDraws KnownDraws::fromTable(const DrawTable &table) {
    KnownDraws known;
    const int rows = table.recordCount();
    known.m_draws.reserve(rows);
    for (int row = 0; row < rows; ++row) {
        const QString yearNo = table.displayText(row, YearNo).trimmed();
        // A draw number that is not digits can match no imported draw.
        if (!allDigits(yearNo) || yearNo.size() > 18)
            continue;
        QStringList fields;
        for (int f = 0; f < FieldCount; ++f)
            fields << (f >= L1 && f <= L7 ? table.displayText(row, f) : QString());
        known.add(yearNo.toLongLong(), keyOf(fields));
    }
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

ImportPlan planImport(DrawTextRead text, const KnownDraws &known) {
    ImportPlan plan;
    plan.readable = text.readable;
    if (!text.readable)
        return plan;

    struct Taken {
        int line;
        NumbersKey key;
    };
    QHash<qint64, Taken> taken; // draws of the text so far, by number
    taken.reserve(text.records.size());
    struct Accepted {
        qint64 number;
        QStringList fields;
    };
    QVector<Accepted> accepted;
    accepted.reserve(text.records.size());
    for (TextRecord &record : text.records) {
        CheckedDraw draw;
        if (auto reason = check(record.fields, !text.commaSeparated, draw)) {
            plan.rejected.append({record.line, *reason});
            continue;
        }
        if (const NumbersKey *inTable = known.find(draw.number)) {
            if (*inTable == draw.key)
                ++plan.existing;
            else
                plan.rejected.append(
                    {record.line,
                     QStringLiteral("開獎期數 %1 已在資料庫中，但號碼不同").arg(record.fields[YearNo])});
            continue;
        }
        const auto earlier = taken.constFind(draw.number);
        if (earlier != taken.constEnd()) {
            if (earlier->key == draw.key)
                ++plan.existing;
            else
                plan.rejected.append({record.line, QStringLiteral("開獎期數 %1 在第 %2 行已出現，但號碼不同")
                                                       .arg(record.fields[YearNo])
                                                       .arg(earlier->line)});
            continue;
        }
        taken.insert(draw.number, {record.line, draw.key});
        accepted.append({draw.number, std::move(record.fields)});
    }

    std::stable_sort(accepted.begin(), accepted.end(),
                     [](const Accepted &a, const Accepted &b) { return a.number < b.number; });
    plan.newDraws.reserve(accepted.size());
    for (Accepted &draw : accepted)
        plan.newDraws.append(std::move(draw.fields));
    return plan;
}

void applyImport(DrawTable &table, const ImportPlan &plan) {
    if (!plan.canApply())
        throw TableError(QStringLiteral("有無法匯入的資料，沒有寫入任何開獎資料"));
    if (!plan.newDraws.isEmpty())
        table.appendRecords(plan.newDraws);
}

QString importSummary(const ImportPlan &plan) {
    if (!plan.readable)
        return QStringLiteral("這份資料不是 UTF-8 或 Big5 文字，無法讀取。");
    QStringList lines;
    lines << QStringLiteral("新的開獎資料：%1 筆").arg(plan.newDraws.size())
          << QStringLiteral("已在資料庫中：%1 筆").arg(plan.existing)
          << QStringLiteral("無法匯入：%1 行").arg(plan.rejected.size());
    for (const RejectedLine &r : plan.rejected)
        lines << QStringLiteral("第 %1 行：%2").arg(r.line).arg(r.reason);
    return lines.join(QLatin1Char('\n'));
}

} // namespace kavri
