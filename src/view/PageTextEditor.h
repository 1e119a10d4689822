#ifndef PAGETEXTEDITOR_H
#define PAGETEXTEDITOR_H

#include <QVariant>

class QEvent;
class QGraphicsItem;
class QInputMethodEvent;
class QKeyEvent;

// A text item on a page scene that is typed into, such as a text box annotation's editor.
// The page canvas hands it the keys, the shortcut questions and the input-method events of
// its page while it is the page's active editor, before the view's own navigation keys.
class PageTextEditor
{
public:
    virtual ~PageTextEditor() = default;
    virtual const QGraphicsItem *EditorItem() const = 0;
    virtual void ForwardKeyPress(QKeyEvent *event) = 0;
    virtual void ForwardInputMethod(QInputMethodEvent *event) = 0;
    // Accepts the shortcut override of a key the editor uses itself.
    virtual void ForwardShortcutOverride(QKeyEvent *event) = 0;
    virtual QVariant ForwardInputMethodQuery(Qt::InputMethodQuery query) const = 0;
};

#endif // PAGETEXTEDITOR_H
