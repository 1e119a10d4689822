/*
 * Base scene item for page objects. It binds a page item, collects parent contexts that each
 * prepare, transform or hide the painting, and turns the object's Boundary, CTM and clips into
 * painter state. Setup applies the contexts once and moves the item to the Boundary origin; at
 * each paint ApplyPlacement runs the contexts' transforms, then the Boundary translation, clips
 * and CTM. The Boundary in pixels is cached per DPI together with the shape built from it. Whether
 * an item paints depends on its kind, the scene's layer selection and annotation switches, and the
 * visibility of the object and of every context.
 */
#include "render/OfdGraphicsItem.h"

#include "core/OfdUnits.h"
#include "model/OfdClips.h"
#include "model/OfdGraphicsItemParent.h"
#include "model/OfdPageItem.h"
#include "model/OfdTypeColor.h"
#include "render/CreateGraphicsItem.h"
#include "render/OfdPageSceneContext.h"
#include "render/OfdPaintOptions.h"
#include "render/PageLayerSelectInfo.h"

#include <QBrush>
#include <QPainter>
#include <QPen>
#include <QThread>

#include <algorithm>

OfdGraphicsItem::OfdGraphicsItem(QGraphicsItem *parent) : QGraphicsObject(parent)
{
    InstallPatternCellItems();
}

OfdGraphicsItem::~OfdGraphicsItem() = default;

void OfdGraphicsItem::Setup()
{
    // Runs once: a second call would apply the contexts and the Boundary translation again and
    // shift the item twice.
    if (setupDone)
        return;
    setupDone = true;
    for (const QSharedPointer<OfdGraphicsItemParent> &context : qAsConst(parentContexts))
        context->ApplyToItem(this);
    PlaceFromBoundary();
}

void OfdGraphicsItem::PlaceFromBoundary()
{
    OfdBoundary boundary;
    // Combined with the current transform, so only the origin moves the item; a Boundary without a
    // usable origin leaves it in place.
    if (GetWrittenBoundary(boundary))
        setTransform(QTransform::fromTranslate(boundary.Origin().x(), boundary.Origin().y()), true);
}

bool OfdGraphicsItem::IsVisibleInView() const
{
    return IsShownBySelection(GetLayerSelectInfo().data());
}

void OfdGraphicsItem::DrawContent(QPainter *)
{
}

void OfdGraphicsItem::BindCellObject(const QSharedPointer<OfdPageItem> &object)
{
    // Order matters: the context and page item must be in place before Setup applies the contexts
    // and reads the Boundary.
    AddParentContext(object->GetItemParent());
    SetPageItem(object);
    Setup();
}

void OfdGraphicsItem::ReleaseCell()
{
    // Deleted at once on the item's own thread; from another thread the deletion is posted to the
    // item's thread.
    if (thread() == QThread::currentThread())
        delete this;
    else
        deleteLater();
}

void OfdGraphicsItem::SetPageItem(const QSharedPointer<OfdPageItem> &item)
{
    pageItem = item;
}

bool OfdGraphicsItem::IsAnnotationKind() const
{
    // Kinds 2 through 4 inclusive count as annotation kinds.
    return itemKind >= 2 && itemKind <= 4;
}

int OfdGraphicsItem::GetPageItemId() const
{
    return pageItem ? pageItem->ID : 0;
}

QString OfdGraphicsItem::GetPageItemAttribute(const QString &name) const
{
    return pageItem ? pageItem->GetAttribute(name) : QString();
}

int OfdGraphicsItem::GetOwnerPageId() const
{
    return pageItem ? pageItem->GetOwnerPageId() : 0;
}

bool OfdGraphicsItem::HasAction(const QSharedPointer<OfdActionTrigger> &trigger) const
{
    return pageItem && pageItem->HasAction(trigger);
}

void OfdGraphicsItem::ExecuteAction(const QSharedPointer<OfdActionTrigger> &trigger,
                                    OfdActionCallback *callback) const
{
    if (pageItem)
        pageItem->ExecuteAction(trigger, callback);
}

OfdPageSceneContext *OfdGraphicsItem::GetSceneContext() const
{
    return OfdPageSceneContext::Of(this);
}

QSharedPointer<PageLayerSelectInfo> OfdGraphicsItem::GetLayerSelectInfo() const
{
    const OfdPageSceneContext *context = GetSceneContext();
    return context ? context->GetLayerSelectInfo() : nullptr;
}

