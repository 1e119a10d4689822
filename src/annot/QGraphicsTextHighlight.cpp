/*
 * Keeps a text highlight as one rectangle per text row. SetTextRect normalises and filters the
 * incoming character rectangles, merges them into rows and pads their union by 5 units for the
 * item bounds. paint multiplies the mark colour over each row so the text under it stays visible,
 * and adds the selection outline on the padded bounds. DistanceTo hit-tests the rows in item
 * coordinates, and CreateAnnotNode writes the rows as one path of rectangles in page millimetres.
 */
#include "annot/QGraphicsTextHighlight.h"

#include "annot/AnnotXmlWriter.h"
#include "core/OfdUnits.h"
#include "annot/AnnotLog.h"
#include "annot/TextMarkupRows.h"

#include <QPainter>

QString QGraphicsTextHighlight::GetType() const
{
    return QStringLiteral("Highlight");
}

QString QGraphicsTextHighlight::GetSubtype() const
{
    return QStringLiteral("Highlight");
}

void QGraphicsTextHighlight::SetColor(const QColor &c)
{
    OfdGraphicsAnnot::SetColor(c);
    // paint and CreateAnnotNode both read markColor, so it has to follow every colour change.
    markColor = c;
    update();
}

void QGraphicsTextHighlight::SetTextRect(const QList<QRectF> &rects)
{
    // Must come before rows and bounds change, so the scene drops the old bounding rect.
    prepareGeometryChange();
    sourceRects.clear();
    rows.clear();
    bounds = QRectF();
    int skipped = 0;
    QRectF united;
    for (const QRectF &rect : rects) {
        const QRectF normal = rect.normalized();
        // A zero-width or zero-height rectangle, or one with a non-finite coordinate, is skipped
        // and counted for the warning below.
        if (!IsValidTextRect(normal)) {
            ++skipped;
            continue;
        }
        sourceRects.append(normal);
        // Only accepted rectangles join the union; the first one starts it.
        united = united.isNull() ? normal : united.united(normal);
    }
    MergeTextRectsIntoRows(sourceRects, rows);
    // The merged rows are normalised again and any invalid one is dropped and logged, so paint and
    // hit tests only see positive, finite rows.
    RemoveInvalidTextRects(rows, "[QGraphicsTextHighlight::SetTextRect]", annotId, AnnotKindHighlight);
    // The 5-unit pad on every side is where the selection outline is drawn; with no valid input,
    // bounds stays empty and boundingRect returns an empty rect.
    if (IsValidTextRect(united))
        bounds = united.normalized().adjusted(-5, -5, 5, 5);
    // The warning is logged only when an input was skipped, no row came out, or the bounds are
    // empty.
    if (skipped == 0 && !rows.isEmpty() && bounds.width() > 0 && bounds.height() > 0)
        return;
    qCWarning(lcAnnot) << "[QGraphicsTextHighlight::SetTextRect]"
                       << "annotId:" << annotId << "inputRectCount:" << rects.size() << "skippedRectCount:" << skipped
                       << "mergedRectCount:" << rows.size() << "boundingRect:" << bounds;
}

double QGraphicsTextHighlight::DistanceTo(const QPointF &scenePos) const
{
    // Rows are in item coordinates, so the scene point is shifted by the item position first.
    return DistanceToTextRects(rows, GetBoundaryRect(), scenePos - pos());
}

QRectF QGraphicsTextHighlight::boundingRect() const
{
    return bounds.isValid() ? bounds.normalized() : QRectF();
}

void QGraphicsTextHighlight::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option)
    Q_UNUSED(widget)
    if (!IsAnnotPaintable() || rows.isEmpty() || !bounds.isValid())
        return;
    painter->save();
    // Multiply darkens what lies under the colour instead of covering it: yellow over black text
    // leaves the text black.
    painter->setCompositionMode(QPainter::CompositionMode_Multiply);
    for (const QRectF &row : qAsConst(rows))
        painter->fillRect(row, markColor);
    if (IsAnnotSelected()) {
        // The outline is drawn normally, not multiplied into the page.
        painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        DrawSelectionRect(painter, bounds);
    }
    painter->restore();
}

// Rows in page millimetres relative to their union; written in the mark colour.
XmlNodePtr QGraphicsTextHighlight::CreateAnnotNode() const
{
    AnnotXmlWriter writer(*this);
    for (const QRectF &row : rows)
        writer.AddItemRect(row);
    writer.CloseBoundary(0, false);
    const double factor = MmPerPixel();
    QStringList subpaths;
    for (const QRectF &row : rows) {
        // A row in item coordinates plus pos() gives page pixels; MmPerPixel turns that into
        // millimetres, and the writer makes the result relative.
        const QPointF origin = writer.Relative(QPointF((row.x() + pos().x()) * factor, (row.y() + pos().y()) * factor));
        const QRectF r(origin, QSizeF(row.width() * factor, row.height() * factor));
        subpaths << AnnotXmlWriter::RectPathText(r);
    }
    return writer.BuildPathAnnot(subpaths.join(QLatin1Char(' ')), false, true, markColor);
}
