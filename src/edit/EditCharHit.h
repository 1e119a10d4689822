#ifndef EDITCHARHIT_H
#define EDITCHARHIT_H

#include <QSharedPointer>

class EditCharInfo;
class EditTextLine;

// The result of a hit test: a character hit made by the character itself, or a line hit
// made by caret placement. Shared by pointer.
class EditCharHit
{
public:
    // Empty in the records a character makes.
    QSharedPointer<EditTextLine> line;
    QSharedPointer<EditCharInfo> hitChar;
    // Share of the character's (or caret's) height the probe band covers; 0 for point hits.
    double coverage = 0;
    // From the probe x to the nearer side of the character; band hits only.
    double distance = 0;
    // 1 when the probe lies in the right half of the character.
    int afterHalf = 0;
    // 1 when the probe lies in the lower half of the character.
    int lowerHalf = 0;
};

#endif // EDITCHARHIT_H
