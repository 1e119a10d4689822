#ifndef EDITBLOCKRIG_H
#define EDITBLOCKRIG_H

#include <QRectF>
#include <QSharedPointer>
#include <QString>
#include <QVector>

class EditCharInfo;
class EditCursorInfo;
class EditGraphicsBlock;
class EditTextBlock;
class EditTextLine;
class OfdPageScene;
class OfdViewStatus;

// A text block shown by its frame item in an empty page scene of a document in page-edit mode,
// with helpers that type into it the way the caret item hands keys and input-method text to the
// frame item. Keys that reach the scene go to the frame item while it edits, as the page
// editor routes them.
class EditBlockRig
{
public:
    explicit EditBlockRig(const QRectF &rect = QRectF(10, 10, 300, 40));
    EditBlockRig(const EditBlockRig &) = delete;
    EditBlockRig &operator=(const EditBlockRig &) = delete;

    EditGraphicsBlock *Frame() const;
    QSharedPointer<EditCursorInfo> Caret() const;
    // A key press as a keyboard gives it (text as the key event carries it).
    void Key(int key, int modifiers = 0, const QString &text = QString());
    void Keys(int key, int times, int modifiers = 0);
    // Each character (code point) of the text as one key press.
    void Type(const QString &text);
    // Committed input-method text.
    void Commit(const QString &text);
    // Editing begins at a block-local point, as a click there starts it.
    void ClickAt(double x, double y);
    // The text of each line, lines from top to bottom.
    QStringList LineTexts() const;
    QVector<QSharedPointer<EditCharInfo>> Chars() const;

    // The states of the block's view status messages and the kinds of its frame's edit
    // status messages, in the order they came.
    QVector<int> viewStates;
    QVector<int> editKinds;
    QSharedPointer<OfdViewStatus> status;
    QSharedPointer<OfdPageScene> scene;
    QSharedPointer<EditTextBlock> block;
};

#endif // EDITBLOCKRIG_H
