/*
 * Shows a seal that is being placed on a page before signing, and lets the user position, drag and
 * delete it. The position lives in the shared SealPlacement config in millimetres. Each move
 * converts it to scene pixels with PixelsPerMm and MmToPx, clamps it, writes millimetres back and
 * rebuilds sealRect. In placing mode the seal follows the cursor through MoveCenterTo until a left
 * press drops it. Grouped seals forward their moves and the drop through SealPageLayer, and the
 * other members copy the position in SyncGroupPosition. The picture is decoded on the first paint,
 * and context-menu requests go to SealPageLayer.
 */
#include "sign/OfdGraphicsNewSeal.h"

#include "core/OfdUnits.h"
#include "model/SealPicture.h"
#include "sign/SealPageLayer.h"
#include "sign/SignLog.h"
#include "view/OfdPageScene.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QFontMetrics>
#include <QGraphicsSceneMouseEvent>
#include <QMenu>
#include <QPainter>
#include <QtMath>

namespace {
// Above annotations (20000 on), below signature pictures being placed (30000).
const double NewSealZ = 25000;
// Pixels a seal keeps on its page however far it is dragged.
const double KeptOnPage = 20;
// The empty item still claims an area, so that a paint comes to load its picture.
const QRectF UnloadedBounds(0, 0, 2000, 2000);
const int InfoFontPixels = 14;
// How many times its size on the page at 100 % a seal picture is decoded at.
const double SealPictureZoom = 4;
// Info box geometry in scene pixels, used by DrawInfoBox. The box starts at least InfoBoxWidth
// from the right edge, and the bottom reserve is larger when a third line, the group line, is
// shown.
const int InfoBoxWidth = 150;
const int InfoOffset = 50;
const int InfoReserveWithGroup = 80;
const int InfoReserve = 60;

// Only the four edge kinds count; SinglePage and AtText seals move freely on both axes.
bool IsRiding(SealPlacementKind kind)
{
    return kind == SealPlacementKind::RidingLeft || kind == SealPlacementKind::RidingTop
        || kind == SealPlacementKind::RidingRight || kind == SealPlacementKind::RidingBottom;
}

// One axis: a riding seal sits flush with its edge; any other keeps KeptOnPage on the page.
double ClampAxis(double value, double sealSize, double pageSize, bool flushStart, bool flushEnd)
{
    // Worked case with a 100-pixel seal on a 600-pixel page: -90 becomes -80 so that 20 pixels
    // stay visible, 590 becomes 580, and flushEnd gives 500 whatever the value.
    if (flushEnd)
        return pageSize - sealSize;
    if (flushStart)
        return 0;
    // The far-edge test uses the incoming value, so the two adjustments never feed into each
    // other.
    const double original = value;
    if (value + sealSize < KeptOnPage)
        value = KeptOnPage - sealSize;
    if (original > pageSize - KeptOnPage)
        value = pageSize - KeptOnPage;
    return value;
}
} // namespace

OfdGraphicsNewSeal::OfdGraphicsNewSeal()
{
    setAcceptHoverEvents(true);
    setZValue(NewSealZ);
}

// An item deleted in the middle of placing still pops its override cursor, which keeps the
// application's cursor stack balanced.
OfdGraphicsNewSeal::~OfdGraphicsNewSeal()
{
    if (placing)
        QApplication::restoreOverrideCursor();
}

void OfdGraphicsNewSeal::SetPlacement(const QSharedPointer<SealPlacement> &newPlacement, OfdPageScene *scene)
{
    // Clearing the picture makes the next paint decode the new seal. InitPlacement then puts the
    // seal at its kind's default spot, overwriting any earlier X and Y except for AtText.
    prepareGeometryChange();
    placement = newPlacement;
    sealPicture = QImage();
    InitPlacement(scene);
    ComputeSealRect();
}

// False when the placement or its config is missing.
bool OfdGraphicsNewSeal::IsInGroup(const QString &groupId) const
{
    return placement && placement->Config && placement->Config->GroupId == groupId;
}

