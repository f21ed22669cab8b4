// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/history/DrawSlips.h"

#include <QDate>
#include <QRegularExpression>

#include <optional>

namespace kavri {

namespace {

const QString kWeekdays = QStringLiteral("一二三四五六日");

std::optional<int> numberIn(const QString &text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// "115.01.06" in the Republic of China's years, or a Gregorian "2026-01-06" / "2026/1/6".
std::optional<QDate> dateIn(const QString &text) {
    static const QRegularExpression form(QStringLiteral("^(\\d{1,4})([./-])(\\d{1,2})\\2(\\d{1,2})$"));
    const QRegularExpressionMatch match = form.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    int year = match.captured(1).toInt();
    if (match.captured(1).size() < 4)
        year += 1911;
    const QDate date(year, match.captured(3).toInt(), match.captured(4).toInt());
    return date.isValid() && year > 1911 ? std::optional<QDate>(date) : std::nullopt;
}

} // namespace

DrawSlips findDrawSlips(const QStringList &fieldTexts) {
    using namespace drawfield;
    DrawSlips slips;
    const auto field = [&](int index) { return index < fieldTexts.size() ? fieldTexts[index].trimmed() : QString(); };

    const QString dateText = field(DateNo);
    const std::optional<QDate> date = dateIn(dateText);
    if (!dateText.isEmpty() && !date)
        slips[DateNo] = QStringLiteral("開獎日期「%1」不是日期（例如 115.01.06）").arg(dateText);
    const QString week = field(Week);
    if (!week.isEmpty()) {
        if (week.size() != 1 || !kWeekdays.contains(week))
            slips[Week] = QStringLiteral("星期「%1」不是一到日其中一個字").arg(week);
        else if (date && kWeekdays.mid(date->dayOfWeek() - 1, 1) != week)
            slips[Week] = QStringLiteral("星期「%1」與開獎日期 %2 不符：那天是星期%3")
                              .arg(week, dateText, kWeekdays.mid(date->dayOfWeek() - 1, 1));
    }

    int sum = 0;
    bool summable = true;
    for (int i = L1; i <= L7; ++i) {
        const QString text = field(i);
        const QString which = i == L7 ? QStringLiteral("特別號") : QStringLiteral("第 %1 個號碼").arg(i - L1 + 1);
        const std::optional<int> n = text.isEmpty() ? std::nullopt : numberIn(text);
        summable = summable && n;
        if (text.isEmpty())
            continue;
        if (!n || *n < 1 || *n > 42) {
            slips[i] = QStringLiteral("%1「%2」不是 01 到 42 的號碼").arg(which, text);
            continue;
        }
        sum += *n;
        for (int j = L1; j < i; ++j) {
            if (numberIn(field(j)) == n) {
                slips[i] = QStringLiteral("%1 %2 重複了：與%3相同")
                               .arg(which, QStringLiteral("%1").arg(*n, 2, 10, QLatin1Char('0')),
                                    j == L7 ? QStringLiteral("特別號") : QStringLiteral("第 %1 個號碼").arg(j - L1 + 1));
                break;
            }
        }
    }
    const QString total = field(Total);
    if (!total.isEmpty()) {
        const std::optional<int> stored = numberIn(total);
        if (!stored)
            slips[Total] = QStringLiteral("TOTAL「%1」不是數字").arg(total);
        else if (summable && *stored != sum)
            slips[Total] = QStringLiteral("TOTAL %1 不是七個號碼的和 %2").arg(*stored).arg(sum);
    }
    return slips;
}

} // namespace kavri
