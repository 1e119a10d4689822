// Editing and key commands of a text block: typing, input-method text, Return, Backspace,
// Delete, caret keys, moving the block, the clipboard and the tool-bar commands.
#include "edit/EditTextBlock.h"

#include "edit/EditActionEvent_Toolbar.h"
#include "edit/EditCharInfo.h"
#include "edit/EditCharInfoNew.h"
#include "edit/EditCursorInfo.h"
#include "edit/EditDragRange.h"
#include "edit/EditGraphicsBlock.h"
#include "edit/EditKeyInput.h"
#include "edit/EditTextLine.h"
#include "edit/EditTextSelection.h"
#include "edit/OfdEditPage.h"
#include "itemedit/EditHelpers.h"

#include <QClipboard>
#include <QGuiApplication>


namespace {

// Backspace eats the white space before the caret first, while it is wider than this.
const double backspaceGap = 5;
// Delete eats the white space after the caret first, while it is at least this wide.
const double deleteGap = 2;
// A following character this close is pulled along when a character is deleted.
const double deleteCloseGap = 3;
// The caret step when no character is near.
const double defaultCaretStep = 10;

bool IsSpecialKey(int key)
{
    // Qt numbers its non-character keys from Key_Escape upward, so this separates them from keys
    // that carry a character code.
    return key >= Qt::Key_Escape;
}

bool IsCaretKey(const EditKeyInput &key)
{
    return key.IsArrow() || key.IsLineEdge();
}

// Shift with a caret key selects from where the shifted moves began.
bool IsShiftArrow(const EditKeyInput &key)
{
    return IsCaretKey(key) && key.IsShift() && !key.IsCtrl();
}

// A modifier pressed on its own, as before every shifted arrow.
bool IsModifierKey(const EditKeyInput &key)
{
    switch (key.GetKey()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
        return true;
    default:
        return false;
    }
}

// Looks the character up by serial, so a copy held by a restored caret maps onto the line's own
// object. A null input gives null.
QSharedPointer<EditCharInfo> InLine(const EditTextLine &line, const QSharedPointer<EditCharInfo> &c)
{
    return c ? line.FindBySerial(c->GetSerial()) : QSharedPointer<EditCharInfo>();
}

QPointF CaretMiddle(const EditCursorInfo &caret)
{
    // The caret's x and its vertical middle: y 100 with height 14 gives (x, 107). This point is
    // both ends of a keyboard selection range.
    return QPointF(caret.GetX(), caret.GetY() + caret.GetHeight() / 2);
}

} // namespace

// Undo skips DealKey entirely and always counts as a change. Every other key goes through DealKey.
// Only a handled key clears the selection, relays out and marks the block modified.
void EditTextBlock::DealKeyInput(const QSharedPointer<EditCursorInfo> &caret, const QSharedPointer<EditKeyInput> &key)
{
    if (!caret || !key)
        return;
    // Any key except a shifted caret key or a lone modifier ends keyboard selection, so the next
    // shifted move sets a fresh anchor.
    if (!IsShiftArrow(*key) && !IsModifierKey(*key))
        _keySelecting = false;
    if (key->IsCtrlZ()) {
        UndoWithOthers(caret);
        Relayout(caret, RelayoutOptions{true, false, true});
        ClearSelection();
        EmitViewStatus(0);
        MarkModified(true);
        return;
    }
    const bool handled = DealKey(caret, key);
    // Runs even for unhandled keys, so the caret's position follows its neighbour characters after
    // any change.
    caret->UpdateFromNeighbours();
    if (handled) {
        // Select-all and shifted moves just made the selection, so clearing it here would undo
        // their work.
        if (!key->IsCtrlA() && !IsShiftArrow(*key))
            ClearSelection();
        // The third relayout flag is off only for Return.
        Relayout(caret, RelayoutOptions{false, _widthFixed, !key->IsReturn()});
        MarkModified(true);
    }
    EmitViewStatus(0);
}

