// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "資料庫整合": the draw table packed, so the draws marked deleted leave LT.DBF, with the
// outcome told by the pack's result code.

#include <QString>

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
    QString message;       // what the user was shown
    bool reopened = false; // the table is open (shared) again
};

// The pack step, a seam for tests: runs on the table open exclusively and returns the
// result code, with the data layer's description of a failure in *description.
using PackStep = std::function<int(DrawTable &table, QString *description)>;

// ConsolidateTable. Stores or drops a pending edit, closes the table, shows the busy
// pointer, opens the table exclusively, packs it, closes it and opens it again shared; the
// cursor then stands on the first draw. The outcome message goes to messages.inform. When
// the exclusive open fails (another program holds the file) its error goes to
// messages.error and no outcome message is shown. The pack never touches the old file until
// the new one is whole on the disk, so every failure leaves LT.DBF as it was; on every path
// the table ends open in shared mode (unless the file itself cannot be opened any more,
// which is reported too) and the pointer is back to normal.
ConsolidationOutcome consolidateTable(DrawTable &table, MessageService &messages, const PackStep &pack = {});

} // namespace kavri
