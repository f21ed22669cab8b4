// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A failed file operation said in plain Chinese words, with the system's own text after it.
// The same errno means different things to a user reading a file and to one writing it:
// EACCES on reading is a file they may not read, never a "read-only" one.

#include <QString>

namespace kavri {

enum class FileAccess { Read, Write };

// "磁碟已滿（No space left on device）"; for an errno it has no words of its own, a Chinese
// sentence with the number and the system's text. error 0 gives "原因不明的檔案錯誤".
QString describeFileError(int error, FileAccess access);

} // namespace kavri
