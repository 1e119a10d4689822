/*
 * Times a dense tiled watermark on a page at 150 dpi with hand-held timers. Each slot takes 30
 * samples inside a single QBENCHMARK_ONCE round, sorts them and logs the median and the worst. The
 * first slot calls Show before every sample so the watermark is laid out and filled again, and it
 * times the very first Show and Paint separately. The second slot shows the template and paints
 * once before timing, so its samples only render what that paint left.
 */
#include "WatermarkPage.h"

#include "core/DpiScope.h"
#include "support/TestMain.h"

#include <QElapsedTimer>
#include <QtTest>

#include <algorithm>

using namespace WatermarkPage;

namespace {

// Converts nanoseconds to milliseconds with two decimals, so 12345678 gives 12.35.
QString Ms(qint64 nanoseconds)
{
    return QString::number(nanoseconds / 1e6, 'f', 2);
}

// A text and a small logo repeated densely over the page, turned as watermarks usually are.
QSharedPointer<WatermarkTemplate> DenseWatermark()
{
    // A 24 by 24 logo, shifted 5 to the left and not turned.
    const QSharedPointer<WartermarkImageInfo> logo = Picture(QSizeF(24, 24));
    logo->PosX = -5;
    logo->RotationDegree = 0;
    const QSharedPointer<WatermarkTemplate> watermark =
        Template({Text(QStringLiteral("内部资料"), 3, 0), logo}, -30);
    // Tiling with 2 of horizontal and vertical space is what repeats the text and logo densely
    // over the page.
    watermark->IsTile = true;
    watermark->TileHorSpace = 2;
    watermark->TileVertSpace = 2;
    watermark->Transparency = 60;
    return watermark;
}

} // namespace

// An A4 page at 150 dpi with a dense tiled watermark: the paint that lays the watermark out
// and fills its page image (after the template or the page size was set), and the repaint
// that only draws the kept image (scrolling, zooming).
class BenchWatermarkPage : public QObject
{
    Q_OBJECT

private slots:
    void paintAfterSettingTheTemplate();
    void repaintFromTheKeptImage();

private:
    DpiScope dpi{150};
};

void BenchWatermarkPage::paintAfterSettingTheTemplate()
{
    Page page;
    const QSharedPointer<WatermarkTemplate> watermark = DenseWatermark();
    QImage screen(page.PixelSize(), QImage::Format_ARGB32_Premultiplied);
    const int samples = 30;
    QVector<qint64> sampleNs;
    // The first paint also loads the fonts.
    QElapsedTimer firstTimer;
    firstTimer.start();
    page.Show(watermark);
    page.Paint();
    const qint64 firstNs = firstTimer.nsecsElapsed();
    // The samples are timed by hand, and QBENCHMARK_ONCE only runs the loop once.
    QBENCHMARK_ONCE {
        for (int i = 0; i < samples; ++i) {
            QElapsedTimer timer;
            timer.start();
            // Shows the template again so each sample pays for the lay-out and fill, not only for
            // the draw.
            page.Show(watermark);
            screen.fill(Qt::white);
            QPainter painter(&screen);
            page.scene.render(&painter, QRectF(QPointF(0, 0), page.PixelSize()), QRectF(QPointF(0, 0), page.PixelSize()));
            painter.end();
            sampleNs << timer.nsecsElapsed();
        }
    }
    std::sort(sampleNs.begin(), sampleNs.end());
    qInfo().noquote() << QStringLiteral("%1 x %2 page at 150 dpi, %3 copies: median %4 ms, worst %5 ms over %6 paints "
                                            "(the first, loading the fonts: %7 ms)")
                             .arg(page.PixelSize().width())
                             .arg(page.PixelSize().height())
                             .arg(page.item->GetPaintedCopyCount())
                             .arg(Ms(sampleNs[samples / 2]))
                             .arg(Ms(sampleNs.last()))
                             .arg(samples)
                             .arg(Ms(firstNs));
    // Fails unless more than 200 copies were painted, so the timing covers a dense page.
    QVERIFY(page.item->GetPaintedCopyCount() > 200);
}

void BenchWatermarkPage::repaintFromTheKeptImage()
{
    Page page;
    page.Show(DenseWatermark());
    QImage screen(page.PixelSize(), QImage::Format_ARGB32_Premultiplied);
    // Paints once so the kept image exists before timing starts.
    page.Paint();
    const int samples = 30;
    QVector<qint64> sampleNs;
    QBENCHMARK_ONCE {
        for (int i = 0; i < samples; ++i) {
            QElapsedTimer timer;
            timer.start();
            // There is no Show and no clearing here, so each sample only draws into the screen.
            QPainter painter(&screen);
            page.scene.render(&painter, QRectF(QPointF(0, 0), page.PixelSize()), QRectF(QPointF(0, 0), page.PixelSize()));
            painter.end();
            sampleNs << timer.nsecsElapsed();
        }
    }
    std::sort(sampleNs.begin(), sampleNs.end());
    qInfo().noquote() << QStringLiteral("repaint from the kept image: median %1 ms, worst %2 ms")
                             .arg(Ms(sampleNs[samples / 2]))
                             .arg(Ms(sampleNs.last()));
}

OFD_TEST_MAIN(BenchWatermarkPage)
#include "bench_watermarkpage.moc"