bool EditTextBlock::DealKey(const QSharedPointer<EditCursorInfo> &caret, const QSharedPointer<EditKeyInput> &key)
{
    // Key mode makes every LocateCaret reached from here use the band rules of FindProbeHit.
    caret->SetKeyMode();
    if (key->IsReturn()) {
        PushUndoSnapshot(caret);
        if (!IsSelectionEmpty())
            DeleteSelection(caret);
        InsertLineBreak(caret);
        return true;
    }
    if (key->IsBackspace() || key->IsDelete()) {
        PushUndoSnapshot(caret);
        if (!IsSelectionEmpty())
            DeleteSelection(caret);
        else if (key->IsBackspace())
            DeleteBackward(caret, key);
        else
            DeleteForward(caret);
        return true;
    }
    // Checked before IsCaretKey, which a Ctrl+arrow also passes. Here the arrow moves the whole
    // block rather than the caret.
    if (key->IsArrow() && key->IsCtrl()) {
        PushUndoSnapshot(caret);
        MoveByKey(caret, key);
        return true;
    }
    if (IsCaretKey(*key)) {
        // The anchor is taken only on the first shifted move of a run; later shifted moves extend
        // the selection from it.
        if (key->IsShift() && !_keySelecting)
            _keySelectAnchor = CaretMiddle(*caret);
        _keySelecting = key->IsShift();
        if (key->IsLineEdge())
            MoveCaretToLineEdge(caret, key->IsEnd());
        else
            MoveCaretByKey(caret, key);
        if (key->IsShift())
            SelectToCaret(caret);
        return true;
    }
    if (key->IsClipboardShortcut()) {
        // A snapshot is pushed only when the clipboard command will change something, so copy adds
        // no empty undo step.
        if (NeedsSnapshot(key))
            PushUndoSnapshot(caret);
        return DealClipboardKey(caret, key);
    }
    const QVector<char32_t> codes = TypedCodes(*key);
    if (codes.isEmpty())
        return false;
    // One snapshot covers all code points of an input-method string, so a single undo removes the
    // whole string.
    PushUndoSnapshot(caret);
    for (char32_t code : codes)
        InsertChar(caret, key, code);
    return true;
}

// The code points a key record types: the first of a key press's text, every one of
// input-method text. Control characters (Ctrl+letter, Tab, Escape) type nothing.
QVector<char32_t> EditTextBlock::TypedCodes(const EditKeyInput &key)
{
    // A record types when it carries printable text, or when it is a key press with text whose key
    // is not one of Qt's special keys.
    const bool typing = key.HasPrintableText()
                        || (key.IsKeyPress() && !key.GetText().isEmpty() && !IsSpecialKey(key.GetKey()));
    if (!typing)
        return {};
    QVector<uint> all = key.GetText().toUcs4();
    // A key press keeps at most its first code point; an empty text stays empty.
    if (key.IsKeyPress())
        all.resize(qMin(all.size(), 1));
    QVector<char32_t> codes;
    for (uint code : qAsConst(all)) {
        if (QChar::isPrint(code))
            codes.append(static_cast<char32_t>(code));
    }
    return codes;
}

void EditTextBlock::InsertChar(const QSharedPointer<EditCursorInfo> &caret, const QSharedPointer<EditKeyInput> &key,
                               char32_t code)
{
    // The character goes after the caret's left neighbour, otherwise before its right neighbour,
    // otherwise at the end of the line. Everything after it moves right by its width. For example,
    // width 12 moves a character at x 30 to x 42.
    const QSharedPointer<EditTextLine> line = CaretLine(caret);
    const bool wasEmpty = line->IsEmpty();
    const QSharedPointer<EditCharInfo> added = EditCharInfoNew::Create(caret, key, code);
    // The caret's neighbours as the line holds them (a restored caret may hold copies).
    const QSharedPointer<EditCharInfo> before = InLine(*line, caret->GetCharBefore());
    const QSharedPointer<EditCharInfo> after = InLine(*line, caret->GetCharAfter());
    if (before)
        line->InsertAfter(before, added);
    else if (after)
        line->InsertBefore(after, added);
    else
        line->Append(added);
    const float advance = added->GetWidth();
    if (!wasEmpty)
        line->ShiftCharsAfter(added, advance);
    else
        // A line opened as an indented paragraph start keeps that kind through the next rewrap.
        line->UpdateEndKind(GetLocalTextRect().width());
    // The block's rectangle origin is the character's origin, which makes its absolute position
    // its local one offset by the block.
    added->SetOrigin(_blockRect.x(), _blockRect.y());
    caret->SetCharBefore(added);
    caret->MoveX(advance);
}

