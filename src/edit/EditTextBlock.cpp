/*
 * Implements how a text block attaches to its page, creates and removes the frame item that shows
 * it, refreshes its view, moves and resizes, and formats its selection. Every formatting command
 * runs through FormatSelection, which refuses a missing or empty selection, pushes an undo
 * snapshot, runs the change and emits a Changed view status. Calls that reach the frame item do
 * nothing until CreateGraphicsBlock or EnsureGraphicsBlock has made one, and because
 * _graphicsBlock is a QPointer, an item deleted anywhere reads as absent here.
 */
#include "edit/EditTextBlock.h"

#include "edit/EditCharInfo.h"
#include "edit/EditCursorInfo.h"
#include "edit/EditGraphicsBlock.h"
#include "edit/EditTextLine.h"
#include "edit/EditTextSelection.h"
#include "edit/EditViewStatus_Text.h"
#include "edit/OfdEditPage.h"
#include "edit/TextBlockEditInfo.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QtGlobal>

EditTextBlock::EditTextBlock() = default;

EditTextBlock::~EditTextBlock()
{
    // The frame item calls back into its block; undo clones share the item but are not its block.
    if (_graphicsBlock && _graphicsBlock->GetTextBlock() == this)
        RemoveGraphicsBlock();
}

// Must run before any formatting command: while the selection is null, IsSelectionEmpty reports
// true and every command returns false.
void EditTextBlock::InitSelection()
{
    _selection = QSharedPointer<EditTextSelection>::create();
    _selection->SetOwner(this);
}

void EditTextBlock::SetEditPage(OfdEditPage *page)
{
    _editPage = page;
}

void EditTextBlock::SetPageScene(const QSharedPointer<OfdPageScene> &scene)
{
    _pageScene = scene;
}

void EditTextBlock::SetBlockRect(const QRectF &rect)
{
    _blockRect = rect;
}

// Does nothing when an item exists or no scene is set. The frame rect is applied only after
// _graphicsBlock is assigned, because UpdateFrameRect reads that member.
void EditTextBlock::CreateGraphicsBlock()
{
    if (_graphicsBlock || !_pageScene)
        return;
    auto *item = new EditGraphicsBlock();
    _graphicsBlock = item;
    item->SetTextBlock(this);
    item->setZValue(11000.0);
    UpdateFrameRect(_blockRect);
    // Adding one item must not rebuild the index of a page with thousands of glyph items.
    const QGraphicsScene::ItemIndexMethod indexMethod = _pageScene->itemIndexMethod();
    _pageScene->SetItemIndexed(false);
    _pageScene->addItem(item);
    // Indexing comes back only if the scene used a BSP tree before, so a scene without an index
    // keeps none.
    _pageScene->SetItemIndexed(indexMethod == QGraphicsScene::BspTreeIndex);
    item->EnsureCaretItem();
    // Direct connections relay the item's signals during the emitting call, with this block rather
    // than the item as sender.
    connect(item, &EditGraphicsBlock::SignalEditStatus, this,
            [this](EditGraphicsBlock *, QSharedPointer<TextBlockEditInfo> editInfo) {
                emit SignalEditStatus(this, editInfo);
            },
            Qt::DirectConnection);
    connect(item, &EditGraphicsBlock::SignalShowProperty, this,
            [this](EditGraphicsBlock *) { EmitViewStatus(EditViewStatus::ShowProperties); },
            Qt::DirectConnection);
}

void EditTextBlock::EnsureGraphicsBlock()
{
    if (_graphicsBlock)
        return;
    CreateGraphicsBlock();
    if (!_graphicsBlock)
        return;
    // CreateGraphicsBlock applies neither flag, so the new item gets the editable flag and, for a
    // selected block, a repaint here.
    _graphicsBlock->SetEditable(_editable);
    if (_selected)
        _graphicsBlock->Repaint();
}

void EditTextBlock::RemoveGraphicsBlock()
{
    if (!_graphicsBlock)
        return;
    EditGraphicsBlock *item = _graphicsBlock;
    item->RemoveCaretItem();
    if (item->scene())
        item->scene()->removeItem(item);
    delete item;
}

void EditTextBlock::DeleteGraphicsBlock()
{
    if (!_graphicsBlock)
        return;
    EditGraphicsBlock *item = _graphicsBlock;
    item->DetachFromScene();
    delete item;
    _graphicsBlock.clear();
}

void EditTextBlock::ReleaseGraphicsBlock()
{
    // Forgets the item without deleting it, unlike DeleteGraphicsBlock, which detaches and deletes
    // it.
    _graphicsBlock.clear();
}

EditGraphicsBlock *EditTextBlock::GetGraphicsBlock() const
{
    return _graphicsBlock.data();
}

void EditTextBlock::SetLines(const LineList &lines)
{
    _lines = lines;
}

