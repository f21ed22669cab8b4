// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/RepairCommand.h"

#include "core/app/DataLocation.h"
#include "core/app/DrawTextCommands.h"
#include "core/app/StandardStreams.h"
#include "core/table/TableFile.h"

#include <QDateTime>
#include <QTextStream>

namespace kavri {

int runRepair(const QString &choice, const QString &dataDirectory, QTextStream &out, QTextStream &err) {
    // The report (with the backup's name) is written and flushed before the table changes;
    // after a mend that succeeded nothing more goes to standard output.
    bool reported = false;
    const RepairOutcome outcome = repairTable(
        tablePathIn(dataDirectory), choice == QLatin1String("keep") ? RepairChoice::Keep : RepairChoice::Cut,
        QDateTime::currentDateTime(), [&](const QString &report) {
            reported = true;
            out << report << Qt::endl;
            // Why is said once the command ends, as for every command.
            const bool lost = !outputProblem(out).isEmpty() || errorOutputLost(err);
            return lost ? QStringLiteral("報告無法寫出，") : QString();
        });
    if (outcome.result == RepairOutcome::Failed) {
        err << outcome.message << Qt::endl;
        return ExitFileError;
    }
    if (!reported)
        out << outcome.message << Qt::endl;
    return ExitOk;
}

} // namespace kavri
