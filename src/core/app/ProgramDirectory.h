// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the program keeps its files: the draw table LT.DBF and the bet log sit next to the
// executable, and there is no other configuration.

#include <QString>

namespace kavri {

// The last n characters of text; the whole text when n reaches its length, empty for n <= 0.
QString RightText(const QString &text, int n);

// The directory part of a program file path, always ending in the separator '/'.
QString DirectoryOfProgram(const QString &programFilePath);

// The running program's own directory, ending in '/'.
QString ProgramDirectory();

} // namespace kavri
