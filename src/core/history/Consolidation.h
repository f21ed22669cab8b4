// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "資料庫整合": the draw table packed, so the draws marked deleted leave LT.DBF, with the
// outcome told by the pack's result code.

#include <QString>
#include <QStringList>

#include <functional>

namespace kavri {

class DrawTable;
class MessageService;

// The outcome message of a pack result code: the success text, the fixed texts of the
// codes the table knows, else "[code]: " and the data layer's description of the code
// (cut to 128 characters).
QString consolidationMessage(int resultCode, const QString &description);

struct ConsolidationOutcome {
    bool packed = false;   // the exclusive open succeeded and the pack ran
    int resultCode = -1;   // the pack's result code; -1 when it never ran
    QString message;       // the outcome message; empty when the pack never ran
    bool reopened = false; // the table is open (shared) again
    QStringList errors;    // the failures to show: the exclusive open's, the reopen's
    QString warning;       // packed, but not all of the old file's settings were kept
};

// The pack step, a seam for tests: runs on the table open exclusively and returns the
// result code, with the data layer's description of a failure in *description.
using PackStep = std::function<int(DrawTable &table, QString *description)>;

// ConsolidateTable. Stores or drops a pending edit, then packs the table used alone
// (useTableAlone); the cursor then stands on the first draw, or, when the exclusive open
// failed (another program holds the file), on the draw it stood on. The pack never touches
// the old file until the new one is whole on the disk, so every failure leaves LT.DBF as it
// was; on every path the table ends open in shared mode (unless the file itself cannot be
// opened any more, which is among the errors too). Nothing is shown here: the window shows
// its busy pointer meanwhile and tells the outcome (tellConsolidation) once it is gone.
ConsolidationOutcome consolidateTable(DrawTable &table, const PackStep &pack = {});

// The outcome to the user: each error by messages.error; when the pack ran, its message by
// messages.inform, then a warning about what the new file could not keep.
void tellConsolidation(const ConsolidationOutcome &outcome, MessageService &messages);

} // namespace kavri
