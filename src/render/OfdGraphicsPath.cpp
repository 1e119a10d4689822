/*
 * Turns one path object into scene drawing. The outline is built from the object's path commands
 * at the first paint. Pen and brush are made from the fill and stroke colours when first needed
 * and then kept, as are the outline and the rectangles. PaintContent sets up the painter in a
 * fixed order: PlacePainter positions it, DrawPath fills and then strokes, and UpdateRects caches
 * boundRect and pathRect under the transform that was used. When the item has not been painted
 * yet, the same steps run on a MeasurePaintDevice. The page editor reads and edits the same pen,
 * brush, alpha and placement, and can take the straight segments.
 */
#include "render/OfdGraphicsPath.h"

#include "core/OfdCommon.h"
#include "core/OfdUnits.h"
#include "itemedit/EditHelpers.h"
#include "itemedit/EditPageLines.h"
#include "model/OfdPageItemPath.h"
#include "model/OfdTypeColor.h"
#include "model/PathCommandsToPainterPath.h"
#include "render/EditPathInfo.h"
#include "render/MeasurePaintDevice.h"
#include "render/OfdPaintOptions.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Lines no longer than this are never thin-line candidates, so a zero-length segment keeps the
// normal stroke.
constexpr double Tiny = 1e-12;
// Device coordinates beyond this are left to the normal stroke: rounding them to
// whole pixels would overflow.
constexpr double SnapLimit = 1e7;

// Each side below 2 pixels grows to 2 about its centre.
QRectF AtLeastTwo(QRectF rect)
{
    // For example, a width of 0.5 centred at x = 10 becomes 9 to 11; a side of 2 or more is left
    // as it is.
    if (rect.width() < 2) {
        const double centre = rect.center().x();
        rect.setLeft(centre - 1);
        rect.setRight(centre + 1);
    }
    if (rect.height() < 2) {
        const double centre = rect.center().y();
        rect.setTop(centre - 1);
        rect.setBottom(centre + 1);
    }
    return rect;
}

bool IsPrintingDevice(QPainter *painter)
{
    // Printer devices, the printer, PostScript and PDF engines, and a painter with no engine all
    // count as printing; IsThinLineCandidate refuses every one of them.
    if (painter->device() && painter->device()->devType() == QInternal::Printer)
        return true;
    const QPaintEngine *engine = painter->paintEngine();
    if (!engine)
        return true;
    const QPaintEngine::Type type = engine->type();
    return type == QPaintEngine::MacPrinter || type == QPaintEngine::PostScript || type == QPaintEngine::Pdf;
}

// Half the line's width off the centre, so that the line covers whole pixels.
double SnapLineCoordinate(double x, double width)
{
    // For example, x = 10.3 and width 1 give half 0.5 and qRound(9.8) + 0.5 = 10.5, a line over
    // pixel 10 to 11. Width 2 gives qRound(9.3) + 1 = 10, over pixels 9 to 11. Widths up to 1 use
    // 0.5.
    const double half = width > 1 ? width / 2 : 0.5;
    return qRound(x - half) + half;
}

// Dash lengths in pen widths; empty when the lengths cannot make a dash (not finite,
// negative or all zero). An odd list repeats once, as dash arrays do.
QVector<qreal> DashesInPenWidths(const QList<float> &pattern, double scale)
{
    QVector<qreal> dashes;
    double total = 0;
    // For example, lengths [3, 1] at scale 2 give [6, 2], and [3] gives [3s, 3s]. The all-zero
    // test uses the raw lengths, not the scaled ones.
    for (float entry : pattern) {
        if (!std::isfinite(entry) || entry < 0)
            return {};
        dashes.append(entry * scale);
        total += entry;
    }
    if (!(total > 0))
        return {};
    if (dashes.size() % 2 == 1)
        dashes += dashes;
    return dashes;
}

// Qt's plain miter join clips a miter that passes the limit instead of bevelling it, so
// the reversal at each end of a closed single segment grows a spike of limit widths; the
// SVG join bevels, as document renderers do.
Qt::PenJoinStyle StrokeJoin(const QString &name)
{
    const Qt::PenJoinStyle join = PenJoinFromName(name);
    return join == Qt::MiterJoin ? Qt::SvgMiterJoin : join;
}

} // namespace

