/*
 * Keeps (new ID, kind) pairs for one old ID, looked up by kind.
 */
#include "creator/NewIdList.h"

void NewIdList::AddNewId(int newId, int kind)
{
    // Appends only while FindNewId finds no positive ID for the kind.
    if (FindNewId(kind) > 0)
        return;
    entries.append(QSharedPointer<QPair<int, int>>::create(newId, kind));
}

int NewIdList::FindNewId(int kind) const
{
    for (const QSharedPointer<QPair<int, int>> &entry : entries) {
        if (entry->second == kind)
            return entry->first;
    }
    return 0;
}

int NewIdList::FirstNewId() const
{
    return entries.isEmpty() ? 0 : entries.first()->first;
}