void OfdGraphicsNewSeal::SetPlacingMode(bool on)
{
    // The override cursor is a stack: one push per placing period.
    if (on == placing)
        return;
    placing = on;
    // Hover is off while placing, so the info box stays hidden while the seal follows the cursor.
    setAcceptHoverEvents(!on);
    if (on) {
        hovered = false;
        QApplication::setOverrideCursor(Qt::CrossCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

// The seal's centre goes to the point; a riding seal stays on its edge while it follows.
void OfdGraphicsNewSeal::MoveCenterTo(double x, double y)
{
    // Say there are 4 pixels per mm and the seal is 40 mm wide, which makes it 160 pixels. The
    // point (300, 200) then puts the corner at (220, 120) pixels before it is turned into
    // millimetres and clamped. Setting Positioned stops paint from putting the seal back at its
    // default spot.
    if (!placing || !placement || !placement->Seal || !placement->Config)
        return;
    const double ppm = PixelsPerMm();
    const int sealWidth = int(ppm * placement->Seal->Width);
    const int sealHeight = int(ppm * placement->Seal->Height);
    prepareGeometryChange();
    const QPointF corner = PxToMmXY(x - sealWidth * 0.5, y - sealHeight * 0.5);
    placement->Config->X = corner.x();
    placement->Config->Y = corner.y();
    placement->Config->Positioned = true;
    ClampPosition();
    ComputeSealRect();
    update();
    // Other members of the group copy this X and Y; SyncGroupPosition does not use the zero
    // offsets.
    ForwardGroupEvent(NewSealEvent_Moved, 0, 0);
}

// Placing mode ends both here and in SyncGroupPosition, so one press makes a whole group stop
// following the cursor.
void OfdGraphicsNewSeal::Drop()
{
    if (!placing)
        return;
    SetPlacingMode(false);
    ForwardGroupEvent(NewSealEvent_Dropped, 0, 0);
}

void OfdGraphicsNewSeal::SyncGroupPosition(const NewSealEvent &event)
{
    // Ignores an event from this same item, from an ungrouped placement, or from another group.
    // Members take the sender's millimetre position rather than its offset, and then clamp it
    // against their own page size.
    if (event.seal == this || !placement || !placement->Config || !event.placement || !event.placement->Config)
        return;
    SealPlacementConfig &config = *placement->Config;
    if (config.GroupId != event.placement->Config->GroupId || !config.Grouped)
        return;
    prepareGeometryChange();
    config.Positioned = true;
    config.X = event.placement->Config->X;
    config.Y = event.placement->Config->Y;
    ClampPosition();
    ComputeSealRect();
    update();
    if (event.type == NewSealEvent_Dropped)
        SetPlacingMode(false);
}

void OfdGraphicsNewSeal::ForwardGroupEvent(NewSealEventType type, double dx, double dy)
{
    OfdPageScene *pageScene = GetPageScene();
    // Only grouped placements on a scene forward their events; an ungrouped seal moves alone.
    if (!placement || !placement->Config || !placement->Config->Grouped || !pageScene)
        return;
    auto event = QSharedPointer<NewSealEvent>::create();
    event->type = type;
    event->seal = this;
    event->placement = placement;
    event->dx = dx;
    event->dy = dy;
    if (SealPageLayer *layer = SealPageLayer::Of(pageScene))
        layer->ForwardSealPlaceEvent(event);
}

OfdPageScene *OfdGraphicsNewSeal::GetPageScene() const
{
    return qobject_cast<OfdPageScene *>(scene());
}

// dx and dy are in scene pixels. The corner is converted to pixels, moved, and converted back to
// millimetres before clamping.
void OfdGraphicsNewSeal::MoveBy(double dx, double dy)
{
    if (!placement || !placement->Config)
        return;
    prepareGeometryChange();
    SealPlacementConfig &config = *placement->Config;
    const QPointF moved = PxToMm(MmToPx(QPointF(config.X, config.Y)) + QPointF(dx, dy));
    config.X = moved.x();
    config.Y = moved.y();
    ClampPosition();
    ComputeSealRect();
    update();
    ForwardGroupEvent(NewSealEvent_Moved, dx, dy);
}

// Display text for each placement kind; a value outside the switch gives an empty string.
QString OfdGraphicsNewSeal::KindName(SealPlacementKind kind)
{
    switch (kind) {
    case SealPlacementKind::SinglePage:
        return QCoreApplication::translate("OfdGraphicsNewSeal", "签章");
    case SealPlacementKind::RidingLeft:
        return QCoreApplication::translate("OfdGraphicsNewSeal", "左骑缝章");
    case SealPlacementKind::RidingTop:
        return QCoreApplication::translate("OfdGraphicsNewSeal", "上骑缝章");
    case SealPlacementKind::RidingRight:
        return QCoreApplication::translate("OfdGraphicsNewSeal", "右骑缝章");
    case SealPlacementKind::RidingBottom:
        return QCoreApplication::translate("OfdGraphicsNewSeal", "下骑缝章");
    case SealPlacementKind::AtText:
        return QCoreApplication::translate("OfdGraphicsNewSeal", "文字定位章");
    }
    return QString();
}

// Until the picture decodes, the large fixed area makes sure the scene calls paint. After that,
// the bounds are the seal plus the info box while it is shown.
QRectF OfdGraphicsNewSeal::boundingRect() const
{
    if (sealPicture.isNull())
        return UnloadedBounds;
    return infoRect.isEmpty() ? sealRect : sealRect.united(infoRect);
}

void OfdGraphicsNewSeal::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option)
    Q_UNUSED(widget)
    if (sealPicture.isNull() && !LoadSealImage())
        return;
    // This line is reached only with a decoded picture, so placement and its config exist here. An
    // unpositioned seal gets its default spot from the scene's page size.
    if (!placement->Config->Positioned)
        InitPlacement(GetPageScene());
    ComputeSealRect();
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter->drawImage(sealRect, sealPicture);
    painter->restore();
    // Off hover, the info rectangle collapses, so boundingRect shrinks back to the seal.
    if (!hovered) {
        infoRect.setSize(QSizeF(0, 0));
        return;
    }
    // The box's size is only known once it is drawn. When the box first appears, the item
    // announces the geometry change so the scene redraws the larger area.
    const bool wasEmpty = infoRect.isEmpty();
    DrawInfoBox(painter);
    if (wasEmpty && !infoRect.isEmpty())
        prepareGeometryChange();
}

void OfdGraphicsNewSeal::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // While placing, a left press drops the seal, and any other button is swallowed without
    // reaching the base class.
    if (placing) {
        if (event->button() == Qt::LeftButton) {
            Drop();
            event->accept();
        }
        return;
    }
    // A locked seal, or one not yet positioned, is not dragged; the press goes to the base class
    // instead.
    if (IsLocked() || !placement || !placement->Config || !placement->Config->Positioned) {
        QGraphicsObject::mousePressEvent(event);
        return;
    }
    dragging = true;
    lastDragPoint = event->scenePos();
    event->accept();
}

