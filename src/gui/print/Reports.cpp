// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/print/Reports.h"

#include "core/draws/NumberText.h"
#include "core/statistics/BetCheck.h"
#include "core/table/DrawTable.h"

#include <QAbstractItemModel>
#include <QBrush>
#include <QDir>
#include <QFont>

#include <algorithm>
#include <map>

namespace kavri {

namespace {

constexpr int kSkippedLinesListed = 10;

// The newest draw of the whole table, whatever a range search hides: the highest number.
QString newestDrawText(const DrawTable &table) {
    qint64 best = -1;
    QString text;
    table.forEachRecord(RecordScope::Whole, [&](const StoredRecord &record) {
        const StoredDraw draw = StoredDraw::from(record);
        bool ok = false;
        const qint64 n = draw.yearNoText().toLongLong(&ok);
        if (ok && n > best) {
            best = n;
            const QString date = draw.dateNoText();
            text =
                date.isEmpty() ? draw.yearNoText() : QStringLiteral("%1（%2）").arg(draw.yearNoText(), date);
        }
    });
    return text;
}

QString boundText(const QString &bound, const QString &none) {
    return bound.isEmpty() ? none : QStringLiteral("第 %1 期").arg(bound);
}

ReportCell cell(const QString &text, bool bold = false) {
    ReportCell c;
    c.text = text;
    c.bold = bold;
    return c;
}

QString ticketText(const QVector<int> &numbers) {
    QStringList texts;
    for (int n : numbers)
        texts << numberText(n);
    return texts.join(QStringLiteral("  "));
}

} // namespace

QStringList reportSourceLines(const DrawTable &table, const QDateTime &printed) {
    QStringList lines;
    if (table.isActive()) {
        const QString newest = newestDrawText(table);
        lines << QStringLiteral("開獎資料：%1，%2")
                     .arg(QDir::toNativeSeparators(table.filePath()),
                          newest.isEmpty() ? QStringLiteral("還沒有開獎資料")
                                           : QStringLiteral("最新一期 %1").arg(newest));
        if (table.isFiltered() && !table.rangeFilter().isEmpty()) {
            const RangeFilter range = table.rangeFilter();
            lines << QStringLiteral("搜尋範圍：%1 至 %2（%3 期）")
                         .arg(boundText(range.lower, QStringLiteral("最早一期")),
                              boundText(range.upper, QStringLiteral("最新一期")))
                         .arg(table.recordCount());
        }
    } else {
        lines << QStringLiteral("開獎資料：沒有開啟");
    }
    lines << QStringLiteral("列印時間：%1").arg(printed.toString(QStringLiteral("yyyy/MM/dd HH:mm")));
    return lines;
}

Report betLogReport(const BetLogContents &log, const QString &logPath, const DrawTable &table,
                    const QDateTime &printed) {
    Report report;
    report.title = QStringLiteral("下注記錄");
    report.sourceLines = reportSourceLines(table, printed);
    report.sourceLines.insert(report.sourceLines.size() - 1,
                              QStringLiteral("下注記錄：%1").arg(QDir::toNativeSeparators(logPath)));

    std::map<qint64, QVector<const BetLogEntry *>> byDraw;
    qint64 tickets = 0, stake = 0;
    for (const BetLogEntry &entry : log.entries) {
        byDraw[entry.drawNo] << &entry;
        tickets += ticketCount(entry.pickCount());
        stake += stakeOf(entry.pickCount());
    }
    QStringList summary;
    summary << (log.entries.isEmpty()
                    ? QStringLiteral("下注記錄中還沒有下注。")
                    : QStringLiteral("共 %1 筆下注，%2 期，%3 組，金額 %4 元；依下注的期別排列。")
                          .arg(log.entries.size())
                          .arg(byDraw.size())
                          .arg(tickets)
                          .arg(stake));
    if (!log.skippedLines.isEmpty()) {
        QStringList numbers;
        for (int i = 0; i < log.skippedLines.size() && i < kSkippedLinesListed; ++i)
            numbers << QString::number(log.skippedLines[i]);
        summary << QStringLiteral("有 %1 行不是下注記錄的格式，沒有列出（第 %2 行%3）。")
                       .arg(log.skippedLines.size())
                       .arg(numbers.join(QStringLiteral("、")),
                            log.skippedLines.size() > kSkippedLinesListed ? QStringLiteral("…") : QString());
    }
    report.addText(summary);
    if (log.entries.isEmpty())
        return report;

    ReportTable t;
    t.titles = {QStringLiteral("行"),   QStringLiteral("下注記錄"), QStringLiteral("選號"),
                QStringLiteral("個數"), QStringLiteral("組數"),     QStringLiteral("金額")};
    t.alignments = {Qt::AlignRight | Qt::AlignVCenter, Qt::AlignLeft | Qt::AlignVCenter,
                    Qt::AlignLeft | Qt::AlignVCenter,  Qt::AlignCenter,
                    Qt::AlignRight | Qt::AlignVCenter, Qt::AlignRight | Qt::AlignVCenter};
    t.weights = {7, 50, 75, 10, 14, 18};
    for (const auto &[drawNo, entries] : byDraw) {
        qint64 drawStake = 0;
        for (const BetLogEntry *e : entries)
            drawStake += stakeOf(e->pickCount());
        ReportRow group;
        group.kind = ReportRow::Group;
        group.cells << cell(
            QStringLiteral("第 %1 期　%2 筆，金額 %3 元").arg(drawNo).arg(entries.size()).arg(drawStake));
        t.rows << group;
        for (const BetLogEntry *e : entries) {
            ReportRow row;
            const QStringList numbers = numberTexts(e->picks);
            row.cells << cell(QString::number(e->line)) << cell(e->header)
                      << cell(numbers.join(QStringLiteral("  ")), true)
                      << cell(QString::number(numbers.size()))
                      << cell(QString::number(ticketCount(e->pickCount())))
                      << cell(QString::number(stakeOf(e->pickCount())));
            t.rows << row;
        }
    }
    ReportRow total;
    total.kind = ReportRow::Total;
    total.cells << cell(QString()) << cell(QStringLiteral("合計 %1 筆").arg(log.entries.size()))
                << cell(QString()) << cell(QString()) << cell(QString::number(tickets))
                << cell(QString::number(stake));
    t.rows << total;
    report.addTable(t);
    return report;
}

Report ticketListReport(const TicketList &list, const DrawTable &table, const QDateTime &printed) {
    Report report;
    report.title = list.title;
    report.sourceLines = reportSourceLines(table, printed);
    QStringList head;
    if (!list.drawFor.isEmpty())
        head << QStringLiteral("下注期別：第 %1 期").arg(list.drawFor);
    head << list.headerLines;
    head << QStringLiteral("共 %1 組，每組 %2 元，金額 %3 元")
                .arg(list.tickets.size())
                .arg(list.ticketPrice)
                .arg(qint64(list.tickets.size()) * list.ticketPrice);
    report.addText(head, true);

    ReportTable t;
    t.titles = {QStringLiteral("組"), QStringLiteral("號碼")};
    t.alignments = {Qt::AlignRight | Qt::AlignVCenter, Qt::AlignLeft | Qt::AlignVCenter};
    t.weights = {12, 88};
    t.fontScale = 1.6;
    for (int i = 0; i < list.tickets.size(); ++i) {
        ReportRow row;
        row.cells << cell(QString::number(i + 1)) << cell(ticketText(list.tickets[i]), true);
        t.rows << row;
    }
    report.addTable(t);
    if (!list.panelLines.isEmpty())
        report.addText(list.panelLines);
    return report;
}

ReportTable tableOfModel(const QAbstractItemModel &model, const QVector<int> &columns,
                         const std::function<ReportRow::Kind(int row)> &kindOf) {
    QVector<int> shown = columns;
    if (shown.isEmpty())
        for (int c = 0; c < model.columnCount(); ++c)
            shown << c;
    ReportTable t;
    for (int c : shown) {
        t.titles << model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        const QVariant a = model.rowCount() > 0 ? model.index(0, c).data(Qt::TextAlignmentRole) : QVariant();
        t.alignments << (a.isValid() ? Qt::Alignment(a.toInt()) : Qt::Alignment(Qt::AlignCenter));
    }
    const int rows = model.rowCount();
    t.rows.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        ReportRow row;
        row.kind = kindOf ? kindOf(r) : ReportRow::Plain;
        for (int c : shown) {
            const QModelIndex index = model.index(r, c);
            ReportCell value;
            value.text = index.data(Qt::DisplayRole).toString();
            if (const QVariant font = index.data(Qt::FontRole); font.isValid())
                value.bold = font.value<QFont>().bold();
            if (const QVariant brush = index.data(Qt::ForegroundRole); brush.isValid())
                value.color = brush.value<QBrush>().color();
            if (const QVariant brush = index.data(Qt::BackgroundRole); brush.isValid())
                value.background = brush.value<QBrush>().color();
            row.cells << value;
        }
        t.rows << row;
    }
    return t;
}

} // namespace kavri
