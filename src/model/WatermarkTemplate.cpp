/*
 * Keeps a watermark template and converts it to and from JSON. ToJson writes each field under a
 * fixed key and stores each item's own JSON as a Base64 string. FromJson reads the same keys onto
 * a freshly made template, so absent keys keep the constructor defaults, and it rebuilds the items
 * through ItemFromJson. Clone is a round trip through both methods. The alignment, tile and page
 * helpers only interpret the stored integers and lists.
 */
#include "model/WatermarkTemplate.h"

#include "core/OfdCommon.h"
#include "model/WartermarkImageInfo.h"
#include "model/WartermarkTextInfo.h"
#include "model/WatermarkJsonValue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {
// These keys are shared by ToJson and FromJson; renaming one changes the stored format and makes
// older documents lose that field.
const char IdKey[] = "WatermarkId";
const char CreateTimeKey[] = "CreateTime";
const char AlginVertKey[] = "AlginVert";
const char AlginHorKey[] = "AlginHor";
const char RotationKey[] = "RotationDegree";
const char TransparencyKey[] = "Transparency";
const char IsTileKey[] = "IsTile";
const char TileModeKey[] = "TileMode";
const char TileHorSpaceKey[] = "TileHorSpace";
const char TileVertSpaceKey[] = "TileVertSpace";
const char VertOffsetKey[] = "VertAlignOffset";
const char HorOffsetKey[] = "HorAlignOffset";
const char ListItemKey[] = "ListItem";
const char PageRangeKey[] = "PageRange";
const int EveryPage = -1;

// Only 1 and 2 are kept as they are; any other value, for example 7 or -1, acts as Start (0).
WatermarkAlign AlignOf(int value)
{
    return value == WatermarkAlign_Center || value == WatermarkAlign_End ? static_cast<WatermarkAlign>(value)
                                                                         : WatermarkAlign_Start;
}

// A picture item first, then a text item; none when neither class accepts the bytes.
QSharedPointer<WartermarkItem> ItemFromJson(const QByteArray &bytes)
{
    if (auto image = WartermarkImageInfo::FromJson(bytes))
        return image;
    return WartermarkTextInfo::FromJson(bytes);
}
} // namespace

// FromJson overwrites this time only when the document has a CreateTime key.
WatermarkTemplate::WatermarkTemplate() : CreateTime(QDateTime::currentDateTime()) {}

bool WatermarkTemplate::AppliesToPage(int pageIndex) const
{
    // A -1 anywhere matches every index: the range {3, -1} applies to page 0 as well as page 3.
    return PageRange.contains(EveryPage) || PageRange.contains(pageIndex);
}

void WatermarkTemplate::AddItem(const QSharedPointer<WartermarkItem> &item)
{
    // Null is not rejected here; ToJson and ItemsTopLeft skip null entries.
    ListItem.append(item);
}

WatermarkAlign WatermarkTemplate::VertAlign() const
{
    return AlignOf(AlginVert);
}

WatermarkAlign WatermarkTemplate::HorAlign() const
{
    return AlignOf(AlginHor);
}

WatermarkTileMode WatermarkTemplate::EffectiveTileMode() const
{
    // Only 0 to 2 are kept; for example 3 or -5 act as Spaced (-1).
    return TileMode >= WatermarkTileMode_TwoRows && TileMode <= WatermarkTileMode_FourRows
               ? static_cast<WatermarkTileMode>(TileMode)
               : WatermarkTileMode_Spaced;
}

