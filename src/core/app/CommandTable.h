// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The draw table as the commands open it: in directory, its message on err when it cannot
// be opened, and what the open repaired said once.

#include <QString>

class QTextStream;

namespace kavri {

class DrawTable;

enum class TableUse { Shared, Alone, ReadOnly };

bool openCommandTable(DrawTable &table, const QString &directory, TableUse use, QTextStream &err);

} // namespace kavri
