// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A failed file operation said in plain Chinese words, with the system's own text after it:
// the program's one vocabulary of causes, for the table, the bet log, the commands' input
// and output files alike. The same errno means different things to a user reading a file,
// writing it, making one in a folder or finding it: EACCES on reading is a file they may
// not read, never a "read-only" one, and on the way to a file an unreachable folder, never
// a missing file.

#include <QString>

namespace kavri {

enum class FileAccess {
    Read,   // reading a file that is there
    Write,  // writing a file that is there
    Create, // making, renaming or removing a file or folder in a folder
    Reach,  // finding the file by its path (stat, lstat, opening a folder on the way)
};

// "磁碟已滿（No space left on device）"; for an errno it has no words of its own, a Chinese
// sentence with the number and the system's text. error 0 gives "原因不明的檔案錯誤".
QString describeFileError(int error, FileAccess access);

} // namespace kavri
