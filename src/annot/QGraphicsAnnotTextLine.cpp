/*
 * Draws an underline, strikeout or squiggly line along rows of text and saves it as a path
 * annotation of type Highlight. SetTextRect maps scene rectangles into item coordinates, drops
 * invalid ones, merges the rest into rows and sets the bounds 8 units beyond their union.
 * BuildRowLines turns each row into a start and an end point at the height the kind calls for.
 * paint draws those pairs as straight lines or waves, and CreateAnnotNode writes the same points
 * as subpaths.
 */
#include "annot/QGraphicsAnnotTextLine.h"

#include "annot/AnnotXmlWriter.h"
#include "core/OfdUnits.h"
#include "annot/AnnotLog.h"
#include "annot/TextMarkupRows.h"

#include <QPainter>

QGraphicsAnnotTextLine::QGraphicsAnnotTextLine(int kind)
    : lineKind(kind)
{
}

QString QGraphicsAnnotTextLine::GetType() const
{
    return QStringLiteral("Highlight");
}

QString QGraphicsAnnotTextLine::GetSubtype() const
{
    switch (lineKind) {
    case AnnotKindSquiggly:
        return QStringLiteral("Squiggly");
    case AnnotKindUnderline:
        return QStringLiteral("Underline");
    case AnnotKindStrikeout:
        return QStringLiteral("Strikeout");
    // Any other kind has an empty subtype, and BuildRowLines gives it no points.
    default:
        return QString();
    }
}

void QGraphicsAnnotTextLine::SetColor(const QColor &c)
{
    OfdGraphicsAnnot::SetColor(c);
    update();
}

void QGraphicsAnnotTextLine::SetTextRect(const QList<QRectF> &rects)
{
    prepareGeometryChange();
    rows.clear();
    charRects.clear();
    bounds = QRectF();
    // skipped counts rectangles that are invalid before or after mapping. Any skip logs a warning,
    // even when rows remain.
    int skipped = 0;
    QRectF united;
    for (const QRectF &rect : rects) {
        const QRectF normal = rect.normalized();
        // Validity is checked before mapping too, so a degenerate scene rectangle is never mapped.
        const QRectF mapped = IsValidTextRect(normal) ? mapRectFromScene(normal).normalized() : QRectF();
        if (!IsValidTextRect(mapped)) {
            ++skipped;
            continue;
        }
        charRects.append(mapped);
        united = united.isNull() ? mapped : united.united(mapped);
    }
    MergeTextRectsIntoRows(charRects, rows);
    RemoveInvalidTextRects(charRects, "[QGraphicsAnnotTextLine::SetTextRect(chars)]", annotId, lineKind);
    RemoveInvalidTextRects(rows, "[QGraphicsAnnotTextLine::SetTextRect(rows)]", annotId, lineKind);
    if (IsValidTextRect(united))
        bounds = united.normalized().adjusted(-8, -8, 8, 8);
    // The warning is logged only on a skip, when there are no rows, or when the bounds are empty.
    if (skipped == 0 && !rows.isEmpty() && bounds.width() > 0 && bounds.height() > 0)
        return;
    qCWarning(lcAnnot) << "[QGraphicsAnnotTextLine::SetTextRect]"
                       << "annotId:" << annotId << "annotType:" << lineKind << "inputRectCount:" << rects.size()
                       << "skippedRectCount:" << skipped << "charRectCount:" << charRects.size()
                       << "rowRectCount:" << rows.size() << "boundingRect:" << bounds;
}

void QGraphicsAnnotTextLine::BuildRowLines(QList<QPointF> &out) const
{
    for (const QRectF &row : rows) {
        double y = 0;
        // Underline and squiggle sit below the row by their offsets, and strikeout runs through
        // its middle. Any other kind stops at the first row, leaving no points.
        if (lineKind == AnnotKindUnderline)
            y = row.y() + row.height() + underlineOffset;
        else if (lineKind == AnnotKindStrikeout)
            y = row.y() + row.height() / 2;
        else if (lineKind == AnnotKindSquiggly)
            y = row.y() + row.height() + squiggleOffset;
        else
            return;
        out.append(QPointF(row.x(), y));
        out.append(QPointF(row.x() + row.width(), y));
    }
}

