// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The draw table's file name in its folder, and writing whole draw tables: the sample history
// and test fixtures.

#include <QStringList>
#include <QVector>

namespace kavri {

// "LT.DBF", the draw table in its folder.
QString tableFileName();
// The table in directory (with or without a trailing separator): the one way to name it.
QString tablePathIn(const QString &directory);

// A file in directory named LT.DBF in other letters' case ("lt.dbf", "LT.dbf"), as an
// archive, a copy from another system or a spreadsheet's save leaves it, when there is no
// LT.DBF itself: its name, empty otherwise.
QString otherCaseTableIn(const QString &directory);
// What to say instead of "找不到開獎資料庫" when there is such a file: its name and how to
// bring it in (rename it, or import it). Empty when there is none.
QString otherCaseTableText(const QString &directory);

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
