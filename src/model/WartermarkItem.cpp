/*
 * Shared base of watermark items: turns percent transparency into an alpha and an opacity, and
 * writes and reads the JSON keys common to every item. Subclasses build their JSON on
 * BaseJsonObject. They read theirs only after ParseItemObject has accepted the class name, and
 * they fill the shared fields with ReadBase.
 */
#include "model/WartermarkItem.h"

#include "model/WatermarkJsonValue.h"

#include <QJsonDocument>

#include <cmath>

namespace {
const char ClassTypeKey[] = "ClassType";
const char PosXKey[] = "PosX";
const char PosYKey[] = "PosY";
const char RotationKey[] = "RotationDegree";
const char TransparencyKey[] = "Transparency";

int RoundAlpha(float alpha)
{
    // Rounds half up: 127.5 becomes 128.
    return static_cast<int>(std::floor(alpha + 0.5f));
}
} // namespace

int TransparencyToAlpha(float transparency)
{
    // The negated comparison makes NaN, zero and negative values all give full opacity.
    if (!(transparency > 0.0f))
        return 255;
    if (transparency >= 100.0f)
        return 0;
    // Example: 50 percent gives 255 × 0.5 = 127.5, which rounds to 128.
    return RoundAlpha(255.0f * (1.0f - transparency / 100.0f));
}

int CombinedAlpha(float templateTransparency, float itemTransparency)
{
    const float a = TransparencyToAlpha(templateTransparency) / 255.0f;
    const float b = TransparencyToAlpha(itemTransparency) / 255.0f;
    // Rounds once, at the end. Example: 50 and 50 give 128/255 each, and 255 × (128/255)² ≈ 64.25
    // rounds to 64.
    return RoundAlpha(255.0f * a * b);
}

WartermarkItem::~WartermarkItem() = default;

int WartermarkItem::Alpha() const
{
    return TransparencyToAlpha(Transparency);
}

double WartermarkItem::Opacity() const
{
    return Alpha() / 255.0;
}

float WartermarkItem::CombinedOpacity(float templateTransparency) const
{
    // The same product as CombinedAlpha, left unrounded and between 0 and 1.
    return (Alpha() / 255.0f) * (TransparencyToAlpha(templateTransparency) / 255.0f);
}

QJsonObject WartermarkItem::BaseJsonObject(const QString &className) const
{
    QJsonObject object;
    object.insert(QLatin1String(ClassTypeKey), className);
    object.insert(QLatin1String(PosXKey), PosX);
    object.insert(QLatin1String(PosYKey), PosY);
    object.insert(QLatin1String(RotationKey), RotationDegree);
    object.insert(QLatin1String(TransparencyKey), Transparency);
    return object;
}

void WartermarkItem::ReadBase(const QJsonObject &object)
{
    // A lone coordinate is ignored, so half a position never moves the item.
    if (object.contains(QLatin1String(PosXKey)) && object.contains(QLatin1String(PosYKey))) {
        ReadWatermarkValue(object, QLatin1String(PosXKey), PosX);
        ReadWatermarkValue(object, QLatin1String(PosYKey), PosY);
    }
    ReadWatermarkValue(object, QLatin1String(RotationKey), RotationDegree);
    ReadWatermarkValue(object, QLatin1String(TransparencyKey), Transparency);
}

bool WartermarkItem::ParseItemObject(const QByteArray &bytes, const QString &className, QJsonObject &object)
{
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isObject())
        return false;
    // The object is filled even when the class name does not match; callers go by the return
    // value.
    object = document.object();
    const QJsonValue classType = object.value(QLatin1String(ClassTypeKey));
    // A ClassType that is missing or not a string fails as well.
    return classType.isString() && classType.toString() == className;
}
