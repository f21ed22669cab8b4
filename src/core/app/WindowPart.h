// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's windows live in a private module of their own (kavri-window.so), loaded
// only when a window is to be shown or a command needs Qt Gui: the commands for scripts
// run on Qt Core alone and never load a window library. The module sits beside the program
// in the build tree and in <prefix>/<libdir>/quendra/ once installed.

#include <QString>

namespace kavri {

// The module's one entry: the rest of the start, from the program's own arguments (their
// command line already read and found good). Returns the program's exit code.
using WindowPartMain = int (*)(int *argc, char **argv);
inline constexpr char kWindowPartEntry[] = "kavriWindowMain";

// Where the running program finds its window part; the first place that has it, or the
// installed place when none has.
QString windowPartPath();

// Loads the window part and hands it the start; a part that cannot be loaded is said on
// standard error, with exit code 3.
int runWindowPart(int *argc, char **argv);

} // namespace kavri
