/*
 * Moves the caret within its block and picks its style from nearby characters. The caret font's
 * metrics supply the default steps: one CJK advance horizontally and one line spacing vertically.
 * MoveBy-based moves and GoToPreviousLineStart clamp at 0, while SetPos and GoToNextLineStart do
 * not. PickStyleFromNeighbours and GetNearestCharDistance both judge the neighbours by their gaps
 * to the caret's x.
 */
#include "edit/EditCursorInfo.h"

#include "edit/EditCharInfo.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

float EditCursorInfo::GetLineSpacing() const
{
    return float(QFontMetricsF(font).lineSpacing());
}

float EditCursorInfo::GetCjkWidth() const
{
    // The advance of one CJK ideograph in the caret font serves as the default horizontal step.
    return float(QFontMetricsF(font).horizontalAdvance(QStringLiteral("中")));
}

void EditCursorInfo::SetPos(double px, double py)
{
    x = px;
    y = py;
}

void EditCursorInfo::MoveBy(float dx, float dy)
{
    // Each coordinate is clamped at 0, so x 3 with dx -10 gives 0.
    x = std::max(0.0, x + dx);
    y = std::max(0.0, y + dy);
}

void EditCursorInfo::MoveLeft(double w)
{
    // The default is chosen before the step is negated, so MoveLeft(0) moves one CJK width to the
    // left.
    MoveX(float(-(w == 0 ? GetCjkWidth() : w)));
}

void EditCursorInfo::MoveRight(double w)
{
    MoveX(float(w == 0 ? GetCjkWidth() : w));
}

void EditCursorInfo::MoveUp(double h)
{
    MoveY(float(-(h == 0 ? GetLineSpacing() : h)));
}

void EditCursorInfo::MoveDown(double h)
{
    MoveY(float(h == 0 ? GetLineSpacing() : h));
}

void EditCursorInfo::GoToPreviousLineStart()
{
    x = 0;
    // Only this upward line move clamps; GoToNextLineStart adds without limit.
    y = std::max(0.0, y - GetLineSpacing());
}

void EditCursorInfo::GoToNextLineStart(double h)
{
    x = 0;
    y += h == 0 ? GetLineSpacing() : h;
}

void EditCursorInfo::TakeStyleFrom(const EditCharInfo &c)
{
    font = c.GetFont();
    color = c.GetColor();
    embeddedFontRef = c.GetEmbeddedFontRef();
}

bool EditCursorInfo::PickStyleFromNeighbours()
{
    if (HasNoChars())
        return false;
    // The gap before is the caret x minus the right edge of the char before; the gap after is the
    // left edge of the char after minus the caret x. A missing side counts as 0.
    const double gapBefore = charBefore ? x - charBefore->GetRight() : 0;
    const double gapAfter = charAfter ? charAfter->GetX() - x : 0;
    const EditCharInfo *source = nullptr;
    // A lone neighbour is used only when its gap is under the caret height. With two neighbours,
    // none is used when both gaps exceed the height. Otherwise the char before wins if its gap is
    // under 5 or at most 1.2 times the gap after. For example, gaps of 6 and 4 pick the char
    // after, because 6 > 4.8.
    if (!charAfter)
        source = gapBefore < height ? charBefore.data() : nullptr;
    else if (!charBefore)
        source = gapAfter < height ? charAfter.data() : nullptr;
    else if (gapBefore > height && gapAfter > height)
        source = nullptr;
    else
        source = gapBefore < 5 || gapBefore <= 1.2 * gapAfter ? charBefore.data() : charAfter.data();
    if (!source)
        return false;
    TakeStyleFrom(*source);
    return true;
}

void EditCursorInfo::UpdateFromNeighbours()
{
    // The result is ignored, so when no neighbour is close enough the style stays as it is. The
    // height comes from the char before, else the char after, else stays unchanged.
    PickStyleFromNeighbours();
    if (charBefore)
        height = charBefore->GetHeight();
    else if (charAfter)
        height = charAfter->GetHeight();
}

void EditCursorInfo::ClearChars()
{
    charBefore.reset();
    charAfter.reset();
}

QSharedPointer<EditCharInfo> EditCursorInfo::GetNearestChar() const
{
    return GetNearestCharDistance(nullptr);
}

QSharedPointer<EditCharInfo> EditCursorInfo::GetNearestCharDistance(double *distance) const
{
    // Distances are absolute, so a neighbour that overlaps the caret still counts by the size of
    // its gap.
    const double before = charBefore ? std::fabs(charBefore->GetRight() - x) : 0;
    const double after = charAfter ? std::fabs(charAfter->GetX() - x) : 0;
    QSharedPointer<EditCharInfo> nearest;
    double found = 1000;
    // On equal distances the char before is kept.
    if (charBefore && (!charAfter || before <= after)) {
        nearest = charBefore;
        found = before;
    } else if (charAfter) {
        nearest = charAfter;
        found = after;
    }
    if (distance)
        *distance = found;
    return nearest;
}

QSharedPointer<EditCursorInfo> EditCursorInfo::Clone() const
{
    auto copy = QSharedPointer<EditCursorInfo>::create();
    copy->CopyFrom(*this);
    return copy;
}

void EditCursorInfo::CopyFrom(const EditCursorInfo &other)
{
    x = other.x;
    y = other.y;
    font = other.font;
    color = other.color;
    height = other.height;
    charBefore = other.charBefore;
    charAfter = other.charAfter;
    embeddedFontRef = other.embeddedFontRef;
    mode = other.mode;
}