void EditTextBlock::AppendLine(const QSharedPointer<EditTextLine> &line)
{
    if (line)
        _lines.append(line);
}

void EditTextBlock::SetSelected(bool selected)
{
    const bool changed = _selected != selected;
    _selected = selected;
    if (changed && _graphicsBlock)
        _graphicsBlock->Repaint();
}

void EditTextBlock::SetEditable(bool editable)
{
    _editable = editable;
    // Every call, even with an unchanged flag, runs the selection's Clear and repaints only if
    // that reports true.
    UpdateViewIfDirty();
    if (_graphicsBlock)
        _graphicsBlock->SetEditable(editable);
}

void EditTextBlock::ShowCursor()
{
    if (_graphicsBlock)
        _graphicsBlock->ShowCaret();
}

void EditTextBlock::EndEdit()
{
    if (_graphicsBlock)
        _graphicsBlock->EndEdit();
}

void EditTextBlock::HideCursor()
{
    if (_graphicsBlock)
        _graphicsBlock->HideCaret();
}

void EditTextBlock::RevealCursor()
{
    if (_graphicsBlock)
        _graphicsBlock->RevealCaret();
}

QPointF EditTextBlock::GetFramePos() const
{
    return _graphicsBlock ? _graphicsBlock->GetFrameRect().topLeft() : _blockRect.topLeft();
}

EditTextBlock::CharList EditTextBlock::GetChars() const
{
    CharList chars;
    chars.reserve(GetCharCount());
    for (const auto &line : _lines)
        chars += line->GetChars();
    return chars;
}

int EditTextBlock::GetCharCount() const
{
    int count = 0;
    for (const auto &line : _lines)
        count += line->CharCount();
    return count;
}

bool EditTextBlock::IsSelectionEmpty() const
{
    return !_selection || _selection->IsEmpty();
}

QColor EditTextBlock::GetColor() const
{
    // Order of preference: the selection, then the caret of the frame item, then a default QColor;
    // GetFont follows the same order.
    if (!IsSelectionEmpty())
        return _selection->GetColor();
    return _graphicsBlock ? _graphicsBlock->GetCaretColor() : QColor();
}

QFont EditTextBlock::GetFont() const
{
    if (!IsSelectionEmpty())
        return _selection->GetFont();
    return _graphicsBlock ? _graphicsBlock->GetCaretFont() : QFont();
}

void EditTextBlock::UpdateView()
{
    if (_graphicsBlock)
        _graphicsBlock->Repaint();
    for (const auto &line : _lines)
        line->UpdateShowChars();
    if (_pageScene)
        _pageScene->RequestRepaint();
}

void EditTextBlock::UpdateViewIfDirty()
{
    // The view is refreshed only when Clear reports true, so an already empty selection costs no
    // repaint.
    if (_selection && _selection->Clear())
        UpdateView();
}

void EditTextBlock::Paint(QPainter *painter)
{
    for (const auto &line : _lines)
        line->DrawChars(painter);
    if (_selection)
        _selection->Paint(painter);
}

void EditTextBlock::UpdateFrameRect(const QRectF &rect)
{
    if (_graphicsBlock && _graphicsBlock->SetFrameRect(rect))
        EmitViewStatus(EditViewStatus::Changed);
}

void EditTextBlock::MarkModified(bool modified)
{
    if (!_editPage)
        return;
    const QSharedPointer<OfdViewStatus> viewStatus = _editPage->GetViewStatus();
    if (viewStatus)
        viewStatus->SetEditModified(modified);
}

void EditTextBlock::SetPosX(double x)
{
    _blockRect.moveLeft(x);
    MoveTo(_blockRect);
}

void EditTextBlock::SetPosY(double y)
{
    _blockRect.moveTop(y);
    MoveTo(_blockRect);
}

void EditTextBlock::MoveTo(const QRectF &rect)
{
    _blockRect = rect;
    // Rebasing each line's characters on the rect's top-left keeps block-local coordinates in step
    // with the new position.
    for (const auto &line : _lines)
        line->SetCharsOrigin(rect.x(), rect.y());
    UpdateFrameRect(rect);
    UpdateView();
    MarkModified(true);
}

void EditTextBlock::MoveBy(double dx, double dy)
{
    _blockRect.translate(dx, dy);
    MoveTo(_blockRect);
    MarkModified(true);
}

void EditTextBlock::SetWidth(double width)
{
    // Non-finite widths are ignored; a finite one is recorded as requested even when it equals the
    // current width, and only a real change pushes an undo snapshot.
    if (!qIsFinite(width))
        return;
    _requestedWidth = width;
    if (width == _blockRect.width())
        return;
    PushUndoSnapshot({});
    const double oldWidth = _blockRect.width();
    _blockRect.setWidth(width);
    MoveTo(_blockRect);
    // The second option is set when the width is fixed or the block narrows: on a free-width
    // block, 200 to 150 sets it and 150 to 200 clears it.
    RelayoutNoCaret({true, _widthFixed || width <= oldWidth, true});
    if (_selection)
        _selection->RebuildRects();
    MarkModified(true);
}

