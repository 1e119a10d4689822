#include "OfdXmlResManage.h"

#include "core/OfdXmlVocabulary.h"
#include "model/OfdTypeColorSpace.h"
#include "model/OfdTypeDrawParam.h"
#include "model/OfdTypeFont.h"
#include "model/OfdTypeMultiMedia.h"
#include "model/OfdXmlRes.h"

#include <QReadLocker>
#include <QSet>
#include <QWriteLocker>

namespace {

const QString Relative = QStringLiteral("Relative");

// Longer chains than this are not followed: it keeps a crafted chain of thousands of
// drawing parameters from costing thousands of lookups per object.
constexpr int MaxRelativeDepth = 32;

// The ID named by the "Relative" attribute, or -1 when there is none.
int RelativeId(const OfdTypeDrawParam &drawParam)
{
    bool found = false;
    const QString text = drawParam.GetAttribute(Relative, found, QString()).trimmed();
    bool isNumber = false;
    const int id = text.toInt(&isNumber);
    return found && isNumber ? id : -1;
}

bool HasAttribute(const OfdTypeDrawParam &drawParam, const QString &name)
{
    bool found = false;
    drawParam.GetAttribute(name, found, QString());
    return found;
}

// Fills what the own parameters leave open from the ones they are relative to.
void FillFrom(OfdTypeDrawParam &merged, const OfdTypeDrawParam &base)
{
    if (!merged.FillColor)
        merged.FillColor = base.FillColor;
    if (!merged.StrokeColor)
        merged.StrokeColor = base.StrokeColor;
    for (const XmlAttribute &attribute : base.Attributes) {
        if (attribute.first != OfdXmlVocabulary::ID && !HasAttribute(merged, attribute.first))
            merged.Attributes.append(attribute);
    }
}

} // namespace

OfdXmlResManage::OfdXmlResManage() = default;

OfdXmlResManage::~OfdXmlResManage() = default;

void OfdXmlResManage::AddRes(const QSharedPointer<OfdXmlRes> &res)
{
    QWriteLocker locker(&lock);
    parts.append(res);
    ++partsGeneration;
    fontCache.clear();
    drawParamCache.clear();
    multiMediaCache.clear();
    compositeUnitCache.clear();
    colorSpaceCache.clear();
}

OfdXmlResManage::PartList OfdXmlResManage::SnapshotParts(quint64 *generation) const
{
    QReadLocker locker(&lock);
    if (generation)
        *generation = partsGeneration;
    return parts;
}

// Parts are asked without the manager's lock held, so a part may parse itself meanwhile
// and cache hits on other threads go on; the first answer cached for an ID is kept.
template<typename T, typename AskPart>
QSharedPointer<T> OfdXmlResManage::LookupById(QHash<int, QSharedPointer<T>> &cache, int id, AskPart askPart)
{
    {
        QReadLocker locker(&lock);
        const auto cached = cache.constFind(id);
        if (cached != cache.constEnd())
            return *cached;
    }
    quint64 generation = 0;
    const PartList snapshot = SnapshotParts(&generation);
    QSharedPointer<T> found;
    for (const QSharedPointer<OfdXmlRes> &part : snapshot) {
        if (part && (found = askPart(*part)))
            break;
    }
    if (!found)
        return found;
    QWriteLocker locker(&lock);
    if (generation != partsGeneration)
        return found;
    const auto cached = cache.constFind(id);
    if (cached != cache.constEnd())
        return *cached;
    cache.insert(id, found);
    return found;
}

QSharedPointer<OfdTypeFont> OfdXmlResManage::GetFont(int fontId)
{
    return LookupById(fontCache, fontId, [fontId](OfdXmlRes &part) { return part.GetFont(fontId); });
}

QSharedPointer<OfdTypeDrawParam> OfdXmlResManage::GetDrawParam(int id, int)
{
    return LookupById(drawParamCache, id, [this, id](OfdXmlRes &part) {
        const QSharedPointer<OfdTypeDrawParam> own = part.GetDrawParam(id);
        return own ? InheritDrawParam(own) : own;
    });
}

QSharedPointer<OfdTypeMultiMedia> OfdXmlResManage::GetMultiMedia(int id, int)
{
    return LookupById(multiMediaCache, id, [id](OfdXmlRes &part) { return part.GetMultiMedia(id); });
}

XmlNodePtr OfdXmlResManage::GetCompositeGraphicUnit(int id, int)
{
    return LookupById(compositeUnitCache, id, [id](OfdXmlRes &part) { return part.GetCompositeGraphicUnit(id); });
}

QSharedPointer<OfdTypeColorSpace> OfdXmlResManage::GetColorSpace(int id)
{
    return LookupById(colorSpaceCache, id, [id](OfdXmlRes &part) { return part.GetColorSpace(id); });
}

// The drawing parameters as the parts define them, without inheritance and uncached.
QSharedPointer<OfdTypeDrawParam> OfdXmlResManage::FindDrawParam(int id) const
{
    for (const QSharedPointer<OfdXmlRes> &part : SnapshotParts(nullptr)) {
        if (!part)
            continue;
        if (QSharedPointer<OfdTypeDrawParam> found = part->GetDrawParam(id))
            return found;
    }
    return QSharedPointer<OfdTypeDrawParam>();
}

// Follows the "Relative" chain; an ID met twice ends it, so a cycle terminates. The
// record the part holds is left as read: inheriting builds a new one.
QSharedPointer<OfdTypeDrawParam> OfdXmlResManage::InheritDrawParam(const QSharedPointer<OfdTypeDrawParam> &own) const
{
    QSharedPointer<OfdTypeDrawParam> merged;
    QSet<int> visited{own->ID};
    OfdTypeDrawParam *current = own.data();
    QSharedPointer<OfdTypeDrawParam> base;
    for (int depth = 0; depth < MaxRelativeDepth; ++depth) {
        const int baseId = RelativeId(*current);
        if (baseId < 0 || visited.contains(baseId))
            break;
        visited.insert(baseId);
        base = FindDrawParam(baseId);
        if (!base)
            break;
        if (!merged)
            merged = QSharedPointer<OfdTypeDrawParam>::create(*own);
        FillFrom(*merged, *base);
        current = base.data();
    }
    return merged ? merged : own;
}