OfdGraphicsPath::OfdGraphicsPath(QGraphicsItem *parent) : OfdGraphicsItem(parent)
{
}

OfdGraphicsPath::~OfdGraphicsPath() = default;

void OfdGraphicsPath::Setup()
{
}

void OfdGraphicsPath::DrawContent(QPainter *painter)
{
    paint(painter, nullptr, nullptr);
}

const OfdPageItemPath *OfdGraphicsPath::PathObject() const
{
    const QSharedPointer<OfdPageItem> &item = GetPageItem();
    // The static_cast is only reached once the type check has passed; any other object type yields
    // null.
    return item && item->GetType() == OfdPageItem::TypePath ? static_cast<const OfdPageItemPath *>(item.data())
                                                             : nullptr;
}

const OfdTypeColor *OfdGraphicsPath::FillColour() const
{
    const OfdPageItemPath *path = PathObject();
    if (!path)
        return nullptr;
    // Drawing-parameter colour 0 is the fill; StrokeColour reads entry 1.
    return path->FillColor ? path->FillColor.data() : path->GetCachedDrawParamColor(0);
}

const OfdTypeColor *OfdGraphicsPath::StrokeColour() const
{
    const OfdPageItemPath *path = PathObject();
    if (!path)
        return nullptr;
    return path->StrokeColor ? path->StrokeColor.data() : path->GetCachedDrawParamColor(1);
}

bool OfdGraphicsPath::HasParentContexts() const
{
    // Annotation contexts and the object's own composite context are the kinds there are.
    return GetAnnotParentKey() >= 0 || (GetPageItem() && GetPageItem()->GetItemParent());
}

bool OfdGraphicsPath::HasPatternFill() const
{
    const OfdPageItemPath *path = PathObject();
    const OfdTypeColor *color = FillColour();
    return path && path->Fill && color && color->HasPattern();
}

void OfdGraphicsPath::BuildPainterPath()
{
    // A fresh, possibly empty path is stored even without a path object, so later code that
    // dereferences painterPath always finds one.
    painterPath = QSharedPointer<QPainterPath>::create();
    const OfdPageItemPath *path = PathObject();
    if (!path)
        return;
    AppendPathCommands(path->PathCommands, *painterPath);
    // Only the exact string "NonZero" gives winding fill; any other value, including an empty one,
    // gives even-odd.
    painterPath->setFillRule(path->Rule == QLatin1String("NonZero") ? Qt::WindingFill : Qt::OddEvenFill);
    const QRectF controls = painterPath->controlPointRect();
    // boundRect gets the grown box so that a straight line still has area; pathRect keeps the true
    // control-point box.
    boundRect = QSharedPointer<QRectF>::create(AtLeastTwo(controls));
    pathRect = QSharedPointer<QRectF>::create(controls);
}

QSharedPointer<QBrush> OfdGraphicsPath::CreateShadingBrush(const OfdTypeColor &color) const
{
    // Empty without a box.
    QRectF box;
    GetObjectBox(box);
    std::unique_ptr<QBrush> shading = color.CreateShadingBrush(box);
    // The brush passes from the unique_ptr into the shared pointer; a null result from the colour
    // stays null.
    return shading ? QSharedPointer<QBrush>(shading.release()) : nullptr;
}

QSharedPointer<QBrush> OfdGraphicsPath::CreateFillBrush() const
{
    const OfdTypeColor *color = FillColour();
    if (!color)
        return nullptr;
    if (color->HasShading())
        return CreateShadingBrush(*color);
    // A colour without a ColorSpace (-1) is in the document's default colour space.
    const QSharedPointer<OfdTypeColorSpace> colorSpace = GetPageItem()->GetColorSpace(color->ColorSpace);
    return colorSpace ? CreateColorBrush(*color, *colorSpace) : nullptr;
}

bool OfdGraphicsPath::ApplyFillBrush(QPainter *painter)
{
    // The brush is cached; a failed creation is tried again on the next call.
    if (!EnsureFillBrush())
        return false;
    painter->setBrush(*brush);
    return true;
}

