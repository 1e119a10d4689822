/*
 * Merges a page's text blocks when one block's text rectangle nearly contains another's.
 * MergeOverlappingBlocks tests every ordered pair of blocks and builds a group for each covering
 * block. It folds the groups together through AddGroup and JoinSharingGroups so that each block
 * sits in at most one group. It then returns the ungrouped blocks followed by one rebuilt block
 * per group. The merger's blocks must be filled before the call; its groups are cleared at the
 * start of each run.
 */
#include "edit/EditBlockMerger.h"

#include "edit/EditTextBlock.h"
#include "edit/EditTextBlockBuilder.h"

namespace {

// The share of the inner area that must lie inside the outer rectangle; the test is strictly
// greater than this value.
const double kCoverRatio = 0.9;

double Area(const QRectF &rect)
{
    return rect.width() * rect.height();
}

// Whether inner lies inside outer: more than nine tenths of its area, and no larger.
bool RectCovers(const QRectF &outer, const QRectF &inner)
{
    const double innerArea = Area(inner);
    // An inner rectangle larger than the outer one is rejected first. Two equal 10x10 rectangles
    // pass this test and overlap by 100/100, so each covers the other.
    if (innerArea > Area(outer))
        return false;
    const QRectF intersection = outer.intersected(inner);
    // Returns false for no overlap or for a zero-area inner rectangle, which also keeps the
    // division below from dividing by zero.
    if (intersection.width() <= 0 || intersection.height() <= 0 || innerArea <= 0)
        return false;
    // Example: a 10x10 inner rectangle with a 10x9.5 overlap gives 95/100 = 0.95 and is covered; a
    // 10x9 overlap gives 0.9, which does not exceed the ratio.
    return Area(intersection) / innerArea > kCoverRatio;
}

} // namespace

bool EditBlockMerger::GroupHasMember(const QSharedPointer<EditTextBlock> &c, const QSharedPointer<EditTextBlock> &b) const
{
    // Answers from the first group whose covering block is c.
    for (const QSharedPointer<EditBlockGroup> &group : groups) {
        if (group->block == c)
            return group->HasMember(b);
    }
    return false;
}

bool EditBlockMerger::IsGrouped(const QSharedPointer<EditTextBlock> &b) const
{
    for (const QSharedPointer<EditBlockGroup> &group : groups) {
        if (group->Holds(b))
            return true;
    }
    return false;
}

void EditBlockMerger::AddGroup(const QSharedPointer<EditBlockGroup> &group)
{
    // Loops over a copy so that removing and appending groups inside the loop cannot disturb the
    // iteration.
    const QVector<QSharedPointer<EditBlockGroup>> snapshot = groups;
    for (const QSharedPointer<EditBlockGroup> &existing : snapshot) {
        // The new group's covering block is already a member here, so this existing group takes in
        // the new group's block and members, and the new group is not kept.
        if (existing->HasMember(group->block)) {
            existing->Absorb(*group);
            return;
        }
        // The new group covers an existing group's head, so it takes in that group and replaces it
        // at the end of the list. Only the first match is acted on; any further sharing is left to
        // JoinSharingGroups.
        if (group->HasMember(existing->block)) {
            group->Absorb(*existing);
            groups.removeOne(existing);
            groups.append(group);
            return;
        }
    }
    groups.append(group);
}

void EditBlockMerger::JoinSharingGroups()
{
    for (int i = 0; i < groups.size(); ++i) {
        for (int j = i + 1; j < groups.size();) {
            if (groups.at(i)->SharesBlockWith(*groups.at(j))) {
                groups.at(i)->Absorb(*groups.at(j));
                groups.removeAt(j);
                // Example: if group 0 absorbs group 2 and now shares a block with group 1,
                // scanning restarts at group 1 and catches it.
                j = i + 1; // the grown group may now share with a group it was checked against
            } else {
                ++j;
            }
        }
    }
}

bool BlockCovers(const QSharedPointer<EditTextBlock> &b, const QSharedPointer<EditTextBlock> &c)
{
    // Applies the same 0.9 cover test to the two blocks' text rectangles.
    return RectCovers(b->GetTextRect(), c->GetTextRect());
}

QVector<QSharedPointer<EditTextBlock>> MergeOverlappingBlocks(EditBlockMerger &merger)
{
    // Groups from an earlier run are discarded.
    merger.groups.clear();
    // Text rectangles measured once: every pair of blocks is tested.
    QVector<QRectF> rects;
    for (const QSharedPointer<EditTextBlock> &block : merger.blocks)
        rects.append(block->GetTextRect());
    for (int b = 0; b < merger.blocks.size(); ++b) {
        const QSharedPointer<EditTextBlock> &block = merger.blocks.at(b);
        auto group = QSharedPointer<EditBlockGroup>::create();
        group->SetBlock(block);
        for (int c = 0; c < merger.blocks.size(); ++c) {
            const QSharedPointer<EditTextBlock> &other = merger.blocks.at(c);
            // This skip keeps mutual coverage from making two groups. With equal rectangles A and
            // B, A's pass puts B into A's group; on B's pass, A's group already holds B, so A is
            // not added to a group headed by B.
            if (c == b || merger.GroupHasMember(other, block))
                continue;
            if (RectCovers(rects.at(b), rects.at(c)))
                group->AddMember(other);
        }
        // A block that covers nothing makes no group.
        if (!group->HasNoMembers())
            merger.AddGroup(group);
    }
    // Nothing overlaps, so the input list comes back unchanged.
    if (merger.groups.isEmpty())
        return merger.blocks;
    // A block inside two blocks that do not cover each other joins both groups; joined,
    // each character ends up in exactly one merged block.
    merger.JoinSharingGroups();
    QVector<QSharedPointer<EditTextBlock>> result;
    // A block that is neither a covering block nor a member is kept in its input order.
    for (const QSharedPointer<EditTextBlock> &block : merger.blocks) {
        if (!merger.IsGrouped(block))
            result.append(block);
    }
    for (const QSharedPointer<EditBlockGroup> &group : merger.groups)
        result.append(MergeTextBlocks(group->block, group->members));
    return result;
}

QSharedPointer<EditTextBlock> MergeTextBlocks(const QSharedPointer<EditTextBlock> &block,
                                              const QVector<QSharedPointer<EditTextBlock>> &others)
{
    // The covering block's characters come first, then each member's characters in group order,
    // before the lines are rebuilt from the combined list.
    EditCharList chars = block->GetChars();
    for (const QSharedPointer<EditTextBlock> &other : others)
        AppendChars(chars, other->GetChars());
    ResetCharOrigins(chars);
    return MakeTextBlock(*GroupCharsIntoLines(chars, false));
}
