/*
 * Gives image items their editing operations by writing each change into a shared EditImageInfo
 * and then refreshing the item. Edits that move, size or turn the item call Regeometry, and edits
 * that change its look call RepaintItem. Positions and sizes are stored as offsets and scale
 * factors relative to the current frame from GetRect, not as absolute values.
 */
#include "render/EditImageItemBase.h"

#include "render/EditImageInfo.h"

EditImageItemBase::EditImageItemBase() : editInfo(QSharedPointer<EditImageInfo>::create())
{
}

EditImageItemBase::~EditImageItemBase() = default;

double EditImageItemBase::GetAlpha() const
{
    return editInfo->GetAlpha();
}

bool EditImageItemBase::SetAlpha(double alpha)
{
    const bool changed = editInfo->SetAlpha(alpha);
    RepaintItem();
    return changed;
}

double EditImageItemBase::GetRotation() const
{
    return editInfo->GetRotation();
}

bool EditImageItemBase::SetRotation(double degrees)
{
    const bool changed = editInfo->SetRotation(degrees);
    Regeometry();
    RepaintItem();
    return changed;
}

void EditImageItemBase::SetX(double x)
{
    // The offset grows by the distance to the new left edge: left 10, offset 2 and x 15 give
    // offset 7.
    editInfo->SetOffsetX(editInfo->GetOffsetX() + x - GetRect().left());
    Regeometry();
}

void EditImageItemBase::SetY(double y)
{
    editInfo->SetOffsetY(editInfo->GetOffsetY() + y - GetRect().top());
    Regeometry();
}

void EditImageItemBase::MoveBy(double dx, double dy)
{
    editInfo->SetOffsetX(editInfo->GetOffsetX() + dx);
    editInfo->SetOffsetY(editInfo->GetOffsetY() + dy);
    Regeometry();
}

void EditImageItemBase::SetWidth(double width, bool keepRatio)
{
    const double frameWidth = GetRect().width();
    if (frameWidth != 0) {
        // Scales compound: a 50-wide frame under scale 1, set to width 100, gives scale 2. A
        // zero-width frame leaves the scale alone rather than divide by zero.
        editInfo->SetScaleX(editInfo->GetScaleX() * width / frameWidth);
        if (keepRatio)
            editInfo->SetScaleY(editInfo->GetScaleX());
    }
    Regeometry();
}

void EditImageItemBase::SetHeight(double height, bool keepRatio)
{
    const double frameHeight = GetRect().height();
    if (frameHeight != 0) {
        editInfo->SetScaleY(editInfo->GetScaleY() * height / frameHeight);
        if (keepRatio)
            editInfo->SetScaleX(editInfo->GetScaleY());
    }
    Regeometry();
}

void EditImageItemBase::FlipHorizontal()
{
    editInfo->ToggleFlipHorizontal();
    // This runs after the toggle so it sees the new flags; the base version does nothing.
    DropMirroredCopies();
    RepaintItem();
}

void EditImageItemBase::FlipVertical()
{
    editInfo->ToggleFlipVertical();
    DropMirroredCopies();
    RepaintItem();
}

void EditImageItemBase::SetDeleted(bool deleted)
{
    editInfo->SetDeleted(deleted);
    // Deletion only hides the item; the record keeps its bytes, and the flag counts as an edit.
    ShowItem(!deleted);
}

void EditImageItemBase::DropMirroredCopies()
{
}
