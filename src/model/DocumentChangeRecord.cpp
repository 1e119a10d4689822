/*
 * Holds the pending changes as kind and description pairs in the order they were noted. Record
 * skips a pair already present, Clear drops every pair of one kind and keeps the rest in order,
 * and Has scans for a kind.
 */
#include "model/DocumentChangeRecord.h"

#include <algorithm>

void DocumentChangeRecord::Record(ChangeKind kind, const QString &description)
{
    const bool known = std::any_of(changes.cbegin(), changes.cend(), [&](const Change &change) {
        return change.kind == kind && change.description == description;
    });
    if (!known)
        changes.append({kind, description});
}

void DocumentChangeRecord::Clear(ChangeKind kind)
{
    changes.erase(std::remove_if(changes.begin(), changes.end(), [kind](const Change &change) { return change.kind == kind; }),
                  changes.end());
}

void DocumentChangeRecord::ClearAll()
{
    changes.clear();
}

bool DocumentChangeRecord::Has(ChangeKind kind) const
{
    return std::any_of(changes.cbegin(), changes.cend(), [kind](const Change &change) { return change.kind == kind; });
}
