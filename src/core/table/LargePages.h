// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Advice to the kernel for a large buffer about to be written: large pages where the
// buffer spans them, and with Prefault every page made at once, instead of a trap into the
// kernel for each 4 KB page as it is first touched. Only a speed-up: where the kernel
// cannot follow it, the pages come one by one as before; nothing is read or written.

#include <QtGlobal>

namespace kavri {

enum class PageFill { AsWritten, Prefault };

void adviseLargeBuffer(char *data, qsizetype size, PageFill fill);

} // namespace kavri
