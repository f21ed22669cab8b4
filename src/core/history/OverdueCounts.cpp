// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/history/OverdueCounts.h"

#include "core/chance/Chance.h"
#include "core/chance/ChanceText.h"
#include "core/draws/CountedDraws.h"
#include "core/draws/NumberText.h"
#include "core/draws/NumberWaits.h"
#include "core/draws/StoredNumbers.h"
#include "core/table/DrawTable.h"

#include <csv.h>

#include <cmath>
#include <iterator>

namespace kavri {

namespace {

// ---- the CSV writer: one table of fields, two forms ----

enum class Field {
    Number,
    DrawsSince,
    NeverDrawn,
    LastYearNo,
    LastDateNo,
    MainCount,
    SpecialCount,
    SpecialDrawsSince,
    SpecialNeverDrawn,
    Expected,
    Low,
    High,
    AwayChance,
    SpecialExpected,
    SpecialLow,
    SpecialHigh,
    SpecialAwayChance,
};

struct Column {
    Field field;
    const char *title;
};

// The window's file: the never-drawn marks get their own columns so that the waits stay
// plain numbers.
const Column kWindowColumns[] = {
    {Field::Number, "號碼"},
    {Field::DrawsSince, "幾期未開"},
    {Field::NeverDrawn, "從未開出"},
    {Field::LastYearNo, "最後開出期數"},
    {Field::LastDateNo, "最後開出日期"},
    {Field::MainCount, "開出次數"},
    {Field::SpecialCount, "特別號次數"},
    {Field::SpecialDrawsSince, "特別號幾期未開"},
    {Field::SpecialNeverDrawn, "特別號從未開出"},
    {Field::Expected, "期望次數"},
    {Field::Low, "95% 範圍下限"},
    {Field::High, "95% 範圍上限"},
    {Field::AwayChance, "單號機率"},
    {Field::SpecialExpected, "特別號期望次數"},
    {Field::SpecialLow, "特別號 95% 範圍下限"},
    {Field::SpecialHigh, "特別號 95% 範圍上限"},
    {Field::SpecialAwayChance, "特別號單號機率"},
};

// --overdue's, for scripts: a wait never ended shows as the draw count with LAST_DRAW empty.
const Column kCommandColumns[] = {
    {Field::Number, "NUMBER"},
    {Field::DrawsSince, "DRAWS_SINCE"},
    {Field::LastYearNo, "LAST_DRAW"},
    {Field::MainCount, "COUNT"},
    {Field::Expected, "EXPECTED"},
    {Field::Low, "LOW"},
    {Field::High, "HIGH"},
    {Field::AwayChance, "P_AWAY"},
    {Field::SpecialCount, "SPECIAL_COUNT"},
    {Field::SpecialExpected, "SPECIAL_EXPECTED"},
    {Field::SpecialLow, "SPECIAL_LOW"},
    {Field::SpecialHigh, "SPECIAL_HIGH"},
    {Field::SpecialDrawsSince, "SPECIAL_DRAWS_SINCE"},
    {Field::SpecialAwayChance, "SPECIAL_P_AWAY"},
};

QString fieldText(Field field, const NumberOverdue &e, const OverdueChance &c) {
    const auto exact = [](double p) { return QString::number(p, 'g', 12); };
    const auto yesNo = [](bool yes) { return yes ? QStringLiteral("是") : QStringLiteral("否"); };
    switch (field) {
    case Field::Number:
        return numberText(e.number);
    case Field::DrawsSince:
        return QString::number(e.drawsSince);
    case Field::NeverDrawn:
        return yesNo(e.neverDrawn);
    case Field::LastYearNo:
        return e.lastYearNo;
    case Field::LastDateNo:
        return e.lastDateNo;
    case Field::MainCount:
        return QString::number(e.mainCount);
    case Field::SpecialCount:
        return QString::number(e.specialCount);
    case Field::SpecialDrawsSince:
        return QString::number(e.specialDrawsSince);
    case Field::SpecialNeverDrawn:
        return yesNo(e.specialNeverDrawn);
    case Field::Expected:
        return QString::number(c.main.expected, 'f', 4);
    case Field::Low:
        return QString::number(c.main.low);
    case Field::High:
        return QString::number(c.main.high);
    case Field::AwayChance:
        return exact(Chance::awayAtLeast(e.drawsSince));
    case Field::SpecialExpected:
        return QString::number(c.special.expected, 'f', 4);
    case Field::SpecialLow:
        return QString::number(c.special.low);
    case Field::SpecialHigh:
        return QString::number(c.special.high);
    case Field::SpecialAwayChance:
        return exact(Chance::specialAwayAtLeast(e.specialDrawsSince));
    }
    return {};
}

// RFC 4180: quoted, inner quotes doubled.
void appendQuoted(QByteArray &out, const QByteArray &utf8) {
    // csv_write reports the size it needs; a quoted field is at most twice the text plus two.
    QByteArray quoted(utf8.size() * 2 + 2, Qt::Uninitialized);
    const size_t written =
        csv_write(quoted.data(), size_t(quoted.size()), utf8.constData(), size_t(utf8.size()));
    out.append(quoted.constData(), qsizetype(written));
}

void appendField(QByteArray &out, const QString &text, OverdueCounts::CsvForm form) {
    const QByteArray utf8 = text.toUtf8();
    const bool plain =
        !utf8.contains(',') && !utf8.contains('"') && !utf8.contains('\n') && !utf8.contains('\r');
    if (form == OverdueCounts::CsvForm::Command && plain)
        out += utf8;
    else
        appendQuoted(out, utf8);
}

} // namespace

int OverdueCounts::numberOf(const char *field) {
    return storedNumber(field);
}

OverdueSummary OverdueCounts::compute(const DrawTable &table) {
    return compute(countedDraws(table, RecordScope::Visible));
}

OverdueSummary OverdueCounts::compute(const CountedDraws &draws) {
    OverdueSummary s;
    s.visibleDraws = draws.records;
    s.countedDraws = int(draws.draws.size());
    s.oneDigitDraws = draws.oneDigit;
    if (!draws.draws.empty()) {
        s.firstYearNo = draws.draws.front().draw.yearNoText();
        s.lastYearNo = draws.draws.back().draw.yearNoText();
    }
    const NumberWaits waits(draws);
    s.numbers.resize(OverdueSummary::kNumbers);
    for (int n = 1; n <= OverdueSummary::kNumbers; ++n) {
        NumberOverdue &e = s.numbers[n - 1];
        e.number = n;
        e.drawsSince = waits.drawsSince(n);
        e.neverDrawn = waits.neverDrawn(n);
        e.lastDraw = waits.lastDraw(n);
        e.mainCount = waits.count(n);
        e.specialCount = waits.specialCount(n);
        e.specialDrawsSince = waits.specialDrawsSince(n);
        e.specialNeverDrawn = waits.specialNeverDrawn(n);
        if (!e.neverDrawn) {
            const StoredDraw &last = draws.draws[size_t(e.lastDraw)].draw;
            e.lastYearNo = last.yearNoText();
            e.lastDateNo = last.dateNoText();
        }
        if (!e.specialNeverDrawn)
            e.specialLastYearNo = draws.draws[size_t(waits.specialLastDraw(n))].draw.yearNoText();
    }
    return s;
}

const QStringList &OverdueCounts::columnTitles() {
    // The chance title appears twice: the first belongs to the wait among the six, the last to the
    // special number's wait.
    static const QStringList titles{
        QStringLiteral("號碼"),
        QStringLiteral("幾期未開"),
        QStringLiteral("單號機率"),
        QStringLiteral("最後開出期數"),
        QStringLiteral("最後開出日期"),
        QStringLiteral("開出次數"),
        QStringLiteral("期望\n（95% 範圍）"),
        QStringLiteral("特別號期望\n（95% 範圍）"),
        QStringLiteral("特別號次數"),
        QStringLiteral("特別號幾期未開"),
        QStringLiteral("單號機率"),
    };
    return titles;
}

OverdueChance OverdueCounts::chanceOf(const OverdueSummary &summary) {
    OverdueChance c;
    c.main = Chance::mainCountRange(summary.countedDraws);
    c.special = Chance::specialCountRange(summary.countedDraws);
    c.mainOutside = Chance::expectedOutside(c.main);
    c.specialOutside = Chance::expectedOutside(c.special);
    if (summary.countedDraws == 0)
        return c;
    for (const NumberOverdue &e : summary.numbers) {
        if (e.drawsSince > c.longest)
            c.longestNumbers.clear();
        if (e.drawsSince >= c.longest) {
            c.longest = e.drawsSince;
            c.longestNumbers << e.number;
        }
    }
    c.single = Chance::awayAtLeast(c.longest);
    c.anyNumber = Chance::mostAwayAtLeast(c.longest);
    return c;
}

QString OverdueCounts::chanceLine(const OverdueSummary &summary) {
    const OverdueChance c = chanceOf(summary);
    // Empty only when no draw was counted, as otherwise some number has the longest wait.
    if (c.longestNumbers.isEmpty())
        return QStringLiteral("每期每個號碼開出的機率都是 1/7。");
    QStringList numbers;
    for (const int n : c.longestNumbers)
        numbers << numberText(n);
    // The wait is passed once but fills both places marked %2.
    return QStringLiteral(
               "最久未開：%1 號 %2 期。單看一個號碼，機率 %3；但 42 個號碼中至少一個 ≥ %2 期未開的機率是 %4。"
               "每期每個號碼開出的機率都是 1/7。")
        .arg(numbers.join(QStringLiteral("、")))
        .arg(c.longest)
        .arg(percentText(c.single), percentText(c.anyNumber));
}

namespace {

// An average count of numbers: a whole number as such ("1"), else to two decimals ("1.09").
QString averageNumbersText(double x) {
    const double whole = std::round(x);
    return std::fabs(x - whole) < 1e-9 ? QString::number(qint64(whole)) : QString::number(x, 'f', 2);
}

} // namespace

QString OverdueCounts::rangeLegend(const OverdueSummary &summary, const QString &aboveColor,
                                   const QString &belowColor) {
    QString text =
        QStringLiteral("<span style='background-color:%1'>&nbsp;&nbsp;&nbsp;&nbsp;</span> 高於 95% 範圍　"
                       "<span style='background-color:%2'>&nbsp;&nbsp;&nbsp;&nbsp;</span> 低於 95% 範圍。")
            .arg(aboveColor, belowColor);
    return text + outsideSentence(summary) + QStringLiteral("單號機率是一個號碼連續這麼多期以上沒開出的機率。");
}

QString OverdueCounts::outsideSentence(const OverdueSummary &summary) {
    if (summary.countedDraws <= 0)
        return {};
    const OverdueChance c = chanceOf(summary);
    return QStringLiteral("純屬機率時，這 %1 期中 42 個號碼平均有 %2 個的開出次數、%3 個的特別號次數落在範圍外；")
        .arg(summary.countedDraws)
        .arg(averageNumbersText(c.mainOutside), averageNumbersText(c.specialOutside));
}

QString OverdueCounts::caption(const OverdueSummary &s, bool ranged) {
    QString text;
    if (s.countedDraws == 0)
        text = ranged ? QStringLiteral("搜尋範圍內沒有可計算的開獎資料")
                      : QStringLiteral("沒有可計算的開獎資料");
    else
        text = QStringLiteral("%1 %2 期（%3 至 %4）")
                   .arg(ranged ? QStringLiteral("搜尋範圍內") : QStringLiteral("全部"))
                   .arg(s.countedDraws)
                   .arg(s.firstYearNo, s.lastYearNo);
    if (s.skippedDraws() > 0)
        text += QStringLiteral("\n") + leftOutDrawsText(s.skippedDraws(), s.oneDigitDraws, true);
    return text;
}

QString OverdueCounts::drawsSinceText(const NumberOverdue &entry) {
    return entry.neverDrawn ? QStringLiteral("%1+").arg(entry.drawsSince) : QString::number(entry.drawsSince);
}

QString OverdueCounts::specialDrawsSinceText(const NumberOverdue &entry) {
    return entry.specialNeverDrawn ? QStringLiteral("%1+").arg(entry.specialDrawsSince)
                                   : QString::number(entry.specialDrawsSince);
}

QByteArray OverdueCounts::toCsv(const OverdueSummary &summary, CsvForm form) {
    const bool window = form == CsvForm::Window;
    const char *const lineEnd = window ? "\r\n" : "\n";
    const Column *begin = window ? std::begin(kWindowColumns) : std::begin(kCommandColumns);
    const Column *end = window ? std::end(kWindowColumns) : std::end(kCommandColumns);
    QByteArray out(window ? "\xEF\xBB\xBF" : "");
    for (const Column *c = begin; c != end; ++c) {
        if (c != begin)
            out += ',';
        appendField(out, QString::fromUtf8(c->title), form);
    }
    out += lineEnd;
    const OverdueChance chance = chanceOf(summary);
    for (const NumberOverdue &e : summary.numbers) {
        for (const Column *c = begin; c != end; ++c) {
            if (c != begin)
                out += ',';
            appendField(out, fieldText(c->field, e, chance), form);
        }
        out += lineEnd;
    }
    return out;
}

} // namespace kavri
