/*
 * Each thread points at its innermost scope's flag; a scope saves the previous pointer in outer
 * and restores it when destroyed.
 */
#include "core/PoolJobCancel.h"

namespace {
thread_local const std::atomic<bool> *currentFlag = nullptr;
} // namespace

PoolJobCancel::PoolJobCancel(const std::atomic<bool> *flag) : outer(currentFlag)
{
    currentFlag = flag;
}

PoolJobCancel::~PoolJobCancel()
{
    currentFlag = outer;
}

bool PoolJobCancel::IsCancelled()
{
    return currentFlag && currentFlag->load(std::memory_order_relaxed);
}
