// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one way to use the draw table alone (the consolidation, the in-order rewrite, the
// replacement): the shared table closed, opened exclusively, the job run on it, and the table
// opened shared again on every path, with the cursor back on its draw when nothing was written.

#include <QString>

#include <functional>

namespace kavri {

class DrawTable;

struct TableAloneOutcome {
    bool ran = false;     // the exclusive open succeeded and the job ran
    bool written = false; // the job said it changed the table
    QString openError;    // why the exclusive open failed (another program holds the file)
    QString reopenError;  // why the shared open afterwards failed; empty when it is open again
};

// The job runs on the table open exclusively and returns whether it wrote it. Whatever
// happens (the exclusive open refused, the job throwing) the exclusive mode is cleared and
// the table opened shared again before this returns or the job's exception goes on, so no
// caller is left with a closed table or one that every later open refuses. When the job
// wrote, the cursor stands where the open puts it (the first draw); otherwise it goes back
// to the draw it stood on (the next saved bet is for the draw after it). The caller stores
// or drops a pending edit first: closing drops it.
TableAloneOutcome useTableAlone(DrawTable &table, const std::function<bool(DrawTable &table)> &job);

} // namespace kavri
