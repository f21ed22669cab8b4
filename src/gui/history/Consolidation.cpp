// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/history/Consolidation.h"

#include "core/Services.h"
#include "core/table/DrawTable.h"
#include "gui/history/DrawPlace.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

namespace kavri {

namespace {

const int kMaxDescription = 128;

// The busy pointer for as long as the consolidation runs, put back on every path out.
class BusyPointer {
public:
    BusyPointer()
    {
        // Benchmarks run without a GUI application; there is no pointer to change then.
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            m_set = true;
        }
    }
    ~BusyPointer() { restore(); }
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;

    void restore()
    {
        if (m_set)
            QGuiApplication::restoreOverrideCursor();
        m_set = false;
    }

private:
    bool m_set = false;
};

int packTable(DrawTable &table, QString *description)
{
    const int code = table.pack();
    *description = table.packErrorText();
    return code;
}

// Back to the normal shared open. Returns the error text when even that fails.
QString reopenShared(DrawTable &table)
{
    try {
        table.close();
        table.setExclusive(false);
        table.open();
    } catch (const TableError &e) {
        return e.message();
    }
    return {};
}

} // namespace

QString consolidationMessage(int resultCode, const QString &description)
{
    switch (resultCode) {
    case 0:
        return QStringLiteral("蓮位資籵庫整合成功");
    case 9986:
        return QStringLiteral("The specified table name or the pointer to the tablename is NULL");
    case 9990:
        return QStringLiteral("The specified database handle or cursor handle isinvalid or NULL");
    case 9991:
        return QStringLiteral("Table type is unknown");
    case 10024:
        return QStringLiteral("Table name does not exist");
    case 10253:
        return QStringLiteral("The table is not open in exclusive mode");
    default:
        return QStringLiteral("[%1]: %2").arg(resultCode).arg(description.left(kMaxDescription));
    }
}

ConsolidationOutcome consolidateTable(DrawTable &table, MessageService &messages, const PackStep &pack)
{
    ConsolidationOutcome outcome;
    // Closing drops a pending edit; a draw being typed into the grid is stored first, as
    // any cursor move would. If it cannot be stored the error leaves here with the table
    // still open and the typed row still pending.
    if (table.isActive())
        table.moveBy(0);
    const DrawPlace placeBefore = DrawPlace::of(table);
    table.close();
    BusyPointer busy;

    table.setExclusive(true);
    try {
        table.open();
    } catch (const TableError &e) {
        // Another program holds the file. Left as it is the table would stay closed (or be
        // reopened exclusively and fail the same way) with the busy pointer on; instead the
        // exclusive mode is cleared, the table reopened shared and the pointer put back. That
        // is done before the error box, so the box neither sits under a busy pointer nor lets
        // timers and other handlers run against a closed table while it is open.
        const QString reopenError = reopenShared(table);
        // Nothing was written: the cursor stays on its draw (the next saved bet is for the
        // draw after it).
        if (table.isActive())
            placeBefore.returnTo(table);
        busy.restore();
        outcome.reopened = table.isActive();
        messages.error(e.message());
        if (!reopenError.isEmpty() && reopenError != e.message())
            messages.error(reopenError);
        return outcome;
    }

    QString description;
    try {
        outcome.resultCode = pack ? pack(table, &description) : packTable(table, &description);
    } catch (const std::exception &e) {
        // A pack that stopped half-way has not replaced the file; report it as a failed
        // write with its own reason.
        outcome.resultCode = DrawTable::PackWriteFailed;
        description = QString::fromUtf8(e.what());
    } catch (...) {
        outcome.resultCode = DrawTable::PackWriteFailed;
        description = QStringLiteral("整合開獎資料庫時發生無法辨識的錯誤");
    }
    outcome.packed = true;
    outcome.message = consolidationMessage(outcome.resultCode, description);
    // Packed, but the old file's owner, group or mode, or the folder's sync, could not be had.
    const QString warning = outcome.resultCode == DrawTable::PackOk ? table.writeWarning() : QString();

    const QString reopenError = reopenShared(table);
    busy.restore();
    outcome.reopened = table.isActive();
    if (!reopenError.isEmpty())
        messages.error(reopenError);
    messages.inform(outcome.message);
    if (!warning.isEmpty())
        messages.warn(QStringLiteral("警告"), warning);
    return outcome;
}

} // namespace kavri
