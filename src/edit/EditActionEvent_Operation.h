#ifndef EDITACTIONEVENT_OPERATION_H
#define EDITACTIONEVENT_OPERATION_H

#include "edit/EditActionEvent.h"

#include <QByteArray>
#include <QColor>
#include <QSharedPointer>

// Insert requests for the next click on a page, and the colour of selected characters.
class EditActionEvent_Operation : public EditActionEvent
{
public:
    int GetActionType() const override { return TypeOperation; }

    QSharedPointer<QColor> GetColor() const { return color; }
    void SetColor(const QColor &value) { color = QSharedPointer<QColor>::create(value); }
    bool IsInsertText() const { return insertText; }
    void SetInsertText(bool value) { insertText = value; }
    bool IsInsertImage() const { return insertImage; }
    void SetInsertImage(bool value) { insertImage = value; }
    // The encoded image file of an insert-image request.
    QByteArray GetImageData() const { return imageData; }
    void SetImageData(const QByteArray &value) { imageData = value; }

private:
    QSharedPointer<QColor> color;
    bool insertText = false;
    bool insertImage = false;
    QByteArray imageData;
};

#endif // EDITACTIONEVENT_OPERATION_H
