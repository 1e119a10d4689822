#ifndef EDITCARETPROBE_H
#define EDITCARETPROBE_H

#include <QSharedPointer>

class EditCursorInfo;
class EditKeyInput;
class EditTextLine;

// The caret as one placement probes the characters with; built for that placement only.
class EditCaretProbe
{
public:
    double x = 0;
    double y = 0;
    // The caret height: the band of a band hit.
    double height = 0;
    // Its mode chooses between the point and the band test.
    QSharedPointer<EditCursorInfo> caret;
    // The key that caused the placement; empty for a click.
    QSharedPointer<EditKeyInput> key;
    // The line of the caret's anchor character; empty when the caret has no characters.
    QSharedPointer<EditTextLine> currentLine;
};

#endif // EDITCARETPROBE_H