void OfdGraphicsNewSeal::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (dragging && !IsLocked()) {
        // Drags are incremental: each event moves the seal by the distance since the previous
        // event.
        const QPointF delta = event->scenePos() - lastDragPoint;
        MoveBy(delta.x(), delta.y());
        lastDragPoint = event->scenePos();
    }
    QGraphicsObject::mouseMoveEvent(event);
}

void OfdGraphicsNewSeal::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    // The release that follows a drop is ignored, and dragging is never set while placing.
    if (placing)
        return;
    dragging = false;
    QGraphicsObject::mouseReleaseEvent(event);
    if (event->button() != Qt::RightButton)
        return;
    // The menu goes with its own close; it never blocks the scene's event handling.
    if (QMenu *menu = BuildContextMenu()) {
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->screenPos());
        event->accept();
    }
}

QMenu *OfdGraphicsNewSeal::BuildContextMenu()
{
    // No menu for a locked seal. The group deletion appears only when the placement has a group
    // id.
    if (IsLocked() || !placement || !placement->Config)
        return nullptr;
    auto *menu = new QMenu;
    // The actions reach the item only while it lives; a deleted item leaves them idle.
    const QPointer<OfdGraphicsNewSeal> self(this);
    menu->addAction(QCoreApplication::translate("OfdGraphicsNewSeal", "删除"), [self] {
        if (self)
            self->RequestEvent(NewSealEvent_Delete);
    });
    if (!placement->Config->GroupId.isEmpty()) {
        menu->addAction(QCoreApplication::translate("OfdGraphicsNewSeal", "删除本组"), [self] {
            if (self)
                self->RequestEvent(NewSealEvent_DeleteGroup);
        });
    }
    menu->addAction(QCoreApplication::translate("OfdGraphicsNewSeal", "全部删除"), [self] {
        if (self)
            self->RequestEvent(NewSealEvent_DeleteAll);
    });
    menu->addAction(QCoreApplication::translate("OfdGraphicsNewSeal", "嵌入"), [self] {
        if (self)
            self->RequestEmbed();
    });
    menu->addSeparator();
    menu->addAction(QCoreApplication::translate("OfdGraphicsNewSeal", "确认签章"), [self] {
        if (self)
            self->RequestConfirm();
    });
    return menu;
}

