#ifndef EDITBLOCKMERGER_H
#define EDITBLOCKMERGER_H

#include "edit/EditBlockGroup.h"

#include <QSharedPointer>
#include <QVector>

class EditTextBlock;

// The working record of one merge of the paragraph blocks of a page.
class EditBlockMerger
{
public:
    // Whether c already heads a group that holds b.
    bool GroupHasMember(const QSharedPointer<EditTextBlock> &c, const QSharedPointer<EditTextBlock> &b) const;
    bool IsGrouped(const QSharedPointer<EditTextBlock> &b) const;
    void AddGroup(const QSharedPointer<EditBlockGroup> &group);
    // Joins every two groups that share a block, so that no block is merged twice.
    void JoinSharingGroups();

    QVector<QSharedPointer<EditTextBlock>> blocks;
    QVector<QSharedPointer<EditBlockGroup>> groups;
};

// Whether c lies inside b: more than nine tenths of c's text area, and c is no larger.
bool BlockCovers(const QSharedPointer<EditTextBlock> &b, const QSharedPointer<EditTextBlock> &c);
// The page's final blocks: untouched blocks in their order, then one block per group.
QVector<QSharedPointer<EditTextBlock>> MergeOverlappingBlocks(EditBlockMerger &merger);
// A new block of the characters of the block and of the others, grouped into lines anew.
QSharedPointer<EditTextBlock> MergeTextBlocks(const QSharedPointer<EditTextBlock> &block,
                                              const QVector<QSharedPointer<EditTextBlock>> &others);

#endif // EDITBLOCKMERGER_H