void EditTextBlock::InsertLineBreak(const QSharedPointer<EditCursorInfo> &caret)
{
    // Characters following the caret in its line are split off. A caret with no left neighbour, or
    // at a line's end, opens a line instead. Either way the caret is then placed from its new
    // position.
    const QSharedPointer<EditCharInfo> before = caret->GetCharBefore();
    const QSharedPointer<EditTextLine> beforeLine = before ? FindLineOfChar(before) : QSharedPointer<EditTextLine>();
    const QSharedPointer<EditTextLine> rest = beforeLine ? beforeLine->CharsAfter(before) : QSharedPointer<EditTextLine>();
    if (rest && !rest->IsEmpty())
        SplitLineAt(caret, beforeLine, rest->GetChars());
    else
        OpenLineBelow(caret);
    PlaceCaret(caret);
}

// Nothing follows the caret in its line: the lines below (and the caret's own line when the
// caret is at its start) go down by one line pitch, and so does the caret. After the end of a
// line of text the caret is indented as a paragraph start, as a split line is: a line that
// starts at x 0 would be pulled back up into the line above by the next rewrap.
void EditTextBlock::OpenLineBelow(const QSharedPointer<EditCursorInfo> &caret)
{
    const QSharedPointer<EditCharInfo> anchor = caret->GetAnchorChar();
    const LineList below = anchor ? LinesBelow(anchor) : LinesBelowY(caret->GetY());
    // The pitch is the anchor line's height times the block's spacing, or the caret's own spacing
    // when it has no anchor.
    const double pitch = anchor ? GetLineHeightAt(anchor) * _lineSpacing : caret->GetLineSpacing();
    const QSharedPointer<EditCharInfo> after = caret->GetCharAfter();
    // Set only when the caret sits at the start of a line that has characters: that whole line
    // moves down and restarts at x 0.
    const QSharedPointer<EditTextLine> afterLine =
        !caret->GetCharBefore() && after ? FindLineOfChar(after) : QSharedPointer<EditTextLine>();
    if (afterLine) {
        afterLine->ShiftY(pitch);
        afterLine->SetStartX(0);
    }
    ShiftLinesY(below, pitch);
    const QSharedPointer<EditCharInfo> before = caret->GetCharBefore();
    // After text the caret is indented by two character heights (height 10 gives x 20); at a line
    // start it goes to x 0.
    caret->SetPos(before ? 2 * before->GetHeight() : 0, caret->GetY() + pitch);
}

// The characters after the caret go down: in front of the paragraph's next line, or onto a
// new line; the line that takes them starts an indented paragraph, and the caret goes with them.
void EditTextBlock::SplitLineAt(const QSharedPointer<EditCursorInfo> &caret, const QSharedPointer<EditTextLine> &line,
                                const CharList &rest)
{
    line->RemoveAll(rest);
    // Once its tail is gone, a line that ran on into the next no longer does.
    if (line->GetEndKind() == EditTextLine::RunsOn)
        line->SetEndKind(EditTextLine::EndsEarly);
    bool orderChanged = false;
    // PushOverflow may add a line or reorder lines, so _lines is re-sorted only when it says the
    // order changed.
    const QSharedPointer<EditTextLine> target = PushOverflow(line, rest, orderChanged);
    if (orderChanged)
        SortLines();
    target->IndentFirstChar();
    target->SetEndKind(EditTextLine::StartsParagraph);
    // rest is non-empty here because InsertLineBreak only splits when characters follow the caret.
    const QSharedPointer<EditCharInfo> first = rest.first();
    caret->SetPos(first->GetX(), first->GetY());
}

void EditTextBlock::DeleteBackward(const QSharedPointer<EditCursorInfo> &caret, const QSharedPointer<EditKeyInput> &key)
{
    const QSharedPointer<EditCharInfo> before = caret->GetCharBefore();
    const QSharedPointer<EditCharInfo> after = caret->GetCharAfter();
    // There are four cases: delete the left neighbour; backspace in an empty line; shrink an
    // indent; or join the line above. The indent case returns early, so the caret keeps its
    // neighbours.
    if (before)
        DeleteCharBefore(caret, before, after);
    else if (!after)
        BackspaceInEmptyLine(caret);
    else if (after->GetX() > 0) {
        // An indented line start: the indent shrinks by one advance, nothing is deleted.
        const double d = qMin<double>(after->GetX(), after->GetWidth());
        if (const QSharedPointer<EditTextLine> line = FindLineOfChar(after))
            line->ShiftX(-d);
        caret->MoveX(-d);
        return;
    } else {
        JoinLineAbove(caret, after);
    }
    LocateCaret(caret, key);
}