bool OfdGraphicsItem::GetWrittenBoundary(OfdBoundary &boundary) const
{
    // Pixels depend on the DPI: a print or export paint gets its own conversion.
    const double dpi = GetDpi();
    // Recomputed only when the DPI differs from the cached one, so a print at another DPI converts
    // again.
    if (boundaryDpi != dpi) {
        if (!pageItem)
            return false;
        QRectF rect = pageItem->Boundary;
        RectMmToPxInPlace(rect);
        const OfdBoundary computed(rect);
        // Not-a-number or infinite numbers cannot place anything: treated as missing.
        if (!computed.HasOrigin())
            return false;
        // The cached shape was built from the old box, so it is dropped with it.
        boundaryShape.reset();
        boundaryCache = computed;
        boundaryDpi = dpi;
    }
    boundary = boundaryCache;
    return true;
}

bool OfdGraphicsItem::GetBoundary(QRectF &boundary) const
{
    OfdBoundary written;
    if (!GetWrittenBoundary(written) || !written.HasBox())
        return false;
    boundary = written.Box();
    return true;
}

bool OfdGraphicsItem::GetObjectBox(QRectF &box) const
{
    OfdBoundary written;
    if (!GetWrittenBoundary(written) || !written.HasBox())
        return false;
    box = written.ObjectBox();
    return true;
}

void OfdGraphicsItem::SetBoundaryCache(const QRectF &boundary)
{
    const OfdBoundary written(boundary);
    if (!written.HasOrigin())
        return;
    // Stored with the current DPI, so GetWrittenBoundary serves it until the DPI changes.
    boundaryCache = written;
    boundaryDpi = GetDpi();
}

QSharedPointer<QPainterPath> OfdGraphicsItem::GetBoundaryShape(int grown) const
{
    QRectF box;
    if (!GetObjectBox(box))
        return nullptr;
    // A cached shape is returned whatever grown is, so the first call's margin holds until the
    // Boundary is recomputed.
    if (boundaryShape)
        return boundaryShape;
    // grown 1 widens the box by 2 on each side, so 10x10 becomes 14x14.
    const QRectF rect = grown == 1 ? box.adjusted(-2, -2, 2, 2) : box;
    auto shape = QSharedPointer<QPainterPath>::create();
    shape->addRect(rect);
    // The box goes through the inverse CTM; a CTM that cannot be inverted leaves it as it is.
    if (pageItem->CTM.IsSet()) {
        bool invertible = false;
        const QTransform inverse = pageItem->CTM.Matrix().inverted(&invertible);
        if (invertible)
            *shape = inverse.map(*shape);
    }
    boundaryShape = shape;
    return boundaryShape;
}

void OfdGraphicsItem::AddParentContext(const QSharedPointer<OfdGraphicsItemParent> &context)
{
    if (context)
        parentContexts.append(context);
}

void OfdGraphicsItem::InsertParentContext(int position, const QSharedPointer<OfdGraphicsItemParent> &context)
{
    // The position is clamped, so -1 inserts first and any position past the end appends.
    if (context)
        parentContexts.insert(qBound(0, position, parentContexts.size()), context);
}

bool OfdGraphicsItem::HasParentContext(const QSharedPointer<OfdGraphicsItemParent> &context) const
{
    return parentContexts.contains(context);
}

int OfdGraphicsItem::GetAnnotParentKey() const
{
    // The first annotation context in list order supplies the key; -1 when there is none.
    for (const QSharedPointer<OfdGraphicsItemParent> &context : parentContexts) {
        if (context->IsAnnotation())
            return context->GetAnnotKey();
    }
    return -1;
}

QSharedPointer<QPen> OfdGraphicsItem::CreateAlphaPen(int alpha)
{
    auto pen = QSharedPointer<QPen>::create();
    // The alpha is clamped to 0 to 255, so 300 becomes 255.
    pen->setColor(QColor(0, 0, 0, qBound(0, alpha, 255)));
    return pen;
}

QSharedPointer<QPen> OfdGraphicsItem::CreateColorPen(const OfdTypeColor &color, const OfdTypeColorSpace &colorSpace,
                                                     int alpha)
{
    QColor penColor = ColorFromColorSpace(color, colorSpace);
    // At 255 the color keeps its own alpha; otherwise the pen alpha is alpha times color.Alpha
    // over 255, so 128 and 200 give 100.
    if (alpha != 255)
        penColor.setAlpha(qBound(0, int(alpha * color.Alpha / 255.0), 255));
    return QSharedPointer<QPen>::create(penColor);
}

