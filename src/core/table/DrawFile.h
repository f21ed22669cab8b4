// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing whole draw tables: the sample history and test fixtures. The table's name in its
// folder is DataFiles.h's.

#include "core/table/DataFiles.h"

#include <QStringList>
#include <QVector>

namespace kavri {

struct DrawFileOptions {
    unsigned char languageDriver = 0x78; // Big5
    bool endOfFileMark = true;           // the closing 0x1A
};

// Creates a new table at path with the draw fields and these rows (field texts in the
// file's order YEARNO, DATENO, WEEK, L1..L7, TOTAL; missing ones blank). Rows whose index
// is in deleted are marked deleted. Throws TableError when the file cannot be written.
void createDrawFile(const QString &path, const QVector<QStringList> &rows, const QVector<int> &deleted = {},
                    const DrawFileOptions &options = {});

} // namespace kavri
