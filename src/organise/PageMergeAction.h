#ifndef PAGEMERGEACTION_H
#define PAGEMERGEACTION_H

#include <QString>

// What the page-organise panel asks the organiser to do.
enum PageMergeKind {
    PageMerge_Extract = 0,
    PageMerge_InsertFile = 1,
    PageMerge_InsertBlank = 2,
    PageMerge_MergeFiles = 3,
    PageMerge_RotateLeft = 4,
    PageMerge_RotateRight = 5,
    PageMerge_MoveTop = 6,
    PageMerge_MoveUp = 7,
    PageMerge_MoveDown = 8,
    PageMerge_MoveBottom = 9,
    PageMerge_SaveFile = 10, // taken by the document window, never sent to the organiser
    PageMerge_Delete = 11,
};

// A request of the page-organise panel; the organiser reads only kind.
struct PageMergeAction
{
    int kind = PageMerge_Extract;
    int value1 = 0;
    int value2 = 0;
    QString text;
};

#endif // PAGEMERGEACTION_H
