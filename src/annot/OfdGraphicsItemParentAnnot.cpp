/*
 * Fits an annotation's appearance onto the annotation. Both boundaries are read from their text in
 * millimetres and converted to pixels, and the ratio of their sizes scales items and painters. The
 * outer frame's transform, painter set-up and clip are applied first, then this frame's.
 * visibleChoice can force visibility; otherwise it follows the annotation.
 */
#include "OfdGraphicsItemParentAnnot.h"

#include "core/OfdUnits.h"
#include "core/OfdValueReaders.h"
#include "core/OfdXmlVocabulary.h"
#include "core/XmlNode.h"
#include "model/OfdXmlAnnot.h"
#include "model/OfdXmlAnnotAppearance.h"

#include <QGraphicsItem>
#include <QPainter>

#include <cmath>

namespace {

// Fails and leaves rect untouched on empty text, a zero, negative or NaN size, or any non-finite
// value after conversion.
bool RectFromText(const QString &text, QRectF &rect)
{
    if (text.isEmpty())
        return false;
    QRectF parsed = ParseRect(text);
    if (!(parsed.width() > 0 && parsed.height() > 0))
        return false;
    RectMmToPxInPlace(parsed);
    if (!std::isfinite(parsed.x()) || !std::isfinite(parsed.y()) || !std::isfinite(parsed.width())
        || !std::isfinite(parsed.height()))
        return false;
    rect = parsed;
    return true;
}

} // namespace

OfdGraphicsItemParentAnnot::OfdGraphicsItemParentAnnot() = default;

OfdGraphicsItemParentAnnot::~OfdGraphicsItemParentAnnot() = default;

bool OfdGraphicsItemParentAnnot::GetAppearanceRect(QRectF &rect) const
{
    const QSharedPointer<OfdXmlAnnotAppearance> appearance = annot ? annot->GetAppearance() : nullptr;
    return appearance && RectFromText(appearance->GetBoundary(), rect);
}

bool OfdGraphicsItemParentAnnot::GetAnnotRect(QRectF &rect) const
{
    const XmlNodePtr node = annot ? annot->GetNode() : XmlNodePtr();
    return node && RectFromText(node->GetAttribute(OfdXmlVocabulary::Boundary), rect);
}

bool OfdGraphicsItemParentAnnot::GetFit(QRectF &appearance, QRectF &target, double &sx, double &sy) const
{
    if (!GetAppearanceRect(appearance))
        return false;
    // Without an annotation boundary the appearance fits itself, giving scale 1 and no move.
    if (!GetAnnotRect(target))
        target = appearance;
    // Both widths and heights are positive here. Example: appearance (0,0,100,50) onto
    // (20,30,200,50) gives sx 2 and sy 1.
    sx = target.width() / appearance.width();
    sy = target.height() / appearance.height();
    return true;
}

void OfdGraphicsItemParentAnnot::ApplyToItem(QGraphicsItem *item)
{
    if (!item)
        return;
    if (const QSharedPointer<OfdGraphicsItemParent> outerContext = GetOuter())
        outerContext->ApplyToItem(item);
    QRectF appearance, target;
    double sx = 1, sy = 1;
    if (!GetFit(appearance, target, sx, sy))
        return;
    // Maps the appearance's origin onto the target's: appearance x 10, target x 20 and sx 2 give a
    // shift of 0, so x 10 lands on 20. The true flag combines this with the item's existing
    // transform.
    QTransform fit = QTransform::fromTranslate(target.x() - sx * appearance.x(), target.y() - sy * appearance.y());
    fit.scale(sx, sy);
    item->setTransform(fit, true);
}

void OfdGraphicsItemParentAnnot::PreparePainter(QPainter *painter)
{
    if (!painter)
        return;
    if (const QSharedPointer<OfdGraphicsItemParent> outerContext = GetOuter())
        outerContext->PreparePainter(painter);
    // Highlights tint the text below instead of covering it.
    if (annot && annot->IsHighlight())
        painter->setCompositionMode(QPainter::CompositionMode_Multiply);
}

void OfdGraphicsItemParentAnnot::TransformPainter(QPainter *painter, const bool *clip)
{
    if (!painter)
        return;
    if (const QSharedPointer<OfdGraphicsItemParent> outerContext = GetOuter())
        outerContext->TransformPainter(painter, clip);
    QRectF appearance, target;
    double sx = 1, sy = 1;
    if (!GetFit(appearance, target, sx, sy))
        return;
    // Translates to the target's corner without subtracting the appearance origin. The clip covers
    // the appearance size from (0,0) in the scaled coordinates.
    painter->translate(target.x(), target.y());
    painter->scale(sx, sy);
    // A null clip flag means the painter is clipped.
    if (!clip || *clip)
        painter->setClipRect(QRectF(0, 0, appearance.width(), appearance.height()), Qt::IntersectClip);
}

bool OfdGraphicsItemParentAnnot::IsVisible() const
{
    // A non-negative visibleChoice overrides: 1 shows and any other value hides. With no
    // annotation the frame counts as visible.
    if (visibleChoice >= 0)
        return visibleChoice == 1;
    return !annot || annot->IsVisible();
}

bool OfdGraphicsItemParentAnnot::IsAnnotation() const
{
    return true;
}
