/*
 * Builds a blank page of an opened document inside a FakePageScene that holds one
 * OfdGraphicsWatermark, plus helpers that make text and picture watermark items and wrap them in
 * templates. A test constructs a Page, hands a template to Show, then calls Paint and measures the
 * result with InkRect or InkOutside. Both measures count only pixels whose alpha passes the
 * threshold, because the page is painted on a transparent sheet. Sizes move between millimetres
 * and pixels through PixelsPerMm, so the checks follow the dpi of the test.
 */
#ifndef WATERMARKPAGE_H
#define WATERMARKPAGE_H

#include "FakePageScene.h"
#include "PagePainting.h"

#include "core/OfdUnits.h"
#include "model/WartermarkImageInfo.h"
#include "model/WartermarkTextInfo.h"
#include "model/WatermarkTemplate.h"
#include "render/OfdGraphicsWatermark.h"
#include "support/BlankPagesPackage.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

#include <algorithm>

// A blank A4 page of an opened document in a page scene holding one watermark item, and
// the templates and items the watermark tests put on it.
namespace WatermarkPage {

const QString FontName = QStringLiteral("DejaVu Sans");

// Every text item gets the same font and the same red, so tests differ only in text, size and
// rotation.
inline QSharedPointer<WartermarkTextInfo> Text(const QString &text, float sizeMm, float rotation = 0)
{
    auto item = QSharedPointer<WartermarkTextInfo>::create();
    item->Text = text;
    item->FontName = FontName;
    item->FontSize = sizeMm;
    item->RotationDegree = rotation;
    item->Color = QColor(200, 10, 20);
    return item;
}

// The PNG is encoded in memory, so the item carries image bytes as it would from a file.
inline QByteArray PngOf(const QSize &size, const QColor &color)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The source image is always 40 by 20 pixels, while WidthPixel and HeightPixel set the drawn size;
// drawnPx 80 by 40 therefore draws it twice as large.
inline QSharedPointer<WartermarkImageInfo> Picture(const QSizeF &drawnPx, const QColor &color = Qt::blue,
                                                   const QString &fileName = QStringLiteral("logo.png"))
{
    auto item = QSharedPointer<WartermarkImageInfo>::create();
    item->ImageData = PngOf(QSize(40, 20), color);
    item->ImageFileName = fileName;
    item->WidthPixel = float(drawnPx.width());
    item->HeightPixel = float(drawnPx.height());
    return item;
}

inline QSharedPointer<WatermarkTemplate> Template(const QList<QSharedPointer<WartermarkItem>> &items,
                                                  float rotation = 0)
{
    // Each template gets a fresh id from NewWatermarkId.
    auto watermark = QSharedPointer<WatermarkTemplate>::create();
    watermark->WatermarkId = NewWatermarkId();
    watermark->RotationDegree = rotation;
    watermark->ListItem = items;
    watermark->PageRange = {-1};
    return watermark;
}

// The font the item draws a text of that size with, at the dpi of the test.
inline QFont ItemFont(float sizeMm, bool bold = false)
{
    QFont font(FontName);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setPointSizeF(MmToPt(sizeMm));
    return font;
}

inline QFontMetricsF Metrics(const QFont &font)
{
    // One static device is reused, and its dots per metre are reset on every call. At 96 dpi,
    // PixelsPerMm is about 3.7795, giving qRound(3779.5), which is 3780.
    static QImage device(1, 1, QImage::Format_ARGB32);
    const int dotsPerMeter = qRound(PixelsPerMm() * 1000);
    device.setDotsPerMeterX(dotsPerMeter);
    device.setDotsPerMeterY(dotsPerMeter);
    return QFontMetricsF(font, &device);
}

// The bounds of the pixels whose alpha exceeds the threshold; empty without any.
inline QRect InkRect(const QImage &image, int threshold = 40)
{
    // A null QRect united with a one-pixel rect yields that rect, so the bounds grow from the
    // first inked pixel.
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) > threshold)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

// Pixels with ink that lie in none of the rectangles.
inline int InkOutside(const QImage &image, const QList<QRectF> &rects, int threshold = 40)
{
    int outside = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The pixel's centre is tested, so a pixel that straddles a rectangle's edge counts by
            // its middle.
            const QPointF centre(x + 0.5, y + 0.5);
            if (qAlpha(row[x]) > threshold
                && std::none_of(rects.cbegin(), rects.cend(), [&](const QRectF &r) { return r.contains(centre); }))
                ++outside;
        }
    }
    return outside;
}

class Page
{
public:
    explicit Page(const QSizeF &sizeMm = QSizeF(210, 297))
    {
        document = PagePainting::OpenPackage(BlankPagesPackage({sizeMm}, 1, 10));
        scene.document = document;
        // The scene's page size is in pixels: at 96 dpi an A4 page is about 793.7 by 1122.5, which
        // PixelSize rounds up to 794 by 1123.
        scene.pageWidth = sizeMm.width() * PixelsPerMm();
        scene.pageHeight = sizeMm.height() * PixelsPerMm();
        scene.setSceneRect(0, 0, scene.pageWidth, scene.pageHeight);
        item = new OfdGraphicsWatermark;
        // The scene takes ownership of the item, so the raw pointer is never deleted here.
        scene.addItem(item);
    }

    void Show(const QSharedPointer<WatermarkTemplate> &watermark)
    {
        item->SetWatermarkTemplate(watermark);
        // The item is given the scene's pixel page size along with the template.
        item->SetPageSize(scene.pageWidth, scene.pageHeight);
    }

    QSize PixelSize() const { return QSize(qCeil(scene.pageWidth), qCeil(scene.pageHeight)); }

    // The page painted on a transparent sheet: only the watermark leaves alpha.
    QImage Paint()
    {
        QImage image(PixelSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // Source and target rectangles are the same, so scene pixels map one to one onto the
        // image.
        scene.render(&painter, QRectF(QPointF(0, 0), PixelSize()), QRectF(QPointF(0, 0), PixelSize()));
        return image;
    }

    QPointF Centre() const { return QPointF(scene.pageWidth / 2, scene.pageHeight / 2); }

    QSharedPointer<OfdFileManage> document;
    FakePageScene scene;
    OfdGraphicsWatermark *item = nullptr;
};

} // namespace WatermarkPage

#endif // WATERMARKPAGE_H
