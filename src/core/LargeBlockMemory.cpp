#include "core/LargeBlockMemory.h"

#include "core/CoreLog.h"

#include <QDebug>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

bool LargeBlockMemory::Apply()
{
#if defined(__GLIBC__)
    static const bool applied = [] {
        // A threshold set by hand stays where it is set.
        const bool set = mallopt(M_MMAP_THRESHOLD, int(MappedFromBytes)) == 1;
        if (!set)
            qCWarning(lcCore) << "[LargeBlockMemory::Apply] the allocator refused the mapping threshold";
        return set;
    }();
    return applied;
#else
    return false;
#endif
}
