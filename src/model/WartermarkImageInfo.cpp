/*
 * Stores a watermark picture as JSON, with the encoded image in Base64 beside the shared position,
 * rotation and transparency, and decodes it on demand for painting. FromJson accepts only an
 * object tagged with this class name, then reads the shared fields and this class's own keys.
 * GetImage keeps the decoded picture in a mutable member, so a const item can fill it on first
 * use.
 */
#include "model/WartermarkImageInfo.h"

#include "model/ImageDecoding.h"
#include "model/WatermarkJsonValue.h"

#include <QJsonDocument>

namespace {
const char ImageDataKey[] = "ImageData";
const char FileNameKey[] = "ImageFileName";
const char WidthKey[] = "WidthPixel";
const char HeightKey[] = "HeightPixel";
} // namespace

const char WartermarkImageInfo::ClassName[] = "WartermarkImageInfo";

QByteArray WartermarkImageInfo::ToJson() const
{
    QJsonObject object = BaseJsonObject(QLatin1String(ClassName));
    // JSON holds text, not bytes, so the image goes in as Base64 Latin-1 text; FromJson reverses
    // this with fromBase64.
    object.insert(QLatin1String(ImageDataKey), QString::fromLatin1(ImageData.toBase64()));
    object.insert(QLatin1String(FileNameKey), ImageFileName);
    object.insert(QLatin1String(WidthKey), WidthPixel);
    object.insert(QLatin1String(HeightKey), HeightPixel);
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

QSharedPointer<WartermarkImageInfo> WartermarkImageInfo::FromJson(const QByteArray &bytes)
{
    QJsonObject object;
    if (!ParseItemObject(bytes, QLatin1String(ClassName), object))
        return {};
    auto item = QSharedPointer<WartermarkImageInfo>::create();
    item->ReadBase(object);
    QString imageText;
    ReadWatermarkValue(object, QLatin1String(ImageDataKey), imageText);
    item->ImageData = QByteArray::fromBase64(imageText.toLatin1());
    ReadWatermarkValue(object, QLatin1String(FileNameKey), item->ImageFileName);
    ReadWatermarkValue(object, QLatin1String(WidthKey), item->WidthPixel);
    ReadWatermarkValue(object, QLatin1String(HeightKey), item->HeightPixel);
    return item;
}

QImage WartermarkImageInfo::GetImage() const
{
    // Pictures are decoded under the size cap of page images.
    if (_image.isNull())
        _image = DecodeImageBytes(ImageData, QString());
    return _image;
}
