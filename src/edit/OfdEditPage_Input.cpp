/*
 * Routes a page's scene mouse and key input to the image, path and text-block editing parts.
 * DealMouseEvent sorts events by button and kind. A press picks a target in a fixed priority: a
 * pending insert-text request, a pending insert-image request, an image, a path, then a text
 * block. The press is recorded in the shared mouseState, which the following moves read to drag,
 * resize or rubber-band select, and which the release reads to finish the gesture. Key presses go
 * to whichever block is being edited, and otherwise only Ctrl shortcuts are handled.
 */
#include "edit/OfdEditPage.h"

#include "core/OfdCommon.h"
#include "edit/EditActionEvent_Model.h"
#include "edit/EditGraphicsBlock.h"
#include "edit/EditGraphicsImage.h"
#include "edit/EditImageManage.h"
#include "edit/EditMouseState.h"
#include "edit/EditPathManage.h"
#include "edit/EditTextBlock.h"
#include "edit/OfdEditPageManage.h"
#include "itemedit/EditPathBase.h"
#include "render/OfdGraphicsImage.h"
#include "view/SceneMosueEvent.h"

#include <QGraphicsSceneMouseEvent>
#include <QGuiApplication>
#include <QKeyEvent>

namespace {

// Values of SceneMosueEvent::eventType as DealMouseEvent compares them; any other value falls
// through to the default case and is ignored.
enum MouseEventKind { MousePress = 0, MouseRelease = 1, MouseMove = 2 };

// A drag after an insert-text request draws the new block only when it is larger than this.
constexpr double MinDrawnBlockWidth = 20;
// Both sizes must be exceeded: a 30 x 8 drag fails the height test, so the block is placed at the
// press point instead of filling the rectangle.
constexpr double MinDrawnBlockHeight = 10;

// Annotations are not the editor's, and a template's objects are shared by pages and saved
// as stored: neither is picked.
bool IsFixedItem(QGraphicsItem *item)
{
    // An item that is not an OfdGraphicsItem is never counted as fixed.
    const auto *pageItem = dynamic_cast<OfdGraphicsItem *>(item);
    return pageItem && (pageItem->IsAnnotationKind() || pageItem->IsTemplateContent());
}

} // namespace

// Returns the first match in list order, so the stacking order of itemsAtPos decides between
// overlapping images; inserted images are returned without the fixed-item or availability checks
// that page images must pass.
EditImageBase *OfdEditPage::HitImage(const QList<QGraphicsItem *> &items)
{
    for (QGraphicsItem *item : items) {
        if (auto *inserted = dynamic_cast<EditGraphicsImage *>(item))
            return inserted;
        auto *image = dynamic_cast<OfdGraphicsImage *>(item);
        if (image && !IsFixedItem(image) && image->IsImageAvailable())
            return image;
    }
    return nullptr;
}

// Walks the list in order: a block frame met before any path ends the search with null, fixed
// items are skipped, and a block frame listed after a path does not stop that path being returned.
EditPathBase *OfdEditPage::HitPath(const QList<QGraphicsItem *> &items)
{
    for (QGraphicsItem *item : items) {
        // A page path is hit anywhere in its bounding box, so a table's frame would take every
        // click on the text in its cells: text lying above the path is what the user points at.
        if (dynamic_cast<EditGraphicsBlock *>(item))
            return nullptr;
        if (IsFixedItem(item))
            continue;
        if (auto *path = dynamic_cast<EditPathBase *>(item))
            return path;
    }
    return nullptr;
}

// Takes the first block frame anywhere in the list, whatever lies above it.
EditGraphicsBlock *OfdEditPage::HitTextBlock(const QList<QGraphicsItem *> &items)
{
    for (QGraphicsItem *item : items) {
        if (auto *frame = dynamic_cast<EditGraphicsBlock *>(item))
            return frame;
    }
    return nullptr;
}

