#ifndef EDITCHARBLOCKLISTS_H
#define EDITCHARBLOCKLISTS_H

#include "edit/EditCharInfo.h"

#include <QSharedPointer>
#include <QVector>

class EditTextBlock;

// The working record of one block build: the characters to group and the blocks that the
// line-mode builder collects.
class EditCharBlockLists
{
public:
    EditCharList chars;
    QVector<QSharedPointer<EditTextBlock>> blocks;
};

#endif // EDITCHARBLOCKLISTS_H