void EditTextBlock::DeleteCharBefore(const QSharedPointer<EditCursorInfo> &caret, const QSharedPointer<EditCharInfo> &before,
                                     const QSharedPointer<EditCharInfo> &after)
{
    const QSharedPointer<EditTextLine> line = FindLineOfChar(before);
    const double gap = caret->GetX() - before->GetRight();
    // For example, caret x 50, right edge 40 and box width 6 give a step of 6 per press, until the
    // gap is 5 or less.
    if (gap > backspaceGap) {
        // White space between the character and the caret goes first, a box width a press.
        const double d = qMin(gap, before->GetBoxWidth());
        caret->MoveX(-d);
        if (line)
            line->ShiftCharsAfter(before, -d);
        return;
    }
    double d = caret->GetX() - before->GetX();
    // When the next character sits within 5 of the deleted one, it closes up onto the deleted
    // one's x. For example, before spans 20 to 30 and after is at x 32, so d is 12 and after moves
    // to 20.
    if (after && after->GetX() - before->GetRight() < backspaceGap)
        d = after->GetX() - before->GetX();
    caret->MoveX(-d);
    // A character in no line is only notified of its deletion; nothing shifts.
    if (!line) {
        before->OnDelete();
        return;
    }
    // Shifting comes before removal because the shift uses the deleted character as its reference.
    line->ShiftCharsAfter(before, -d);
    line->RemoveAndDelete(before);
    if (line->IsEmpty())
        RemoveLine(line);
}

void EditTextBlock::BackspaceInEmptyLine(const QSharedPointer<EditCursorInfo> &caret)
{
    const double spacing = caret->GetLineSpacing();
    // At a line start the row is closed: the lines below come up by one spacing.
    if (caret->IsAtLineStart())
        ShiftLinesY(LinesBelowY(caret->GetY()), -spacing);
    const QSharedPointer<EditTextLine> above = NearestLineAboveY(caret->GetY());
    // When the line above has text at the row one spacing up, the caret goes to that text's end.
    // Otherwise it moves up one spacing, clamped at 0, or left by one CJK width when not at a line
    // start.
    if (above && above->AnyCharCoversY(caret->GetY() - spacing)) {
        caret->SetPos(above->LastChar()->GetRight(), above->Top());
    } else if (caret->IsAtLineStart()) {
        caret->SetPos(0, qMax(0.0, caret->GetY() - spacing));
    } else {
        caret->MoveX(-caret->GetCjkWidth());
    }
}

void EditTextBlock::JoinLineAbove(const QSharedPointer<EditCursorInfo> &caret, const QSharedPointer<EditCharInfo> &after)
{
    const QSharedPointer<EditTextLine> line = FindLineOfChar(after);
    if (!line)
        return;
    // The lift is capped by the caret's y, so the line never goes above 0. For example, spacing 20
    // and y 12 give 12.
    const double h = qMin<double>(caret->GetLineSpacing(), caret->GetY());
    // Taken before the line moves, so "below" means below its old position.
    const LineList below = LinesBelow(line);
    line->ShiftY(-h);
    const QSharedPointer<EditTextLine> above = LineAbove(line);
    if (above && !above->IsEmpty() && above->OverlapsLine(*line)) {
        caret->SetPos(above->LastChar()->GetRight(), above->Top());
        // The lines below move by Join's vertical change minus the lift already applied.
        const double dy = above->Join(*line);
        RemoveLine(line);
        ShiftLinesY(below, dy - h);
    } else {
        ShiftLinesY(below, -h);
        caret->MoveY(-h);
    }
}

void EditTextBlock::DeleteForward(const QSharedPointer<EditCursorInfo> &caret)
{
    // Marked modified even when nothing ends up changing.
    MarkModified(true);
    const QSharedPointer<EditCharInfo> after = caret->GetCharAfter();
    const QSharedPointer<EditCharInfo> before = caret->GetCharBefore();
    if (after)
        DeleteCharAfter(caret, after);
    else if (!before)
        PullLinesToCaret(caret);
    else
        JoinLineBelow(caret, before);
    PlaceCaret(caret);
}

