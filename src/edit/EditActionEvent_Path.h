/*
 * Holds optional changes for the selected path. Colour and numeric values stay null until set, so
 * a receiver can tell a missing value from zero or from an invalid colour. Each setter allocates a
 * new pointer, so a pointer taken earlier still holds the earlier value. keepRatio is a plain flag
 * that defaults to false, and GetActionType reports TypePath.
 */
#ifndef EDITACTIONEVENT_PATH_H
#define EDITACTIONEVENT_PATH_H

#include "edit/EditActionEvent.h"

#include <QColor>
#include <QSharedPointer>

// Opacity, rotation, colour, line width, position and size of the selected path; position
// and size in scene pixels.
class EditActionEvent_Path : public EditActionEvent
{
public:
    int GetActionType() const override { return TypePath; }

    QSharedPointer<double> GetAlpha() const { return alpha; }
    void SetAlpha(double value) { alpha = QSharedPointer<double>::create(value); }
    QSharedPointer<double> GetRotation() const { return rotation; }
    void SetRotation(double value) { rotation = QSharedPointer<double>::create(value); }
    QSharedPointer<QColor> GetColor() const { return color; }
    // Stores a copy of the colour in a new shared pointer.
    void SetColor(const QColor &value) { color = QSharedPointer<QColor>::create(value); }
    QSharedPointer<double> GetLineWidth() const { return lineWidth; }
    void SetLineWidth(double value) { lineWidth = QSharedPointer<double>::create(value); }
    QSharedPointer<double> GetX() const { return x; }
    void SetX(double value) { x = QSharedPointer<double>::create(value); }
    QSharedPointer<double> GetY() const { return y; }
    void SetY(double value) { y = QSharedPointer<double>::create(value); }
    QSharedPointer<double> GetWidth() const { return width; }
    void SetWidth(double value) { width = QSharedPointer<double>::create(value); }
    QSharedPointer<double> GetHeight() const { return height; }
    void SetHeight(double value) { height = QSharedPointer<double>::create(value); }
    // Defaults to false, so the width and height change independently unless this is set.
    bool IsKeepRatio() const { return keepRatio; }
    void SetKeepRatio(bool value) { keepRatio = value; }

private:
    QSharedPointer<double> alpha;
    QSharedPointer<double> rotation;
    QSharedPointer<QColor> color;
    QSharedPointer<double> lineWidth;
    QSharedPointer<double> x;
    QSharedPointer<double> y;
    QSharedPointer<double> width;
    QSharedPointer<double> height;
    bool keepRatio = false;
};

#endif // EDITACTIONEVENT_PATH_H
