#include "core/LargeBlockMemory.h"
#include "support/TestMain.h"

#include <cstdlib>
#include <cstring>

#include <malloc.h>

namespace {
const size_t MiB = 1024 * 1024;

// Kept where the compiler cannot see it, so that no block below is left out.
void *volatile escaped = nullptr;

// Allocates and touches a block of the size, frees it again and says how many bytes the
// allocator had mapped on its own while the block was held.
size_t MappedWhileHeld(size_t bytes)
{
    auto *block = static_cast<char *>(std::malloc(bytes));
    if (!block)
        return 0;
    std::memset(block, 1, bytes);
    escaped = block;
    const size_t mapped = mallinfo2().hblkhd;
    std::free(block);
    escaped = nullptr;
    return mapped;
}
} // namespace

class TestLargeBlockMemory : public QObject
{
    Q_OBJECT

private slots:
    // Once a large block is freed, glibc's own threshold would rise to its size and the next
    // smaller large block would come from the heap, where freeing it keeps it resident.
    void LargeBlocksStayMappedAfterALargerOneWasFreed()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("AddressSanitizer's allocator takes no mapping threshold");
#endif
        QVERIFY(LargeBlockMemory::Apply());
        QVERIFY(LargeBlockMemory::Apply());
        MappedWhileHeld(16 * MiB);
        const size_t before = mallinfo2().hblkhd;
        QVERIFY2(MappedWhileHeld(4 * MiB) >= before + 4 * MiB, "a 4 MiB block came from the heap");
        QVERIFY2(MappedWhileHeld(LargeBlockMemory::MappedFromBytes) >= before + LargeBlockMemory::MappedFromBytes,
                 "a block at the threshold came from the heap");
    }
};

OFD_TEST_MAIN(TestLargeBlockMemory)
#include "tst_largeblockmemory.moc"