void EditTextBlock::DeleteCharAfter(const QSharedPointer<EditCursorInfo> &caret, const QSharedPointer<EditCharInfo> &after)
{
    const QSharedPointer<EditTextLine> line = FindLineOfChar(after);
    if (!line) {
        after->OnDelete();
        return;
    }
    const double gap = after->GetX() - caret->GetX();
    // For example, caret at 10 and a character at x 25 with width 8 moves it, and what follows,
    // left by 8 per press.
    if (gap >= deleteGap) {
        // White space before the character goes first, an advance a press.
        const double d = qMin<double>(gap, after->GetWidth());
        after->MoveX(-d);
        line->ShiftCharsAfter(after, -d);
        return;
    }
    // Normally the gap the character leaves is closed. A next character within 3 takes the deleted
    // one's x instead.
    double d = after->GetRight() - caret->GetX();
    const QSharedPointer<EditCharInfo> next = line->CharAfter(after);
    if (next && next->GetX() - after->GetRight() < deleteCloseGap)
        d = next->GetX() - after->GetX();
    line->ShiftCharsAfter(after, -d);
    line->RemoveAndDelete(after);
    if (line->IsEmpty())
        RemoveLine(line);
}

// Delete in an empty line: the lines below come up; the nearest one joins the caret's row
// when it reaches it.
void EditTextBlock::PullLinesToCaret(const QSharedPointer<EditCursorInfo> &caret)
{
    // The first shift moves everything up one spacing. If the nearest non-empty line then covers
    // the caret's row, the lines are moved again so its first character sits at the caret's y
    // (first y 104 and caret y 100 give -4), and that line moves sideways to the caret's x.
    const LineList below = LinesBelowY(caret->GetY());
    if (below.isEmpty())
        return;
    ShiftLinesY(below, -caret->GetLineSpacing());
    QSharedPointer<EditTextLine> nearest;
    for (const QSharedPointer<EditTextLine> &line : below) {
        if (!line->IsEmpty() && (!nearest || line->Top() < nearest->Top()))
            nearest = line;
    }
    if (!nearest || !nearest->AnyCharCoversSpan(caret->GetY(), caret->GetBottom()))
        return;
    const QPointF first = nearest->FirstCharPos();
    ShiftLinesY(below, -(first.y() - caret->GetY()));
    nearest->ShiftX(caret->GetX() - first.x());
}

void EditTextBlock::JoinLineBelow(const QSharedPointer<EditCursorInfo> &caret, const QSharedPointer<EditCharInfo> &before)
{
    const QSharedPointer<EditTextLine> line = FindLineOfChar(before);
    const QSharedPointer<EditTextLine> next = line ? LineBelow(line) : QSharedPointer<EditTextLine>();
    if (!next)
        return;
    // The next line moves up one spacing. If it then overlaps the caret's line they join, and the
    // remaining lines follow by Join's change minus that spacing.
    const double spacing = caret->GetLineSpacing();
    LineList others = LinesBelow(line);
    // Removed so the joined line is not shifted twice.
    others.removeAll(next);
    next->ShiftY(-spacing);
    if (next->OverlapsLine(*line)) {
        const double dy = line->Join(*next);
        RemoveLine(next);
        ShiftLinesY(others, dy - spacing);
    } else {
        ShiftLinesY(others, -spacing);
    }
}

void EditTextBlock::DeleteSelection(const QSharedPointer<EditCursorInfo> &caret)
{
    RunList runs;
    // Empty runs are dropped. The caret goes to the first selected character.
    for (const QSharedPointer<CharList> &run : _selection->GetRuns()) {
        if (run && !run->isEmpty())
            runs.append(run);
    }
    if (runs.isEmpty())
        return;
    MarkModified(true);
    const QSharedPointer<EditCharInfo> first = runs.first()->first();
    caret->SetPos(first->GetX(), first->GetY());
    // Must run before any run is deleted, because it compares run sizes with the lines' current
    // character counts.
    CloseSelectionGap(runs);
    for (const QSharedPointer<CharList> &run : qAsConst(runs)) {
        const QSharedPointer<EditTextLine> line = FindLineOfChar(run->first());
        if (!line)
            continue;
        line->DeleteRun(*run);
        if (line->IsEmpty())
            RemoveLine(line);
    }
    ClearSelection();
    PlaceCaret(caret);
}

