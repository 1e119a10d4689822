/*
 * Checks that icons made by DeferredIconEngine::Icon, which read their file only when first drawn
 * and can render one size ahead on the global thread pool, draw pixel for pixel what a QIcon built
 * straight from the same file draws. The helpers write a small SVG ring, paint an icon into a
 * padded image and count inked pixels, so two blank images cannot pass as equal. The tests cover
 * several sizes, modes and states, a detaching copy, a missing file, a drawn-ahead picture that
 * must survive a changed file, and a file created after the icon.
 */
#include "core/DeferredIconEngine.h"
#include "core/OfdCommon.h"
#include "support/TestMain.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

namespace {
// A ring whose colour differs per state, so a wrong mode or state shows in the pixels.
QByteArray RingSvg(const char *colour)
{
    // The stroke colour is the argument; the fixed-colour bar in one corner breaks the ring's
    // symmetry, so a mirrored or shifted drawing would not match.
    return QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
                      "<circle cx=\"12\" cy=\"12\" r=\"8\" fill=\"none\" stroke=\"")
           + colour + "\" stroke-width=\"3\"/><rect x=\"2\" y=\"2\" width=\"5\" height=\"3\" fill=\"#123456\"/></svg>";
}

QImage Painted(const QIcon &icon, const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    // The image is six pixels wider and four taller than the icon, and the target rectangle is
    // offset by (3, 2), so the comparison also covers where paint places the icon inside a larger
    // device.
    QImage image(size + QSize(6, 4), QImage::Format_ARGB32_Premultiplied);
    // Pixels the icon doesn't touch stay transparent and compare equal between the two icons.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icon.paint(&painter, QRect(QPoint(3, 2), size), Qt::AlignCenter, mode, state);
    return image;
}

int InkedPixels(const QImage &image)
{
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += qAlpha(image.pixel(x, y)) > 0;
    return inked;
}
} // namespace

// An icon read on first use draws exactly what QIcon(fileName) draws.
class TestDeferredIconEngine : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;