void OfdGraphicsPath::FillPath(QPainter *painter, const OfdTypeColor &color)
{
    painter->save();
    // The object's Alpha covers its whole painting, fills of every kind included.
    painter->setOpacity(painter->opacity() * PathObject()->PathAlpha / 255.0);
    if (color.HasPattern()) {
        // The grid is laid from the object's origin, which the Boundary's x and y give.
        OfdBoundary boundary;
        GetWrittenBoundary(boundary);
        // The pattern is clipped to the outline and then painted over the outline's bounding
        // rectangle, in a grid anchored at the written Boundary.
        painter->setClipPath(PaintedPath(), Qt::IntersectClip);
        color.PaintPattern(*painter, boundary.Written(), painterPath->boundingRect());
    } else if (ApplyFillBrush(painter)) {
        painter->fillPath(PaintedPath(), *brush);
    }
    painter->restore();
}

QSharedPointer<QPen> OfdGraphicsPath::CreateStrokePen() const
{
    const OfdPageItemPath *path = PathObject();
    const OfdTypeColor *color = StrokeColour();
    QSharedPointer<QPen> newPen;
    // There are three ways to get a pen. No colour gives an alpha-only pen. A colour whose colour
    // space resolves gives a colour pen. The object's own StrokeColor with an unresolved colour
    // space falls back to an alpha pen. A drawing-parameter colour with an unresolved colour space
    // gives no pen at all, so nothing is stroked. PathObject() must be non-null.
    if (!color) {
        newPen = CreateAlphaPen(path->PathAlpha);
    } else if (const QSharedPointer<OfdTypeColorSpace> colorSpace = path->GetColorSpace(color->ColorSpace)) {
        newPen = CreateColorPen(*color, *colorSpace, path->PathAlpha);
    } else if (path->StrokeColor) {
        newPen = CreateAlphaPen(path->PathAlpha);
    }
    if (newPen)
        newPen->setWidthF(qMax(1.0, path->LineWidth * PixelsPerMm()));
    return newPen;
}

void OfdGraphicsPath::SetupPen(QPen &newPen) const
{
    const OfdPageItemPath *path = PathObject();
    newPen.setJoinStyle(StrokeJoin(path->Join));
    if (std::isfinite(path->MiterLimit))
        newPen.setMiterLimit(path->MiterLimit);
    newPen.setCapStyle(PenCapFromName(path->Cap));
    if (!path->HasDashPattern())
        return;
    // Qt measures dashes in pen widths.
    const double width = newPen.widthF() > 0 ? newPen.widthF() : 1;
    // For example, a 2 mm dash at 4 pixels per mm with a 2-pixel pen is 4 pen widths. The offset
    // converts the same way below.
    const QVector<qreal> dashes = DashesInPenWidths(path->GetDashPattern(), PixelsPerMm() / width);
    if (dashes.isEmpty())
        return;
    newPen.setDashPattern(dashes);
    if (std::isfinite(path->DashOffset))
        newPen.setDashOffset(PixelsPerMm() * path->DashOffset / width);
}

bool OfdGraphicsPath::EnsureFillBrush()
{
    // A null result is not remembered, so each later call tries again.
    if (!brush)
        brush = CreateFillBrush();
    return bool(brush);
}

bool OfdGraphicsPath::EnsurePen()
{
    if (!pen) {
        pen = CreateStrokePen();
        if (pen)
            SetupPen(*pen);
    }
    return bool(pen);
}

void OfdGraphicsPath::PrepareDrawingTools()
{
    const OfdPageItemPath *path = PathObject();
    if (!path)
        return;
    // Pattern fills get no brush, because FillPath paints them directly. Shaded strokes get no
    // pen, because StrokeWithShading fills the stroker's outline; UpdateRects then uses its
    // 2-pixel margin.
    const OfdTypeColor *fillColor = path->Fill ? FillColour() : nullptr;
    if (fillColor && !fillColor->HasPattern())
        EnsureFillBrush();
    const OfdTypeColor *strokeColor = StrokeColour();
    if (path->Stroke && !(strokeColor && strokeColor->HasShading()))
        EnsurePen();
}

bool OfdGraphicsPath::ApplyPen(QPainter *painter)
{
    if (!EnsurePen())
        return false;
    painter->setPen(*pen);
    return true;
}

