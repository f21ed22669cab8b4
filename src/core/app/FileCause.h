// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Why a file operation failed, in the words a user reads: every message of the program that
// names a file it could not read or write ends with one of these.

#include <QString>

namespace kavri {

// The cause behind an errno value, in Chinese; never empty and never the C library's bare
// "Unknown error".
QString fileCause(int error);

} // namespace kavri
