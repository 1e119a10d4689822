#include "model/DecodedImageCache.h"
#include "support/TestMain.h"

#include <QtConcurrent>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

// A decoder of solid pictures of a fixed full size; it counts its runs and, for a
// reducible format or when reducing any format, decodes at the painted size as the real
// decoders do.
struct FakeDecoder
{
    QSize fullSize;
    QString format = QStringLiteral("PNG");
    bool anyFormat = false;
    std::atomic<int> runs{0};

    DecodedImageCache::Decoder Function()
    {
        return [this](const QSize &painted) {
            ++runs;
            const bool reduce = (anyFormat || format == QLatin1String("JPEG")) && painted.isValid();
            QImage image(reduce ? fullSize.boundedTo(painted) : fullSize, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::red);
            DecodedImage decoded{image, QByteArray("source"), format, fullSize, false};
            decoded.reducedAnyFormat = anyFormat;
            return decoded;
        };
    }
};

qint64 PictureBytes(const QSize &size)
{
    return qint64(size.width()) * size.height() * 4 + QByteArray("source").size();
}

} // namespace

class TestDecodedImageCache : public QObject
{
    Q_OBJECT

private slots:
    // Pictures decoded at the full size are kept once, whatever size they are painted at;
    // reducible ones once per painted size that needs a reduction.
    void KeysPicturesByTheirDecodeSize_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("anyFormat");
        QTest::addColumn<QSize>("secondPainted");
        QTest::addColumn<int>("runs");
        QTest::newRow("PNG at another size") << "PNG" << false << QSize(50, 50) << 1;
        QTest::newRow("JPEG at the same size") << "JPEG" << false << QSize(100, 100) << 1;
        QTest::newRow("JPEG at another reduced size") << "JPEG" << false << QSize(50, 50) << 2;
        QTest::newRow("JPEG at its full size") << "JPEG" << false << QSize(1000, 1000) << 2;
        QTest::newRow("PNG reduced, at the same size") << "PNG" << true << QSize(100, 100) << 1;
        QTest::newRow("PNG reduced, at another size") << "PNG" << true << QSize(50, 50) << 2;
    }

    void KeysPicturesByTheirDecodeSize()
    {
        QFETCH(QString, format);
        QFETCH(bool, anyFormat);
        QFETCH(QSize, secondPainted);
        QFETCH(int, runs);
        DecodedImageCache cache;
        FakeDecoder decoder{QSize(1000, 1000), format, anyFormat};
        const DecodedImage first = cache.Obtain(QStringLiteral("a"), QSize(100, 100), decoder.Function());
        QVERIFY(!first.image.isNull());
        cache.Obtain(QStringLiteral("a"), secondPainted, decoder.Function());
        // Both sizes again: nothing more is decoded.
        const DecodedImage again = cache.Obtain(QStringLiteral("a"), QSize(100, 100), decoder.Function());
        cache.Obtain(QStringLiteral("a"), secondPainted, decoder.Function());
        QCOMPARE(decoder.runs.load(), runs);
        QCOMPARE(cache.GetDecodeCount(), runs);
        QCOMPARE(again.image.constBits(), first.image.constBits());
    }

    // Filling a small budget with many pictures: the bytes held never pass it, the least
    // recently used go first, and a picture above the whole budget is handed out unkept.
    void StaysWithinItsByteBudget()
    {
        const QSize size(100, 100);
        DecodedImageCache cache(3 * PictureBytes(size));
        FakeDecoder decoder{size};
        for (int i = 0; i < 100; ++i) {
            cache.Obtain(QString::number(i), QSize(), decoder.Function());
            // Keeps "0" the most recently used.
            cache.Obtain(QStringLiteral("0"), QSize(), decoder.Function());
            QVERIFY(cache.GetUsedBytes() <= cache.GetByteBudget());
        }
        QCOMPARE(cache.GetEntryCount(), 3);
        QCOMPARE(cache.GetUsedBytes(), 3 * PictureBytes(size));
        const int runs = decoder.runs;
        cache.Obtain(QStringLiteral("0"), QSize(), decoder.Function());
        cache.Obtain(QStringLiteral("99"), QSize(), decoder.Function());
        QCOMPARE(decoder.runs.load(), runs);
        cache.Obtain(QStringLiteral("1"), QSize(), decoder.Function());
        QCOMPARE(decoder.runs.load(), runs + 1);

        FakeDecoder huge{QSize(1000, 1000)};
        QVERIFY(!cache.Obtain(QStringLiteral("huge"), QSize(), huge.Function()).image.isNull());
        QVERIFY(cache.GetUsedBytes() <= cache.GetByteBudget());
        QCOMPARE(cache.GetEntryCount(), 3);

        cache.SetByteBudget(PictureBytes(size));
        QCOMPARE(cache.GetEntryCount(), 1);
        QCOMPARE(cache.GetUsedBytes(), PictureBytes(size));
    }

    void TriesAFailedDecodeAgain()
    {
        DecodedImageCache cache;
        int runs = 0;
        const auto failing = [&runs](const QSize &) {
            ++runs;
            return DecodedImage();
        };
        QVERIFY(cache.Obtain(QStringLiteral("a"), QSize(), failing).image.isNull());
        QVERIFY(cache.Obtain(QStringLiteral("a"), QSize(), failing).image.isNull());
        QCOMPARE(runs, 2);
        QCOMPARE(cache.GetEntryCount(), 0);
    }

    // Eight threads ask for the same picture at once: the first decode holds until all of
    // them have asked, and still only one decode runs, its picture shared by all.
    void DecodesOnceOnConcurrentFirstUse()
    {
        constexpr int Users = 8;
        DecodedImageCache cache;
        std::mutex mutex;
        std::condition_variable allAsked;
        int asked = 0;
        std::atomic<int> runs{0};
        const auto decoder = [&](const QSize &) {
            ++runs;
            std::unique_lock<std::mutex> lock(mutex);
            allAsked.wait(lock, [&asked] { return asked == Users; });
            QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::blue);
            return DecodedImage{image, QByteArray(), QStringLiteral("PNG"), image.size(), false};
        };
        QThreadPool pool;
        pool.setMaxThreadCount(Users);
        QVector<QFuture<const uchar *>> futures;
        for (int i = 0; i < Users; ++i) {
            futures << QtConcurrent::run(&pool, [&]() {
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    ++asked;
                }
                allAsked.notify_all();
                return cache.Obtain(QStringLiteral("shared"), QSize(), decoder).image.constBits();
            });
        }
        pool.waitForDone();
        QCOMPARE(runs.load(), 1);
        for (const QFuture<const uchar *> &future : futures)
            QCOMPARE(future.result(), futures.first().result());
    }
};

OFD_TEST_MAIN(TestDecodedImageCache)
#include "tst_decodedimagecache.moc"