void OfdEditPage::DealMouseEvent(const QSharedPointer<SceneMosueEvent> &mouseEvent)
{
    // A null wrapper or a wrapper without its Qt event is dropped silently.
    if (!mouseEvent || !mouseEvent->mouseEvent)
        return;
    // Right-button presses and moves never reach the press and move handlers, so they leave
    // mouseState untouched; only the release acts, opening a menu.
    if (mouseEvent->mouseEvent->button() == Qt::RightButton) {
        if (mouseEvent->eventType == MouseRelease)
            OnRightButtonRelease(*mouseEvent);
        return;
    }
    switch (mouseEvent->eventType) {
    case MousePress:
        OnMousePress(*mouseEvent);
        break;
    case MouseMove:
        OnMouseMove(*mouseEvent);
        break;
    case MouseRelease:
        OnMouseRelease(*mouseEvent);
        break;
    default:
        break;
    }
}

// Menu priority is image, then path, then the page's own menu; over a text block with no image or
// path above it, no menu is shown from here.
void OfdEditPage::OnRightButtonRelease(const SceneMosueEvent &mouseEvent)
{
    if (EditImageBase *image = HitImage(mouseEvent.itemsAtPos)) {
        imageManage->DealContextMenu(image, mouseEvent.mouseEvent);
        return;
    }
    if (EditPathBase *path = HitPath(mouseEvent.itemsAtPos)) {
        pathManage->DealContextMenu(path, mouseEvent.mouseEvent);
        return;
    }
    if (!HitTextBlock(mouseEvent.itemsAtPos))
        ShowContextMenu(mouseEvent.mouseEvent);
}

