// Layout of a text block: line geometry and neighbours, end kinds, rewrap, relayout and
// the arithmetic of the formatting commands. Block-local coordinates throughout.
#include "edit/EditTextBlock.h"

#include "edit/EditCharInfo.h"
#include "edit/EditCursorInfo.h"
#include "edit/EditTextLine.h"
#include "edit/EditTextSelection.h"

#include <algorithm>

namespace {

// A character overflows when its box end passes the width by more than this.
constexpr double OverflowTolerance = 3.0;
// Height that MinLineHeight reports for a block with no lines at all.
constexpr double DefaultLineHeight = 20.0;
// Starting value of the minimum in MinLineHeight, so the result never exceeds it: a block whose
// only line is 130 high reports 100.
constexpr double MinLineHeightCap = 100.0;
// Lower bound of the gap beyond which NewLinePitch stops copying a neighbour's pitch; the line's
// own height is used as the bound when that is larger.
constexpr double NewLinePitchMinGap = 10.0;

// The union of rectangles that skips empty ones until the first with an area.
QRectF UniteLineRects(const QRectF &sum, const QRectF &rect)
{
    // Until the accumulated rectangle has an area, the next rectangle replaces it instead of being
    // united with it. This keeps a leading line without characters, whose rect is (0,0,0,0), from
    // stretching the union to the block origin.
    if (sum.width() <= 0 || sum.height() <= 0)
        return rect;
    return sum.united(rect);
}

// The top of a line's local rectangle. Only the characters' y counts (each has a height),
// so the neighbour searches that run for every line of every rewrap measure no glyphs.
double LineTop(const EditTextLine &line)
{
    const EditCharList chars = line.GetChars();
    // A line without characters reports a top of 0, so SortLines orders it with lines at the
    // block's top edge.
    if (chars.isEmpty())
        return 0.0;
    double top = chars.first()->GetY();
    for (const auto &ch : chars)
        top = std::min(top, ch->GetY());
    return top;
}

} // namespace

// Union of the lines' block-local rectangles. UpdateLineKinds uses its width as the measure for
// classifying each line's end.
QRectF EditTextBlock::GetLocalTextRect() const
{
    QRectF rect;
    for (const auto &line : _lines)
        rect = UniteLineRects(rect, line->GetLocalRect());
    return rect;
}

// The same union in page coordinates, built from each character's absolute rectangle.
QRectF EditTextBlock::GetTextRect() const
{
    QRectF rect;
    for (const auto &line : _lines)
        rect = UniteLineRects(rect, line->GetPageRect());
    return rect;
}

double EditTextBlock::MinLineHeight() const
{
    if (_lines.isEmpty())
        return DefaultLineHeight;
    // Takes the minimum over all lines' LineHeight, capped at 100. For example, lines of 14 and 22
    // give 14.
    double height = MinLineHeightCap;
    for (const auto &line : _lines)
        height = std::min(height, double(line->LineHeight()));
    return height;
}

// Looks first for the line holding this exact object, then for one holding the same serial. A
// character taken from a cloned block, which has the same serial but is another object, still maps
// to its counterpart here. A null or unknown character gives a null line.
QSharedPointer<EditTextLine> EditTextBlock::FindLineOfChar(const QSharedPointer<EditCharInfo> &ch) const
{
    if (!ch)
        return {};
    for (const auto &line : _lines) {
        if (line->GetChars().contains(ch))
            return line;
    }
    for (const auto &line : _lines) {
        if (line->ContainsSerial(ch->GetSerial()))
            return line;
    }
    return {};
}

// The first match in line order wins when several lines hold the serial.
QSharedPointer<EditCharInfo> EditTextBlock::FindCharBySerial(qint64 serial) const
{
    for (const auto &line : _lines) {
        if (QSharedPointer<EditCharInfo> ch = line->FindBySerial(serial))
            return ch;
    }
    return {};
}

// Uses the height of the line's united local rect, not its LineHeight. Returns 0 when no line
// holds the character.
double EditTextBlock::GetLineHeightAt(const QSharedPointer<EditCharInfo> &ch) const
{
    const QSharedPointer<EditTextLine> line = FindLineOfChar(ch);
    return line ? line->GetLocalRect().height() : 0.0;
}

