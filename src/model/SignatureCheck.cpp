/*
 * Cancellation is per check, plus a process-wide flag that CancelAll sets and that every check's
 * IsCancelled reads; SetLimits stores the reference and digest-byte limits.
 */
#include "model/SignatureCheck.h"

namespace {

std::atomic<bool> allCancelled{false};

} // namespace

void SignatureCheck::Cancel()
{
    cancelled.store(true);
}

bool SignatureCheck::IsCancelled() const
{
    return cancelled.load() || allCancelled.load();
}

void SignatureCheck::CancelAll()
{
    allCancelled.store(true);
}

void SignatureCheck::SetLimits(int references, qint64 digestBytes)
{
    maxReferences = references;
    maxDigestBytes = digestBytes;
}
