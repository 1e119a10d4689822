#ifndef EDITIMAGEBASE_H
#define EDITIMAGEBASE_H

#include "itemedit/EditObjectBase.h"

#include <QByteArray>
#include <QRectF>

// What the page editor changes on an image, whichever item carries it. Positions and
// sizes are scene pixels of the image's frame (its rectangle after the edits); rotation
// is in degrees, clockwise on screen; alpha is 0..1. The state itself lives in the
// item's EditImageInfo.
class EditImageBase : public EditObjectBase
{
public:
    ~EditImageBase() override;

    virtual QRectF GetRect() const = 0;
    virtual double GetAlpha() const = 0;
    // True when the value differed from the stored one.
    virtual bool SetAlpha(double alpha) = 0;
    virtual double GetRotation() const = 0;
    virtual bool SetRotation(double degrees) = 0;
    // Moves the frame's left (top) edge to x (y).
    virtual void SetX(double x) = 0;
    virtual void SetY(double y) = 0;
    // keepRatio makes both scales equal.
    virtual void SetWidth(double width, bool keepRatio) = 0;
    virtual void SetHeight(double height, bool keepRatio) = 0;
    // The image as shown before mirroring, as PNG; empty without an image.
    virtual QByteArray GetPngData() const = 0;
    virtual void ReplaceImage(const QByteArray &data) = 0;
    virtual void FlipHorizontal() = 0;
    virtual void FlipVertical() = 0;
};

#endif // EDITIMAGEBASE_H
