/*
 * Implements the shared character of a text block. Positions are local to an origin, and the
 * absolute position is the origin plus the local position. The width and line height are the
 * larger of the cached font metrics and the stored glyph box, so a box larger than the font's
 * measure widens the character. Changes of font or code call ForgetMeasures, and some also
 * recompute the box. Hit tests compare the glyph box against a selection rectangle, or test a
 * caret probe as a point or a band, returning an EditCharHit with half flags.
 */
#include "edit/EditCharInfo.h"

#include "edit/EditCaretProbe.h"
#include "edit/EditCharHit.h"
#include "edit/EditCursorInfo.h"
#include "edit/EditLineCell.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace {

// Shared by all characters; the first character constructed gets serial 1, and each later one gets
// the next value.
qint64 serialCounter = 0;

// Whether an offset lies in the far half of a size; a size of 0 has no halves.
int IsInFarHalf(double offset, double size)
{
    // Example: an offset of 6 in a size of 10 gives 0.6, so 1; an offset of 4 gives 0. With a size
    // of 0, any positive offset gives 1.
    return size > 0 ? (offset / size >= 0.5 ? 1 : 0) : (offset > 0 ? 1 : 0);
}

// A rectangle whose zero extents count as 1, so that it can meet another like a line.
QRectF WidenedToLine(const QRectF &r)
{
    // Gives a zero extent a position along that axis so that the intersection finds where the two
    // rectangles meet; the caller then resets that extent to 0.
    return QRectF(r.x(), r.y(), r.width() > 0 ? r.width() : 1, r.height() > 0 ? r.height() : 1);
}

bool HasArea(const QRectF &r)
{
    return r.width() > 0 && r.height() > 0;
}

} // namespace

EditCharInfo::EditCharInfo() : serial(++serialCounter) {}

EditCharInfo::~EditCharInfo() = default;

void EditCharInfo::OnDelete() {}

void EditCharInfo::UpdateShow() {}

QFont EditCharInfo::GetFont() const
{
    return font;
}

QSharedPointer<OfdTypeFont> EditCharInfo::GetEmbeddedFontRef() const
{
    // No embedded font at this level, so the pointer is empty.
    return {};
}

void EditCharInfo::SetFontSize(double points)
{
    // Sizes of 0 and below make an invalid font.
    font.setPointSizeF(qBound(1.0, points, 500.0));
    ForgetMeasures();
    // The box is recomputed from the resized font, after the cached metrics are dropped.
    UpdateBoxFromFont();
}

void EditCharInfo::SetOrigin(double ox, double oy)
{
    originX = ox;
    originY = oy;
}

float EditCharInfo::GetWidth() const
{
    // Example: an advance of 7.5 and a box width of 9 give 9. The default box width of -1 lets the
    // advance win.
    return float(std::max(Measures().advance, double(boxWidth)));
}

float EditCharInfo::GetLineHeight() const
{
    return float(std::max(Measures().lineSpacing, double(boxHeight)));
}

void EditCharInfo::SetCharCode(char32_t value)
{
    code = value;
    // Only the cached metrics are dropped; the glyph box keeps its old size.
    ForgetMeasures();
}

QString EditCharInfo::GetText() const
{
    // Code 0 gives an empty string.
    return code ? QString::fromUcs4(&code, 1) : QString();
}

void EditCharInfo::SetFont(const QFont &value)
{
    font = value;
    // Unlike SetFontFamily, this does not recompute the glyph box.
    useItemFont = false;
    ForgetMeasures();
}

void EditCharInfo::SetFontFamily(const QString &family)
{
    font.setFamily(family);
    useItemFont = false;
    ForgetMeasures();
    UpdateBoxFromFont();
}

void EditCharInfo::UpdateBoxFromFont()
{
    const QFontMetricsF metrics(font);
    // The int conversion truncates, so an advance of 7.8 gives a box width of 7.
    boxWidth = int(metrics.horizontalAdvance(GetText()));
    boxHeight = int(metrics.height());
}

bool EditCharInfo::IsBold() const
{
    // Any weight above Normal counts, so DemiBold reads as bold.
    return font.weight() > QFont::Normal;
}

void EditCharInfo::SetBold(bool on)
{
    font.setWeight(on ? QFont::Bold : QFont::Normal);
    ForgetMeasures();
}