QByteArray WatermarkTemplate::ToJson() const
{
    QJsonArray items;
    for (const QSharedPointer<WartermarkItem> &item : ListItem) {
        // Null items are left out, so the JSON can hold fewer items than ListItem. Base64 keeps
        // each nested document a single JSON string.
        if (item)
            items.append(QString::fromLatin1(item->ToJson().toBase64()));
    }
    QJsonArray pages;
    for (int page : PageRange)
        pages.append(page);
    QJsonObject object;
    object.insert(QLatin1String(IdKey), WatermarkId);
    object.insert(QLatin1String(CreateTimeKey), DateTimeText(CreateTime));
    object.insert(QLatin1String(AlginVertKey), AlginVert);
    object.insert(QLatin1String(AlginHorKey), AlginHor);
    object.insert(QLatin1String(RotationKey), RotationDegree);
    object.insert(QLatin1String(TransparencyKey), Transparency);
    object.insert(QLatin1String(IsTileKey), IsTile);
    object.insert(QLatin1String(TileModeKey), TileMode);
    object.insert(QLatin1String(TileHorSpaceKey), TileHorSpace);
    object.insert(QLatin1String(TileVertSpaceKey), TileVertSpace);
    object.insert(QLatin1String(VertOffsetKey), VertAlignOffset);
    object.insert(QLatin1String(HorOffsetKey), HorAlignOffset);
    object.insert(QLatin1String(ListItemKey), items);
    object.insert(QLatin1String(PageRangeKey), pages);
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

QSharedPointer<WatermarkTemplate> WatermarkTemplate::FromJson(const QByteArray &bytes)
{
    // Broken text and a JSON array both end up here as not an object and return null.
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isObject())
        return {};
    const QJsonObject object = document.object();
    // Starts from constructor defaults, so a key missing from the document keeps its default
    // (TileHorSpace 5, AlginVert centre).
    auto watermark = QSharedPointer<WatermarkTemplate>::create();
    ReadWatermarkValue(object, QLatin1String(IdKey), watermark->WatermarkId);
    ReadWatermarkValue(object, QLatin1String(CreateTimeKey), watermark->CreateTime);
    ReadWatermarkValue(object, QLatin1String(AlginVertKey), watermark->AlginVert);
    ReadWatermarkValue(object, QLatin1String(AlginHorKey), watermark->AlginHor);
    ReadWatermarkValue(object, QLatin1String(RotationKey), watermark->RotationDegree);
    ReadWatermarkValue(object, QLatin1String(TransparencyKey), watermark->Transparency);
    ReadWatermarkValue(object, QLatin1String(IsTileKey), watermark->IsTile);
    ReadWatermarkValue(object, QLatin1String(TileModeKey), watermark->TileMode);
    ReadWatermarkValue(object, QLatin1String(TileHorSpaceKey), watermark->TileHorSpace);
    ReadWatermarkValue(object, QLatin1String(TileVertSpaceKey), watermark->TileVertSpace);
    ReadWatermarkValue(object, QLatin1String(VertOffsetKey), watermark->VertAlignOffset);
    ReadWatermarkValue(object, QLatin1String(HorOffsetKey), watermark->HorAlignOffset);
    // A missing or non-array ListItem gives an empty loop. An element is kept only when one of the
    // two item readers accepts its decoded bytes, so the item count can shrink.
    for (const QJsonValue &element : object.value(QLatin1String(ListItemKey)).toArray()) {
        const QByteArray itemBytes = QByteArray::fromBase64(element.toString().toUtf8());
        if (auto item = ItemFromJson(itemBytes))
            watermark->ListItem.append(item);
    }
    // The list is appended to, which is correct only because the new template starts with an empty
    // PageRange.
    ReadWatermarkValue(object, QLatin1String(PageRangeKey), watermark->PageRange);
    return watermark;
}

QSharedPointer<WatermarkTemplate> WatermarkTemplate::Clone() const
{
    // This depends on ToJson and FromJson using the same keys; a field written by one but not read
    // by the other is lost in the copy.
    return FromJson(ToJson());
}

QList<QSharedPointer<WatermarkTemplate>> WatermarkTemplate::SortByCreateTime(
    const QList<QSharedPointer<WatermarkTemplate>> &templates)
{
    QList<QSharedPointer<WatermarkTemplate>> sorted = templates;
    // Nulls are removed so that the comparator never dereferences one.
    sorted.removeAll(QSharedPointer<WatermarkTemplate>());
    // The stable sort keeps templates with equal times in their input order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QSharedPointer<WatermarkTemplate> &a, const QSharedPointer<WatermarkTemplate> &b) {
                         return a->CreateTime > b->CreateTime;
                     });
    return sorted;
}

QPointF WatermarkTemplate::ItemsTopLeft() const
{
    QPointF topLeft;
    // The flag makes the first real item the starting point rather than (0, 0): items at (20, 30)
    // and (10, 40) give (10, 30). A list that holds only nulls gives (0, 0).
    bool first = true;
    for (const QSharedPointer<WartermarkItem> &item : ListItem) {
        if (!item)
            continue;
        topLeft = first ? QPointF(item->PosX, item->PosY)
                        : QPointF(std::min(topLeft.x(), item->PosX), std::min(topLeft.y(), item->PosY));
        first = false;
    }
    return topLeft;
}

QString NewWatermarkId()
{
    return NewUuidText();
}