void OfdGraphicsPath::StrokeWithShading(QPainter *painter, const OfdTypeColor &color)
{
    const OfdPageItemPath *path = PathObject();
    const QSharedPointer<QBrush> shading = CreateShadingBrush(color);
    if (!shading)
        return;
    QPainterPathStroker stroker;
    // The width comes straight from LineWidth in pixels, without the 1-pixel floor that
    // CreateStrokePen applies. painterPath must already be built, which DrawPath ensures.
    stroker.setWidth(path->LineWidth * PixelsPerMm());
    stroker.setCapStyle(PenCapFromName(path->Cap));
    stroker.setJoinStyle(StrokeJoin(path->Join));
    if (std::isfinite(path->MiterLimit))
        stroker.setMiterLimit(path->MiterLimit);
    painter->save();
    painter->setOpacity(painter->opacity() * path->PathAlpha / 255.0);
    painter->fillPath(stroker.createStroke(*painterPath), *shading);
    painter->restore();
}

bool OfdGraphicsPath::IsThinLineCandidate(QPainter *painter) const
{
    const OfdPageItemPath *path = PathObject();
    // Snapping applies only on screen, with no parent contexts and no clips, to a stroke-only
    // undashed path that has a pen.
    if (IsPrintingDevice(painter) || HasParentContexts() || path->Clips)
        return false;
    if (path->Fill || !path->Stroke || path->HasDashPattern() || !pen)
        return false;
    const QTransform &transform = painter->transform();
    // Only translation and scaling with positive scales qualify, so mapped endpoints keep their
    // direction and order.
    if (transform.type() > QTransform::TxScale || transform.m11() <= 0 || transform.m22() <= 0)
        return false;
    return painterPath->elementCount() == 2 && painterPath->elementAt(0).isMoveTo()
        && painterPath->elementAt(1).isLineTo()
        && QLineF(painterPath->elementAt(0), painterPath->elementAt(1)).length() > Tiny;
}

bool OfdGraphicsPath::DrawThinLine(QPainter *painter)
{
    if (!IsThinLineCandidate(painter))
        return false;
    const QTransform transform = painter->transform();
    const QPointF start = painterPath->elementAt(0);
    const QPointF end = painterPath->elementAt(1);
    QPointF p0 = transform.map(start);
    QPointF p1 = transform.map(end);
    // The line must be horizontal or vertical to within 0.05 device pixels. For example, (10, 20)
    // to (100, 20.03) passes.
    if (std::fabs(p1.x() - p0.x()) > 0.05 && std::fabs(p1.y() - p0.y()) > 0.05)
        return false;
    const double penWidth = pen->widthF();
    const double dx = end.x() - start.x();
    const double dy = end.y() - start.y();
    const double length = std::hypot(dx, dy);
    if (!(penWidth > 0) || length <= 1e-6)
        return false;
    // The unit normal is mapped as a vector, so the width is the pen width times the scale across
    // the line. For example, a horizontal line with pen 1 and a y scale of 2 has normal (0, 1),
    // mapped to (0, 2), which gives width 2.
    const QPointF normal = transform.map(QPointF(-dy / length, dx / length)) - transform.map(QPointF(0, 0));
    const double width = penWidth * std::hypot(normal.x(), normal.y());
    // Lines wider than 2.5 device pixels go through the normal stroke.
    if (!(width > 0 && width <= 2.5))
        return false;
    for (double value : {p0.x(), p0.y(), p1.x(), p1.y()}) {
        if (!(std::fabs(value) < SnapLimit))
            return false;
    }
    // A line counts as vertical when |dx| <= |dy|. The coordinate across the line is snapped with
    // SnapLineCoordinate, and the ends are rounded to whole pixels.
    if (std::fabs(p1.x() - p0.x()) <= std::fabs(p1.y() - p0.y())) {
        const double x = SnapLineCoordinate((p0.x() + p1.x()) / 2, width);
        p0 = QPointF(x, qRound(p0.y()));
        p1 = QPointF(x, qRound(p1.y()));
    } else {
        const double y = SnapLineCoordinate((p0.y() + p1.y()) / 2, width);
        p0 = QPointF(qRound(p0.x()), y);
        p1 = QPointF(qRound(p1.x()), y);
    }
    painter->save();
    // Device coordinates with antialiasing off; the cosmetic pen is at least one device pixel wide
    // whatever the transform.
    painter->resetTransform();
    painter->setRenderHint(QPainter::Antialiasing, false);
    QPen hairline(*pen);
    hairline.setCosmetic(true);
    hairline.setWidthF(qMax(width, 1.0));
    painter->setPen(hairline);
    painter->setBrush(Qt::NoBrush);
    const QLineF line(p0, p1);
    painter->drawLines(&line, 1);
    painter->restore();
    return true;
}

