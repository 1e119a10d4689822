#ifndef EDITIMAGEITEMBASE_H
#define EDITIMAGEITEMBASE_H

#include "itemedit/EditImageBase.h"

#include <QSharedPointer>

class EditImageInfo;

// The image edits the viewer's and the page editor's image items make alike, kept in the
// item's EditImageInfo (the record a save writes). The item gives its frame (GetRect),
// measures it again after a change of placement, repaints and shows or hides itself.
class EditImageItemBase : public EditImageBase
{
public:
    ~EditImageItemBase() override;

    // The record itself, shared with the save.
    QSharedPointer<EditImageInfo> GetImageInfo() const { return editInfo; }

    double GetAlpha() const override;
    bool SetAlpha(double alpha) override;
    double GetRotation() const override;
    bool SetRotation(double degrees) override;
    void SetX(double x) override;
    void SetY(double y) override;
    void MoveBy(double dx, double dy) override;
    // A frame without width (height) has no scale to stretch.
    void SetWidth(double width, bool keepRatio) override;
    void SetHeight(double height, bool keepRatio) override;
    void FlipHorizontal() override;
    void FlipVertical() override;
    void SetDeleted(bool deleted) override;

protected:
    EditImageItemBase();

    // Measures the frame again after its placement changed.
    virtual void Regeometry() = 0;
    virtual void RepaintItem() = 0;
    virtual void ShowItem(bool shown) = 0;
    // What the item drew from the unmirrored picture is no longer right.
    virtual void DropMirroredCopies();

    const QSharedPointer<EditImageInfo> editInfo;
};

#endif // EDITIMAGEITEMBASE_H
