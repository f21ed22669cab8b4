// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/tickets/TicketText.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace kavri {

namespace {

QString tr(const char *text) {
    return QCoreApplication::translate("TicketText", text);
}

// Two decimals; a chance below one keeps the digits that tell it from 100% (99.997%).
QString percent(double p) {
    QString text = QString::number(100 * p, 'f', 2);
    for (int digits = 3; p < 1 && text.startsWith(QLatin1String("100")) && digits <= 12; ++digits)
        text = QString::number(100 * p, 'f', digits);
    return text + QLatin1Char('%');
}

// Small chances keep three significant digits instead of rounding to 0.00%.
QString share(double p) {
    if (p > 0 && p < 1e-4)
        return QString::number(100 * p, 'g', 3) + QLatin1Char('%');
    return percent(p);
}

QString exact(double p) {
    return QString::number(p, 'g', 12);
}

const char *const kTierKeys[] = {"6", "5+S", "5", "4+S", "4", "3+S", "3"};

} // namespace

QString ticketLine(TicketMask ticket) {
    QStringList numbers;
    for (const int n : ticketNumbers(ticket))
        numbers.append(QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')));
    return numbers.join(QLatin1Char(','));
}

QString ticketsCsv(const QVector<TicketMask> &tickets) {
    QString text;
    for (const TicketMask t : tickets)
        text += ticketLine(t) + QLatin1Char('\n');
    return text;
}

QVector<int> parseNumberList(const QString &text, QString *error) {
    QVector<int> numbers;
    const QStringList parts = text.split(QRegularExpression(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        bool ok = false;
        const int n = part.toInt(&ok);
        if (!ok || n < 1 || n > 42 || part.size() > 2) {
            if (error)
                *error = tr("「%1」不是 01 到 42 的號碼").arg(part);
            return {};
        }
        if (numbers.contains(n)) {
            if (error)
                *error = tr("號碼 %1 重複").arg(n, 2, 10, QLatin1Char('0'));
            return {};
        }
        numbers.append(n);
    }
    if (numbers.isEmpty() && error)
        *error = tr("沒有號碼");
    return numbers;
}

TicketsParse parseTickets(const QString &input) {
    TicketsParse parse;
    QString text = input;
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char(','));
        QVector<int> numbers;
        QString problem;
        for (const QString &field : fields) {
            const QString f = field.trimmed();
            bool ok = false;
            const int n = f.toInt(&ok);
            if (!ok || n < 1 || n > 42 || f.size() > 2) {
                problem = tr("「%1」不是 01 到 42 的號碼").arg(f);
                break;
            }
            if (numbers.contains(n)) {
                problem = tr("號碼 %1 重複").arg(n, 2, 10, QLatin1Char('0'));
                break;
            }
            numbers.append(n);
        }
        if (problem.isEmpty() && numbers.size() != 6)
            problem = tr("一注要六個號碼，這裡有 %1 個").arg(numbers.size());
        if (!problem.isEmpty()) {
            parse.tickets.clear();
            parse.error = tr("第 %1 行：%2").arg(i + 1).arg(problem);
            return parse;
        }
        parse.tickets.append(ticketMask(numbers));
    }
    if (parse.tickets.isEmpty())
        parse.error = tr("沒有任何一注");
    return parse;
}

QString ticketOddsCsv(const TicketOddsReport &report) {
    QString csv = QStringLiteral("TIER,P_TICKETS,P_RANDOM,EXPECTED_WINNING\n");
    for (int i = 0; i < Chance::kTiers; ++i)
        csv += QStringLiteral("%1,%2,%3,%4\n")
                   .arg(QLatin1String(kTierKeys[i]), exact(report.tickets.reachChance[size_t(i)]),
                        exact(report.random.reachChance[size_t(i)]),
                        exact(report.tickets.expectedTickets[size_t(i)]));
    csv +=
        QStringLiteral("ANY,%1,%2,\n").arg(exact(report.tickets.anyChance), exact(report.random.anyChance));
    csv += QStringLiteral("TWO_OR_MORE,%1,%2,\n")
               .arg(exact(report.tickets.twoOrMoreChance), exact(report.random.twoOrMoreChance));
    return csv;
}

QStringList ticketOddsLines(const TicketOddsReport &report) {
    const qint64 n = report.tickets.tickets;
    const bool full = report.fullWheel.tickets > 0;
    QStringList lines;
    QString head = tr("每期機率：這 %1 注／隨機 %1 注").arg(n);
    if (full)
        head += tr("／全包 C(%1,6) = %2 注").arg(report.pool).arg(report.fullWheel.tickets);
    lines.append(head);
    for (int i = 0; i < Chance::kTiers; ++i) {
        QString line = tr("最佳一注 %1 以上：%2／%3")
                           .arg(Chance::tierName(Tier(i)), share(report.tickets.reachChance[size_t(i)]),
                                share(report.random.reachChance[size_t(i)]));
        if (full)
            line += QStringLiteral("／") + share(report.fullWheel.reachChance[size_t(i)]);
        lines.append(line);
    }
    QString any = tr("任一獎：%1／%2").arg(share(report.tickets.anyChance), share(report.random.anyChance));
    QString two = tr("兩注以上中獎：%1／%2")
                      .arg(share(report.tickets.twoOrMoreChance), share(report.random.twoOrMoreChance));
    QString expected = tr("每期期望中獎：%1 注／%2 注")
                           .arg(QString::number(report.tickets.expectedWinning, 'f', 3),
                                QString::number(report.random.expectedWinning, 'f', 3));
    if (full) {
        any += QStringLiteral("／") + share(report.fullWheel.anyChance);
        two += QStringLiteral("／") + share(report.fullWheel.twoOrMoreChance);
        expected += QStringLiteral("／%1 注").arg(QString::number(report.fullWheel.expectedWinning, 'f', 3));
    }
    lines << any << two << expected;
    return lines;
}

QString ticketOddsSentence(const TicketOddsReport &report) {
    const qint64 n = report.tickets.tickets;
    if (n == 0)
        return {};
    QString sentence = tr("縮水不會提高中獎的期望：%1 注縮水與 %1 注隨機，每期期望中獎都是 %2 注；")
                           .arg(n)
                           .arg(QString::number(report.tickets.expectedWinning, 'f', 3));
    const QString mine = percent(report.tickets.anyChance), random = percent(report.random.anyChance);
    QString how;
    if (report.tickets.anyChance < report.random.anyChance - 5e-5)
        how = tr("縮水讓中獎集中");
    else if (report.tickets.anyChance > report.random.anyChance + 5e-5)
        how = tr("這些號碼讓中獎分散");
    else
        how = tr("中獎的集中與隨機相同");
    sentence +=
        tr("%1：任一獎 %2（隨機 %3 注 %4），兩注以上中獎 %5（隨機 %6）")
            .arg(how, mine)
            .arg(n)
            .arg(random, percent(report.tickets.twoOrMoreChance), percent(report.random.twoOrMoreChance));
    return sentence;
}

} // namespace kavri
