/*
 * AddMember rejects the group's own covering block and any duplicates, so Absorb can take in
 * another group's block and members without repeating one.
 */
#include "edit/EditBlockGroup.h"

void EditBlockGroup::AddMember(const QSharedPointer<EditTextBlock> &member)
{
    if (member != block && !members.contains(member))
        members.append(member);
}

bool EditBlockGroup::Holds(const QSharedPointer<EditTextBlock> &candidate) const
{
    return block == candidate || members.contains(candidate);
}

bool EditBlockGroup::SharesBlockWith(const EditBlockGroup &other) const
{
    if (Holds(other.block))
        return true;
    // The other group's covering block and each of its members are tested against this group's
    // block and members.
    for (const QSharedPointer<EditTextBlock> &member : other.members) {
        if (Holds(member))
            return true;
    }
    return false;
}

void EditBlockGroup::Absorb(const EditBlockGroup &other)
{
    AddMember(other.block);
    for (const QSharedPointer<EditTextBlock> &member : other.members)
        AddMember(member);
}