// Pulls up the lines below a multi-line or whole-line selection. It returns false only when
// nothing can be measured, or when a single run covers part of a line.
bool EditTextBlock::CloseSelectionGap(const RunList &runs)
{
    if (runs.isEmpty() || runs.first()->isEmpty() || runs.last()->isEmpty())
        return false;
    const QSharedPointer<EditTextLine> firstLine = FindLineOfChar(runs.first()->first());
    const QSharedPointer<EditTextLine> lastLine = FindLineOfChar(runs.last()->first());
    if (!firstLine || !lastLine)
        return false;
    const bool firstWhole = runs.first()->size() == firstLine->CharCount();
    const bool lastWhole = runs.last()->size() == lastLine->CharCount();
    if (runs.size() == 1) {
        if (!firstWhole)
            return false;
        // A single run covering a whole line closes that line's pitch.
        ShiftLinesY(LinesBelow(firstLine), -NewLinePitch(firstLine));
        return true;
    }
    LineList withLast = LinesBelow(lastLine);
    withLast.append(lastLine);
    if (firstWhole && lastWhole) {
        // For example, first top 100, last top 160 and pitch 20 move the lines below the last by
        // -80.
        ShiftLinesY(LinesBelow(lastLine), -(NewLinePitch(lastLine) + lastLine->Top() - firstLine->Top()));
        return true;
    }
    if (firstWhole) {
        // Only the first line goes whole: the last line and those below rise to its top.
        ShiftLinesY(withLast, -(lastLine->Top() - firstLine->Top()));
        return true;
    }
    const QSharedPointer<EditTextLine> afterFirst = LineBelow(firstLine);
    if (!afterFirst)
        return true;
    // The first line keeps some text, so the line after it is the reference. The last line's tail
    // rises only when at least one whole line lay between.
    if (lastWhole)
        ShiftLinesY(LinesBelow(lastLine), -(NewLinePitch(lastLine) + lastLine->Top() - afterFirst->Top()));
    else if (runs.size() > 2)
        ShiftLinesY(withLast, -(lastLine->Top() - afterFirst->Top()));
    return true;
}

void EditTextBlock::MoveCaretByKey(const QSharedPointer<EditCursorInfo> &caret, const QSharedPointer<EditKeyInput> &key)
{
    const QSharedPointer<EditCharInfo> before = caret->GetCharBefore();
    const QSharedPointer<EditCharInfo> after = caret->GetCharAfter();
    if (key->IsLeft() || key->IsRight()) {
        // The horizontal step is the width of the character in the move's direction, then the
        // other neighbour's, then 10.
        const QSharedPointer<EditCharInfo> near = key->IsLeft() ? (before ? before : after) : (after ? after : before);
        const double step = near ? near->GetWidth() : defaultCaretStep;
        if (key->IsLeft())
            caret->MoveLeft(step);
        else
            caret->MoveRight(step);
    } else {
        const QSharedPointer<EditCharInfo> anchor = caret->GetAnchorChar();
        // The vertical step is the anchor line's height, or the caret's spacing without an anchor.
        const double height = anchor ? GetLineHeightAt(anchor) : caret->GetLineSpacing();
        if (key->IsUp())
            caret->MoveUp(height);
        else
            caret->MoveDown(height);
    }
    // Passing the key lets Up and Down skip the caret's current line.
    LocateCaret(caret, key);
}

void EditTextBlock::MoveCaretToLineEdge(const QSharedPointer<EditCursorInfo> &caret, bool end)
{
    const QSharedPointer<EditTextLine> line = FindLineOfChar(caret->GetAnchorChar());
    // Without an anchor line, or with an empty one, the caret stays put.
    if (!line || line->IsEmpty())
        return;
    const QSharedPointer<EditCharInfo> edge = end ? line->LastChar() : line->FirstChar();
    const QRectF rect = line->GetLocalRect();
    caret->SetHeight(rect.height());
    caret->SetPos(end ? edge->GetRight() : edge->GetX(), rect.y());
    // At the end, the last character is before the caret and nothing after it. At the start, the
    // first character is after the caret and nothing before it.
    caret->SetCharBefore(end ? edge : QSharedPointer<EditCharInfo>());
    caret->SetCharAfter(end ? QSharedPointer<EditCharInfo>() : edge);
}

void EditTextBlock::MoveByKey(const QSharedPointer<EditCursorInfo> &caret, const QSharedPointer<EditKeyInput> &key)
{
    const QPointF step = ArrowStep(key);
    MoveBy(step.x(), step.y());
    PlaceCaret(caret);
    if (_editPage)
        _editPage->MoveOtherSelectedBlocks(this, step.x(), step.y());
    MarkModified(true);
}

