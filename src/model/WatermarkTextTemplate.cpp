/*
 * Reads the flat one-text watermark JSON and turns it into a WatermarkTemplate with a single
 * WartermarkTextInfo item. FromJson reads each key through ReadWatermarkValue onto the header
 * defaults and parses Color with ColorFromText. ToWatermarkTemplate copies the template settings
 * to a new WatermarkTemplate and the text settings to a new item.
 */
#include "model/WatermarkTextTemplate.h"

#include "model/WartermarkTextInfo.h"
#include "model/WatermarkJsonValue.h"
#include "model/WatermarkTemplate.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace {
// Three comma parts are read as decimal channels: "255,0,0" gives red, while "300,0,0" gives an
// invalid QColor. Any other text is read as one hexadecimal number: "FF8000" gives (255, 128, 0),
// and text that is not hexadecimal reads as 0, which is black.
QColor ColorFromText(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 3) {
        const uint rgb = text.toUInt(nullptr, 16);
        return QColor(int((rgb >> 16) & 0xff), int((rgb >> 8) & 0xff), int(rgb & 0xff));
    }
    int channels[3];
    for (int i = 0; i < 3; ++i) {
        channels[i] = parts.at(i).toInt();
        if (channels[i] < 0 || channels[i] > 255)
            return QColor();
    }
    return QColor(channels[0], channels[1], channels[2]);
}
}

// FromJson replaces this time only when CreateTime is present.
WatermarkTextTemplate::WatermarkTextTemplate() : CreateTime(QDateTime::currentDateTime()) {}

QSharedPointer<WatermarkTextTemplate> WatermarkTextTemplate::FromJson(const QByteArray &bytes)
{
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isObject())
        return {};
    const QJsonObject object = document.object();
    auto record = QSharedPointer<WatermarkTextTemplate>::create();
    // Each absent key keeps the header default; for example a document without FontSize leaves 6.
    ReadWatermarkValue(object, QStringLiteral("WatermarkId"), record->WatermarkId);
    ReadWatermarkValue(object, QStringLiteral("CreateTime"), record->CreateTime);
    ReadWatermarkValue(object, QStringLiteral("AlginVert"), record->AlginVert);
    ReadWatermarkValue(object, QStringLiteral("AlginHor"), record->AlginHor);
    ReadWatermarkValue(object, QStringLiteral("VertAlignOffset"), record->VertAlignOffset);
    ReadWatermarkValue(object, QStringLiteral("HorAlignOffset"), record->HorAlignOffset);
    ReadWatermarkValue(object, QStringLiteral("RotationDegree"), record->RotationDegree);
    ReadWatermarkValue(object, QStringLiteral("Transparency"), record->Transparency);
    ReadWatermarkValue(object, QStringLiteral("IsTile"), record->IsTile);
    ReadWatermarkValue(object, QStringLiteral("TileHorSpace"), record->TileHorSpace);
    ReadWatermarkValue(object, QStringLiteral("TileVertSpace"), record->TileVertSpace);
    ReadWatermarkValue(object, QStringLiteral("PageRange"), record->PageRange);
    ReadWatermarkValue(object, QStringLiteral("Text"), record->Text);
    ReadWatermarkValue(object, QStringLiteral("IsBold"), record->IsBold);
    ReadWatermarkValue(object, QStringLiteral("IsItalic"), record->IsItalic);
    ReadWatermarkValue(object, QStringLiteral("FontName"), record->FontName);
    ReadWatermarkValue(object, QStringLiteral("FontSize"), record->FontSize);
    QString color;
    // Color is left as an invalid QColor when the key is absent. A non-string value reads as empty
    // text, which splits into one part, goes to toUInt as 0 and gives black.
    if (object.contains(QStringLiteral("Color"))) {
        ReadWatermarkValue(object, QStringLiteral("Color"), color);
        record->Color = ColorFromText(color);
    }
    return record;
}

QSharedPointer<WatermarkTemplate> WatermarkTextTemplate::ToWatermarkTemplate() const
{
    // TileMode is not copied because this record has none, so the template keeps
    // WatermarkTileMode_Spaced.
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
    // Fields not set below, such as the item's position and rotation, keep the WartermarkTextInfo
    // constructor values.
    auto item = QSharedPointer<WartermarkTextInfo>::create();
    item->Text = Text;
    item->Color = Color;
    item->IsBold = IsBold;
    item->IsItalic = IsItalic;
    item->FontName = FontName;
    // Millimetres as in the item; a FontSize of 0 or less therefore asks the page item for an
    // automatic size.
    item->FontSize = FontSize;
    watermark->AddItem(item);
    return watermark;
}