void OfdGraphicsPath::DrawPath(QPainter *painter)
{
    // DrawThinLine turns antialiasing off only inside its own save and restore.
    painter->setRenderHint(QPainter::Antialiasing, true);
    if (!painterPath)
        BuildPainterPath();
    const OfdPageItemPath *path = PathObject();
    if (!path)
        return;
    // The fill comes before the stroke, so the outline lies on top of the fill.
    if (path->Fill) {
        if (const OfdTypeColor *color = FillColour())
            FillPath(painter, *color);
    }
    if (!path->Stroke)
        return;
    const OfdTypeColor *strokeColor = StrokeColour();
    if (strokeColor && strokeColor->HasShading()) {
        StrokeWithShading(painter, *strokeColor);
        return;
    }
    // Without a pen there is nothing to stroke with: the painter's pen is not ours.
    if (!ApplyPen(painter) || DrawThinLine(painter))
        return;
    // Reached only when DrawThinLine declined; the brush is cleared so that drawPath strokes
    // without filling again.
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(PaintedPath());
}

QPainterPath OfdGraphicsPath::PaintedPath() const
{
    // Qt keeps what it converts a filled, stroked or clipping path into inside the path's
    // shared data, kilobytes that would stay with every item: it gets a copy of its own.
    QPainterPath copy;
    // The copy keeps the original's fill rule, so filling and clipping use the same even-odd or
    // winding choice.
    copy.setFillRule(painterPath->fillRule());
    copy.addPath(*painterPath);
    return copy;
}

void OfdGraphicsPath::PaintContent(QPainter *painter)
{
    // The editor's alpha (0 to 1) multiplies the opacity; PathAlpha is applied again by the fill
    // and stroke steps.
    painter->setOpacity(painter->opacity() * alpha);
    const QTransform entry = painter->transform();
    PlacePainter(painter);
    // Multiplying by the inverse of the entry transform leaves only what PlacePainter added, which
    // maps path pixels into item coordinates. UpdateGeometry gets the same result from a painter
    // that starts at identity.
    paintedTransform = painter->transform() * entry.inverted();
    DrawPath(painter);
    // Rectangles are refreshed after a paint that follows ResetRenderCache or UpdateGeometry, so
    // they match the placement that was drawn.
    if (geometryDirty)
        UpdateRects();
}

void OfdGraphicsPath::PlacePainter(QPainter *painter)
{
    ApplyOffset(painter);
    PrepareParentPainters(painter);
    OfdPaintOptions options;
    // The options turn off clipping to the Boundary, and pattern fills ask for their clips after
    // the CTM.
    options.clipToBoundary = false;
    options.clipsAfterCtm = HasPatternFill();
    ApplyPlacement(painter, &options);
    // The path is rebuilt when it is missing, or when ResetRenderCache dropped the rectangles, so
    // its device-pixel commands follow the current DPI.
    if (!painterPath || (geometryDirty && !boundRect))
        BuildPainterPath();
    ApplyScale(painter);
    // Rotation needs the control-point box, so it runs only after the path exists.
    ApplyRotation(painter, painterPath->controlPointRect());
}

void OfdGraphicsPath::UpdateRects()
{
    const QRectF controls = painterPath->controlPointRect();
    const QRectF mapped = paintedTransform.mapRect(AtLeastTwo(controls));
    // The margin is a little over half the pen width, at least 2. For example, a 10-pixel pen
    // gives about 5.56, and a 1-pixel pen gives 2.
    const double margin = pen ? qMax(pen->widthF() / 1.8, 2.0) : 2.0;
    boundRect = QSharedPointer<QRectF>::create(mapped.adjusted(-margin, -margin, margin, margin));
    // The frame the editor sizes is the control points' own, so a straight line keeps
    // its zero width.
    pathRect = QSharedPointer<QRectF>::create(paintedTransform.mapRect(controls));
    geometryDirty = false;
}