// The wave starts half a step (2.5) down by the amplitude, then alternates 2 above and 2 below a's
// height in 5-unit steps. For example, with a.x 0 and b.x 9, points fall at x 0, 2.5 and 7.5, then
// a cut step ends at 9 with a y of -2 + 0.8 * 1.5 = -0.8.
QList<QPointF> QGraphicsAnnotTextLine::BuildWavePoints(const QPointF &a, const QPointF &b)
{
    const double amplitude = 2;
    QList<QPointF> points{a};
    bool up = false;
    while (points.constLast().x() < b.x()) {
        const QPointF last = points.constLast();
        if (points.size() == 1) {
            points.append(QPointF(a.x() + 2.5, a.y() + amplitude));
            continue;
        }
        const double level = up ? a.y() + amplitude : a.y() - amplitude;
        up = !up;
        if (last.x() + 5 <= b.x()) {
            points.append(QPointF(last.x() + 5, level));
            continue;
        }
        // A cut step keeps the slope of a full one.
        const double direction = level > last.y() ? 1 : -1;
        points.append(QPointF(b.x(), last.y() + direction * 0.8 * (b.x() - last.x())));
    }
    return points;
}

void QGraphicsAnnotTextLine::DrawWave(QPainter *painter, const QPointF &a, const QPointF &b)
{
    const QList<QPointF> points = BuildWavePoints(a, b);
    for (int i = 1; i < points.size(); ++i)
        painter->drawLine(points.at(i - 1), points.at(i));
}

double QGraphicsAnnotTextLine::DistanceTo(const QPointF &scenePos) const
{
    // Subtracting pos shifts the scene point into the coordinates charRects are stored in.
    return DistanceToTextRects(charRects, GetBoundaryRect(), scenePos - pos());
}

QRectF QGraphicsAnnotTextLine::boundingRect() const
{
    // Invalid bounds, as after a SetTextRect with no valid rectangle, give an empty rectangle.
    return bounds.isValid() ? bounds.normalized() : QRectF();
}

void QGraphicsAnnotTextLine::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option)
    Q_UNUSED(widget)
    if (!IsAnnotPaintable() || rows.isEmpty() || !bounds.isValid())
        return;
    painter->save();
    // Multiply blends the line with the page beneath. The selection frame switches back to
    // SourceOver so it keeps its own colours.
    painter->setCompositionMode(QPainter::CompositionMode_Multiply);
    painter->setPen(CachedPen());
    QList<QPointF> points;
    BuildRowLines(points);
    // The points come in start and end pairs, one pair per row.
    for (int i = 0; i + 1 < points.size(); i += 2) {
        if (lineKind == AnnotKindSquiggly)
            DrawWave(painter, points.at(i), points.at(i + 1));
        else
            painter->drawLine(points.at(i), points.at(i + 1));
    }
    if (IsAnnotSelected()) {
        painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        DrawSelectionRect(painter, bounds);
    }
    painter->restore();
}

XmlNodePtr QGraphicsAnnotTextLine::CreateAnnotNode() const
{
    // Every point is added to the writer before CloseBoundary, which gets a margin of lineWidth
    // times MmPerPixel, plus 1 for the squiggly kind. The points are written through Relative only
    // after that.
    AnnotXmlWriter writer(*this);
    QList<QPointF> ends;
    BuildRowLines(ends);
    QList<QList<QPointF>> rowPoints;
    for (int i = 0; i + 1 < ends.size(); i += 2) {
        const QList<QPointF> line = lineKind == AnnotKindSquiggly ? BuildWavePoints(ends.at(i), ends.at(i + 1))
                                                                   : QList<QPointF>{ends.at(i), ends.at(i + 1)};
        QList<QPointF> converted;
        for (const QPointF &point : line)
            converted.append(writer.AddItemPoint(point));
        rowPoints.append(converted);
    }
    const double margin = lineWidth * MmPerPixel() + (lineKind == AnnotKindSquiggly ? 1 : 0);
    writer.CloseBoundary(margin, true);
    QStringList subpaths;
    for (const QList<QPointF> &line : qAsConst(rowPoints)) {
        // Each row becomes its own "M ... L ..." subpath, and the subpaths are joined by spaces
        // into one path. A squiggly row has one L for each wave point.
        QString subpath = QStringLiteral("M ") + AnnotXmlWriter::PointText(writer.Relative(line.first()));
        for (int i = 1; i < line.size(); ++i)
            subpath += QStringLiteral(" L ") + AnnotXmlWriter::PointText(writer.Relative(line.at(i)));
        subpaths << subpath;
    }
    return writer.BuildPathAnnot(subpaths.join(QLatin1Char(' ')), false, false, color);
}
