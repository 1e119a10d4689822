/*
 * Implements the weak self-reference and the atomic object-ID counter that an opened package
 * shares across threads.
 */
#include "OfdFileManageBase.h"


#include <limits>

OfdFileManageBase::~OfdFileManageBase() = default;

void OfdFileManageBase::SetWeakSelf(const QSharedPointer<OfdFileManageBase> &self)
{
    weakSelf = self;
}

QSharedPointer<OfdFileManageBase> OfdFileManageBase::GetSelf() const
{
    return weakSelf.toStrongRef();
}

int OfdFileManageBase::NewObjectId()
{
    return objectIdCounter.fetch_add(1);
}

void OfdFileManageBase::NoteObjectId(int id)
{
    if (id <= 0 || id == std::numeric_limits<int>::max())
        return;
    int current = objectIdCounter.load();
    // Raises the counter past id without ever lowering it; for example, id 9 on a counter of 5
    // leaves 10.
    while (current <= id && !objectIdCounter.compare_exchange_weak(current, id + 1)) {
    }
}

