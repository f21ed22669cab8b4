// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the draw table LT.DBF and the bet log Kavri.Txt live. The program keeps them beside
// itself whenever it can: in the build tree, in a copy unpacked into the user's own folder,
// or wherever a table already sits next to it. An installed program cannot write its own
// folder (and must not, even when run by root), so it keeps them in the per-user data folder
// instead, seeded on a new user's first start (a folder with neither file) with a copy of
// the installed sample history and an empty bet log. The sample goes in only that once: a
// folder that lost its table later gets an empty one. A folder named on the command line
// overrides both.

#include "core/table/DrawFile.h"

#include <QString>

namespace kavri {

class MessageService;

enum class DataPlace {
    Named,         // given with --data-dir
    BesideProgram, // the program's own folder
    PerUser,       // the desktop's per-user data folder for this program
};

struct DataLocation {
    DataPlace place = DataPlace::BesideProgram;
    QString directory; // absolute, ending in '/'
    // This start put the sample history into the folder (its draws are invented): the window
    // says so once.
    bool seededWithSample = false;
    // This start found the per-user folder's table gone (its bet log still there) and put an
    // empty table in its place.
    bool madeEmptyTable = false;
};

// What the decision looks at; filled from the running program by runningProgramFacts().
struct DataLocationFacts {
    QString namedDirectory;       // the --data-dir value, empty when not given
    QString programDirectory;     // ending in '/'
    QString perUserDirectory;     // the per-user data folder (need not exist yet)
    QString installedSampleTable; // the sample table of an installed program, empty if none
};

// The file names inside the data folder (the table's, tableFileName(), is the table layer's),
// and the one way to build the bet log's path in directory (with or without a trailing
// separator; the table's is tablePathIn).
QString betLogFileName();
QString betLogPathIn(const QString &directory);

// The sample table that an installed program ships, found from the program's own folder
// (<prefix>/bin -> <prefix>/share/quendra/LT.DBF); empty when the program is not installed
// that way (the build tree, a loose copy). A sample whose folder the user may not enter is
// still named: the first start then says it cannot be read.
QString installedSampleTableFor(const QString &programDirectory);

// The per-user data folder of this program, from the desktop's standard locations.
QString perUserDataDirectory();

DataLocationFacts runningProgramFacts(const QString &namedDirectory);

// The one decision. A table already beside the program always wins (an existing history is
// never left behind); an installed program otherwise goes to the per-user folder, even when
// its folder happens to be writable; any other program uses its own folder while it can
// write there.
DataLocation chooseDataLocation(const DataLocationFacts &facts);

// Makes the chosen folder ready. For the per-user folder: creates it; puts in a copy of the
// sample table when it holds neither a table nor a bet log (a new user), an empty table
// when it has a bet log but no table (the table was deleted), and an empty bet log when it
// has none; what is there already is never touched. A named folder and the program's own
// folder are used as they stand. Returns an empty text on success, otherwise the message to
// show; *seededWithSample tells whether the sample table was copied in, *madeEmptyTable
// whether an empty table was made.
QString prepareDataLocation(const DataLocation &location, const QString &sampleTable,
                            bool *seededWithSample = nullptr, bool *madeEmptyTable = nullptr);

// What the window says when it made an empty table in place of a deleted one.
QString emptyTableNote(const DataLocation &location);

// The decision for facts, made ready; a folder that cannot be made ready is reported through
// messages and the program goes on with it.
DataLocation settleDataLocation(const DataLocationFacts &facts, MessageService &messages);
// The same for the running program.
DataLocation settleDataLocation(const QString &namedDirectory, MessageService &messages);

} // namespace kavri
