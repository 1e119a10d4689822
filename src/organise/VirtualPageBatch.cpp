/*
 * Saves the manager's batching flag and sets it; on destruction the flag is restored, and only the
 * outermost batch calls EndOutermostBatch.
 */
#include "organise/VirtualPageBatch.h"

#include "organise/VirtualPageListManager.h"

VirtualPageBatch::VirtualPageBatch(VirtualPageListManager &manager)
    : manager(manager)
    , wasBatching(manager.batching)
{
    manager.batching = true;
}

VirtualPageBatch::~VirtualPageBatch()
{
    manager.batching = wasBatching;
    if (!wasBatching)
        manager.EndOutermostBatch();
}
