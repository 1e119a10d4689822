/*
 * Holds the geometry, style and bookkeeping shared by the annotation items. Drawing runs
 * BeginDraw, repeated UpdateDraw calls, then FinishDraw or CloseDraw, setting the start and end
 * points that GetBoundaryRect spans. Dragging stores the position in SaveDragOrigin, and MoveBy
 * places the item relative to it. The style setters mark the item edited and drop the cached pen,
 * so CachedPen rebuilds it from the current colour and width at the next paint.
 */
#include "annot/OfdGraphicsAnnot.h"

#include "annot/AnnotPageLayer.h"
#include "annot/OfdAnnotOpers.h"
#include "core/OfdCommon.h"
#include "view/AnnotSummary.h"
#include "view/OfdPageScene.h"

#include <QPainter>
#include <QPen>

OfdGraphicsAnnot::OfdGraphicsAnnot()
    : creator(QStringLiteral("Administrator"))
    , lastModDate(QDateTime::currentDateTime())
{
    // The creator set in the initializer is overwritten here by the current user name.
    creator = CurrentUserName();
    SetItemKind(3);
}

OfdGraphicsAnnot::~OfdGraphicsAnnot() = default;

double OfdGraphicsAnnot::DistanceTo(const QPointF &scenePos) const
{
    Q_UNUSED(scenePos)
    return 1e10;
}

QRectF OfdGraphicsAnnot::GetBoundaryRect() const
{
    return RectFromCornersF(startPoint.x(), startPoint.y(), endPoint.x(), endPoint.y());
}

void OfdGraphicsAnnot::SetColor(const QColor &c)
{
    edited = true;
    color = c;
    DropPen();
}

void OfdGraphicsAnnot::BeginDraw(const QPointF &scenePos)
{
    startPoint = scenePos;
    endPoint = scenePos;
}

void OfdGraphicsAnnot::UpdateDraw(bool pressed, const QPointF &scenePos)
{
    // prepareGeometryChange comes before the point changes, as Qt requires before bounds change,
    // so the scene updates the old area.
    Q_UNUSED(pressed)
    prepareGeometryChange();
    endPoint = scenePos;
}

void OfdGraphicsAnnot::FinishDraw(const QPointF &scenePos)
{
    Q_UNUSED(scenePos)
    prepareGeometryChange();
    finished = true;
}

void OfdGraphicsAnnot::CloseDraw(const QPointF &scenePos)
{
    Q_UNUSED(scenePos)
    prepareGeometryChange();
    closed = true;
}

QPointF OfdGraphicsAnnot::ToScenePoint(const QPointF &itemPoint) const
{
    return itemPoint + pos();
}

QPointF OfdGraphicsAnnot::SaveDragOrigin()
{
    // Stored so that every MoveBy of one drag is measured from the same start.
    dragOrigin = pos();
    return dragOrigin;
}

void OfdGraphicsAnnot::MoveBy(double dx, double dy)
{
    edited = true;
    SetFileModified(true);
    // Origin plus offset, not current position plus offset: origin (10, 20) and MoveBy(5, -3) give
    // (15, 17) however often it is called.
    setPos(dragOrigin + QPointF(dx, dy));
}

void OfdGraphicsAnnot::SetRectGeometry(const QRectF &r)
{
    prepareGeometryChange();
    startPoint = r.topLeft();
    endPoint = QPointF(r.x() + r.width(), r.y() + r.height());
    DropPen();
    update();
}

QSharedPointer<QPen> OfdGraphicsAnnot::BuildPen() const
{
    auto built = QSharedPointer<QPen>::create();
    built->setColor(color);
    built->setWidthF(lineWidth);
    return built;
}

const QPen &OfdGraphicsAnnot::CachedPen() const
{
    // Built lazily; a setter's DropPen resets it, so the next paint rebuilds it with the current
    // colour and width.
    if (!pen)
        pen = BuildPen();
    return *pen;
}

void OfdGraphicsAnnot::SetLineWidth(float w)
{
    // The stroke's reach is part of the bounds.
    prepareGeometryChange();
    edited = true;
    lineWidth = w;
    DropPen();
}

void OfdGraphicsAnnot::SetAnnotVisible(bool shown)
{
    edited = true;
    visible = shown;
    update();
}

bool OfdGraphicsAnnot::IsAnnotPaintable() const
{
    return visible && IsPaintable();
}

bool OfdGraphicsAnnot::BeginStrokePaint(QPainter *painter) const
{
    if (!IsAnnotPaintable())
        return false;
    painter->setPen(CachedPen());
    painter->setBrush(Qt::NoBrush);
    return true;
}

bool OfdGraphicsAnnot::IsAnnotSelected() const
{
    // A scene without an annotation layer has no selection.
    const OfdAnnotOpers *opers = pageScene ? AnnotPageLayer::OpersOf(pageScene) : nullptr;
    return opers && opers->IsSelected(this);
}

void OfdGraphicsAnnot::SetFileModified(bool modified)
{
    // The flag is ignored: this only marks the page scene's file modified, and does nothing
    // without a scene.
    Q_UNUSED(modified)
    if (pageScene)
        pageScene->SetFileModified();
}

void OfdGraphicsAnnot::DeleteFromScene()
{
    // Removal goes through the scene's annotation layer; without a layer nothing happens.
    if (AnnotPageLayer *layer = AnnotPageLayer::Of(pageScene))
        layer->ForgetAnnot(this);
}

QSharedPointer<AnnotSummary> OfdGraphicsAnnot::GetAnnotInfo() const
{
    auto summary = QSharedPointer<AnnotSummary>::create();
    summary->SetID(annotId);
    summary->SetCreator(creator);
    summary->SetDateText(DateTimeText(lastModDate));
    summary->SetType(GetType());
    summary->SetSubtype(GetSubtype());
    summary->SetVisible(visible);
    return summary;
}
