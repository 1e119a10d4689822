/*
 * Converts a flat JSON object describing a one-text watermark to and from WatermarkTextTemplate,
 * and turns that record into a WatermarkTemplate with one WartermarkTextInfo item. FromJson parses
 * the bytes, reads each known key through ReadStrict or ReadColor into a default-built record,
 * then checks ranges with IsInRange. Any failure yields a null pointer, never a partial record.
 * ToJson writes every field under the same keys. ToWatermarkTemplate copies the template-level
 * fields and moves text, colour and font into the item.
 */
#include "watermark/WatermarkTextTemplate.h"

#include "core/OfdCommon.h"
#include "model/WartermarkTextInfo.h"
#include "model/WatermarkJsonValue.h"
#include "watermark/WatermarkLog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
const char IdKey[] = "WatermarkId";
const char CreateTimeKey[] = "CreateTime";
const char AlginVertKey[] = "AlginVert";
const char AlginHorKey[] = "AlginHor";
const char VertOffsetKey[] = "VertAlignOffset";
const char HorOffsetKey[] = "HorAlignOffset";
const char RotationKey[] = "RotationDegree";
const char TransparencyKey[] = "Transparency";
const char IsTileKey[] = "IsTile";
const char TileHorSpaceKey[] = "TileHorSpace";
const char TileVertSpaceKey[] = "TileVertSpace";
const char PageRangeKey[] = "PageRange";
const char TextKey[] = "Text";
const char ColorKey[] = "Color";
const char BoldKey[] = "IsBold";
const char ItalicKey[] = "IsItalic";
const char FontNameKey[] = "FontName";
const char FontSizeKey[] = "FontSize";
// The PageRange entry for all pages; IsPageRange accepts it and any index from 0 up.
const int EveryPage = -1;
const int MaxHexColor = 0xFFFFFF;

// Reads a key when present; false when it is present with a value of the wrong kind.
template <typename Field>
bool ReadStrict(const QJsonObject &object, const char *key, Field &field)
{
    const QString name = QLatin1String(key);
    // An absent key succeeds and keeps the field's default; a present one must convert, so one
    // value of the wrong kind fails the whole read.
    return !object.contains(name) || ReadWatermarkValue(object, name, field);
}

bool IsAlign(int value)
{
    return value >= WatermarkAlign_Start && value <= WatermarkAlign_End;
}

// "r,g,b" with each part 0..255, or up to six hexadecimal digits ("#" allowed); else false.
bool ParseColorText(const QString &text, QColor &color)
{
    // Exactly three comma-separated parts take the decimal path, each trimmed; "255, 128, 0" gives
    // red 255, green 128, blue 0. Anything else, "1,2" included, is tried as hexadecimal and fails
    // there.
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() == 3) {
        int rgb[3] = {};
        for (int i = 0; i < 3; ++i) {
            bool ok = false;
            rgb[i] = parts.at(i).trimmed().toInt(&ok, 10);
            if (!ok || rgb[i] < 0 || rgb[i] > 255)
                return false;
        }
        color = QColor(rgb[0], rgb[1], rgb[2]);
        return true;
    }
    QString hex = text.trimmed();
    if (hex.startsWith(QLatin1Char('#')))
        hex.remove(0, 1);
    bool ok = false;
    // The size test refuses a seventh digit even when leading zeros keep the value small. Fewer
    // digits are not expanded: "FFF" is 0x000FFF, not white. An empty string fails toUInt.
    const uint value = hex.toUInt(&ok, 16);
    if (!ok || hex.size() > 6 || value > MaxHexColor)
        return false;
    // A QColor built from a QRgb ignores the alpha byte, so the colour is opaque.
    color = QColor(static_cast<QRgb>(value));
    return true;
}

bool ReadColor(const QJsonObject &object, QColor &color)
{
    const QString name = QLatin1String(ColorKey);
    if (!object.contains(name))
        return true;
    const QJsonValue value = object.value(name);
    return value.isString() && ParseColorText(value.toString(), color);
}

// Each entry a page index of 0 or more, or -1 for every page.
bool IsPageRange(const QList<int> &pages)
{
    for (int page : pages) {
        if (page < EveryPage)
            return false;
    }
    return true;
}

bool ReadAll(const QJsonObject &object, WatermarkTextTemplate &record)
{
    // Keys are read in a fixed order, and && stops at the first failure; the partly filled record
    // is then dropped by FromJson.
    return ReadStrict(object, IdKey, record.WatermarkId) && ReadStrict(object, CreateTimeKey, record.CreateTime)
           && ReadStrict(object, AlginVertKey, record.AlginVert) && ReadStrict(object, AlginHorKey, record.AlginHor)
           && ReadStrict(object, VertOffsetKey, record.VertAlignOffset)
           && ReadStrict(object, HorOffsetKey, record.HorAlignOffset)
           && ReadStrict(object, RotationKey, record.RotationDegree)
           && ReadStrict(object, TransparencyKey, record.Transparency) && ReadStrict(object, IsTileKey, record.IsTile)
           && ReadStrict(object, TileHorSpaceKey, record.TileHorSpace)
           && ReadStrict(object, TileVertSpaceKey, record.TileVertSpace)
           && ReadStrict(object, PageRangeKey, record.PageRange) && ReadStrict(object, TextKey, record.Text)
           && ReadColor(object, record.Color) && ReadStrict(object, BoldKey, record.IsBold)
           && ReadStrict(object, ItalicKey, record.IsItalic) && ReadStrict(object, FontNameKey, record.FontName)
           && ReadStrict(object, FontSizeKey, record.FontSize);
}

