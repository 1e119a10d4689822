/*
 * Fetches glyph outlines at oversampled sizes and copies paths element by element. AppendMapped
 * rebuilds a source path on the target through a point map, which AppendScaledPath and
 * AppendTranslatedPath supply as lambdas.
 */
#include "render/GlyphPathOps.h"

#include "fonts/AppFontEngine.h"

#include <QTransform>

#include <cmath>

namespace {

template <typename Map>
void AppendMapped(QPainterPath &target, const QPainterPath &source, Map map)
{
    const int count = source.elementCount();
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element &element = source.elementAt(i);
        switch (element.type) {
        case QPainterPath::MoveToElement:
            // Only the last move of a run of moves is kept, so no empty subpath is started. A move
            // that ends the path is kept.
            if (i + 1 >= count || source.elementAt(i + 1).type != QPainterPath::MoveToElement)
                target.moveTo(map(element));
            break;
        case QPainterPath::LineToElement:
            target.lineTo(map(element));
            break;
        case QPainterPath::CurveToElement:
            // A curve's two control data elements follow it; a truncated curve is dropped.
            if (i + 2 < count) {
                target.cubicTo(map(element), map(source.elementAt(i + 1)), map(source.elementAt(i + 2)));
                i += 2;
            }
            break;
        // Data elements are consumed with their curve, and one met alone is skipped.
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
}

} // namespace

double GlyphOversampleFactor(double size)
{
    // Sizes at or below 0.1, and NaN, take a fixed factor of 100.
    if (!(size > 0.1))
        return 100.0;
    // Example: size 12 asks for 500 px, a factor of about 41.7. Size 200 asks for 2000 px, a
    // factor of 10. Size 1000 asks for the 5000 px cap, a factor of 5.
    return qBound(500.0, 10.0 * size, 5000.0) / size;
}

QPainterPath OversampledGlyphPath(AppFontEngine &engine, int glyph, double size)
{
    if (glyph < 0)
        return QPainterPath();
    const double factor = GlyphOversampleFactor(size);
    // The engine is asked at size times factor, and the result is scaled down by the same factor.
    const QPainterPath large = engine.GetGlyphPath(uint(glyph), float(size * factor));
    if (large.isEmpty())
        return large;
    QPainterPath path = QTransform::fromScale(1.0 / factor, 1.0 / factor).map(large);
    path.setFillRule(Qt::WindingFill);
    return path;
}

void AppendScaledPath(QPainterPath &target, const QPainterPath &source, double factor)
{
    AppendMapped(target, source, [factor](const QPainterPath::Element &e) {
        return QPointF(e.x * factor, e.y * factor);
    });
}

void AppendTranslatedPath(QPainterPath &target, const QPainterPath &source, double dx, double dy)
{
    // A source with no elements, or with one lone move, adds nothing here. AppendScaledPath would
    // still copy that lone move.
    if (source.isEmpty())
        return;
    AppendMapped(target, source, [dx, dy](const QPainterPath::Element &e) { return QPointF(e.x + dx, e.y + dy); });
}

bool IsFiniteRect(const QRectF &rect)
{
    return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width())
        && std::isfinite(rect.height());
}
