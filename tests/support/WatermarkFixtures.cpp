/*
 * Builds watermark items and templates in memory for tests. TextItem fills a text item's fields,
 * PictureItem encodes a filled image into an image item, and Text puts one TextItem into a
 * template with a fresh ID and the given page list.
 */
#include "support/WatermarkFixtures.h"

#include "model/WartermarkImageInfo.h"
#include "model/WartermarkTextInfo.h"
#include "model/WatermarkTemplate.h"

#include <QBuffer>
#include <QImage>

namespace WatermarkFixtures {

QSharedPointer<WartermarkTextInfo> TextItem(const QString &text, const QColor &colour)
{
    auto item = QSharedPointer<WartermarkTextInfo>::create();
    item->Text = text;
    item->Color = colour;
    item->IsBold = true;
    item->FontSize = 20;
    item->RotationDegree = 0;
    return item;
}

QSharedPointer<WartermarkImageInfo> PictureItem(const QColor &colour, const QSize &sizePx, double xMm, double yMm)
{
    // The picture goes through an in-memory buffer as PNG, so the item carries file bytes rather
    // than a QImage. WidthPixel and HeightPixel below repeat the size it was drawn at.
    QImage image(sizePx, QImage::Format_ARGB32);
    image.fill(colour);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    auto item = QSharedPointer<WartermarkImageInfo>::create();
    item->ImageData = buffer.data();
    item->ImageFileName = QStringLiteral("mark.png");
    item->WidthPixel = sizePx.width();
    item->HeightPixel = sizePx.height();
    item->PosX = xMm;
    item->PosY = yMm;
    return item;
}

QSharedPointer<WatermarkTemplate> Text(const QString &text, const QList<int> &pages, const QColor &colour)
{
    auto watermark = QSharedPointer<WatermarkTemplate>::create();
    watermark->WatermarkId = NewWatermarkId();
    watermark->PageRange = pages;
    watermark->AddItem(TextItem(text, colour));
    return watermark;
}

} // namespace WatermarkFixtures