bool IsInRange(const WatermarkTextTemplate &record)
{
    // Checks only alignment, transparency 0..100, tile spacing of at least 0 and the page entries.
    // Offsets, rotation and font size pass as read.
    return IsAlign(record.AlginVert) && IsAlign(record.AlginHor) && record.Transparency >= 0
           && record.Transparency <= 100 && record.TileHorSpace >= 0 && record.TileVertSpace >= 0
           && IsPageRange(record.PageRange);
}
} // namespace

// CreateTime starts as the construction time, so JSON without "CreateTime" gets the time it was
// loaded.
WatermarkTextTemplate::WatermarkTextTemplate() : CreateTime(QDateTime::currentDateTime()) {}

QSharedPointer<WatermarkTextTemplate> WatermarkTextTemplate::FromJson(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // False both for a parse error and for a valid array or scalar; the error text means something
    // only in the first case.
    if (!document.isObject()) {
        qCWarning(lcWatermark) << "[WatermarkTextTemplate::FromJson] not a JSON object:" << error.errorString();
        return {};
    }
    auto record = QSharedPointer<WatermarkTextTemplate>::create();
    if (!ReadAll(document.object(), *record) || !IsInRange(*record)) {
        qCWarning(lcWatermark) << "[WatermarkTextTemplate::FromJson] a value is of the wrong kind or out of range";
        return {};
    }
    return record;
}

QByteArray WatermarkTextTemplate::ToJson() const
{
    QJsonArray pages;
    for (int page : PageRange)
        pages.append(page);
    // An invalid colour is written as "0,0,0", so the file always holds a value ParseColorText
    // accepts.
    const QColor rgb = Color.isValid() ? Color : QColor(0, 0, 0);
    QJsonObject object;
    object.insert(QLatin1String(IdKey), WatermarkId);
    object.insert(QLatin1String(CreateTimeKey), DateTimeText(CreateTime));
    object.insert(QLatin1String(AlginVertKey), AlginVert);
    object.insert(QLatin1String(AlginHorKey), AlginHor);
    object.insert(QLatin1String(VertOffsetKey), VertAlignOffset);
    object.insert(QLatin1String(HorOffsetKey), HorAlignOffset);
    object.insert(QLatin1String(RotationKey), RotationDegree);
    object.insert(QLatin1String(TransparencyKey), Transparency);
    object.insert(QLatin1String(IsTileKey), IsTile);
    object.insert(QLatin1String(TileHorSpaceKey), TileHorSpace);
    object.insert(QLatin1String(TileVertSpaceKey), TileVertSpace);
    object.insert(QLatin1String(PageRangeKey), pages);
    object.insert(QLatin1String(TextKey), Text);
    object.insert(QLatin1String(ColorKey),
                  QStringLiteral("%1,%2,%3").arg(rgb.red()).arg(rgb.green()).arg(rgb.blue()));
    object.insert(QLatin1String(BoldKey), IsBold);
    object.insert(QLatin1String(ItalicKey), IsItalic);
    object.insert(QLatin1String(FontNameKey), FontName);
    object.insert(QLatin1String(FontSizeKey), FontSize);
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

QSharedPointer<WatermarkTemplate> WatermarkTextTemplate::ToWatermarkTemplate() const
{
    // Template fields this record has no counterpart for keep WatermarkTemplate's own defaults.
    auto watermark = QSharedPointer<WatermarkTemplate>::create();
    watermark->WatermarkId = WatermarkId;
    watermark->CreateTime = CreateTime;
    watermark->AlginVert = AlginVert;
    watermark->AlginHor = AlginHor;
    watermark->RotationDegree = RotationDegree;
    watermark->Transparency = Transparency;
    watermark->IsTile = IsTile;
    watermark->TileHorSpace = TileHorSpace;
    watermark->TileVertSpace = TileVertSpace;
    watermark->VertAlignOffset = VertAlignOffset;
    watermark->HorAlignOffset = HorAlignOffset;
    watermark->PageRange = PageRange;
    // Only text, colour and font are set on the item; its position and rotation are left as the
    // item is built.
    auto item = QSharedPointer<WartermarkTextInfo>::create();
    item->Text = Text;
    // Without a colour the item keeps its opaque black, which is also how one is painted.
    if (Color.isValid())
        item->Color = Color;
    item->IsBold = IsBold;
    item->IsItalic = IsItalic;
    item->FontName = FontName;
    item->FontSize = FontSize;
    watermark->AddItem(item);
    return watermark;
}
