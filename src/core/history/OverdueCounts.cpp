// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/history/OverdueCounts.h"

#include "core/chance/Chance.h"
#include "core/chance/ChanceText.h"
#include "core/draws/NumberText.h"
#include "core/draws/StoredNumbers.h"
#include "core/table/DrawTable.h"

#include <QtAlgorithms>

#include <csv.h>

#include <array>
#include <cstring>

namespace kavri {

namespace {

struct Offsets {
    int yearNo = 0, yearNoWidth = 0;
    int dateNo = 0, dateNoWidth = 0;
    std::array<int, 7> numbers{}; // L1..L7
};

// Field offsets within a record without its deletion flag, from the table's layout.
const Offsets &offsets() {
    static const Offsets o = [] {
        Offsets r;
        int at = 0;
        for (const FieldDef &f : DrawTable::layout()) {
            const QByteArray name(f.name);
            if (name == "YEARNO") {
                r.yearNo = at;
                r.yearNoWidth = f.width;
            } else if (name == "DATENO") {
                r.dateNo = at;
                r.dateNoWidth = f.width;
            } else if (name.size() == 2 && name[0] == 'L' && name[1] >= '1' && name[1] <= '7') {
                r.numbers[size_t(name[1] - '1')] = at;
            }
            at += f.width;
        }
        return r;
    }();
    return o;
}

void appendField(QByteArray &out, const QString &text) {
    const QByteArray utf8 = text.toUtf8();
    // csv_write reports the size it needs; a quoted field is at most twice the text plus two.
    QByteArray quoted(utf8.size() * 2 + 2, Qt::Uninitialized);
    const size_t written =
        csv_write(quoted.data(), size_t(quoted.size()), utf8.constData(), size_t(utf8.size()));
    out.append(quoted.constData(), qsizetype(written));
}

void appendRow(QByteArray &out, const QStringList &fields) {
    for (int i = 0; i < fields.size(); ++i) {
        if (i)
            out.append(',');
        appendField(out, fields[i]);
    }
    out.append("\r\n");
}

} // namespace

int OverdueCounts::numberOf(const char *field) {
    return storedNumber(field);
}

OverdueSummary OverdueCounts::compute(const DrawTable &table) {
    const Offsets &at = offsets();
    OverdueSummary s;
    s.numbers.resize(OverdueSummary::kNumbers);
    for (int n = 1; n <= OverdueSummary::kNumbers; ++n)
        s.numbers[n - 1].number = n;
    s.visibleDraws = table.recordCount();

    // Newest first: the first counted draw holding a number is its last appearance, and
    // the counted draws seen before it are the draws it has been away.
    QByteArray lastRecordOf[OverdueSummary::kNumbers];
    QByteArray oldest;
    for (int row = s.visibleDraws - 1; row >= 0; --row) {
        const QByteArray record = table.rawRecord(row);
        if (record.size() < at.numbers[6] + 2)
            continue;
        const char *bytes = record.constData();
        std::array<int, 7> drawn{};
        bool whole = true;
        for (size_t k = 0; k < drawn.size() && whole; ++k)
            whole = (drawn[k] = numberOf(bytes + at.numbers[k])) != 0;
        if (!whole) {
            bool oneDigit = false;
            bool repairable = true;
            for (size_t k = 0; k < drawn.size() && repairable; ++k) {
                const bool two = numberOf(bytes + at.numbers[k]) != 0;
                const bool one = !two && oneDigitNumber(bytes + at.numbers[k]) != 0;
                oneDigit = oneDigit || one;
                repairable = two || one;
            }
            s.oneDigitDraws += oneDigit && repairable;
            continue;
        }
        quint64 all = 0;
        for (const int n : drawn)
            all |= quint64(1) << n;
        if (qPopulationCount(all) == uint(drawn.size()))
            ++s.validDraws;

        // A number written twice among L1..L6 still makes one draw that held it.
        quint64 seen = 0;
        for (size_t k = 0; k < 6; ++k) {
            const quint64 bit = quint64(1) << drawn[k];
            if (seen & bit)
                continue;
            seen |= bit;
            NumberOverdue &e = s.numbers[drawn[k] - 1];
            if (e.neverDrawn) {
                e.neverDrawn = false;
                e.drawsSince = s.countedDraws;
                e.lastRow = row;
                lastRecordOf[drawn[k] - 1] = record;
            }
            ++e.mainCount;
        }
        NumberOverdue &special = s.numbers[drawn[6] - 1];
        if (special.specialNeverDrawn) {
            special.specialNeverDrawn = false;
            special.specialDrawsSince = s.countedDraws;
            special.specialLastYearNo = DrawTable::decodeField(bytes + at.yearNo, at.yearNoWidth);
        }
        ++special.specialCount;
        if (s.countedDraws == 0)
            s.lastYearNo = DrawTable::decodeField(bytes + at.yearNo, at.yearNoWidth);
        oldest = record;
        ++s.countedDraws;
    }
    if (!oldest.isEmpty())
        s.firstYearNo = DrawTable::decodeField(oldest.constData() + at.yearNo, at.yearNoWidth);

    for (int i = 0; i < OverdueSummary::kNumbers; ++i) {
        NumberOverdue &e = s.numbers[i];
        if (e.specialNeverDrawn)
            e.specialDrawsSince = s.countedDraws;
        if (e.neverDrawn) {
            e.drawsSince = s.countedDraws;
            continue;
        }
        const char *bytes = lastRecordOf[i].constData();
        e.lastYearNo = DrawTable::decodeField(bytes + at.yearNo, at.yearNoWidth);
        e.lastDateNo = DrawTable::decodeField(bytes + at.dateNo, at.dateNoWidth).trimmed();
    }
    return s;
}

const QStringList &OverdueCounts::columnTitles() {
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
    c.main = Chance::mainCountRange(summary.validDraws);
    c.special = Chance::specialCountRange(summary.validDraws);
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
    if (c.longestNumbers.isEmpty())
        return QStringLiteral("每期每個號碼開出的機率都是 1/7。");
    QStringList numbers;
    for (const int n : c.longestNumbers)
        numbers << numberText(n);
    return QStringLiteral(
               "最久未開：%1 號 %2 期。單看一個號碼，機率 %3；但 42 個號碼中至少一個 ≥ %2 期未開的機率是 %4。"
               "每期每個號碼開出的機率都是 1/7。")
        .arg(numbers.join(QStringLiteral("、")))
        .arg(c.longest)
        .arg(percentText(c.single), percentText(c.anyNumber));
}

QString OverdueCounts::drawsSinceText(const NumberOverdue &entry) {
    return entry.neverDrawn ? QStringLiteral("%1+").arg(entry.drawsSince) : QString::number(entry.drawsSince);
}

QString OverdueCounts::specialDrawsSinceText(const NumberOverdue &entry) {
    return entry.specialNeverDrawn ? QStringLiteral("%1+").arg(entry.specialDrawsSince)
                                   : QString::number(entry.specialDrawsSince);
}

QByteArray OverdueCounts::toCsv(const OverdueSummary &summary) {
    QByteArray out("\xEF\xBB\xBF");
    // The never-drawn marks get their own columns so that the waits stay plain numbers.
    appendRow(out,
              {QStringLiteral("號碼"), QStringLiteral("幾期未開"), QStringLiteral("從未開出"),
               QStringLiteral("最後開出期數"), QStringLiteral("最後開出日期"), QStringLiteral("開出次數"),
               QStringLiteral("特別號次數"), QStringLiteral("特別號幾期未開"),
               QStringLiteral("特別號從未開出"), QStringLiteral("期望次數"), QStringLiteral("95% 範圍下限"),
               QStringLiteral("95% 範圍上限"), QStringLiteral("單號機率"), QStringLiteral("特別號期望次數"),
               QStringLiteral("特別號 95% 範圍下限"), QStringLiteral("特別號 95% 範圍上限"),
               QStringLiteral("特別號單號機率")});
    const OverdueChance chance = OverdueCounts::chanceOf(summary);
    const auto exact = [](double p) { return QString::number(p, 'g', 12); };
    const auto yesNo = [](bool yes) { return yes ? QStringLiteral("是") : QStringLiteral("否"); };
    for (const NumberOverdue &e : summary.numbers)
        appendRow(out,
                  {numberText(e.number), QString::number(e.drawsSince), yesNo(e.neverDrawn), e.lastYearNo,
                   e.lastDateNo, QString::number(e.mainCount), QString::number(e.specialCount),
                   QString::number(e.specialDrawsSince), yesNo(e.specialNeverDrawn),
                   QString::number(chance.main.expected, 'f', 4), QString::number(chance.main.low),
                   QString::number(chance.main.high), exact(Chance::awayAtLeast(e.drawsSince)),
                   QString::number(chance.special.expected, 'f', 4), QString::number(chance.special.low),
                   QString::number(chance.special.high),
                   exact(Chance::specialAwayAtLeast(e.specialDrawsSince))});
    return out;
}

} // namespace kavri
