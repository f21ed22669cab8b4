// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The draw table as the commands open it: in directory, its message on err when it cannot
// be opened, and what the open repaired said once; and what the commands say of a data
// folder that has no table.

#include <QString>

class QTextStream;

namespace kavri {

class DrawTable;
struct DataLocation;

enum class TableUse { Shared, Alone, ReadOnly };

bool openCommandTable(DrawTable &table, const QString &directory, TableUse use, QTextStream &err);

// The folder has no LT.DBF at all (not one that cannot be read).
bool tableIsMissing(const DataLocation &data);

// Said by the commands that only read when there is no table to read: where they looked
// and how to name another folder.
QString missingTableText(const DataLocation &data);

} // namespace kavri
