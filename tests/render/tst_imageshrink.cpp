/*
 * Tests ImageShrink::Shrunk, which reduces an image by area averaging. A flat colour must survive
 * exactly, and noise must keep its mean alpha and red. Premultiplied channels must stay within
 * alpha, and each pixel must be within 3 of QImage's smooth scaling. A further test requires the
 * shrink to finish while every global thread pool worker is blocked. Enlargements and unsupported
 * formats must match QImage::scaled exactly.
 */
#include "render/ImageShrink.h"
#include "support/TestMain.h"

#include <QRandomGenerator>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <atomic>

namespace {
QImage Noise(const QSize &size, QImage::Format format)
{
    QImage image(size, format);
    // The fixed seed makes the noise, and so any failure, reproducible.
    QRandomGenerator random(7);
    for (int y = 0; y < size.height(); ++y) {
        // Reading rows as QRgb assumes a 32-bit format; both formats the tests pass are 32-bit.
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // Opaque RGB32 gets alpha 255 everywhere; other formats get random alpha.
            const int alpha = format == QImage::Format_RGB32 ? 255 : random.bounded(256);
            // Premultiplied: no channel above the alpha.
            line[x] = qRgba(random.bounded(alpha + 1), random.bounded(alpha + 1), random.bounded(alpha + 1), alpha);
        }
    }
    return image;
}

// The mean of one channel (0 alpha, 1 red) over the image.
double Mean(const QImage &image, int channel)
{
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = reinterpret_cast<const QRgb *>(image.constScanLine(y))[x];
            // Any channel other than 0 reads red.
            sum += channel == 0 ? qAlpha(pixel) : qRed(pixel);
        }
    return sum / (double(image.width()) * image.height());
}
} // namespace

class TestImageShrink : public QObject
{
    Q_OBJECT

private slots:
    void ShrinksByAreaAverage_data()
    {
        QTest::addColumn<QSize>("from");
        QTest::addColumn<QSize>("to");
        QTest::addColumn<int>("format");
        // The first row halves each side exactly. The second uses fractional factors of about 2.66
        // and 2.43, so source pixels are split between targets. Shrinking to 1×1 averages the
        // whole image, and the last row keeps the width at 64 while shrinking only the height.
        QTest::newRow("half, premultiplied") << QSize(360, 508) << QSize(180, 254)
                                             << int(QImage::Format_ARGB32_Premultiplied);
        QTest::newRow("fractional, premultiplied") << QSize(301, 97) << QSize(113, 40)
                                                   << int(QImage::Format_ARGB32_Premultiplied);
        QTest::newRow("to one pixel") << QSize(50, 30) << QSize(1, 1) << int(QImage::Format_ARGB32_Premultiplied);
        QTest::newRow("one side kept, opaque") << QSize(64, 200) << QSize(64, 37) << int(QImage::Format_RGB32);
    }

