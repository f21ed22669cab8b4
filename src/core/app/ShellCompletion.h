// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bash completion of the command line, written from the options' own table
// (optionWords()) at build time and installed as bash-completion's Kavri: every command and
// option completes, and after one that takes a value, what that value may be (files, folders,
// one of its words, nothing for a value only the user knows).

#include <QString>

namespace kavri {

QString bashCompletionScript();

} // namespace kavri