bool EditCharInfo::IsItalic() const
{
    // Oblique counts as italic too.
    return font.style() != QFont::StyleNormal;
}

void EditCharInfo::SetItalic(bool on)
{
    font.setStyle(on ? QFont::StyleItalic : QFont::StyleNormal);
    ForgetMeasures();
}

bool EditCharInfo::IsWhitespace() const
{
    // Empty text, as from code 0, also counts as whitespace.
    return GetText().trimmed().isEmpty();
}

void EditCharInfo::SetPos(double px, double py)
{
    x = px;
    y = py;
}

void EditCharInfo::MoveBy(float dx, float dy)
{
    x += dx;
    y += dy;
}

void EditCharInfo::RebaseOrigin(double ox, double oy)
{
    // Example: with origin (10, 20) and x 5, rebasing to (12, 20) gives x 3, so the absolute x
    // stays 15.
    x -= ox - originX;
    y -= oy - originY;
    originX = ox;
    originY = oy;
}

QRectF EditCharInfo::GetLocalRect() const
{
    return QRectF(x, y, GetWidth(), GetLineHeight());
}

QRectF EditCharInfo::GetAbsoluteRect() const
{
    return GetLocalRect().translated(originX, originY);
}

QRectF EditCharInfo::GetLocalBox() const
{
    return QRectF(x, y, boxWidth, boxHeight);
}

QRectF EditCharInfo::GetAbsoluteBox() const
{
    return GetLocalBox().translated(originX, originY);
}

void EditCharInfo::SetBoxSize(int w, int h)
{
    boxWidth = w;
    boxHeight = h;
}

bool EditCharInfo::ContainsX(float value) const
{
    return x <= value && value <= x + GetWidth();
}

bool EditCharInfo::ContainsY(float value) const
{
    const float top = float(y);
    // Both edges are inclusive, compared in float.
    return top <= value && value <= float(y + GetLineHeight());
}

bool EditCharInfo::ContainsPoint(double px, double py) const
{
    return ContainsX(float(px)) && ContainsY(float(py));
}

bool EditCharInfo::OverlapsSpanX(double a, double b) const
{
    const double low = std::min(a, b);
    const double high = std::max(a, b);
    const double right = x + GetWidth();
    const auto inside = [&](double v) { return x <= v && v <= right; };
    // Only the span's ends and middle are tested. Example: a character from 10 to 20 and the span
    // 0 to 40 give a midpoint of 20, which lies inside, so the result is true.
    return inside(low) || inside(high) || inside(0.5 * (low + high));
}

int EditCharInfo::CompareLineCell(const EditCharInfo &other) const
{
    // A character without a cell gives 2 before Compare is called.
    if (!lineCell || !other.lineCell)
        return 2;
    return lineCell->Compare(other.lineCell);
}

void EditCharInfo::CopyFrom(const EditCharInfo &other)
{
    code = other.code;
    font = other.font;
    useItemFont = other.useItemFont;
    color = other.color;
    x = other.x;
    y = other.y;
    originX = other.originX;
    originY = other.originY;
    boxWidth = other.boxWidth;
    boxHeight = other.boxHeight;
    // The serial is copied so that the copy reads as the same character.
    serial = other.serial;
    ForgetMeasures();
}

QRectF EditCharInfo::IntersectRectsAsLines(const QRectF &a, const QRectF &b)
{
    // When both rectangles have area, the result is a plain intersection.
    if (HasArea(a) && HasArea(b))
        return a.intersected(b);
    const auto isPoint = [](const QRectF &r) { return r.width() <= 0 && r.height() <= 0; };
    if (isPoint(a) && isPoint(b))
        return QRectF();
    QRectF meet = WidenedToLine(a).intersected(WidenedToLine(b));
    // The extent is forced back to 0 on any axis where either input had none, so the result reads
    // as a line.
    if (a.width() <= 0 || b.width() <= 0)
        meet.setWidth(0);
    if (a.height() <= 0 || b.height() <= 0)
        meet.setHeight(0);
    return meet;
}

bool EditCharInfo::IsHitWithThreshold(const QRectF &r, double threshold) const
{
    const QRectF meet = IntersectRectsAsLines(GetLocalRect(), r);
    // A glyph box of zero width or height counts as not covered along that axis.
    const double widthRatio = boxWidth > 0 ? meet.width() / boxWidth : 0;
    const double heightRatio = boxHeight > 0 ? meet.height() / boxHeight : 0;
    // Either axis alone is enough. Example: a 10-wide box with a 1.5-wide overlap gives 0.15,
    // which passes IsHitByRect but not the strict 0.2.
    return widthRatio > threshold || heightRatio > threshold;
}