    // Each pixel is the average of what it covers: a flat colour stays exactly, noise keeps its
    // mean, the premultiplied channels stay within their alpha, and the picture is Qt's smooth
    // scaling of it within a rounding step or two.
    void ShrinksByAreaAverage()
    {
        QFETCH(QSize, from);
        QFETCH(QSize, to);
        QFETCH(int, format);
        const auto imageFormat = QImage::Format(format);
        QImage flat(from, imageFormat);
        // The premultiplied colour is valid because 12, 100 and 99 are all at most its alpha of
        // 128.
        const QRgb colour = imageFormat == QImage::Format_RGB32 ? qRgb(12, 200, 99) : qRgba(12, 100, 99, 128);
        flat.fill(colour);
        const QImage flatShrunk = ImageShrink::Shrunk(flat, to);
        QCOMPARE(flatShrunk.size(), to);
        QCOMPARE(flatShrunk.format(), imageFormat);
        for (int y = 0; y < to.height(); ++y)
            for (int x = 0; x < to.width(); ++x)
                QCOMPARE(flatShrunk.pixel(x, y), flat.pixel(0, 0));

        const QImage noise = Noise(from, imageFormat);
        const QImage shrunk = ImageShrink::Shrunk(noise, to);
        QCOMPARE(shrunk.size(), to);
        // Area averaging preserves the mean, so each mean may differ by less than one level.
        QVERIFY(qAbs(Mean(shrunk, 0) - Mean(noise, 0)) < 1.0);
        QVERIFY(qAbs(Mean(shrunk, 1) - Mean(noise, 1)) < 1.0);
        const QImage qt = noise.scaled(to, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        int worst = 0;
        for (int y = 0; y < to.height(); ++y)
            for (int x = 0; x < to.width(); ++x) {
                const QRgb mine = reinterpret_cast<const QRgb *>(shrunk.constScanLine(y))[x];
                const QRgb theirs = reinterpret_cast<const QRgb *>(qt.constScanLine(y))[x];
                // A red, green or blue channel above alpha would be an invalid premultiplied
                // pixel.
                QVERIFY(qRed(mine) <= qAlpha(mine) && qGreen(mine) <= qAlpha(mine) && qBlue(mine) <= qAlpha(mine));
                worst = qMax(worst, qMax(qAbs(qAlpha(mine) - qAlpha(theirs)), qAbs(qRed(mine) - qRed(theirs))));
            }
        // The worst difference from Qt's result, over alpha and red, is printed if it exceeds 3.
        QVERIFY2(worst <= 3, qPrintable(QString::number(worst)));
    }

    // Called from a thread outside the global pool while every thread of that pool is busy, the
    // picture is still made: the shrinking waits for no other thread.
    void ShrinksWhileTheGlobalPoolIsBusy()
    {
        QThreadPool *pool = QThreadPool::globalInstance();
        QSemaphore release;
        std::atomic<int> busy{0};
        const int threads = pool->maxThreadCount();
        // One task per pool thread, each blocking on the semaphore, leaves no idle pool thread.
        for (int thread = 0; thread < threads; ++thread)
            pool->start([&] {
                ++busy;
                release.acquire();
            });
        // Waits until every task is actually running, not merely queued.
        QTRY_COMPARE(busy.load(), threads);
        const QImage page = Noise(QSize(1200, 1700), QImage::Format_ARGB32_Premultiplied);
        std::atomic<bool> done{false};
        QImage shrunk;
        // A plain thread outside the pool, so the shrink cannot be running on a pool thread
        // itself.
        QThread *outside = QThread::create([&] {
            shrunk = ImageShrink::Shrunk(page, QSize(180, 255));
            done = true;
        });
        outside->start();
        // Waits up to 10 s without asserting yet, so the pool is always released before any
        // failure is reported.
        const bool finished = QTest::qWaitFor([&] { return done.load(); }, 10000);
        // Unblocks every pool task, then joins the outside thread, so nothing is left waiting when
        // the test returns.
        release.release(threads);
        outside->wait();
        delete outside;
        QVERIFY(pool->waitForDone(10000));
        QVERIFY(finished);
        QCOMPARE(shrunk.size(), QSize(180, 255));
    }

    // What it does not shrink, QImage scales: a larger size and another format.
    void LeavesOtherCasesToQImage_data()
    {
        QTest::addColumn<QSize>("to");
        QTest::addColumn<int>("format");
        // 20×10 to 40×10 enlarges the width, and a grayscale image is outside the formats that
        // Shrunk averages itself.
        QTest::newRow("larger") << QSize(40, 10) << int(QImage::Format_ARGB32_Premultiplied);
        QTest::newRow("grayscale") << QSize(10, 5) << int(QImage::Format_Grayscale8);
    }

    void LeavesOtherCasesToQImage()
    {
        QFETCH(QSize, to);
        QFETCH(int, format);
        QImage image(QSize(20, 10), QImage::Format(format));
        image.fill(Qt::gray);
        const QImage shrunk = ImageShrink::Shrunk(image, to);
        // Compared for exact equality, so these cases must be QImage's own smooth scaling.
        QCOMPARE(shrunk, image.scaled(to, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
};

OFD_TEST_MAIN(TestImageShrink)
#include "tst_imageshrink.moc"
