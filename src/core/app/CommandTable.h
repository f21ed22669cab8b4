// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The draw table as the commands open it, where code written against this name finds it,
// with the open by a folder's path that such code calls.

#include "core/app/DataFolder.h"
#include "core/app/commands/CommandTable.h"

namespace kavri {

inline bool openCommandTable(DrawTable &table, const QString &directory, TableUse use, QTextStream &err) {
    return openCommandTable(table, dataFolderAt(directory), use, err);
}

} // namespace kavri
