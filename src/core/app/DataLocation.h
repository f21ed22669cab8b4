// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The data folder under its former names, for code written against them: DataFolder.h.

#include "core/app/DataFolder.h"

namespace kavri {

using DataLocation = DataFolder;
using DataLocationFacts = DataFolderFacts;

inline DataFolder chooseDataLocation(const DataFolderFacts &facts) {
    return chooseDataFolder(facts);
}
inline DataFolder settleDataLocation(const QString &namedDirectory, MessageService &messages) {
    return settleDataFolder(namedDirectory, messages);
}
inline QString prepareDataLocation(const DataFolder &location, const QString &sampleTable,
                                   bool *seededWithSample = nullptr, bool *madeEmptyTable = nullptr) {
    return prepareDataFolder(location, sampleTable, seededWithSample, madeEmptyTable);
}

} // namespace kavri
