/*
 * A watermark text item. Its JSON adds the text, the color as four 0..255 keys, bold, italic, the
 * font name and the size in millimetres. A size of zero or less stands for the automatic 36-point
 * size. The color's alpha is stored, but painting takes its alpha from the item's transparency.
 */
#include "model/WartermarkTextInfo.h"

#include "core/OfdUnits.h"
#include "model/WatermarkJsonValue.h"

#include <QJsonDocument>

#include <cmath>

namespace {
const char TextKey[] = "Text";
const char BoldKey[] = "IsBold";
const char ItalicKey[] = "IsItalic";
const char FontNameKey[] = "FontName";
const char FontSizeKey[] = "FontSize";
const char *const ColorKeys[] = {"ColorR", "ColorG", "ColorB", "ColorA"};
// The point size used whenever FontSize is not positive.
const float AutomaticPointSize = 36.0f;

// Set only when all four components are present; one outside 0..255 leaves it invalid.
void ReadColor(const QJsonObject &object, QColor &color)
{
    int parts[4] = {};
    for (int i = 0; i < 4; ++i) {
        const QString key = QLatin1String(ColorKeys[i]);
        // A missing component returns before any change, so the item keeps its constructor color,
        // opaque black.
        if (!object.contains(key))
            return;
        // Fractions are truncated (12.7 becomes 12), and a non-number reads as 0. A value out of
        // range, such as 300, marks its slot with -1.
        const double number = std::trunc(object.value(key).toDouble(0));
        parts[i] = number >= 0 && number <= 255 ? static_cast<int>(number) : -1;
    }
    for (int part : parts) {
        if (part < 0) {
            // An out-of-range component yields an invalid color rather than a clamped one.
            color = QColor();
            return;
        }
    }
    color = QColor(parts[0], parts[1], parts[2], parts[3]);
}
} // namespace

const char WartermarkTextInfo::ClassName[] = "WartermarkTextInfo";

WartermarkTextInfo::WartermarkTextInfo()
    : Color(0, 0, 0, 255)
    , FontName(QStringLiteral("宋体"))
    , FontSize(static_cast<float>(PtToMm(AutomaticPointSize)))
{
    // New text items are tilted by -45 degrees.
    RotationDegree = -45;
}

QByteArray WartermarkTextInfo::ToJson() const
{
    QJsonObject object = BaseJsonObject(QLatin1String(ClassName));
    object.insert(QLatin1String(TextKey), Text);
    // The color's own alpha is written too, although PaintColor replaces it.
    const int components[] = {Color.red(), Color.green(), Color.blue(), Color.alpha()};
    for (int i = 0; i < 4; ++i)
        object.insert(QLatin1String(ColorKeys[i]), components[i]);
    object.insert(QLatin1String(BoldKey), IsBold);
    object.insert(QLatin1String(ItalicKey), IsItalic);
    object.insert(QLatin1String(FontNameKey), FontName);
    object.insert(QLatin1String(FontSizeKey), FontSize);
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

QSharedPointer<WartermarkTextInfo> WartermarkTextInfo::FromJson(const QByteArray &bytes)
{
    QJsonObject object;
    if (!ParseItemObject(bytes, QLatin1String(ClassName), object))
        return {};
    auto item = QSharedPointer<WartermarkTextInfo>::create();
    item->ReadBase(object);
    ReadWatermarkValue(object, QLatin1String(TextKey), item->Text);
    ReadWatermarkValue(object, QLatin1String(BoldKey), item->IsBold);
    ReadWatermarkValue(object, QLatin1String(ItalicKey), item->IsItalic);
    ReadWatermarkValue(object, QLatin1String(FontNameKey), item->FontName);
    ReadWatermarkValue(object, QLatin1String(FontSizeKey), item->FontSize);
    ReadColor(object, item->Color);
    return item;
}

float WartermarkTextInfo::FontPointSize() const
{
    // A stored size of zero or less paints at the automatic 36 points.
    return FontSize > 0 ? static_cast<float>(MmToPt(FontSize)) : AutomaticPointSize;
}

QColor WartermarkTextInfo::PaintColor() const
{
    // Only red, green and blue are taken from Color, and the alpha comes from Transparency.
    // Example: a Transparency of 50 paints with alpha 128, whatever ColorA holds.
    QColor color(Color.red(), Color.green(), Color.blue());
    color.setAlpha(Alpha());
    return color;
}