void OfdGraphicsPath::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!IsPaintable())
        return;
    painter->save();
    PaintContent(painter);
    painter->restore();
    // The frame is drawn after the restore, in the caller's coordinates, where boundRect is
    // expressed.
    if (selected) {
        painter->save();
        DrawSelectionFrame(painter);
        painter->restore();
    }
}

void OfdGraphicsPath::DrawSelectionFrame(QPainter *painter) const
{
    if (!boundRect)
        return;
    // The 2 is divided by the view scale so that the frame keeps the same on-screen width at every
    // zoom.
    painter->setPen(QPen(QBrush(QColor(77, 86, 151, 255)), 2 / GetSceneViewScale(this), Qt::SolidLine,
                         Qt::SquareCap, Qt::BevelJoin));
    painter->drawRects(boundRect.data(), 1);
}

QRectF OfdGraphicsPath::boundingRect() const
{
    // The rectangles are a cache of what a paint draws.
    if (!boundRect)
        const_cast<OfdGraphicsPath *>(this)->UpdateGeometry();
    return boundRect ? *boundRect : QRectF();
}

void OfdGraphicsPath::UpdateGeometry()
{
    // Placed as a paint places it, on a device that keeps nothing: the rectangles follow
    // from the path's control points and the pen, with nothing drawn.
    MeasurePaintDevice device;
    // The measuring painter starts at identity, so its final transform is the placement part
    // alone, just as PaintContent derives it.
    QPainter painter(&device);
    // This forces PlacePainter to rebuild the path when the rectangles have been dropped.
    geometryDirty = true;
    PlacePainter(&painter);
    paintedTransform = painter.transform();
    // Pen and brush are made before UpdateRects so that the margin uses the real pen width.
    PrepareDrawingTools();
    UpdateRects();
}

void OfdGraphicsPath::ResetRenderCache()
{
    // Qt requires this before boundingRect changes; the rectangles are recomputed by the next
    // paint or boundingRect call.
    prepareGeometryChange();
    pathRect.reset();
    boundRect.reset();
    geometryDirty = true;
    update();
}

void OfdGraphicsPath::Regeometry()
{
    // prepareGeometryChange comes first because UpdateGeometry replaces the rectangles that
    // boundingRect returns.
    prepareGeometryChange();
    UpdateGeometry();
}

QRectF OfdGraphicsPath::MeasuredPathRect() const
{
    // The rectangles are a cache of what a paint draws, as in boundingRect.
    return const_cast<OfdGraphicsPath *>(this)->CurrentPathRect();
}

QRectF OfdGraphicsPath::CurrentPathRect()
{
    if (!pathRect)
        UpdateGeometry();
    return pathRect ? *pathRect : QRectF();
}

void OfdGraphicsPath::SetSelected(bool value)
{
    selected = value;
    update();
}

QSharedPointer<EditPathInfo> OfdGraphicsPath::GetPathInfo()
{
    // An item never painted has no pen, brush or placement yet: measuring makes them.
    CurrentPathRect();
    auto info = QSharedPointer<EditPathInfo>::create();
    info->SetObjectId(GetPageItemId());
    info->SetDeleted(deleted);
    // The 0 to 1 alpha becomes 0 to 255. For example, 0.5 gives qRound(127.5) = 128.
    info->SetAlpha(qRound(255 * alpha));
    info->SetTransform(paintedTransform);
    if (const OfdPageItemPath *path = PathObject())
        info->SetPathData(WriteAbbreviatedData(path->PathCommands));
    info->SetPen(pen);
    info->SetBrush(brush);
    return info;
}

bool OfdGraphicsPath::SetAlpha(double value)
{
    // Equal values return false and schedule no repaint.
    if (value == alpha)
        return false;
    alpha = value;
    update();
    return true;
}