// Collects the lines whose top lies strictly above the character's y, skipping the character's own
// line and empty lines. The result keeps _lines order, not distance order.
EditTextBlock::LineList EditTextBlock::LinesAbove(const QSharedPointer<EditCharInfo> &ch) const
{
    LineList above;
    if (!ch)
        return above;
    const QSharedPointer<EditTextLine> own = FindLineOfChar(ch);
    for (const auto &line : _lines) {
        if (line != own && !line->IsEmpty() && LineTop(*line) < ch->GetY())
            above.append(line);
    }
    return above;
}

// The comparison is strict, so a line whose top equals the character's y appears in neither
// LinesAbove nor LinesBelow.
EditTextBlock::LineList EditTextBlock::LinesBelow(const QSharedPointer<EditCharInfo> &ch) const
{
    LineList below;
    if (!ch)
        return below;
    const QSharedPointer<EditTextLine> own = FindLineOfChar(ch);
    for (const auto &line : _lines) {
        if (line != own && !line->IsEmpty() && LineTop(*line) > ch->GetY())
            below.append(line);
    }
    return below;
}

// Line-keyed overload: it compares line tops instead of a character's y. A null or empty line has
// nothing below it.
EditTextBlock::LineList EditTextBlock::LinesBelow(const QSharedPointer<EditTextLine> &line) const
{
    LineList below;
    if (!line || line->IsEmpty())
        return below;
    const double top = LineTop(*line);
    for (const auto &other : _lines) {
        if (other != line && !other->IsEmpty() && LineTop(*other) > top)
            below.append(other);
    }
    return below;
}

// The nearest line above is the one whose first character sits lowest, compared as float so
// near-equal values tie. On a tie the line found first is kept. LineBelow measures with LineTop
// instead.
QSharedPointer<EditTextLine> EditTextBlock::LineAbove(const QSharedPointer<EditTextLine> &line) const
{
    if (!line || line->IsEmpty())
        return {};
    QSharedPointer<EditTextLine> nearest;
    for (const auto &other : LinesAbove(line->FirstChar())) {
        if (!nearest || float(other->FirstChar()->GetY()) > float(nearest->FirstChar()->GetY()))
            nearest = other;
    }
    return nearest;
}

QSharedPointer<EditTextLine> EditTextBlock::LineBelow(const QSharedPointer<EditTextLine> &line) const
{
    if (!line || line->IsEmpty())
        return {};
    QSharedPointer<EditTextLine> nearest;
    for (const auto &other : LinesBelow(line->FirstChar())) {
        // The nearest line below is the one with the smallest LineTop among the lines below the
        // first character.
        if (!nearest || float(LineTop(*other)) < float(LineTop(*nearest)))
            nearest = other;
    }
    return nearest;
}

// Returns false when there is no line above, leaving gap untouched. It also returns false when the
// gap is exactly 0, even though gap was written, so callers treat touching lines like missing
// ones.
bool EditTextBlock::GapToLineAbove(const QSharedPointer<EditTextLine> &line, double &gap) const
{
    const QSharedPointer<EditTextLine> above = LineAbove(line);
    if (!above)
        return false;
    gap = line->Top() - above->Bottom();
    return gap != 0.0;
}

// Pitch is measured top to top, while the gap functions measure bottom to top.
bool EditTextBlock::PitchToLineAbove(const QSharedPointer<EditTextLine> &line, double &pitch) const
{
    const QSharedPointer<EditTextLine> above = LineAbove(line);
    if (!above)
        return false;
    pitch = line->Top() - above->Top();
    return pitch != 0.0;
}

bool EditTextBlock::GapToLineBelow(const QSharedPointer<EditTextLine> &line, double &gap) const
{
    const QSharedPointer<EditTextLine> below = LineBelow(line);
    if (!below)
        return false;
    gap = below->Top() - line->Bottom();
    return gap != 0.0;
}

bool EditTextBlock::PitchToLineBelow(const QSharedPointer<EditTextLine> &line, double &pitch) const
{
    const QSharedPointer<EditTextLine> below = LineBelow(line);
    if (!below)
        return false;
    pitch = below->Top() - line->Top();
    return pitch != 0.0;
}