void OfdGraphicsNewSeal::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    hovered = true;
    QGraphicsObject::hoverEnterEvent(event);
    // The bounds change with the info box, so the scene is told before it repaints.
    prepareGeometryChange();
    update();
}

void OfdGraphicsNewSeal::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    hovered = false;
    QGraphicsObject::hoverLeaveEvent(event);
    prepareGeometryChange();
    update();
}

void OfdGraphicsNewSeal::InitPlacement(OfdPageScene *pageScene)
{
    if (!placement || !placement->Seal || !placement->Config)
        return;
    SealPlacementConfig &config = *placement->Config;
    if (pageScene) {
        // The page size in millimetres is stored so that PageSizePx still works once the item has
        // no scene.
        config.PageWidth = float(pageScene->GetPageWidthMm());
        config.PageHeight = float(pageScene->GetPageHeightMm());
    }
    const QSizeF page = PageSizePx();
    const int pageWidth = int(page.width());
    const int pageHeight = int(page.height());
    const int sealWidth = int(PixelsPerMm() * placement->Seal->Width);
    const int sealHeight = int(PixelsPerMm() * placement->Seal->Height);
    // Worked case: an 800 by 1100 pixel page and a 160 by 160 seal give (320, 470) for a
    // single-page seal, (640, 470) for a right riding seal and (320, 940) for a bottom one. The
    // integer division drops half pixels.
    const int centredX = (pageWidth - sealWidth) / 2;
    const int centredY = (pageHeight - sealHeight) / 2;
    QPointF corner;
    switch (config.Kind) {
    case SealPlacementKind::SinglePage:
        corner = QPointF(centredX, centredY);
        break;
    case SealPlacementKind::RidingLeft:
        corner = QPointF(0, centredY);
        break;
    case SealPlacementKind::RidingTop:
        corner = QPointF(centredX, 0);
        break;
    case SealPlacementKind::RidingRight:
        corner = QPointF(pageWidth - sealWidth, centredY);
        break;
    case SealPlacementKind::RidingBottom:
        corner = QPointF(centredX, pageHeight - sealHeight);
        break;
    case SealPlacementKind::AtText:
        // Centred on its text run by the scene already.
        config.Positioned = true;
        return;
    }
    const QPointF millimetres = PxToMm(corner);
    config.X = millimetres.x();
    config.Y = millimetres.y();
    config.Positioned = true;
}

void OfdGraphicsNewSeal::ComputeSealRect()
{
    // Sizes are truncated to whole pixels, as in MoveCenterTo and InitPlacement, so the centring
    // and the drawn rectangle agree.
    if (!placement || !placement->Seal || !placement->Config)
        return;
    const double ppm = PixelsPerMm();
    sealRect = QRectF(MmToPx(QPointF(placement->Config->X, placement->Config->Y)),
                      QSizeF(int(ppm * placement->Seal->Width), int(ppm * placement->Seal->Height)));
}

void OfdGraphicsNewSeal::ClampPosition()
{
    // Clamping is done in pixels. A riding kind pins one axis to its edge and treats the other
    // axis like a free seal.
    if (!placement || !placement->Seal || !placement->Config)
        return;
    SealPlacementConfig &config = *placement->Config;
    const double ppm = PixelsPerMm();
    const QSizeF page = PageSizePx();
    const QPointF corner = MmToPx(QPointF(config.X, config.Y));
    const SealPlacementKind kind = config.Kind;
    const double x = ClampAxis(corner.x(), ppm * placement->Seal->Width, page.width(),
                               kind == SealPlacementKind::RidingLeft, kind == SealPlacementKind::RidingRight);
    const double y = ClampAxis(corner.y(), ppm * placement->Seal->Height, page.height(),
                               kind == SealPlacementKind::RidingTop, kind == SealPlacementKind::RidingBottom);
    const QPointF clamped = PxToMmXY(x, y);
    config.X = clamped.x();
    config.Y = clamped.y();
}

bool OfdGraphicsNewSeal::LoadSealImage()
{
    // With 4 pixels per mm on the page, a 40 mm seal is decoded at 640 pixels and then drawn
    // scaled down into sealRect. On failure the earlier picture is kept.
    if (!placement || !placement->Seal || !placement->Config)
        return false;
    // Sharp up to a few times the page's natural size, whatever the picture's own size.
    const double ppm = PixelsPerMm() * SealPictureZoom;
    const QSize painted(qCeil(ppm * placement->Seal->Width), qCeil(ppm * placement->Seal->Height));
    const QImage decoded = SealPicture::DecodeImageData(placement->Seal->ImageData, painted);
    if (decoded.isNull()) {
        qCWarning(lcSign) << "[OfdGraphicsNewSeal::LoadSealImage] the seal picture does not decode:"
                          << placement->Seal->Name;
        return false;
    }
    prepareGeometryChange();
    sealPicture = decoded;
    return true;
}

