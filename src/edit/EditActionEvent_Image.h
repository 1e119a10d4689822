/*
 * Holds optional changes for the selected image. Every numeric value sits in a shared pointer that
 * stays null until its setter runs, so a receiver applies only the values that were set. Each
 * setter replaces the pointer rather than writing through it, and GetActionType reports TypeImage.
 */
#ifndef EDITACTIONEVENT_IMAGE_H
#define EDITACTIONEVENT_IMAGE_H

#include "edit/EditActionEvent.h"

#include <QSharedPointer>

// Opacity, rotation, position and size of the selected image.
class EditActionEvent_Image : public EditActionEvent
{
public:
    int GetActionType() const override { return TypeImage; }

    // 0.0 to 1.0.
    QSharedPointer<double> GetAlpha() const { return alpha; }
    // The value is stored unclamped.
    void SetAlpha(double value) { alpha = QSharedPointer<double>::create(value); }
    // Degrees.
    QSharedPointer<double> GetRotation() const { return rotation; }
    void SetRotation(double value) { rotation = QSharedPointer<double>::create(value); }
    QSharedPointer<double> GetX() const { return x; }
    void SetX(double value) { x = QSharedPointer<double>::create(value); }
    QSharedPointer<double> GetY() const { return y; }
    void SetY(double value) { y = QSharedPointer<double>::create(value); }
    QSharedPointer<double> GetWidth() const { return width; }
    void SetWidth(double value) { width = QSharedPointer<double>::create(value); }
    QSharedPointer<double> GetHeight() const { return height; }
    void SetHeight(double value) { height = QSharedPointer<double>::create(value); }
    // A width or height change keeps the aspect ratio.
    bool IsKeepRatio() const { return keepRatio; }
    void SetKeepRatio(bool value) { keepRatio = value; }

private:
    QSharedPointer<double> alpha;
    QSharedPointer<double> rotation;
    QSharedPointer<double> x;
    QSharedPointer<double> y;
    QSharedPointer<double> width;
    QSharedPointer<double> height;
    // Defaults to false, so the width and height change independently unless this is set.
    bool keepRatio = false;
};

#endif // EDITACTIONEVENT_IMAGE_H
