// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/RepairCommand.h"

#include "core/app/CommandTable.h"
#include "core/app/DataLocation.h"
#include "core/app/DrawTextCommands.h"
#include "core/history/NumberRepair.h"
#include "core/table/DrawTable.h"
#include "core/table/TableFile.h"

#include <QDateTime>
#include <QTextStream>

namespace kavri {

namespace {

// --repair numbers: the table held alone, as the window must not write it meanwhile.
int repairNumbersIn(const QString &dataDirectory, QTextStream &out, QTextStream &err) {
    DrawTable table;
    if (!openCommandTable(table, dataDirectory, TableUse::Alone, err))
        return ExitFileError;
    try {
        out << repairNumbers(table, QDateTime::currentDateTime()).message << Qt::endl;
    } catch (const TableError &e) {
        err << e.message() << Qt::endl;
        return ExitFileError;
    }
    if (!table.writeWarning().isEmpty())
        err << table.writeWarning() << Qt::endl;
    return ExitOk;
}

} // namespace

int runRepair(const QString &choice, const QString &dataDirectory, QTextStream &out, QTextStream &err) {
    if (choice == QLatin1String("numbers"))
        return repairNumbersIn(dataDirectory, out, err);
    const RepairOutcome outcome = repairTable(
        tablePathIn(dataDirectory), choice == QLatin1String("keep") ? RepairChoice::Keep : RepairChoice::Cut,
        QDateTime::currentDateTime());
    if (outcome.result == RepairOutcome::Failed) {
        err << outcome.message << Qt::endl;
        return ExitFileError;
    }
    out << outcome.message << Qt::endl;
    return ExitOk;
}

} // namespace kavri