QPointF EditTextBlock::ArrowStep(const QSharedPointer<EditKeyInput> &key)
{
    // One unit per press. y grows downward, so Up is -1.
    if (!key)
        return QPointF();
    if (key->IsLeft())
        return QPointF(-1, 0);
    if (key->IsRight())
        return QPointF(1, 0);
    if (key->IsUp())
        return QPointF(0, -1);
    if (key->IsDown())
        return QPointF(0, 1);
    return QPointF();
}

void EditTextBlock::DragBy(const QSharedPointer<EditCursorInfo> &caret, double dx, double dy)
{
    // The snapshot comes first, so undo restores the old position. A null caret only skips caret
    // placement.
    PushUndoSnapshot(caret);
    MoveBy(dx, dy);
    if (caret)
        PlaceCaret(caret);
    if (_editPage)
        _editPage->MoveOtherSelectedBlocks(this, dx, dy);
    MarkModified(true);
}

bool EditTextBlock::DealClipboardKey(const QSharedPointer<EditCursorInfo> &caret, const QSharedPointer<EditKeyInput> &key)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (key->IsCtrlC()) {
        if (!IsSelectionEmpty())
            clipboard->setText(_selection->GetText(), QClipboard::Clipboard);
        // Copy changes nothing, so DealKeyInput neither relays out nor clears the selection.
        return false;
    }
    if (key->IsCtrlX()) {
        if (IsSelectionEmpty())
            return false;
        clipboard->setText(_selection->GetText(), QClipboard::Clipboard);
        MarkModified(true);
        DeleteSelection(caret);
        return true;
    }
    if (key->IsCtrlV()) {
        // Nothing to paste leaves the selection alone: deleting it here would have no undo step.
        const QString text = clipboard->text(QClipboard::Clipboard);
        if (text.isEmpty())
            return false;
        if (!IsSelectionEmpty()) {
            MarkModified(true);
            DeleteSelection(caret);
        }
        MarkModified(true);
        InsertTextAt(caret, text);
        return true;
    }
    // Reached only by the remaining shortcut, select-all; it counts as handled only when the
    // selection changed.
    bool changed = false;
    SelectAll(changed);
    return changed;
}

bool EditTextBlock::NeedsSnapshot(const QSharedPointer<EditKeyInput> &key) const
{
    // Mirrors DealClipboardKey: copy never changes anything, cut only with a selection, paste only
    // with clipboard text, select-all only when the block has characters.
    if (key->IsCtrlC() || key->IsCtrlX())
        return !IsSelectionEmpty() && key->IsCtrlX();
    if (key->IsCtrlV())
        return !QGuiApplication::clipboard()->text(QClipboard::Clipboard).isEmpty();
    if (key->IsCtrlA())
        return HasChars();
    return true;
}

bool EditTextBlock::InsertTextAt(const QSharedPointer<EditCursorInfo> &caret, const QString &text)
{
    // A break comes before every line after the first. Non-printable code points are skipped.
    // False comes back only when SplitTextLines gives no lines.
    const QStringList lines = SplitTextLines(text);
    if (lines.isEmpty())
        return false;
    // Line breaks place the caret by the keys' rule: below the text, not back into it.
    caret->SetKeyMode();
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            InsertLineBreak(caret);
        for (uint code : lines[i].toUcs4()) {
            if (QChar::isPrint(code))
                InsertChar(caret, QSharedPointer<EditKeyInput>(), static_cast<char32_t>(code));
        }
    }
    MarkModified(true);
    return true;
}

void EditTextBlock::InsertText(const QString &text)
{
    const QSharedPointer<EditCursorInfo> caret = FrameCaret();
    if (!InsertTextAt(caret, text))
        return;
    Relayout(caret, RelayoutOptions{false, _widthFixed, false});
    MarkModified(true);
    // The caret item follows the relaid-out caret.
    if (_graphicsBlock)
        _graphicsBlock->MoveCaretItem();
}

// The frame item's caret; a block shown nowhere edits at a caret of its own at its start.
QSharedPointer<EditCursorInfo> EditTextBlock::FrameCaret() const
{
    if (_graphicsBlock)
        return _graphicsBlock->GetCursorInfo();
    return QSharedPointer<EditCursorInfo>::create();
}

