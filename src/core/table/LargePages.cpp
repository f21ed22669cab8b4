// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/table/LargePages.h"

#include <sys/mman.h>
#include <unistd.h>

namespace kavri {

void adviseLargeBuffer(char *data, qsizetype size, PageFill fill) {
    const long page = ::sysconf(_SC_PAGESIZE);
    if (page <= 0 || size < 16 * page)
        return;
    // Only whole pages inside the buffer: the advice never reaches memory beside it.
    const quintptr mask = quintptr(page) - 1;
    const quintptr begin = (reinterpret_cast<quintptr>(data) + mask) & ~mask;
    const quintptr end = (reinterpret_cast<quintptr>(data) + quintptr(size)) & ~mask;
    if (end <= begin)
        return;
    ::madvise(reinterpret_cast<void *>(begin), size_t(end - begin), MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
    if (fill == PageFill::Prefault)
        ::madvise(reinterpret_cast<void *>(begin), size_t(end - begin), MADV_POPULATE_WRITE);
#endif
}

} // namespace kavri
