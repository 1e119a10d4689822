// Caret placement and hit testing of EditTextBlock, in the block's local coordinates.
#include "edit/EditTextBlock.h"

#include "edit/EditCaretProbe.h"
#include "edit/EditCharHit.h"
#include "edit/EditCharInfo.h"
#include "edit/EditCursorInfo.h"
#include "edit/EditKeyInput.h"
#include "edit/EditTextLine.h"

#include <algorithm>

namespace {

bool IsUpOrDown(const QSharedPointer<EditKeyInput> &key)
{
    return key && (key->IsUp() || key->IsDown());
}

// Gives 0 when y lies inside the rectangle's vertical span, otherwise the distance to the nearer
// edge. For example, with top 10 and bottom 30, y 5 gives 5 and y 40 gives 10.
double VerticalDistance(const QRectF &rect, double y)
{
    if (y < rect.top())
        return rect.top() - y;
    if (y > rect.bottom())
        return y - rect.bottom();
    return 0;
}

// Sorts its own copy, so the caller's list keeps its order. The stable ascending sort means that
// among equal coverages the hit that came later in the list wins. Callers only pass non-empty
// lists, because last() needs at least one element.
QSharedPointer<EditCharHit> LastByCoverage(QVector<QSharedPointer<EditCharHit>> hits)
{
    std::stable_sort(hits.begin(), hits.end(),
                     [](const QSharedPointer<EditCharHit> &a, const QSharedPointer<EditCharHit> &b) {
                         return a->coverage < b->coverage;
                     });
    return hits.last();
}

// The probe copies the caret's position and height. currentLine is set only when the caret has an
// anchor character; a null currentLine makes DropHitInCaretLine keep every hit.
QSharedPointer<EditCaretProbe> MakeCaretProbe(const EditTextBlock &block, const QSharedPointer<EditCursorInfo> &caret,
                                              const QSharedPointer<EditKeyInput> &key)
{
    auto probe = QSharedPointer<EditCaretProbe>::create();
    probe->x = caret->GetX();
    probe->y = caret->GetY();
    probe->height = caret->GetHeight();
    probe->caret = caret;
    probe->key = key;
    const QSharedPointer<EditCharInfo> anchor = caret->GetAnchorChar();
    if (anchor)
        probe->currentLine = block.FindLineOfChar(anchor);
    return probe;
}

// Returns false, leaving the caret untouched, when there is no hit, the hit has no character, or
// that character lies in none of this block's lines. Otherwise the caret takes the line's height
// and top edge.
bool PlaceCaretOnHit(const EditTextBlock &block, EditCursorInfo &caret, const QSharedPointer<EditCharHit> &hit)
{
    const QSharedPointer<EditCharInfo> c = hit ? hit->hitChar : QSharedPointer<EditCharInfo>();
    const QSharedPointer<EditTextLine> line = c ? block.FindLineOfChar(c) : QSharedPointer<EditTextLine>();
    if (!line)
        return false;
    const QRectF rect = line->GetLocalRect();
    caret.SetHeight(rect.height());
    // afterHalf 0 puts the caret at the character's left edge with the character after it. Any
    // other value puts the caret at its right edge with the character before it.
    if (hit->afterHalf == 0) {
        caret.SetPos(c->GetX(), rect.y());
        caret.SetCharAfter(c);
        caret.SetCharBefore(line->CharBefore(c));
    } else {
        caret.SetPos(c->GetRight(), rect.y());
        caret.SetCharBefore(c);
        caret.SetCharAfter(line->CharAfter(c));
    }
    return true;
}

} // namespace

// Each line gives at most one hit, and the hits come in _lines order.
EditTextBlock::HitList EditTextBlock::HitCharsAtPoint(const QSharedPointer<EditCaretProbe> &probe) const
{
    QVector<QSharedPointer<EditCharHit>> hits;
    for (const QSharedPointer<EditTextLine> &line : _lines) {
        QSharedPointer<EditCharHit> hit = line->FirstCharHitAtPoint(*probe);
        if (hit)
            hits.append(hit);
    }
    return hits;
}

// In key mode the caret's vertical band matters, not a point. Each line that overlaps it becomes a
// hit with a line but no character, and its coverage is the overlap.
EditTextBlock::HitList EditTextBlock::LinesInCaretBand(const QSharedPointer<EditCaretProbe> &probe) const
{
    QVector<QSharedPointer<EditCharHit>> hits;
    for (const QSharedPointer<EditTextLine> &line : _lines) {
        const double overlap = line->CaretOverlap(*probe->caret);
        if (overlap <= 0)
            continue;
        auto hit = QSharedPointer<EditCharHit>::create();
        hit->line = line;
        hit->coverage = overlap;
        hits.append(hit);
    }
    return hits;
}

// For Up and Down keys, the hit in the line the caret started from is dropped, so the move has to
// land on another line. Only the first such hit is removed. A band hit names its line; a point hit
// has its line found from its character.
EditTextBlock::HitList EditTextBlock::DropHitInCaretLine(const HitList &found, const QSharedPointer<EditCaretProbe> &probe) const
{
    HitList hits = found;
    if (hits.isEmpty() || !probe->currentLine || !IsUpOrDown(probe->key))
        return hits;
    for (int i = 0; i < hits.size(); ++i) {
        const QSharedPointer<EditCharHit> &hit = hits.at(i);
        const QSharedPointer<EditTextLine> line = hit->line ? hit->line : FindLineOfChar(hit->hitChar);
        if (line == probe->currentLine) {
            hits.removeAt(i);
            break;
        }
    }
    return hits;
}