void OfdEditPage::OnMousePress(const SceneMosueEvent &mouseEvent)
{
    QGraphicsSceneMouseEvent *event = mouseEvent.mouseEvent;
    EditMouseState &state = *mouseState;
    // Clears the previous gesture's pressed targets, so a stale image or path from an earlier
    // press cannot receive this gesture's moves.
    state.Reset();
    // The request is consumed on this press. insertTextArmed makes the next moves draw a rubber
    // band and makes the release create the block; the press point is recorded so the drag
    // rectangle starts here.
    if (editPageManage && editPageManage->IsInsertTextPending()) {
        insertTextArmed = true;
        editPageManage->SetInsertTextPending(false);
        state.pressed = true;
        state.RecordPress(*event);
        return;
    }
    // The image is inserted at once. No press is recorded, so until the next press the moves do
    // nothing.
    if (editPageManage && editPageManage->IsInsertImagePending()) {
        contextPos = event->scenePos();
        InsertImage();
        editPageManage->ResetInsertImage(false);
        // Only pops an override cursor when one is active, so this is harmless when none was set.
        if (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        return;
    }
    // Images take clicks only while image editing is enabled; a click that misses every image
    // deselects the current one and ends any resize before the path and block tests.
    if (imageManage->IsEnabled()) {
        if (EditImageBase *image = HitImage(mouseEvent.itemsAtPos)) {
            PressImage(image, event);
            return;
        }
        SelectImage(nullptr);
        imageManage->EndResize();
    }
    if (pathManage->IsEnabled()) {
        if (EditPathBase *path = HitPath(mouseEvent.itemsAtPos)) {
            PressPath(path, event);
            return;
        }
        SelectPath(nullptr);
    }
    // Reached only when no enabled image or path took the click.
    EditGraphicsBlock *frame = HitTextBlock(mouseEvent.itemsAtPos);
    if (frame) {
        PressTextBlock(frame, event);
    } else {
        EndEditInOtherBlocks(nullptr);
        EmitNothingSelected();
    }
    state.pressed = true;
    state.Reset();
    // Keeping the pressed frame makes OnMouseMove leave the drag to the frame and makes
    // OnMouseRelease skip ShowCaretInSelectedBlock.
    state.pressedBlock = frame;
    state.RecordPress(*event);
}

// Selecting an image deselects any path and clears block selection. Only inserted images can start
// a resize, and only from a handle; page images and body clicks on inserted images only move.
void OfdEditPage::PressImage(EditImageBase *image, QGraphicsSceneMouseEvent *event)
{
    EditMouseState &state = *mouseState;
    state.pressedImage = image;
    state.pressed = true;
    state.RecordPress(*event);
    SelectImage(image);
    SelectPath(nullptr);
    ClearBlockSelection();
    const QPointF pos = event->scenePos();
    int corner = EditImageManage::NoCorner;
    auto *inserted = dynamic_cast<EditGraphicsImage *>(image);
    // HitResizeHandle fills corner; it stays NoCorner when no handle is under the point.
    if (inserted && inserted->HitResizeHandle(pos, corner))
        imageManage->BeginResize(corner, pos.x(), pos.y(), image->GetRect());
    else
        imageManage->EndResize();
}

// Same exclusive selection as PressImage, without resizing; the following moves pass their deltas
// to MoveSelectedPath.
void OfdEditPage::PressPath(EditPathBase *path, QGraphicsSceneMouseEvent *event)
{
    EditMouseState &state = *mouseState;
    state.pressedPath = path;
    state.pressed = true;
    state.RecordPress(*event);
    SelectPath(path);
    SelectImage(nullptr);
    ClearBlockSelection();
}

// The first click on an idle block selects it; a click on a block that is already selected or
// being edited starts editing at the pointer. The state is read before other blocks are ended, and
// a block without a text block is only entered when already editing.
void OfdEditPage::PressTextBlock(EditGraphicsBlock *frame, QGraphicsSceneMouseEvent *event)
{
    EditTextBlock *block = frame->GetTextBlock();
    const bool wasEditing = frame->IsEditing();
    const bool wasSelected = block && block->IsSelected();
    EndEditInOtherBlocks(frame);
    if (wasEditing || wasSelected) {
        // A second click edits: the caret goes to the click.
        const QPointF local = frame->mapFromScene(event->scenePos());
        // BeginEditAt gets the point in the frame's own coordinates, with the modifiers cast to
        // int.
        frame->BeginEditAt(int(event->modifiers()), local.x(), local.y());
    } else if (block) {
        block->SetSelected(true);
        block->UpdateView();
    }
}

// A null keep ends editing and clears selection in every block; otherwise only the block whose
// frame is keep is left as it is.
void OfdEditPage::EndEditInOtherBlocks(const EditGraphicsBlock *keep)
{
    const BlockList blocks = textBlocks;
    for (const QSharedPointer<EditTextBlock> &block : blocks) {
        if (keep && block->GetGraphicsBlock() == keep)
            continue;
        block->EndEdit();
        block->SetSelected(false);
        block->UpdateView();
    }
}

// Checked in order: a dragged image (resize or move), a dragged path, an armed insert-text rubber
// band, then rubber-band selection. Moves are incremental: press at (10,10), move to (14,12) moves
// by (4,2), then a move to (15,12) moves by (1,0).
void OfdEditPage::OnMouseMove(const SceneMosueEvent &mouseEvent)
{
    const QPointF pos = mouseEvent.mouseEvent->scenePos();
    EditMouseState &state = *mouseState;
    if (state.pressedImage && state.pressed) {
        // Resizing uses the absolute pointer position, not a delta; lastPoint is still updated so
        // a later delta starts from here.
        if (imageManage->IsResizing()) {
            state.lastPoint = pos;
            imageManage->ResizeTo(pos.x(), pos.y());
            return;
        }
        const QPointF delta = pos - state.lastPoint;
        state.lastPoint = pos;
        MoveSelectedImage(delta);
        return;
    }
    if (state.pressedPath && state.pressed) {
        const QPointF delta = pos - state.lastPoint;
        state.lastPoint = pos;
        MoveSelectedPath(delta);
        return;
    }
    // lastPoint is kept current even when nothing is dragged, since the drag rectangle and
    // SelectBlocksInRect read it.
    state.lastPoint = pos;
    if (insertTextArmed) {
        ShowSelector(state.GetDragRect());
        return;
    }
    // A drag that started on a block frame is the frame's own.
    if (!state.pressed || state.pressedBlock)
        return;
    // A Shift-drag in Select mode only draws the rectangle, and the release then gathers
    // characters; any other drag selects the intersecting blocks live on each move.
    if (editMode == EditActionEvent_Model::Select && state.IsShiftHeld())
        ShowSelector(state.GetDragRect());
    else
        SelectBlocksInRect(state.pressPoint.x(), state.pressPoint.y(), state.lastPoint.x(), state.lastPoint.y());
}

// The pressed flag is cleared and the rubber band hidden before any branch, so every return below
// leaves no drag active.
void OfdEditPage::OnMouseRelease(const SceneMosueEvent &mouseEvent)
{
    Q_UNUSED(mouseEvent)
    EditMouseState &state = *mouseState;
    state.pressed = false;
    HideSelector();
    if (imageManage->IsResizing()) {
        imageManage->EndResize();
        // A finished resize marks the file modified; moves do not set it here.
        SetFileModified(true);
    }
    if (insertTextArmed) {
        insertTextArmed = false;
        const QRectF rect = state.GetDragRect();
        // A 100 x 40 drag creates the block to fill the rectangle; a plain click has a near-empty
        // rectangle and creates the block at the press point.
        const QSharedPointer<EditTextBlock> block =
            rect.width() > MinDrawnBlockWidth && rect.height() > MinDrawnBlockHeight ? CreateTextBlockInRect(rect)
                                                                                   : CreateTextBlockAt(state.pressPoint);
        block->SetSelected(true);
        return;
    }
    // A Shift-drag in Select mode builds a new text block from the page characters under the
    // rectangle.
    if (editMode == EditActionEvent_Model::Select && state.IsShiftHeld()) {
        CreateTextBlockFromCharsInRect(state.GetDragRect());
        return;
    }
    if (!state.pressedBlock)
        ShowCaretInSelectedBlock();
}

// Every block's selection is rewritten, so blocks outside the rectangle are deselected; only the
// first hit in textBlocks order shows its cursor.
void OfdEditPage::SelectBlocksInRect(double x1, double y1, double x2, double y2)
{
    const QRectF rect = RectFromCorners(x1, y1, x2, y2);
    ShowSelector(rect);
    bool first = true;
    const BlockList blocks = textBlocks;
    for (const QSharedPointer<EditTextBlock> &block : blocks) {
        const bool hit = block->GetTextRect().intersects(rect);
        block->SetSelected(hit);
        if (hit && first) {
            block->ShowCursor();
            first = false;
        }
    }
}

// x and y are used only as the paste position. The first block found editing takes every key, so
// shortcuts do nothing while text is being edited.
void OfdEditPage::DealKeyPressEvent(QKeyEvent *event, double x, double y)
{
    if (!event)
        return;
    for (const QSharedPointer<EditTextBlock> &block : qAsConst(textBlocks)) {
        EditGraphicsBlock *frame = block->GetGraphicsBlock();
        if (frame && frame->IsEditing()) {
            frame->KeyPress(event);
            return;
        }
    }
    // Without Ctrl nothing happens, so plain keys outside editing are dropped.
    if (!(event->modifiers() & Qt::ControlModifier))
        return;
    switch (event->key()) {
    case Qt::Key_V:
        PasteAt(x, y);
        break;
    case Qt::Key_C:
        // Copy and cut prefer a selected image and touch the path selection only when no image is
        // selected.
        if (imageManage->HasSelection())
            imageManage->CopySelected();
        else if (pathManage->HasSelection())
            pathManage->CopySelected();
        break;
    case Qt::Key_X:
        if (imageManage->HasSelection())
            imageManage->CutSelected();
        else if (pathManage->HasSelection())
            pathManage->CutSelected();
        break;
    case Qt::Key_Z:
        UndoNewestObjectEdit();
        break;
    default:
        break;
    }
}