// Prefers the pitch to the line below, then the pitch to the line above, but falls back to the
// line's own height if that neighbour is farther than the limit. Example: height 12 gives a limit
// of max(12, 10) = 12, so a gap of 30 below returns 12 and a gap of 4 returns the measured pitch.
double EditTextBlock::NewLinePitch(const QSharedPointer<EditTextLine> &line) const
{
    const double height = line->Height();
    const double gapLimit = std::max(height, NewLinePitchMinGap);
    double gap = 0.0;
    double pitch = 0.0;
    if (GapToLineBelow(line, gap))
        return gap > gapLimit || !PitchToLineBelow(line, pitch) ? height : pitch;
    if (GapToLineAbove(line, gap))
        return gap > gapLimit || !PitchToLineAbove(line, pitch) ? height : pitch;
    return height;
}

// Not const: when the caret has no anchor, or its anchor belongs to no line, a new empty line is
// appended to _lines and returned.
QSharedPointer<EditTextLine> EditTextBlock::CaretLine(const QSharedPointer<EditCursorInfo> &caret)
{
    const QSharedPointer<EditCharInfo> anchor = caret ? caret->GetAnchorChar() : QSharedPointer<EditCharInfo>();
    if (QSharedPointer<EditTextLine> line = FindLineOfChar(anchor))
        return line;
    auto line = QSharedPointer<EditTextLine>::create();
    _lines.append(line);
    return line;
}

