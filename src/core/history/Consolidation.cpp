// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/history/Consolidation.h"

#include "core/Services.h"
#include "core/table/DrawTable.h"
#include "core/table/TableAlone.h"

namespace kavri {

namespace {

const int kMaxDescription = 128;

int packTable(DrawTable &table, QString *description) {
    const int code = table.pack();
    *description = table.packErrorText();
    return code;
}

} // namespace

QString consolidationMessage(int resultCode, const QString &description) {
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

ConsolidationOutcome consolidateTable(DrawTable &table, const PackStep &pack) {
    ConsolidationOutcome outcome;
    // Closing drops a pending edit; a draw being typed into the grid is stored first, as
    // any cursor move would. If it cannot be stored the error leaves here with the table
    // still open and the typed row still pending.
    if (table.isActive())
        table.moveBy(0);

    const TableAloneOutcome alone = useTableAlone(table, [&](DrawTable &t) {
        QString description;
        try {
            outcome.resultCode = pack ? pack(t, &description) : packTable(t, &description);
        } catch (const std::exception &e) {
            // A pack that stopped half-way has not replaced the file; report it as a failed
            // write with its own reason.
            outcome.resultCode = DrawTable::PackWriteFailed;
            description = QString::fromUtf8(e.what());
        } catch (...) {
            outcome.resultCode = DrawTable::PackWriteFailed;
            description = QStringLiteral("整合開獎資料庫時發生無法辨識的錯誤");
        }
        outcome.message = consolidationMessage(outcome.resultCode, description);
        // Packed, but the old file's owner, group or mode, or the folder's sync, could not be had.
        if (outcome.resultCode == DrawTable::PackOk)
            outcome.warning = t.writeWarning();
        // Whatever the code, the cursor starts again from the first draw.
        return true;
    });
    outcome.packed = alone.ran;
    outcome.reopened = table.isActive();
    if (!alone.openError.isEmpty())
        outcome.errors << alone.openError;
    // A file that is gone fails both opens alike: told once.
    if (!alone.reopenError.isEmpty() && alone.reopenError != alone.openError)
        outcome.errors << alone.reopenError;
    return outcome;
}

void tellConsolidation(const ConsolidationOutcome &outcome, MessageService &messages) {
    for (const QString &error : outcome.errors)
        messages.error(error);
    if (!outcome.packed)
        return;
    messages.inform(outcome.message);
    if (!outcome.warning.isEmpty())
        messages.warn(QStringLiteral("警告"), outcome.warning);
}

} // namespace kavri