// The snapshot precedes the change, so Undo restores the state before formatting; true is returned
// and Changed emitted even when the change itself reported nothing.
template <typename Change>
bool EditTextBlock::FormatSelection(Change change)
{
    if (IsSelectionEmpty())
        return false;
    PushUndoSnapshot({});
    change();
    EmitViewStatus(EditViewStatus::Changed);
    return true;
}

void EditTextBlock::RelayoutAfterFormat()
{
    _selection->RebuildRects();
    RelayoutNoCaret({true, _widthFixed, true});
}

bool EditTextBlock::SetColor(const QColor &color)
{
    // The edit page marks the document modified when this returns true.
    return FormatSelection([&] {
        if (_selection->SetColor(color))
            UpdateView();
    });
}

bool EditTextBlock::SetFont(const QFont &font)
{
    return FormatSelection([&] {
        if (_selection->SetFontFamily(font))
            RelayoutAfterFormat();
    });
}

bool EditTextBlock::ToggleBold()
{
    return FormatSelection([&] {
        // Toggles as a group: a mixed selection becomes all bold, an all-bold one becomes plain.
        _selection->SetBold(!_selection->IsAllBold());
        RelayoutAfterFormat();
    });
}

bool EditTextBlock::ToggleItalic()
{
    return FormatSelection([&] {
        _selection->SetItalic(!_selection->IsAllItalic());
        RelayoutAfterFormat();
    });
}

bool EditTextBlock::SetFontSize(double size)
{
    // A size of 0 or less makes an invalid font; the upper bound keeps glyphs drawable.
    const double points = qIsFinite(size) ? qBound(MinFontSize, size, MaxFontSize) : MinFontSize;
    // Worked: 0.5 becomes 1, 800 becomes 500, NaN or infinity becomes 1.
    return FormatSelection([&] {
        _selection->SetFontSize(points);
        RelayoutAfterFormat();
    });
}

bool EditTextBlock::SetLineSpacing(double factor)
{
    if (IsSelectionEmpty() || !qIsFinite(factor))
        return false;
    // The factor is stored only after the checks pass, so a refused call keeps the old value.
    _lineSpacing = factor;
    return FormatSelection([&] {
        _selection->SetLineSpacing(factor);
        RelayoutAfterFormat();
    });
}

bool EditTextBlock::SetLetterSpacing(double factor)
{
    if (IsSelectionEmpty() || !qIsFinite(factor))
        return false;
    _letterSpacing = factor;
    return FormatSelection([&] {
        // For each selected character, the rest of its line shifts so the gap after it becomes
        // (factor - 1) times its box width. Worked: box width 10, factor 1.5 and a current gap of
        // 2 give a shift of 3 and a new gap of 5; factor 1 closes the gap. Shifts add up along a
        // line, and a line's last character is skipped.
        for (const auto &ch : _selection->GetChars()) {
            const QSharedPointer<EditTextLine> line = FindLineOfChar(ch);
            if (!line)
                continue;
            const QSharedPointer<EditTextLine> rest = line->CharsAfter(ch);
            if (rest->IsEmpty())
                continue;
            const double gap = rest->FirstChar()->GetX() - (ch->GetX() + ch->GetWidth());
            rest->ShiftX(float((factor - 1.0) * ch->GetBoxWidth() - gap));
        }
        RelayoutAfterFormat();
    });
}

bool EditTextBlock::SetCharAlign(int kind)
{
    return FormatSelection([&] {
        for (const auto &ch : _selection->GetChars()) {
            const QSharedPointer<EditTextLine> line = FindLineOfChar(ch);
            // AlignedCharTop places each character within its own line's box; a character whose
            // line is not found stays where it is.
            if (line)
                ch->SetY(float(AlignedCharTop(kind, ch->GetHeight(), line->GetBoxRect())));
        }
        RelayoutAfterFormat();
        // This command and SetLineAlign also mark the page modified themselves.
        MarkModified(true);
    });
}

bool EditTextBlock::SetLineAlign(int kind)
{
    return FormatSelection([&] {
        for (const auto &line : _selection->GetLines())
            AlignLine(line, kind);
        RelayoutAfterFormat();
        MarkModified(true);
    });
}

void EditTextBlock::SetCaretFont(const QFont &font)
{
    if (_graphicsBlock)
        _graphicsBlock->SetBlockFont(font);
}

void EditTextBlock::EmitViewStatus(int state)
{
    auto status = QSharedPointer<EditViewStatus_Text>::create();
    status->state = state;
    emit SignalViewStatus(this, status);
}

void EditTextBlock::ClearSelection()
{
    // Unlike UpdateViewIfDirty, ignores Clear's result and never repaints.
    if (_selection)
        _selection->Clear();
}