QSharedPointer<QBrush> OfdGraphicsItem::CreateColorBrush(const OfdTypeColor &color,
                                                         const OfdTypeColorSpace &colorSpace)
{
    return QSharedPointer<QBrush>::create(ColorFromColorSpace(color, colorSpace), Qt::SolidPattern);
}

bool OfdGraphicsItem::IsPaintable() const
{
    // Reads the item's own scene context; IsPaintableUnder takes one from outside, for items held
    // in no scene.
    return IsVisibleInView() && IsAnnotShown(GetSceneContext()) && IsObjectVisible();
}

bool OfdGraphicsItem::IsPaintableUnder(const OfdPageSceneContext *context) const
{
    const QSharedPointer<PageLayerSelectInfo> selection = context ? context->GetLayerSelectInfo() : nullptr;
    return IsShownBySelection(selection.data()) && IsAnnotShown(context) && IsObjectVisible();
}

bool OfdGraphicsItem::IsShownBySelection(const PageLayerSelectInfo *selection) const
{
    if (!selection)
        return true;
    // Kind 0 follows the content switch, 1 the template shown for the owner page, 2 and 3 the
    // annotation switch; every other kind shows.
    switch (itemKind) {
    case 0:
        return selection->contentVisible;
    case 1:
        return selection->IsTemplateShown(GetOwnerPageId());
    case 2:
    case 3:
        return selection->annotVisible;
    default:
        return true;
    }
}

bool OfdGraphicsItem::IsAnnotShown(const OfdPageSceneContext *context) const
{
    // Only kinds 2 and 4 follow the per-annotation switches; without a key or a context the item
    // shows.
    if (itemKind != 2 && itemKind != 4)
        return true;
    const int key = GetAnnotParentKey();
    return key < 0 || !context || context->IsAnnotShown(key);
}

bool OfdGraphicsItem::IsObjectVisible() const
{
    if (!pageItem)
        return true;
    if (!pageItem->Visible)
        return false;
    // Every parent context must be visible too; one hidden context hides the item.
    return std::all_of(parentContexts.cbegin(), parentContexts.cend(),
                       [](const QSharedPointer<OfdGraphicsItemParent> &context) { return context->IsVisible(); });
}

void OfdGraphicsItem::PrepareParentPainters(QPainter *painter) const
{
    for (const QSharedPointer<OfdGraphicsItemParent> &context : parentContexts)
        context->PreparePainter(painter);
}

void OfdGraphicsItem::ApplyPlacement(QPainter *painter, const OfdPaintOptions *options)
{
    // Missing options fall back to the defaults.
    const OfdPaintOptions flags = options ? *options : OfdPaintOptions();
    for (const QSharedPointer<OfdGraphicsItemParent> &context : qAsConst(parentContexts))
        context->TransformPainter(painter, &flags.clipToBoundary);
    ApplyOwnPlacement(painter, flags);
}

void OfdGraphicsItem::ApplyOwnPlacement(QPainter *painter, const OfdPaintOptions &options)
{
    OfdBoundary boundary;
    if (GetWrittenBoundary(boundary)) {
        if (boundary.HasBox())
            paintedRect = painter->transform().mapRect(boundary.Box());
        // The Boundary origin becomes the origin for the clips and the CTM that follow.
        painter->translate(boundary.Origin());
        // Without clipsAfterCtm, clips whose TransFlag is false go before the CTM and those with
        // it true go after; with it, all clips go after.
        if (!options.clipsAfterCtm)
            ApplyClips(painter, false);
        // A zero extent has no box to clip to: what the document shows stays.
        if (options.clipToBoundary && boundary.HasBox())
            painter->setClipRect(boundary.ObjectBox().adjusted(-10, -10, 10, 10), Qt::IntersectClip);
    }
    if (pageItem && pageItem->CTM.IsSet())
        painter->setTransform(pageItem->CTM.Matrix(), true);
    if (options.clipsAfterCtm)
        ApplyAllClips(painter);
    else
        ApplyClips(painter, true);
}

void OfdGraphicsItem::ApplyClips(QPainter *painter, bool transFlag) const
{
    // The clips are applied only when their TransFlag matches the stage asked for.
    if (pageItem && pageItem->Clips && pageItem->Clips->TransFlag == transFlag)
        ApplyAllClips(painter);
}

void OfdGraphicsItem::ApplyAllClips(QPainter *painter) const
{
    if (!pageItem || !pageItem->Clips)
        return;
    // Intersected, so a clip narrows the clips already set rather than replacing them.
    if (const QSharedPointer<QPainterPath> path = pageItem->Clips->GetClipPath())
        painter->setClipPath(*path, Qt::IntersectClip);
}
