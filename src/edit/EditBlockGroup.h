#ifndef EDITBLOCKGROUP_H
#define EDITBLOCKGROUP_H

#include <QSharedPointer>
#include <QVector>

class EditTextBlock;

// A covering block and the blocks to be merged into it; every block at most once, and
// never the covering block itself.
class EditBlockGroup
{
public:
    void SetBlock(const QSharedPointer<EditTextBlock> &covering) { block = covering; }
    QSharedPointer<EditTextBlock> GetBlock() const { return block; }
    void AddMember(const QSharedPointer<EditTextBlock> &member);
    bool HasNoMembers() const { return members.isEmpty(); }
    bool HasMember(const QSharedPointer<EditTextBlock> &candidate) const { return members.contains(candidate); }
    // The group's block or one of its members.
    bool Holds(const QSharedPointer<EditTextBlock> &candidate) const;
    bool SharesBlockWith(const EditBlockGroup &other) const;
    QVector<QSharedPointer<EditTextBlock>> GetMembers() const { return members; }
    // Takes in the other group's block and members.
    void Absorb(const EditBlockGroup &other);

    QSharedPointer<EditTextBlock> block;
    QVector<QSharedPointer<EditTextBlock>> members;
};

#endif // EDITBLOCKGROUP_H