bool OfdGraphicsPath::SetColor(const QColor &color)
{
    colorOverride = QSharedPointer<QColor>::create(color);
    // Pen and brush are made first so that the new colour reaches them. Only a solid brush is
    // recoloured; shading and pattern fills keep their look, while GetColor still reports the
    // editor's colour.
    PrepareDrawingTools();
    // A shape without an outline shows its colour in its fill.
    if (pen)
        pen->setColor(color);
    else if (brush && brush->style() == Qt::SolidPattern)
        brush->setColor(color);
    update();
    return true;
}

QSharedPointer<QColor> OfdGraphicsPath::GetColor() const
{
    if (colorOverride)
        return colorOverride;
    if (pen)
        return QSharedPointer<QColor>::create(pen->color());
    if (brush && brush->style() == Qt::SolidPattern)
        return QSharedPointer<QColor>::create(brush->color());
    return nullptr;
}

void OfdGraphicsPath::SetLineWidth(double width)
{
    // The width is in pixels and goes straight to the pen, with no millimetre conversion; the new
    // width changes the margin, so the rectangles are recomputed.
    if (!pen || pen->widthF() == width)
        return;
    pen->setWidthF(width);
    lineWidthEdited = true;
    Regeometry();
    update();
}

double OfdGraphicsPath::GetLineWidth() const
{
    return pen ? pen->widthF() : 0;
}

void OfdGraphicsPath::SetDeleted(bool value)
{
    deleted = value;
    // A deleted item is hidden from the scene and reported as deleted in GetPathInfo.
    setVisible(!deleted);
}

void OfdGraphicsPath::ExtractPageLines(const OfdPageItemPath &path, EditPageLines &lines)
{
    // The current point starts at (0, 0), so a Line before any Start runs from the origin.
    // Quadratic, cubic and arc commands only move the current point and add no segment.
    const double width = PixelsPerMm() * path.LineWidth;
    QPointF current(0, 0);
    QPointF start(0, 0);
    for (const OfdPathCommand &command : path.PathCommands) {
        const OfdPathOperands d = command.CurrentDeviceOperands();
        switch (command.Command) {
        case OfdPathCommand::Start:
        case OfdPathCommand::Move:
            // Too few operands stop the extraction; segments already added stay.
            if (d.size() < 2)
                return;
            current = start = QPointF(d[0], d[1]);
            break;
        case OfdPathCommand::Line:
            if (d.size() < 2)
                return;
            AddPageLine(lines.allLines, current.x(), current.y(), d[0], d[1], width);
            current = QPointF(d[0], d[1]);
            break;
        case OfdPathCommand::Quadratic:
            if (d.size() < 4)
                return;
            current = QPointF(d[2], d[3]);
            break;
        case OfdPathCommand::Cubic:
            if (d.size() < 6)
                return;
            current = QPointF(d[4], d[5]);
            break;
        case OfdPathCommand::Arc:
            if (d.size() < 7)
                return;
            current = QPointF(float(d[5]), float(d[6]));
            break;
        case OfdPathCommand::Close:
            // Close adds the segment back to the start of the current subpath; a zero-length one
            // is added too when the subpath already ends there.
            AddPageLine(lines.allLines, current.x(), current.y(), start.x(), start.y(), width);
            break;
        default:
            break;
        }
    }
}

void OfdGraphicsPath::CollectPageLines(QList<QSharedPointer<EditPageLines>> &pageLines)
{
    const OfdPageItemPath *path = PathObject();
    // Items with pattern fills, with an annotation key above 0, or with neither fill nor stroke
    // are skipped; a key of 0 still passes.
    if (!path || HasPatternFill() || GetAnnotParentKey() > 0 || (!path->Fill && !path->Stroke))
        return;
    auto lines = QSharedPointer<EditPageLines>::create();
    ExtractPageLines(*path, *lines);
    if (lines->IsEmpty())
        return;
    MeasurePaintDevice device;
    QPainter painter(&device);
    // Only the parent contexts and the default placement are applied, without the editor's offset,
    // scale or rotation that PlacePainter adds.
    PrepareParentPainters(&painter);
    ApplyPlacement(&painter, nullptr);
    TransformPageLines(lines->allLines, painter.transform());
    pageLines.append(lines);
}
