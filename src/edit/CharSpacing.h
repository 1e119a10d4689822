#ifndef CHARSPACING_H
#define CHARSPACING_H

#include <QSharedPointer>

class EditCharInfo;

// One character of a line as it stood before a font size change: its box and its
// distance from the previous character.
class CharSpacing
{
public:
    QSharedPointer<EditCharInfo> spacedChar;
    double boxWidth = -1;
    double boxHeight = -1;
    // x minus the previous character's x; 0 for the first.
    double dx = 0;
};

#endif // CHARSPACING_H
