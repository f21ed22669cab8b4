// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The data folder's two files by name, in one place: the draw table LT.DBF and the bet log
// Kavri.Txt, and the one way to name each in a folder. The folder itself, with both paths
// made once, is a DataFolder (core/app/DataFolder.h); this is its floor's part, which the
// table layer needs for its default table name.

#include <QString>

namespace kavri {

// "LT.DBF", the draw table in its folder.
QString tableFileName();
// The table in directory (with or without a trailing separator).
QString tablePathIn(const QString &directory);

// A file in directory named LT.DBF in other letters' case ("lt.dbf", "LT.dbf"), as an
// archive, a copy from another system or a spreadsheet's save leaves it, when there is no
// LT.DBF itself: its name, empty otherwise.
QString otherCaseTableIn(const QString &directory);
// What to say instead of "找不到開獎資料庫" when there is such a file: its name and how to
// bring it in (rename it, or import it). Empty when there is none.
QString otherCaseTableText(const QString &directory);

// "Kavri.Txt", the bet log in its folder: the program's name with ".Txt".
QString betLogFileName();
// The bet log in directory (with or without a trailing separator).
QString betLogPathIn(const QString &directory);

// The log a program of this file name keeps in directory: its name without the last
// extension, with ".Txt" ("Kavri" and "Kavri.exe" both give "Kavri.Txt"); with a trailing
// separator or without.
QString BetLogPath(const QString &directory, const QString &programFileName);

} // namespace kavri
