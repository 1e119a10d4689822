#include "OfdClips.h"

#include "core/OfdUnits.h"
#include "core/OfdXmlVocabulary.h"
#include "core/XmlNode.h"
#include "model/ModelLog.h"
#include "model/OfdClip.h"
#include "model/OfdClipArea.h"
#include "model/OfdClipPath.h"
#include "model/OfdTypeCTM.h"
#include "model/PageBudget.h"

#include <QDebug>

namespace {

QSharedPointer<OfdTypeCTM> ReadCtm(const QSharedPointer<XmlNode> &element)
{
    const QString ctmText = element->GetCtm();
    if (ctmText.isEmpty())
        return nullptr;
    QSharedPointer<OfdTypeCTM> ctm(new OfdTypeCTM);
    return ParseDoubleList(ctmText, *ctm) ? ctm : nullptr;
}

QSharedPointer<OfdClipPath> ReadClipPath(const QSharedPointer<XmlNode> &element)
{
    QSharedPointer<OfdClipPath> clipPath(new OfdClipPath);
    clipPath->Node = element;
    clipPath->CTM = ReadCtm(element);
    if (!clipPath->CoversArea())
        qCWarning(lcModel) << "[OfdClips::Parse] clip path covers nothing, its CTM cannot be inverted:" << element->GetCtm();
    const QSharedPointer<XmlNode> data = element->GetChild(OfdXmlVocabulary::AbbreviatedData);
    if (data) {
        clipPath->Commands = OfdPathCommandListPtr::create();
        ParseAbbreviatedDataOf(*clipPath->Commands, data);
    }
    return clipPath;
}

QSharedPointer<OfdClipArea> ReadArea(const QSharedPointer<XmlNode> &element)
{
    QSharedPointer<OfdClipArea> area(new OfdClipArea);
    area->CTM = ReadCtm(element);
    for (const QSharedPointer<XmlNode> &child : element->GetChildren()) {
        if (child->GetName() == OfdXmlVocabulary::Path)
            area->Paths.append(ReadClipPath(child));
    }
    return area;
}

// What the clips cost the page's budget: each area, and each clip path past an area's first.
int CountClipAreas(const QSharedPointer<XmlNode> &element)
{
    int count = 0;
    for (const QSharedPointer<XmlNode> &clipElement : element->GetChildren()) {
        if (clipElement->GetName() != OfdXmlVocabulary::Clip)
            continue;
        for (const QSharedPointer<XmlNode> &area : clipElement->GetChildren()) {
            if (area->GetName() != OfdXmlVocabulary::Area)
                continue;
            int paths = 0;
            for (const QSharedPointer<XmlNode> &child : area->GetChildren())
                paths += child->GetName() == OfdXmlVocabulary::Path ? 1 : 0;
            count += qMax(1, paths);
        }
    }
    return count;
}

} // namespace

void OfdClips::Parse(const QSharedPointer<XmlNode> &element)
{
    if (!element)
        return;
    ReadTransFlag(element, TransFlag);
    // Clips past the page's budget hide their object: drawn unclipped it would show more
    // than the document does.
    if (!PageBudget::TakeClipAreas(CountClipAreas(element))) {
        hidesAll = true;
        return;
    }
    for (const QSharedPointer<XmlNode> &clipElement : element->GetChildren()) {
        if (clipElement->GetName() != OfdXmlVocabulary::Clip)
            continue;
        QSharedPointer<OfdClip> clip(new OfdClip);
        for (const QSharedPointer<XmlNode> &child : clipElement->GetChildren()) {
            if (child->GetName() == OfdXmlVocabulary::Area)
                clip->Areas.append(ReadArea(child));
        }
        Clips.append(clip);
    }
}

QSharedPointer<QPainterPath> OfdClips::GetClipPath()
{
    const double dpi = GetDpi();
    std::lock_guard<std::mutex> lock(cacheMutex);
    if (CachedDpi < 0 || !qFuzzyCompare(CachedDpi, dpi)) {
        CachedPath = BuildPath();
        CachedDpi = dpi;
    }
    return CachedPath;
}

QSharedPointer<QPainterPath> OfdClips::BuildPath() const
{
    if (hidesAll)
        return QSharedPointer<QPainterPath>::create();
    QSharedPointer<QPainterPath> result;
    for (const QSharedPointer<OfdClip> &clip : Clips) {
        if (clip)
            result = OfdClip::Intersect(result, clip->GetPath());
    }
    return result;
}

void ReadTransFlag(const QSharedPointer<XmlNode> &element, bool &flag)
{
    if (element)
        flag = element->GetAttributeBool(QStringLiteral("TransFlag"), true);
}
