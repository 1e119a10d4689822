// Undo and redo of a text block by whole snapshots, and the following of the other
// selected blocks of the page.
#include "edit/EditTextBlock.h"

#include "edit/EditCharInfo.h"
#include "edit/EditCursorInfo.h"
#include "edit/EditGraphicsBlock.h"
#include "edit/EditTextLine.h"
#include "edit/EditTextSelection.h"
#include "edit/EditTextSnapshot.h"
#include "edit/OfdEditPage.h"

#include <QSet>

QSharedPointer<EditTextBlock> EditTextBlock::Clone() const
{
    auto clone = QSharedPointer<EditTextBlock>::create();
    clone->_editPage = _editPage;
    clone->_pageScene = _pageScene;
    clone->_blockRect = _blockRect;
    // Shared, not owned: a clone never deletes the frame item.
    clone->_graphicsBlock = _graphicsBlock;
    clone->_widthFixed = _widthFixed;
    clone->_lineSpacing = _lineSpacing;
    clone->_letterSpacing = _letterSpacing;
    clone->_lines.reserve(_lines.size());
    for (const auto &line : _lines)
        clone->_lines.append(line->Clone());
    return clone;
}

void EditTextBlock::CopyFrom(const EditTextBlock &other)
{
    // The live block keeps its own page, scene and frame item: a snapshot may predate a
    // page scene that was unloaded and built again.
    if (!_editPage)
        _editPage = other._editPage;
    if (!_pageScene)
        _pageScene = other._pageScene;
    if (!_graphicsBlock)
        _graphicsBlock = other._graphicsBlock;
    _blockRect = other._blockRect;
    _lines = other._lines;
}

QSharedPointer<EditTextSnapshot> EditTextBlock::MakeSnapshot(const QSharedPointer<EditCursorInfo> &caret) const
{
    auto snapshot = QSharedPointer<EditTextSnapshot>::create();
    snapshot->block = Clone();
    if (!caret)
        return snapshot;
    snapshot->caretStyle = caret->Clone();
    // The copy points at the clone's characters, found again by serial.
    if (const QSharedPointer<EditCharInfo> before = snapshot->caretStyle->GetCharBefore())
        snapshot->caretStyle->SetCharBefore(snapshot->block->FindCharBySerial(before->GetSerial()));
    if (const QSharedPointer<EditCharInfo> after = snapshot->caretStyle->GetCharAfter())
        snapshot->caretStyle->SetCharAfter(snapshot->block->FindCharBySerial(after->GetSerial()));
    return snapshot;
}

void EditTextBlock::PushSnapshot(QVector<QSharedPointer<EditTextSnapshot>> &stack,
                                 const QSharedPointer<EditTextSnapshot> &snapshot)
{
    stack.append(snapshot);
    // Whole-block copies, one a keystroke: the oldest steps go once the stack is full.
    while (stack.size() > UndoLimit)
        stack.removeFirst();
}

void EditTextBlock::RestoreSnapshot(const QSharedPointer<EditTextSnapshot> &snapshot,
                                    const QSharedPointer<EditCursorInfo> &caret)
{
    const LineList previous = _lines;
    CopyFrom(*snapshot->block);
    HideDroppedChars(previous);
    if (caret && snapshot->caretStyle)
        caret->CopyFrom(*snapshot->caretStyle);
}

void EditTextBlock::HideDroppedChars(const LineList &previous) const
{
    // A page character that the restored text no longer holds (a redone deletion) must
    // disappear from its text item again; the restored characters re-push their own look.
    QSet<qint64> kept;
    for (const auto &line : _lines) {
        for (const auto &ch : line->GetChars())
            kept.insert(ch->GetSerial());
    }
    for (const auto &line : previous) {
        for (const auto &ch : line->GetChars()) {
            if (ch->IsExistChar() && !kept.contains(ch->GetSerial()))
                ch->OnDelete();
        }
    }
}

void EditTextBlock::PushUndoSnapshot(const QSharedPointer<EditCursorInfo> &caret)
{
    PushSnapshot(_undoStack, MakeSnapshot(caret));
    _redoStack.clear();
}

bool EditTextBlock::Undo(const QSharedPointer<EditCursorInfo> &caret)
{
    if (_undoStack.isEmpty())
        return false;
    ClearSelection();
    PushSnapshot(_redoStack, MakeSnapshot(caret));
    RestoreSnapshot(_undoStack.takeLast(), caret);
    return true;
}

void EditTextBlock::Redo(const QSharedPointer<EditCursorInfo> &caret)
{
    if (_redoStack.isEmpty())
        return;
    ClearSelection();
    PushSnapshot(_undoStack, MakeSnapshot(caret));
    RestoreSnapshot(_redoStack.takeLast(), caret);
    RelayoutNoCaret({true, _widthFixed, true});
    UpdateView();
}

void EditTextBlock::UndoWithOthers(const QSharedPointer<EditCursorInfo> &caret)
{
    if (_editPage)
        _editPage->UndoOtherSelectedBlocks(this);
    if (!Undo(caret))
        return;
    if (caret)
        PlaceCaret(caret);
    UpdateView();
}

void EditTextBlock::FollowUndo()
{
    if (_undoStack.isEmpty())
        return;
    ClearSelection();
    RestoreSnapshot(_undoStack.takeLast(), {});
    RelayoutNoCaret({true, _widthFixed, true});
    UpdateView();
}

void EditTextBlock::FollowMove(double dx, double dy)
{
    MarkModified(true);
    PushUndoSnapshot({});
    MoveBy(dx, dy);
}