QSizeF OfdGraphicsNewSeal::PageSizePx() const
{
    // Uses the scene's page in pixels when there is a scene. Without one, it uses the millimetres
    // stored by InitPlacement times PixelsPerMm, and with no config it returns an empty size.
    if (const OfdPageScene *pageScene = GetPageScene())
        return QSizeF(pageScene->GetPageWidth(), pageScene->GetPageHeight());
    if (!placement || !placement->Config)
        return QSizeF();
    return QSizeF(placement->Config->PageWidth * PixelsPerMm(), placement->Config->PageHeight * PixelsPerMm());
}

void OfdGraphicsNewSeal::DrawInfoBox(QPainter *painter)
{
    // Worked case with a page height of 1100 and two lines: a seal ending at 1090 gives y0 = 50 +
    // min(1040, 1090) = 1090, so the lines start at 1035 and 1055. x stays between 0 and the page
    // width less 150.
    const SealPlacementConfig &config = *placement->Config;
    const bool groupLine = !config.GroupId.isEmpty() && !IsRiding(config.Kind);
    const QSizeF page = PageSizePx();
    const double reserve = groupLine ? InfoReserveWithGroup : InfoReserve;
    const double x = qMax(0.0, qMin(page.width() - InfoBoxWidth, sealRect.x()));
    const double y0 = InfoOffset + qMin(page.height() - reserve, qMax(0.0, sealRect.bottom()));
    QStringList lines{QCoreApplication::translate("OfdGraphicsNewSeal", "名称:%1").arg(placement->Seal->Name),
                      QCoreApplication::translate("OfdGraphicsNewSeal", "类型:%1").arg(KindName(config.Kind))};
    if (groupLine)
        lines.append(QCoreApplication::translate("OfdGraphicsNewSeal", "组:%1").arg(config.GroupId));
    QFont font;
    font.setPixelSize(InfoFontPixels);
    const QFontMetricsF metrics(font);
    // Lines are 20 pixels apart. The 5000-pixel frames keep each line on one row, and the box is
    // the union of the measured text with 3 pixels around it.
    const double tops[] = {y0 - 55, y0 - 35, y0 - 15};
    QList<QRectF> lineRects;
    QRectF box;
    for (int i = 0; i < lines.size(); ++i) {
        const QRectF frame(x + 10, tops[i], 5000, 5000);
        lineRects.append(frame);
        box = box.united(metrics.boundingRect(frame, 0, lines.at(i)));
    }
    infoRect = box.adjusted(-3, -3, 3, 3);
    painter->save();
    painter->fillRect(infoRect, QColor(220, 220, 220, 220));
    painter->setFont(font);
    painter->setPen(Qt::black);
    for (int i = 0; i < lines.size(); ++i)
        painter->drawText(lineRects.at(i), 0, lines.at(i));
    painter->restore();
}

void OfdGraphicsNewSeal::RequestEvent(NewSealEventType type)
{
    // Deletions are sent whether or not the seal is grouped; a seal with no scene sends nothing.
    OfdPageScene *pageScene = GetPageScene();
    if (!pageScene)
        return;
    auto event = QSharedPointer<SealItemEvent>::create();
    event->type = type;
    event->seal = this;
    event->placement = placement;
    if (SealPageLayer *layer = SealPageLayer::Of(pageScene))
        layer->DealSealEvent(event);
}

void OfdGraphicsNewSeal::RequestEmbed()
{
    // Embedding and confirming are left to the layer; this item only passes on its placement and
    // itself.
    if (SealPageLayer *layer = SealPageLayer::Of(GetPageScene()))
        layer->EmbedNewSeal(placement, this);
}

void OfdGraphicsNewSeal::RequestConfirm()
{
    if (SealPageLayer *layer = SealPageLayer::Of(GetPageScene()))
        layer->OnNewSealConfirmed();
}

bool OfdGraphicsNewSeal::IsLocked() const
{
    // A missing placement counts as unlocked.
    return placement && placement->Lock == SealPlacement::Locked;
}