QSharedPointer<EditCharHit> EditTextBlock::FindProbeHit(const QSharedPointer<EditCaretProbe> &probe) const
{
    // Key mode picks the band line with the greatest overlap and asks it for the nearest
    // character. Mouse mode takes the point hit with the greatest coverage, and on a tie the later
    // line wins.
    if (probe->caret->IsKeyMode()) {
        const QVector<QSharedPointer<EditCharHit>> hits = DropHitInCaretLine(LinesInCaretBand(probe), probe);
        if (hits.isEmpty())
            return {};
        return LastByCoverage(hits)->line->NearestCharInBand(*probe);
    }
    const QVector<QSharedPointer<EditCharHit>> hits = DropHitInCaretLine(HitCharsAtPoint(probe), probe);
    if (hits.isEmpty())
        return {};
    return hits.size() == 1 ? hits.first() : LastByCoverage(hits);
}

QSharedPointer<EditCharHit> EditTextBlock::ProbeCaret(const QSharedPointer<EditCursorInfo> &caret,
                                                     const QSharedPointer<EditKeyInput> &key) const
{
    return FindProbeHit(MakeCaretProbe(*this, caret, key));
}

// Tries an exact hit first. After that: an empty block gets a bare caret, key mode takes the best
// overlapping line, and mouse mode takes the vertically nearest line.
void EditTextBlock::LocateCaret(const QSharedPointer<EditCursorInfo> &caret, const QSharedPointer<EditKeyInput> &key)
{
    const QSharedPointer<EditCaretProbe> probe = MakeCaretProbe(*this, caret, key);
    if (PlaceCaretOnHit(*this, *caret, FindProbeHit(probe)))
        return;
    if (_lines.isEmpty()) {
        caret->ClearChars();
        caret->SetHeight(MinLineHeight());
        return;
    }
    if (caret->IsKeyMode()) {
        // The same rule as DropHitInCaretLine: an Up or Down move may not settle back in its own
        // line.
        const QSharedPointer<EditTextLine> excluded = IsUpOrDown(key) ? probe->currentLine : QSharedPointer<EditTextLine>();
        QSharedPointer<EditTextLine> best;
        double bestOverlap = 0;
        for (const QSharedPointer<EditTextLine> &line : _lines) {
            // The strict comparison against a start of 0 means a line with no overlap is never
            // chosen. On equal overlap the first line in _lines wins.
            const double overlap = line == excluded ? 0 : line->CaretOverlap(*caret);
            if (overlap > bestOverlap) {
                bestOverlap = overlap;
                best = line;
            }
        }
        if (best) {
            best->PlaceCaretInLine(*caret);
        } else {
            caret->ClearChars();
            caret->SetHeight(MinLineHeight());
        }
        return;
    }
    // Strict < keeps the first of equally near lines; a line containing the caret's y has distance
    // 0.
    QSharedPointer<EditTextLine> nearest;
    double nearestDistance = 0;
    for (const QSharedPointer<EditTextLine> &line : _lines) {
        const double distance = VerticalDistance(line->GetLocalRect(), caret->GetY());
        if (!nearest || distance < nearestDistance) {
            nearest = line;
            nearestDistance = distance;
        }
    }
    const QRectF rect = nearest->GetLocalRect();
    // A zero-height line still gets a usable caret height.
    const double height = rect.height() > 0 ? rect.height() : MinLineHeight();
    caret->SetHeight(height);
    // Clamps the caret's y into [top, top + height - 0.5]. For example, top 20, height 12 and y 40
    // give min(40, 31.5) = 31.5, then max(20, 31.5) = 31.5.
    caret->SetPos(caret->GetX(), std::max(rect.top(), std::min(caret->GetY(), rect.top() + height - 0.5)));
    nearest->PlaceCaretInLine(*caret);
}

void EditTextBlock::PlaceCaret(const QSharedPointer<EditCursorInfo> &caret)
{
    LocateCaret(caret, {});
}

void EditTextBlock::ReanchorCaret(const QSharedPointer<EditCursorInfo> &caret)
{
    // Moves the caret point onto its stored neighbour, preferring the character before it, then
    // places it again. With no neighbour the caret is left as it is.
    if (const QSharedPointer<EditCharInfo> before = caret->GetCharBefore())
        caret->SetPos(before->GetBoxRight(), before->GetY());
    else if (const QSharedPointer<EditCharInfo> after = caret->GetCharAfter())
        caret->SetPos(after->GetX(), after->GetY());
    else
        return;
    PlaceCaret(caret);
}

EditTextBlock::LineList EditTextBlock::LinesHitByRect(const QRectF &rect) const
{
    LineList hit;
    for (const QSharedPointer<EditTextLine> &line : _lines) {
        if (line->HitByRect(rect))
            hit.append(line);
    }
    // Orders the lines top to bottom by their first character's y. The stable sort keeps _lines
    // order for equal y.
    std::stable_sort(hit.begin(), hit.end(),
                     [](const QSharedPointer<EditTextLine> &a, const QSharedPointer<EditTextLine> &b) {
                         return a->FirstChar()->GetY() < b->FirstChar()->GetY();
                     });
    return hit;
}
