// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/history/NextDraw.h"

#include "core/table/Big5.h"
#include "core/table/DrawTable.h"
#include "core/history/DrawTotals.h"

namespace kavri {

namespace {
int fieldWidth(const char *name)
{
    for (const FieldDef &field : DrawTable::layout())
        if (qstrcmp(field.name, name) == 0)
            return field.width;
    return 0;
}
} // namespace

QString nextWeekday(const QString &week)
{
    if (week == QStringLiteral("二"))
        return QStringLiteral("五");
    if (week == QStringLiteral("五"))
        return QStringLiteral("二");
    return {};
}

QString fitDateText(const QString &date, int width)
{
    QString fitted = date;
    while (big5::encode(fitted).size() > width && fitted.startsWith(QLatin1Char(' ')))
        fitted.remove(0, 1);
    return fitted; // still too long without leading blanks: the field keeps its first bytes
}

void appendNextDraw(DrawTable &table, const QString &dateText)
{
    // Edit then Last: a pending grid edit that changed something is stored, one that did
    // not is dropped.
    table.edit();
    table.last();
    // Draws another instance added since this one read the table come first.
    if (table.refresh())
        table.last();

    // The newest draw of the whole table: a range search may hide newer draws than the
    // visible last one, and numbering after that one would repeat a draw number. A view
    // with no draw at all adds nothing, as an empty table does (the post below then says
    // the table is not being edited), rather than a draw the user cannot see.
    const QString week = table.recordCount() > 0
                             ? nextWeekday(table.newestDisplayText(QStringLiteral("WEEK")))
                             : QString();
    if (!week.isEmpty()) {
        const int yearNo = textToInteger(table.newestDisplayText(QStringLiteral("YEARNO")),
                                         QStringLiteral("最新一期的開獎期數"));
        table.append();
        table.setFieldText(QStringLiteral("YEARNO"), QString::number(yearNo + 1));
        table.setFieldText(QStringLiteral("WEEK"), week);
        table.setFieldText(QStringLiteral("DATENO"), fitDateText(dateText, fieldWidth("DATENO")));
    }
    try {
        table.post();
    } catch (const NotEditingError &) {
        throw;
    } catch (...) {
        // The new draw could not be written: drop it rather than leave a pending row that
        // every later cursor move would fail to store again.
        table.cancel();
        throw;
    }
}

} // namespace kavri
