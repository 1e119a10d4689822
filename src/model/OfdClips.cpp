#include "OfdClips.h"

#include "core/OfdUnits.h"
#include "core/OfdXmlVocabulary.h"
#include "core/XmlNode.h"
#include "model/ModelLog.h"
#include "model/OfdClip.h"
#include "model/OfdClipArea.h"
#include "model/OfdClipPath.h"
#include "model/OfdPageItem.h"
#include "model/OfdTypeCTM.h"
#include "model/PageBudget.h"

#include <QDebug>
#include <QXmlStreamReader>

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

// Reads a stream's Clips element into the tree Parse reads, of only the elements it reads,
// costing it on the way as CountClipAreas does. Once the cost passes what the page's budget has
// left nothing more is built and the tree is dropped: the rest is only counted.
class ClipsStreamReader
{
public:
    // The reader stands on the Clips start element.
    explicit ClipsStreamReader(QXmlStreamReader &reader)
        : reader(reader), left(PageBudget::ClipAreasLeft()), clips(OfdPageItem::ReadStartElementFromStream(reader))
    {
    }

    // The Clips element before its children are read.
    const QSharedPointer<XmlNode> &Element() const { return clips; }

    // Reads the children into the element, through its end; null when the tree was dropped.
    QSharedPointer<XmlNode> ReadChildren()
    {
        OfdPageItem::ReadStreamChildren(reader, [this](QXmlStreamReader &) { ReadClip(); });
        return clips;
    }

    int Cost() const { return cost; }

private:
    void ReadClip()
    {
        if (reader.name() != OfdXmlVocabulary::Clip) {
            reader.skipCurrentElement();
            return;
        }
        const QSharedPointer<XmlNode> clip = Keep(clips);
        OfdPageItem::ReadStreamChildren(reader, [&](QXmlStreamReader &) { ReadArea(clip); });
    }

    void ReadArea(const QSharedPointer<XmlNode> &clip)
    {
        if (reader.name() != OfdXmlVocabulary::Area) {
            reader.skipCurrentElement();
            return;
        }
        AddCost();
        const QSharedPointer<XmlNode> area = Keep(clip);
        int paths = 0;
        OfdPageItem::ReadStreamChildren(reader, [&](QXmlStreamReader &) {
            if (reader.name() != OfdXmlVocabulary::Path) {
                reader.skipCurrentElement();
                return;
            }
            // An area's first path comes with the area.
            if (++paths > 1)
                AddCost();
            if (clips && area)
                area->AppendChild(OfdPageItem::ReadXmlNodeFromStream(reader));
            else
                reader.skipCurrentElement();
        });
    }

    // A node of the reader's start element under parent while the tree is built; null after.
    QSharedPointer<XmlNode> Keep(const QSharedPointer<XmlNode> &parent) const
    {
        if (!clips || !parent)
            return nullptr;
        const QSharedPointer<XmlNode> node = OfdPageItem::ReadStartElementFromStream(reader);
        parent->AppendChild(node);
        return node;
    }

    void AddCost()
    {
        if (++cost > left)
            clips.reset();
    }

    QXmlStreamReader &reader;
    const int left;
    int cost = 0;
    QSharedPointer<XmlNode> clips;
};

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
    AddClips(element);
}

void OfdClips::ParseStream(QXmlStreamReader &reader)
{
    ClipsStreamReader clipsReader(reader);
    ReadTransFlag(clipsReader.Element(), TransFlag);
    const QSharedPointer<XmlNode> element = clipsReader.ReadChildren();
    // As in Parse; the tree is whole whenever the budget takes its cost.
    if (!PageBudget::TakeClipAreas(clipsReader.Cost()) || !element) {
        hidesAll = true;
        return;
    }
    AddClips(element);
}

void OfdClips::AddClips(const QSharedPointer<XmlNode> &element)
{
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
