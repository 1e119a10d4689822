/*
 * Finds which character of a line a probe or a caret x falls on, and places a caret in the line.
 * FirstCharHitAtPoint and NearestCharInBand ask each character for its own hit; the first takes
 * the first hit in reading order, the second the nearest one. CharsAround picks the characters on
 * either side of an x, and PlaceCaretInLine stores them in the caret and then sets the caret's x,
 * top and height from the line's local rectangle.
 */
#include "edit/EditTextLine.h"

#include "edit/EditCaretProbe.h"
#include "edit/EditCharHit.h"
#include "edit/EditCharInfo.h"
#include "edit/EditCursorInfo.h"

#include <algorithm>

// Returns the first character in reading order whose own probe test gives a hit. Null when none
// does or when the line is empty.
QSharedPointer<EditCharHit> EditTextLine::FirstCharHitAtPoint(const EditCaretProbe &probe) const
{
    for (const QSharedPointer<EditCharInfo> &c : chars) {
        QSharedPointer<EditCharHit> hit = c->HitByProbe(probe);
        if (hit)
            return hit;
    }
    return {};
}

QSharedPointer<EditCharHit> EditTextLine::NearestCharInBand(const EditCaretProbe &probe) const
{
    QVector<QSharedPointer<EditCharHit>> hits;
    for (const QSharedPointer<EditCharInfo> &c : chars) {
        QSharedPointer<EditCharHit> hit = c->HitByBand(probe);
        if (hit)
            hits.append(hit);
    }
    if (hits.isEmpty())
        return {};
    // A stable sort keeps reading order among equal distances, so the earliest of equally near
    // characters wins.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const QSharedPointer<EditCharHit> &a, const QSharedPointer<EditCharHit> &b) {
                         return a->distance < b->distance;
                     });
    // The nearest hit counts only when its distance is strictly less than the probe height; height
    // 12 with distance 12 gives null.
    return probe.height > hits.first()->distance ? hits.first() : QSharedPointer<EditCharHit>();
}

double EditTextLine::CaretOverlap(const EditCursorInfo &caret) const
{
    const QRectF rect = GetLocalRect();
    const double top = rect.top();
    const double bottom = rect.bottom();
    const double y = caret.GetY();
    const double h = caret.GetHeight();
    // A caret wholly above or wholly below the line shares nothing with it.
    if (y + h < top || y > bottom)
        return 0;
    if (h <= 0)
        return 1; // a caret without height inside the line lies wholly in it
    // Divides the part from the caret top to the line bottom, or from the line top to the caret
    // bottom, by the caret height: a caret at 10 with height 10 over a line from 0 to 15 gives (15
    // - 10) / 10 = 0.5.
    return y >= top ? (bottom - y) / h : (y + h - top) / h;
}

void EditTextLine::CharsAround(float px, QSharedPointer<EditCharInfo> *before, QSharedPointer<EditCharInfo> *after) const
{
    before->reset();
    after->reset();
    if (chars.isEmpty())
        return;
    // An x at or left of the first character leaves nothing before the caret.
    if (chars.first()->GetX() >= double(px)) {
        *after = chars.first();
        return;
    }
    for (int i = 0; i < chars.size(); ++i) {
        const QSharedPointer<EditCharInfo> &c = chars.at(i);
        // Characters whose right edge is left of px are passed over; the first one reaching px
        // decides.
        const float distance = float(c->GetRight() - double(px));
        if (distance < 0)
            continue;
        // Integer half of the box: a box 7 wide splits at 3.
        const float half = float(c->GetBoxSize().width() / 2);
        // px in the left part of c puts c after the caret, otherwise before it. For a box from 10
        // to 17 (half 3): px 13 gives distance 4 > 3, so c comes after; px 15 gives 2, so c comes
        // before.
        if (distance > half) {
            *after = c;
            if (i > 0)
                *before = chars.at(i - 1);
        } else {
            *before = c;
            if (i + 1 < chars.size())
                *after = chars.at(i + 1);
        }
        return;
    }
    *before = chars.last();
}

// Always returns true. On a line without characters it only clears the caret's neighbours and
// leaves its position and height as they were.
bool EditTextLine::PlaceCaretInLine(EditCursorInfo &caret) const
{
    const float x = float(caret.GetX());
    QSharedPointer<EditCharInfo> before;
    QSharedPointer<EditCharInfo> after;
    CharsAround(x, &before, &after);
    caret.SetCharBefore(before);
    caret.SetCharAfter(after);
    const QRectF rect = GetLocalRect();
    double caretX = 0;
    // A neighbour that contains x wins, the one before first; otherwise whichever neighbour exists
    // gives the edge.
    if (before && before->ContainsX(x))
        caretX = before->GetRight();
    else if (after && after->ContainsX(x))
        caretX = after->GetX();
    else if (before)
        caretX = before->GetRight();
    else if (after)
        caretX = after->GetX();
    else
        return true;
    // The caret takes the line's top and full height, not the character's.
    caret.SetPos(caretX, rect.y());
    caret.SetHeight(rect.height());
    return true;
}

// True when any character reports a hit. Otherwise true only when the first character's span, from
// its y down by its line height, lies wholly inside the rect's vertical range, whatever the x. An
// empty line gives false.
bool EditTextLine::HitByRect(const QRectF &rect) const
{
    if (chars.isEmpty())
        return false;
    for (const QSharedPointer<EditCharInfo> &c : chars) {
        if (c->IsHitByRect(rect))
            return true;
    }
    const QSharedPointer<EditCharInfo> &first = chars.first();
    const double top = first->GetY();
    const double bottom = top + first->GetLineHeight();
    return rect.y() <= top && top <= rect.y() + rect.height() && rect.y() <= bottom
        && bottom <= rect.y() + rect.height();
}
