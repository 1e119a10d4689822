/*
 * Places and paints the scene items of a composite object inside the frame set by its XML node and
 * its composite graphic unit. Each step calls the outer context first and then adds its own part,
 * so the outermost frame comes first. SetCompositeObject must run before either step; without a
 * node, no boundary is found and the object's own part is skipped.
 */
#include "OfdGraphicsItemParentCompositeObject.h"

#include "core/OfdUnits.h"
#include "core/OfdValueReaders.h"
#include "core/OfdXmlVocabulary.h"
#include "core/XmlNode.h"
#include "model/OfdClips.h"
#include "model/OfdTypeCTM.h"

#include <QGraphicsItem>
#include <QPainter>

#include <cmath>

namespace {

void ClipToPath(QPainter *painter, const QSharedPointer<OfdClips> &clips)
{
    // A Clips element without a usable path leaves the clip as it is; intersecting keeps any clip
    // that outer frames have already set.
    if (const QSharedPointer<QPainterPath> path = clips->GetClipPath())
        painter->setClipPath(*path, Qt::IntersectClip);
}

} // namespace

OfdGraphicsItemParentCompositeObject::OfdGraphicsItemParentCompositeObject() = default;

OfdGraphicsItemParentCompositeObject::~OfdGraphicsItemParentCompositeObject() = default;

void OfdGraphicsItemParentCompositeObject::SetCompositeObject(const QSharedPointer<XmlNode> &compositeNode,
                                                              const QSharedPointer<XmlNode> &unit)
{
    node = compositeNode;
    unitNode = unit;
}

bool OfdGraphicsItemParentCompositeObject::GetBoundary(OfdBoundary &boundary) const
{
    if (!node)
        return false;
    QRectF rect = ParseRect(node->GetAttribute(OfdXmlVocabulary::Boundary));
    RectMmToPxInPlace(rect);
    boundary = OfdBoundary(rect);
    // The boundary is converted from millimetres to pixels; false means no origin was found, and
    // callers then skip their own step.
    return boundary.HasOrigin();
}

QTransform OfdGraphicsItemParentCompositeObject::CtmTransform() const
{
    const QString text = node->GetAttribute(OfdXmlVocabulary::CTM);
    OfdTypeCTM ctm;
    // A missing or unparsable CTM gives the identity, so the object is placed by its origin alone.
    if (text.isEmpty() || !ParseDoubleList(text, ctm))
        return {};
    return ctm.Matrix();
}

void OfdGraphicsItemParentCompositeObject::ApplyToItem(QGraphicsItem *item)
{
    if (!item)
        return;
    if (const QSharedPointer<OfdGraphicsItemParent> outerContext = GetOuter())
        outerContext->ApplyToItem(item);
    OfdBoundary boundary;
    if (!GetBoundary(boundary))
        return;
    // Passing true combines this with the item's existing transform, which the outer context may
    // already have set; the CTM applies before the origin shift.
    item->setTransform(CtmTransform() * QTransform::fromTranslate(boundary.Origin().x(), boundary.Origin().y()),
                       true);
}

void OfdGraphicsItemParentCompositeObject::PreparePainter(QPainter *painter)
{
    if (const QSharedPointer<OfdGraphicsItemParent> outerContext = GetOuter())
        outerContext->PreparePainter(painter);
}

void OfdGraphicsItemParentCompositeObject::TransformPainter(QPainter *painter, const bool *clip)
{
    if (!painter)
        return;
    if (const QSharedPointer<OfdGraphicsItemParent> outerContext = GetOuter())
        outerContext->TransformPainter(painter, clip);
    OfdBoundary boundary;
    if (!GetBoundary(boundary))
        return;
    QSharedPointer<OfdClips> clips;
    if (const QSharedPointer<XmlNode> clipsNode = node->GetChild(OfdXmlVocabulary::Clips)) {
        clips = QSharedPointer<OfdClips>::create();
        clips->Parse(clipsNode);
    }
    if (boundary.HasBox())
        painter->setClipRect(boundary.Box(), Qt::IntersectClip);
    painter->translate(boundary.Origin());
    if (clips && !clips->TransFlag)
        ClipToPath(painter, clips);
    // Combining the CTM after the translation makes it act in origin coordinates; a TransFlag clip
    // is set after this, so its path is read in CTM space.
    painter->setTransform(CtmTransform(), true);
    ClipToUnit(painter);
    if (clips && clips->TransFlag)
        ClipToPath(painter, clips);
    // A text that is not a number reads as 0 and hides the content.
    const QString alphaText = node->GetAttribute(OfdXmlVocabulary::Alpha);
    // An empty Alpha means fully opaque; for example, Alpha 128 gives an opacity of about 0.50,
    // and negative values clamp to 0.
    const int alpha = alphaText.isEmpty() ? 255 : alphaText.trimmed().toInt();
    if (alpha < 255)
        painter->setOpacity(qMax(alpha, 0) / 255.0);
}

void OfdGraphicsItemParentCompositeObject::ClipToUnit(QPainter *painter) const
{
    if (!unitNode)
        return;
    QRectF unit(0, 0, unitNode->GetAttributeDouble(OfdXmlVocabulary::Width, 0),
                unitNode->GetAttributeDouble(OfdXmlVocabulary::Height, 0));
    // A unit without a positive width and height adds no clip, so a missing or NaN size does not
    // hide the content.
    if (!(unit.width() > 0 && unit.height() > 0))
        return;
    RectMmToPxInPlace(unit);
    if (unit.width() > 0 && unit.height() > 0 && std::isfinite(unit.width()) && std::isfinite(unit.height()))
        painter->setClipRect(unit, Qt::IntersectClip);
}
