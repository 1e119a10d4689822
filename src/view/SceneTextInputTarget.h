#ifndef SCENETEXTINPUTTARGET_H
#define SCENETEXTINPUTTARGET_H

#include <QString>

// A scene item that takes committed input-method text while it is being edited, such as
// the page editor's text block. The page scene hands the text to the topmost one editing.
class SceneTextInputTarget
{
public:
    virtual ~SceneTextInputTarget() = default;
    virtual bool IsTextEditing() const = 0;
    virtual void InputText(const QString &text) = 0;
};

#endif // SCENETEXTINPUTTARGET_H