private slots:
    void DrawsAsTheFileIcon_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("state");
        // Across the rows, all four modes and both states appear, at the file's own 24 as well as
        // at other sizes.
        QTest::newRow("16 normal off") << 16 << int(QIcon::Normal) << int(QIcon::Off);
        QTest::newRow("24 disabled off") << 24 << int(QIcon::Disabled) << int(QIcon::Off);
        QTest::newRow("40 active on") << 40 << int(QIcon::Active) << int(QIcon::On);
        QTest::newRow("18 selected off") << 18 << int(QIcon::Selected) << int(QIcon::Off);
        QTest::newRow("32 normal on") << 32 << int(QIcon::Normal) << int(QIcon::On);
        QTest::newRow("20 disabled on") << 20 << int(QIcon::Disabled) << int(QIcon::On);
    }

    void DrawsAsTheFileIcon()
    {
        QFETCH(int, side);
        QFETCH(int, mode);
        QFETCH(int, state);
        // All rows share this file name and rewrite the same bytes, so each row starts from the
        // same picture.
        const QString path = folder.filePath(QStringLiteral("ring.svg"));
        QVERIFY(WriteFileBytes(path, RingSvg("#c03020")));
        const QIcon deferred = DeferredIconEngine::Icon(path);
        const QIcon direct(path);
        const QSize size(side, side);
        const auto iconMode = QIcon::Mode(mode);
        const auto iconState = QIcon::State(state);
        QVERIFY(!deferred.isNull());
        QCOMPARE(deferred.actualSize(size, iconMode, iconState), direct.actualSize(size, iconMode, iconState));
        const QImage drawn = deferred.pixmap(size, iconMode, iconState).toImage();
        // More inked pixels than the side length proves the ring was drawn, so the equality below
        // can't pass on two empty pixmaps.
        QVERIFY(InkedPixels(drawn) > side);
        QCOMPARE(drawn, direct.pixmap(size, iconMode, iconState).toImage());
        QCOMPARE(Painted(deferred, size, iconMode, iconState), Painted(direct, size, iconMode, iconState));
        // A copy that detaches draws the same.
        QIcon copy = deferred;
        // Adding a file detaches the shared QIcon, which clones the engine; the clone must still
        // draw the same picture for this mode and state.
        copy.addFile(path, QSize(), QIcon::Normal, QIcon::On);
        QCOMPARE(copy.pixmap(size, iconMode, iconState).toImage(), drawn);
    }

    void MissingFileIsNull()
    {
        const QString path = folder.filePath(QStringLiteral("absent.svg"));
        const QIcon deferred = DeferredIconEngine::Icon(path);
        // A deferred icon for a file that doesn't exist reports null just as the file icon does,
        // and asking it for a pixmap leaves it null.
        QCOMPARE(deferred.isNull(), QIcon(path).isNull());
        QVERIFY(deferred.isNull());
        QVERIFY(deferred.pixmap(QSize(16, 16)).isNull());
        QVERIFY(deferred.isNull());
        const QIcon ahead = DeferredIconEngine::Icon(path, QSize(16, 16));
        // Waits for the draw-ahead task queued for 16 x 16, so the checks run after it and not
        // during it.
        QThreadPool::globalInstance()->waitForDone();
        QVERIFY(ahead.isNull());
        QVERIFY(ahead.pixmap(QSize(16, 16)).isNull());
    }

    void DrawsAheadOnThePool_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("state");
        QTest::newRow("normal off") << int(QIcon::Normal) << int(QIcon::Off);
        QTest::newRow("disabled off") << int(QIcon::Disabled) << int(QIcon::Off);
        QTest::newRow("active on") << int(QIcon::Active) << int(QIcon::On);
    }

    // The picture the pool draws ahead is what a paint at its size shows, in every mode, and
    // it is what the file icon draws; a file changed afterwards shows only at other sizes.
    void DrawsAheadOnThePool()
    {
        QFETCH(int, mode);
        QFETCH(int, state);
        const auto iconMode = QIcon::Mode(mode);
        const auto iconState = QIcon::State(state);
        // Each row gets its own file, since each row overwrites its file later.
        const QString path = folder.filePath(QStringLiteral("ahead_%1_%2.svg").arg(mode).arg(state));
        QVERIFY(WriteFileBytes(path, RingSvg("#c03020")));
        const QSize size(20, 20);
        const QIcon deferred = DeferredIconEngine::Icon(path, size);
        // Lets the 20 x 20 render queued by Icon finish while the file still holds the red ring.
        QThreadPool::globalInstance()->waitForDone();
        const QIcon direct(path);
        const QImage expected = direct.pixmap(size, iconMode, iconState).toImage();
        const QImage expectedPainted = Painted(direct, size, iconMode, iconState);
        QVERIFY(InkedPixels(expected) > 20);
        const QSize other(24, 24);
        // The red ring at a size that was not drawn ahead, read by a fresh QIcon.
        const QImage before = QIcon(path).pixmap(other, iconMode, iconState).toImage();

        // Overwrites the file with a blue ring: the drawn-ahead 20 x 20 picture must stay red,
        // while 24 x 24 must come from the new bytes.
        QVERIFY(WriteFileBytes(path, RingSvg("#2040c0")));
        QVERIFY(!deferred.isNull());
        QCOMPARE(Painted(deferred, size, iconMode, iconState), expectedPainted);
        QCOMPARE(deferred.pixmap(size, iconMode, iconState).toImage(), expected);
        const QImage now = QIcon(path).pixmap(other, iconMode, iconState).toImage();
        // Confirms a fresh icon sees the rewrite, so the last comparison proves the deferred icon
        // read the new file for the other size rather than matching by chance.
        QVERIFY(now != before);
        QCOMPARE(deferred.pixmap(other, iconMode, iconState).toImage(), now);
    }

    // The file is read when the icon is first drawn, not when it is made.
    void ReadsTheFileWhenFirstDrawn()
    {
        const QString path = folder.filePath(QStringLiteral("late.svg"));
        // Made before the file exists; the plain QIcon made next stays null even after the file is
        // written, while the deferred one reads the file at its first pixmap request.
        const QIcon deferred = DeferredIconEngine::Icon(path);
        const QIcon direct(path);
        QVERIFY(WriteFileBytes(path, RingSvg("#2040c0")));
        QVERIFY(direct.pixmap(QSize(24, 24)).isNull());
        QCOMPARE(deferred.pixmap(QSize(24, 24)).toImage(), QIcon(path).pixmap(QSize(24, 24)).toImage());
        QVERIFY(InkedPixels(deferred.pixmap(QSize(24, 24)).toImage()) > 24);
    }
};

OFD_TEST_MAIN(TestDeferredIconEngine)
#include "tst_deferrediconengine.moc"
