/*
 * Parses a colour element into components, a pattern or a shading, and converts the components to
 * a QColor. Parse picks the pattern or the shading, and the weak owner supplies the file manager
 * for patterns and the colour spaces for shadings. ToQColor converts once under a mutex and caches
 * the result. Assignment and Parse drop the cache, so a later call converts again. Painting and
 * brush creation go to the pattern or the shading, and do nothing or give null when neither is
 * present.
 */
#include "OfdTypeColor.h"

#include "OfdFileManageBase.h"
#include "OfdPageItem.h"
#include "OfdSpecialColor_Pattern.h"
#include "OfdTypeAxialShading.h"
#include "OfdTypeColorSpace.h"
#include "OfdTypeGouraudShading.h"
#include "OfdTypeRadialShading.h"

#include "core/CmykColorCache.h"
#include "core/OfdValueReaders.h"
#include "core/OfdXmlVocabulary.h"
#include "core/XmlNode.h"

#include <QBrush>
#include <QMutexLocker>

#include <algorithm>

namespace {

// The values are passed to CmykColorCache as the conversion kind; any type that is neither gray
// nor CMYK, an empty one included, is converted as RGB.
enum ConversionKind { KindRgb = 0, KindGray = 1, KindCmyk = 2 };

int ConversionKindOf(const OfdTypeColorSpace &colorSpace)
{
    if (colorSpace.IsGray())
        return KindGray;
    if (colorSpace.IsCmyk())
        return KindCmyk;
    return KindRgb;
}

template <typename Shading>
QSharedPointer<OfdTypeShading> OwnedShading(const QWeakPointer<OfdPageItem> &owner, const XmlNodePtr &element)
{
    // The owner is set before Parse so the shading can reach colour spaces while it reads its
    // segments.
    auto shading = QSharedPointer<Shading>::create();
    shading->SetOwner(owner);
    shading->Parse(element);
    return shading;
}

} // namespace

OfdTypeColor::OfdTypeColor(const OfdTypeColor &other)
    : ColorSpace(other.ColorSpace), Alpha(other.Alpha), Value(other.Value)
{
}

OfdTypeColor &OfdTypeColor::operator=(const OfdTypeColor &other)
{
    if (this == &other)
        return *this;
    ColorSpace = other.ColorSpace;
    Alpha = other.Alpha;
    Value = other.Value;
    InvalidateCache();
    return *this;
}

void OfdTypeColor::SetOwner(const QWeakPointer<OfdPageItem> &owner)
{
    Owner = owner;
}

void OfdTypeColor::Parse(const QSharedPointer<XmlNode> &element)
{
    if (!element)
        return;
    // A missing attribute gives 0 here, not the -1 the field starts with.
    ColorSpace = element->GetAttributeInt(OfdXmlVocabulary::ColorSpace, 0);
    ParseFloatList(element->GetAttribute(OfdXmlVocabulary::Value), Value);
    // QColor turns an alpha outside 0..255 into an invalid colour.
    Alpha = std::clamp(element->GetAttributeInt(OfdXmlVocabulary::Alpha, 255), 0, 255);
    InvalidateCache();
    // A plain colour has neither a colour space nor components. For it, any Pattern child is
    // taken, with or without a cell, and otherwise a shading is looked for. A colour with
    // components gets a pattern only when that pattern has a cell, and it never gets a shading.
    const bool plain = ColorSpace == 0 && Value.isEmpty();
    if (plain ? element->HasChild(OfdXmlVocabulary::Pattern) : HasPatternCell(element))
        ParsePattern(element);
    else if (plain)
        ParseShading(element);
}

// A pattern with a cell wins over a Value beside it: documents write both and show the
// pattern. An empty pattern leaves the Value to paint.
bool OfdTypeColor::HasPatternCell(const QSharedPointer<XmlNode> &element)
{
    const XmlNodePtr pattern = element->GetChild(OfdXmlVocabulary::Pattern);
    return pattern && pattern->HasChild(OfdXmlVocabulary::CellContent);
}

void OfdTypeColor::ParsePattern(const QSharedPointer<XmlNode> &element)
{
    // The file manager is handed over before Parse, and only while the owner is still alive.
    Pattern = QSharedPointer<OfdSpecialColor_Pattern>::create();
    const QSharedPointer<OfdPageItem> owner = Owner.toStrongRef();
    if (owner)
        Pattern->SetFileManage(owner->GetFileManage());
    Pattern->Parse(element);
}

// The shadings are tried in a fixed order.
void OfdTypeColor::ParseShading(const QSharedPointer<XmlNode> &element)
{
    if (const XmlNodePtr axial = element->GetChild(OfdXmlVocabulary::AxialShd)) {
        Shading = OwnedShading<OfdTypeAxialShading>(Owner, axial);
        return;
    }
    if (const XmlNodePtr radial = element->GetChild(OfdXmlVocabulary::RadialShd)) {
        Shading = OwnedShading<OfdTypeRadialShading>(Owner, radial);
        return;
    }
    // GouraudShd is preferred over LaGouraudShd when both are present. This shading is created
    // without an owner, so the owner's colour spaces are not given to it.
    XmlNodePtr gouraud = element->GetChild(OfdXmlVocabulary::GouraudShd);
    if (!gouraud)
        gouraud = element->GetChild(OfdXmlVocabulary::LaGouraudShd);
    if (gouraud) {
        Shading = QSharedPointer<OfdTypeGouraudShading>::create();
        Shading->Parse(gouraud);
    }
}

QColor OfdTypeColor::ToQColor(const OfdTypeColorSpace &colorSpace) const
{
    // The lock is held through the conversion, so concurrent first calls convert only once.
    QMutexLocker locker(&cacheLock);
    if (CacheValid)
        return CachedColor;
    const QVector<float> components =
        colorSpace.NeedsNormalization() ? colorSpace.NormalizeComponents(Value) : Value;
    CachedColor = CmykColorCache::Instance().Lookup(ConversionKindOf(colorSpace), components, Alpha);
    CacheValid = true;
    return CachedColor;
}

void OfdTypeColor::InvalidateCache()
{
    QMutexLocker locker(&cacheLock);
    CacheValid = false;
}

std::unique_ptr<QBrush> OfdTypeColor::CreateShadingBrush(const QRectF &rect) const
{
    return Shading ? Shading->CreateBrush(rect) : nullptr;
}

void OfdTypeColor::PaintPattern(QPainter &painter, const QRectF &objectRect, const QRectF &pathRect) const
{
    if (Pattern)
        Pattern->Paint(painter, objectRect, pathRect);
}

int OfdTypeColor::GetOwnerPageId() const
{
    const QSharedPointer<OfdPageItem> owner = Owner.toStrongRef();
    // 0 when the owner has gone.
    return owner ? owner->GetOwnerPageId() : 0;
}

QSharedPointer<OfdTypeColorSpace> OfdTypeColor::GetColorSpaceById(int id) const
{
    const QSharedPointer<OfdPageItem> owner = Owner.toStrongRef();
    return owner ? owner->GetColorSpace(id) : QSharedPointer<OfdTypeColorSpace>();
}

QColor ColorFromColorSpace(const OfdTypeColor &color, const OfdTypeColorSpace &colorSpace)
{
    return color.ToQColor(colorSpace);
}