bool EditCharInfo::IsHitByRect(const QRectF &r) const
{
    return IsHitWithThreshold(r, 0.1);
}

bool EditCharInfo::IsHitByRectStrict(const QRectF &r) const
{
    return IsHitWithThreshold(r, 0.2);
}

double EditCharInfo::SpanCoverRatio(double a, double b, double c, double d)
{
    if (a > d || b < c)
        return 0;
    const double span = d - c;
    // A span without height is covered whole once the probe touches it.
    if (span <= 0)
        return 1;
    // Example: the probe 5 to 15 over a character from 10 to 20 gives (15-10)/10 = 0.5; the probe
    // 12 to 30 gives (20-12)/10 = 0.8; the probe 0 to 30 gives 2.
    return a >= c ? (d - a) / span : (b - c) / span;
}

QSharedPointer<EditCharHit> EditCharInfo::HitByBand(const EditCaretProbe &probe) const
{
    const float top = float(y);
    // Coverage uses the glyph box height, while the half flags below use the line height.
    const float bottom = float(top + boxHeight);
    const double coverage = SpanCoverRatio(probe.y, probe.y + probe.height, top, bottom);
    if (coverage == 0)
        return {};
    auto hit = QSharedPointer<EditCharHit>::create();
    hit->hitChar = GetSharedSelf();
    hit->coverage = coverage;
    // The distance is to whichever side of the character is nearer to the probe x.
    hit->distance = std::min(std::fabs(probe.x - x), std::fabs(probe.x - (x + GetWidth())));
    hit->lowerHalf = IsInFarHalf(probe.y - top, GetLineHeight());
    hit->afterHalf = IsInFarHalf(probe.x - x, GetWidth());
    return hit;
}

QSharedPointer<EditCharHit> EditCharInfo::HitByPoint(const EditCaretProbe &probe) const
{
    const float top = float(y);
    const double height = GetLineHeight();
    const double width = GetWidth();
    // All edges are inclusive; a probe outside the character gives a null hit.
    if (probe.y < top || probe.y > top + height || probe.x < x || probe.x > x + width)
        return {};
    auto hit = QSharedPointer<EditCharHit>::create();
    hit->hitChar = GetSharedSelf();
    hit->lowerHalf = IsInFarHalf(probe.y - top, height);
    hit->afterHalf = IsInFarHalf(probe.x - x, width);
    return hit;
}

QSharedPointer<EditCharHit> EditCharInfo::HitByProbe(const EditCaretProbe &probe) const
{
    // A probe without a caret, or with a caret not in key mode, gets the point test.
    if (!probe.caret || !probe.caret->IsKeyMode())
        return HitByPoint(probe);
    const QSharedPointer<EditCharHit> band = HitByBand(probe);
    // Key mode needs both band overlap and the probe x within the character. The distance is
    // zeroed because the probe lies inside the character.
    if (!band || probe.x < x || probe.x > x + GetWidth())
        return {};
    band->distance = 0;
    return band;
}

bool EditCharInfo::OverlapsVertically(const EditCharInfo &other) const
{
    const double t = y;
    const double b = t + GetLineHeight();
    const double u = other.y;
    const double v = u + other.GetLineHeight();
    const auto inside = [&](double value) { return u < value && value < v; };
    // The bounds are strict, so characters that only touch do not overlap. Example: this character
    // spans 0 to 10 and the other 10 to 20; 0, 10 and 5 all fail 10 < v < 20.
    return inside(t) || inside(b) || inside((t + b) / 2);
}

const EditCharInfo::FontMeasures &EditCharInfo::Measures() const
{
    // While an existing character reports its text item's font, that font may change unseen.
    if (measured && !useItemFont)
        return measures;
    // GetFont is virtual, so the metrics follow whatever font the subclass reports.
    const QFontMetricsF metrics(GetFont());
    measures.advance = metrics.horizontalAdvance(GetText());
    measures.lineSpacing = metrics.lineSpacing();
    measures.height = metrics.height();
    measured = true;
    return measures;
}