void EditTextBlock::DealToolbarAction(const QSharedPointer<EditActionEvent> &action)
{
    const auto toolbar = action.dynamicCast<EditActionEvent_Toolbar>();
    if (!toolbar)
        return;
    const QSharedPointer<EditCursorInfo> caret = FrameCaret();
    // Undo, copy, cut and paste go through DealKeyInput as made-up keys, so they get the same
    // snapshots and relayout as typed shortcuts. Redo is called directly, and anything else goes
    // to DealCtrlArrowAction.
    switch (toolbar->command) {
    case EditActionEvent_Toolbar::Undo:
        DealKeyInput(caret, EditKeyInput::CreateCtrlZ());
        break;
    case EditActionEvent_Toolbar::Redo:
        Redo(caret);
        break;
    case EditActionEvent_Toolbar::Copy:
        DealKeyInput(caret, EditKeyInput::CreateCtrlC());
        break;
    case EditActionEvent_Toolbar::Cut:
        DealKeyInput(caret, EditKeyInput::CreateCtrlX());
        break;
    case EditActionEvent_Toolbar::Paste:
        DealKeyInput(caret, EditKeyInput::CreateCtrlV());
        break;
    default:
        DealCtrlArrowAction(action);
        break;
    }
    if (_graphicsBlock)
        _graphicsBlock->MoveCaretItem();
}

void EditTextBlock::DealCtrlArrowAction(const QSharedPointer<EditActionEvent> &action)
{
    const auto toolbar = action.dynamicCast<EditActionEvent_Toolbar>();
    if (!toolbar)
        return;
    QSharedPointer<EditKeyInput> key;
    // The move commands become Ctrl+arrow keys, which move the block one unit; other commands do
    // nothing.
    switch (toolbar->command) {
    case EditActionEvent_Toolbar::MoveLeft:
        key = EditKeyInput::CreateCtrlLeft();
        break;
    case EditActionEvent_Toolbar::MoveRight:
        key = EditKeyInput::CreateCtrlRight();
        break;
    case EditActionEvent_Toolbar::MoveUp:
        key = EditKeyInput::CreateCtrlUp();
        break;
    case EditActionEvent_Toolbar::MoveDown:
        key = EditKeyInput::CreateCtrlDown();
        break;
    default:
        return;
    }
    DealKeyInput(FrameCaret(), key);
}

void EditTextBlock::SelectToCaret(const QSharedPointer<EditCursorInfo> &caret)
{
    // The range runs from the anchor of the shifted run to the caret's current middle. The view
    // repaints only when the selection changed.
    if (_selection && _selection->SelectByRange(EditDragRange{caret, _keySelectAnchor, CaretMiddle(*caret)}))
        UpdateView();
}

void EditTextBlock::BeginEdit(const QSharedPointer<EditCursorInfo> &caret)
{
    // A fresh edit starts with no shifted run, so the first Shift+arrow sets its own anchor.
    _keySelecting = false;
    PlaceCaret(caret);
    EmitViewStatus(0);
}

void EditTextBlock::SelectByDrag(const EditDragRange &range, bool &changed)
{
    // Without a selection object nothing changes and changed is false.
    changed = _selection && _selection->SelectByRange(range);
    EmitViewStatus(0);
}

void EditTextBlock::SelectAll(bool &changed)
{
    changed = _selection && _selection->SelectAll();
    EmitViewStatus(0);
}

EditTextBlock::LineList EditTextBlock::LinesBelowY(double y) const
{
    LineList below;
    for (const QSharedPointer<EditTextLine> &line : _lines) {
        // Empty lines are skipped. "Below" means a top strictly greater than y, and the order is
        // that of _lines.
        if (!line->IsEmpty() && line->Top() > y)
            below.append(line);
    }
    return below;
}

QSharedPointer<EditTextLine> EditTextBlock::NearestLineAboveY(double y) const
{
    QSharedPointer<EditTextLine> nearest;
    for (const QSharedPointer<EditTextLine> &line : _lines) {
        // Only non-empty lines whose first character lies strictly above y count.
        if (line->IsEmpty() || line->FirstCharPos().y() >= y)
            continue;
        // Positions are compared as float, and the strict > keeps the earlier line when two match.
        if (!nearest || float(line->FirstCharPos().y()) > float(nearest->FirstCharPos().y()))
            nearest = line;
    }
    return nearest;
}
