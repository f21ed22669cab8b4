// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/RepairCommand.h"

#include "core/app/DataLocation.h"
#include "core/app/DrawTextCommands.h"
#include "core/table/TableFile.h"

#include <QDateTime>
#include <QTextStream>

namespace kavri {

int runRepair(const QString &choice, const QString &dataDirectory, QTextStream &out, QTextStream &err) {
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
