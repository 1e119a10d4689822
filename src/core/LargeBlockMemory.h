#ifndef LARGEBLOCKMEMORY_H
#define LARGEBLOCKMEMORY_H

#include <cstddef>

// Large blocks (page pictures, tiles, decoded images, long buffers) are mapped one by one and
// handed back to the system when freed. glibc otherwise raises its mapping threshold to the
// largest block freed so far, after which such blocks come from the thread heaps, and pages
// turned through leave those heaps full of free holes the process keeps resident.
class LargeBlockMemory
{
public:
    // Blocks of this size and above are mapped.
    static constexpr std::size_t MappedFromBytes = 512 * 1024;

    // Sets the fixed threshold once per process; later calls do nothing. False where the
    // allocator refused it or is not glibc's.
    static bool Apply();
};

#endif // LARGEBLOCKMEMORY_H
