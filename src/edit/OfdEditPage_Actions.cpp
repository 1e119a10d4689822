#include "edit/OfdEditPage.h"

#include "edit/EditTextBlock.h"

void OfdEditPage::ApplyToBlocks(const std::function<bool(EditTextBlock &)> &apply)
{
    bool changed = false;
    const BlockList blocks = textBlocks;
    for (const QSharedPointer<EditTextBlock> &block : blocks)
        changed = apply(*block) || changed;
    if (changed)
        SetFileModified(true);
}

void OfdEditPage::ApplyToSelectedBlocks(const std::function<void(EditTextBlock &)> &apply)
{
    bool any = false;
    for (const QSharedPointer<EditTextBlock> &block : GetSelectedBlocks()) {
        apply(*block);
        any = true;
    }
    if (any)
        SetFileModified(true);
}

void OfdEditPage::SetFont(const QFont &font) { ApplyToBlocks([&](EditTextBlock &b) { return b.SetFont(font); }); }
void OfdEditPage::ToggleBold() { ApplyToBlocks([](EditTextBlock &b) { return b.ToggleBold(); }); }
void OfdEditPage::ToggleItalic() { ApplyToBlocks([](EditTextBlock &b) { return b.ToggleItalic(); }); }
void OfdEditPage::SetFontSize(double size) { ApplyToBlocks([=](EditTextBlock &b) { return b.SetFontSize(size); }); }
void OfdEditPage::SetLineSpacing(double f) { ApplyToBlocks([=](EditTextBlock &b) { return b.SetLineSpacing(f); }); }
void OfdEditPage::SetLetterSpacing(double f) { ApplyToBlocks([=](EditTextBlock &b) { return b.SetLetterSpacing(f); }); }
void OfdEditPage::SetCharAlign(int kind) { ApplyToBlocks([=](EditTextBlock &b) { return b.SetCharAlign(kind); }); }
void OfdEditPage::SetLineAlign(int kind) { ApplyToBlocks([=](EditTextBlock &b) { return b.SetLineAlign(kind); }); }
void OfdEditPage::SetColor(const QColor &color) { ApplyToBlocks([&](EditTextBlock &b) { return b.SetColor(color); }); }
void OfdEditPage::SetBlockX(double x) { ApplyToSelectedBlocks([=](EditTextBlock &b) { b.SetPosX(x); }); }
void OfdEditPage::SetBlockY(double y) { ApplyToSelectedBlocks([=](EditTextBlock &b) { b.SetPosY(y); }); }
void OfdEditPage::SetBlockWidth(double w) { ApplyToSelectedBlocks([=](EditTextBlock &b) { b.SetWidth(w); }); }
void OfdEditPage::SetBlockWidthFixed(bool f) { ApplyToSelectedBlocks([=](EditTextBlock &b) { b.SetWidthFixed(f); }); }

// Temporary bodies until the image and path managers exist.
void OfdEditPage::DealImageAction(const QSharedPointer<EditActionEvent_Image> &) {}
void OfdEditPage::DealPathAction(const QSharedPointer<EditActionEvent_Path> &) {}
void OfdEditPage::DealToolbarAction(const QSharedPointer<EditActionEvent_Toolbar> &) {}
void OfdEditPage::ShowContextMenu(QGraphicsSceneMouseEvent *) {}
bool OfdEditPage::PasteAtContextPos() { return PasteAt(contextPos.x(), contextPos.y()); }
bool OfdEditPage::InsertImage() { return false; }
QSharedPointer<EditTextBlock> OfdEditPage::InsertTextAtContextPos() { return CreateTextBlockAt(contextPos); }
void OfdEditPage::MoveSelectedImage(const QPointF &) {}
void OfdEditPage::MoveSelectedPath(const QPointF &) {}
void OfdEditPage::SelectImage(EditImageBase *) {}
void OfdEditPage::SelectPath(EditPathBase *) {}
void OfdEditPage::EmitImageStatus(int) {}
void OfdEditPage::EmitPathStatus(int) {}
void OfdEditPage::ShowImageProperties() {}
void OfdEditPage::ShowPathProperties() {}
void OfdEditPage::EmitNothingSelected() {}
