#ifndef EDITTEXTBLOCKBUILDER_H
#define EDITTEXTBLOCKBUILDER_H

#include "edit/EditCharBlockLists.h"
#include "edit/EditCharInfo.h"

#include <QSharedPointer>
#include <QVector>

class EditTextBlock;

// One visual line, or one run of adjacent characters of a line; compared by identity.
using EditCharLine = QSharedPointer<EditCharList>;
using EditCharLineList = QVector<EditCharLine>;

// The edit modes that build blocks; any other mode (the select mode) builds none.
enum class EditBlockMode
{
    Paragraph = 0,
    Line = 1,
    Select = 2,
};

void AppendChars(EditCharList &destination, const EditCharList &source);
// Makes every character's local position its absolute one (origin (0, 0)).
void ResetCharOrigins(const EditCharList &chars);

QVector<QSharedPointer<EditTextBlock>> BuildTextBlocks(EditCharBlockLists &lists, int mode);
// One block of the characters, grouped into lines without run splitting; an empty list
// gives a block without lines and an empty rectangle.
QSharedPointer<EditTextBlock> BuildTextBlock(EditCharBlockLists &lists, const EditCharList &chars);

// Whether next, the right neighbour of previous on its line, continues previous's run.
bool CharsAdjacentInLine(const QSharedPointer<EditCharInfo> &previous, const QSharedPointer<EditCharInfo> &next);
QSharedPointer<EditCharLineList> GroupCharsIntoLines(const EditCharList &chars, bool splitRuns);
QSharedPointer<EditTextBlock> MakeTextBlock(const EditCharLineList &lines);

#endif // EDITTEXTBLOCKBUILDER_H
