// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Numbers a spreadsheet rewrote: LibreOffice Calc's dBASE round trip stores "5 " where the
// table stores "05", and such a draw is left out of every count. The mend rewrites each
// number field written with one digit and a blank on either side (" 5", "5 ") as its two
// digits, nothing else, in every draw not marked deleted; the table is first kept whole
// beside itself as LT-YYYYMMDD-HHMMSS.DBF, then written anew through the table's safe
// rewrite (DrawTable::rewriteRecords), so a failure or a kill leaves the old table or the
// mended one, never a part.

#include <QString>

#include <functional>

class QDateTime;

namespace kavri {

class DrawTable;

struct OneDigitNumbers {
    int draws = 0;  // draws with at least one such field
    int fields = 0; // the fields
};

// The one-digit number fields of the table's draws (whatever a range filter hides).
OneDigitNumbers oneDigitNumbers(const DrawTable &table);

struct NumberRepairOutcome {
    OneDigitNumbers mended; // none: the table was left as it was, and no copy made
    QString kept;           // the copy made first
    QString message;        // what was done, in a sentence for the user
};

// Mends the table, held alone (open exclusively). Throws TableError (WriteError when a
// write failed): the table is then as it was and no copy is left. beforeChange, when given,
// is handed the outcome's message once the copy is kept and before the table changes (a
// command prints its whole report there); what it throws stops the mend the same way.
NumberRepairOutcome repairNumbers(DrawTable &table, const QDateTime &when,
                                  const std::function<void(const QString &message)> &beforeChange = {});

} // namespace kavri