void EditTextBlock::SortLines()
{
    // Stable, so lines with equal tops keep their order from run to run.
    QVector<QPair<double, QSharedPointer<EditTextLine>>> byTop;
    byTop.reserve(_lines.size());
    // Each top is computed once here rather than inside the comparator, since LineTop walks every
    // character of a line.
    for (const auto &line : _lines)
        byTop.append({LineTop(*line), line});
    std::stable_sort(byTop.begin(), byTop.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (int i = 0; i < byTop.size(); ++i)
        _lines[i] = byTop.at(i).second;
}

void EditTextBlock::RemoveLine(const QSharedPointer<EditTextLine> &line)
{
    // Removes every occurrence of the line but moves no other line; callers such as PullUpChars
    // shift the lines below themselves.
    _lines.removeAll(line);
}

// Marks the block modified even when the list is empty.
void EditTextBlock::ShiftLinesY(const LineList &lines, float dy)
{
    for (const auto &line : lines)
        line->ShiftY(dy);
    MarkModified(true);
}

void EditTextBlock::UpdateLineKinds()
{
    const double width = GetLocalTextRect().width();
    // Lines without characters keep whatever end kind they had before.
    for (const auto &line : _lines) {
        if (!line->IsEmpty())
            line->UpdateEndKind(width);
    }
}

// Returns the first character of the line below only when that line continues the paragraph. It
// must exist, must not start a paragraph, and must lie within one spaced pitch. Example: height 20
// and spacing 0.5 allow a top-to-top distance of up to 30.
QSharedPointer<EditCharInfo> EditTextBlock::NextParagraphChar(const QSharedPointer<EditTextLine> &line) const
{
    const QSharedPointer<EditTextLine> below = LineBelow(line);
    if (!below || below->GetEndKind() == EditTextLine::StartsParagraph)
        return {};
    if (below->Top() - line->Top() > (1.0 + _lineSpacing) * line->Height())
        return {};
    return below->FirstChar();
}

// Repeatedly moves the first character of the continuing line below onto the end of this line,
// while it fits within the overflow tolerance. Returns how many characters moved.
int EditTextBlock::PullUpChars(const QSharedPointer<EditTextLine> &line, double width)
{
    int moved = 0;
    while (const QSharedPointer<EditCharInfo> ch = NextParagraphChar(line)) {
        const QSharedPointer<EditTextLine> next = FindLineOfChar(ch);
        if (!next || next->GetEndKind() == EditTextLine::StartsParagraph)
            break;
        const double penX = line->NextPenX(_letterSpacing);
        // Example: width 200 and pen 190 let a 12-wide box in (it overshoots by 2, within 3) but
        // stop a 14-wide one (overshoot 4).
        if (ch->GetBoxWidth() + penX - width > OverflowTolerance)
            break;
        const double nextBottom = next->Bottom();
        const double lineBottom = line->Bottom();
        const double oldX = ch->GetX();
        ch->SetX(float(penX));
        ch->SetY(float(line->Top()));
        // Captured before the removal. The rest line shares the character objects, so SetStartX
        // closes the hole by moving the remaining characters of next to where ch stood.
        const QSharedPointer<EditTextLine> rest = next->CharsAfter(ch);
        next->Remove(ch);
        line->Append(ch);
        if (!rest->IsEmpty())
            rest->SetStartX(oldX);
        ++moved;
        if (next->IsEmpty()) {
            RemoveLine(next);
            // Once the line below is emptied and dropped, every line under this one moves up by
            // the difference of the two bottoms.
            ShiftLinesY(LinesBelow(line), float(-(nextBottom - lineBottom)));
        }
    }
    return moved;
}

// Moves overflowing characters to the start of the continuing line below when there is one.
// Otherwise it makes a new line one spaced pitch down and pushes the lower lines by the same
// pitch. orderChanged tells the caller whether _lines needs sorting again.
QSharedPointer<EditTextLine> EditTextBlock::PushOverflow(const QSharedPointer<EditTextLine> &line,
                                                         const CharList &overflow, bool &orderChanged)
{
    orderChanged = false;
    const LineList below = LinesBelow(line);
    QSharedPointer<EditTextLine> next = below.isEmpty() ? QSharedPointer<EditTextLine>() : LineBelow(line);
    if (next && next->GetEndKind() == EditTextLine::StartsParagraph) {
        orderChanged = true;
        next.clear();
    }
    if (next) {
        // Example: height 20 and spacing 0.5 accept a next line up to 30 below; anything farther
        // is treated as not continuing and a new line is made instead.
        orderChanged = next->Top() - line->Top() > (1.0 + _lineSpacing) * line->Height();
        if (orderChanged)
            next.clear();
    }
    if (next) {
        auto moved = QSharedPointer<EditTextLine>::create();
        moved->AppendAll(overflow);
        // The run is moved to x 0 and to the next line's top. Its former characters are then
        // shifted right by the run's width, corrected by the last character's spacing: width 8,
        // box 10, spacing 1.25 and run width 30 give 8×1.25 − 10 + 30 = 30.
        moved->ShiftX(float(-moved->FirstChar()->GetX()));
        moved->ShiftY(float(next->Top() - moved->Top()));
        const QSharedPointer<EditCharInfo> last = moved->LastChar();
        next->ShiftX(float(last->GetWidth() * _letterSpacing - last->GetBoxWidth()
                           + moved->GetLocalRect().width()));
        next->PrependAll(moved->GetChars());
        return next;
    }
    auto created = QSharedPointer<EditTextLine>::create();
    created->AppendAll(overflow);
    created->ShiftX(float(-created->FirstChar()->GetX()));
    // The new line sits one spaced pitch below its characters' old y. Example: height 20 and
    // spacing 0.5 move it, and all lines below, down by 10.
    const double pitch = line->Height() * _lineSpacing;
    created->ShiftY(float(pitch));
    _lines.append(created);
    orderChanged = true;
    ShiftLinesY(below, float(pitch));
    return created;
}

// Sorts by top, then walks the lines: a line that overflows width sheds the overflowing characters
// down, and a line that fits pulls characters up from the line below. Line kinds are updated
// before the walk when reclassify is set, and after it otherwise.
void EditTextBlock::Rewrap(bool reclassify, double width)
{
    MarkModified(true);
    SortLines();
    if (reclassify || _lines.isEmpty())
        UpdateLineKinds();
    if (_lines.isEmpty())
        return;
    // The size is read on every pass, so lines appended by PushOverflow are wrapped in turn.
    for (int i = 0; i < _lines.size(); ++i) {
        const QSharedPointer<EditTextLine> line = _lines.at(i);
        const CharList overflow = line->OverflowChars(width);
        if (overflow.isEmpty()) {
            PullUpChars(line, width);
            continue;
        }
        // A line whose first character alone is too wide cannot be broken further.
        if (overflow.size() == line->CharCount())
            break;
        // The characters leave this line before PushOverflow reinserts them, so no character
        // belongs to two lines at once.
        line->RemoveAll(overflow);
        bool orderChanged = false;
        PushOverflow(line, overflow, orderChanged);
        if (orderChanged)
            SortLines();
    }
    if (!reclassify)
        UpdateLineKinds();
}

// Grows the block to contain the text and the caret. With rewrap, the text is rewrapped to the
// block width and only the height follows. Without it, the width and height are fitted to the
// text's right and bottom edges, and the call returns early when nothing changed unless force is
// set. Frame, selection rects and view are refreshed afterwards.
void EditTextBlock::Relayout(const QSharedPointer<EditCursorInfo> &caret, const RelayoutOptions &options)
{
    MarkModified(true);
    const QRectF text = GetLocalTextRect();
    double right = text.x() + text.width();
    double bottom = text.y() + text.height();
    if (caret) {
        right = std::max(double(caret->GetPaddedX()), right);
        bottom = std::max(double(caret->GetBottom()), bottom);
    }
    if (options.rewrap) {
        Rewrap(options.reclassify, _blockRect.width());
        if (caret)
            ReanchorCaret(caret);
        const QRectF wrapped = GetLocalTextRect();
        double height = wrapped.y() + wrapped.height();
        if (caret)
            height = std::max(height, double(caret->GetBottom()));
        // The height is the bottom edge in block-local coordinates, so space above the first line
        // is included.
        _blockRect.setHeight(height);
    } else {
        if (!options.force && _blockRect.width() == right && _blockRect.height() == bottom)
            return;
        const double width = _blockRect.width();
        // Width grows to right when right is wider than the block; otherwise it is max(requested,
        // right). For example, width 200, right 150 and requested 180 give 180.
        _blockRect.setWidth(right > width ? right : std::max(_requestedWidth, right));
        _blockRect.setHeight(bottom);
    }
    UpdateFrameRect(_blockRect);
    if (_selection)
        _selection->RebuildRects();
    UpdateView();
}

void EditTextBlock::RelayoutNoCaret(const RelayoutOptions &options)
{
    Relayout({}, options);
}

// Derives the spacing factor from the first adjacent pair, in top order, whose gap is under twice
// the lower line's height. Example: height 20 and gap 5 give 1.25. If no pair qualifies, or fewer
// than two lines exist, the factor is left as it was.
void EditTextBlock::DeriveLineSpacing()
{
    if (_lines.size() < 2)
        return;
    SortLines();
    for (int i = 1; i < _lines.size(); ++i) {
        const double height = _lines.at(i)->Height();
        // An empty line has no height to measure a factor against.
        if (height <= 0)
            continue;
        const double gap = _lines.at(i)->Top() - _lines.at(i - 1)->Bottom();
        if (gap < 2 * height) {
            _lineSpacing = 1.0 + gap / height;
            return;
        }
    }
}

// Moves all lines below so the gap under this line becomes (factor − 1) × height. Example: height
// 20, factor 1.5 and a current gap of 4 shift them down by 10 − 4 = 6. Returns false when there is
// no line below.
bool EditTextBlock::ApplyLineSpacingToLine(const QSharedPointer<EditTextLine> &line, double factor)
{
    const LineList below = LinesBelow(line);
    const QSharedPointer<EditTextLine> next = LineBelow(line);
    if (below.isEmpty() || !next)
        return false;
    const double height = line->Height();
    ShiftLinesY(below, float((factor - 1.0) * height - (next->Top() - (line->Top() + height))));
    return true;
}

// The lines below are collected and the spacing snapshotted before the size changes. Respace then
// keeps the characters proportionally spaced, and the lines below move by the change in line
// height.
void EditTextBlock::ApplyFontSizeToLine(const QSharedPointer<EditTextLine> &line, const CharList &chars,
                                        double size)
{
    const LineList below = LinesBelow(line);
    const double oldHeight = line->GetLocalRect().height();
    line->SnapshotSpacing();
    for (const auto &ch : chars)
        ch->SetFontSize(size);
    line->Respace();
    ShiftLinesY(below, float(line->GetLocalRect().height() - oldHeight));
}

// Kind 1 centres the character in the box and kind 2 bottom-aligns it; any other kind top-aligns
// it. Example: a box at y 10 with height 30 and a character 20 high gives 15 centred and 20 at the
// bottom.
double EditTextBlock::AlignedCharTop(int kind, double charHeight, const QRectF &lineBox)
{
    switch (kind) {
    case 1:
        return lineBox.y() + (lineBox.height() - charHeight) * 0.5;
    case 2:
        return lineBox.y() + lineBox.height() - charHeight;
    default:
        return lineBox.y();
    }
}

// Kinds 0, 1 and 2 align left, centred and right within the block width; any other kind leaves the
// line as it is.
void EditTextBlock::AlignLine(const QSharedPointer<EditTextLine> &line, int kind)
{
    if (!line || line->IsEmpty())
        return;
    const double width = _blockRect.width();
    switch (kind) {
    case 0:
        line->AlignLeft();
        break;
    case 1:
        line->AlignCentre(width);
        break;
    case 2:
        line->AlignRight(width);
        break;
    default:
        break;
    }
}
