/*
 * Exercises how EditImageInfo tracks changes, what bytes it saves and how it moves a painter. A
 * table of edit lambdas checks IsUnchanged and IsEdited together, because neither is simply the
 * negation of the other. The save tests feed JPEG, PBM, JBIG2 and undecodable bytes. Untouched
 * JPEG and replacement bytes come back exactly as given. PBM, JBIG2 and flipped pictures come back
 * as PNG, while GetFormat keeps the format that was set. Bytes that cannot be decoded are returned
 * as they are, with a warning. The transform tests check rotation about the rectangle's centre,
 * the skipping of degenerate views, and the order of offset and scale.
 */
#include "model/ImageFixture.h"
#include "model/PageObjectFixture.h"
#include "render/EditImageInfo.h"
#include "support/TestMain.h"

#include <QPainter>

#include <cmath>
#include <functional>

using namespace ImageFixture;

namespace {

using Edit = std::function<void(EditImageInfo &)>;

QByteArray JpegBytes(const QImage &image)
{
    // The buffer writes straight into bytes, so the exact JPEG produced is what later comparisons
    // use.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);
    return bytes;
}

// Left half red, right half blue.
QImage TwoColours()
{
    // The image is 8 x 4, filled blue, with columns 0 to 3 repainted red: x < 4 is red and x >= 4
    // is blue.
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    }
    return image;
}

bool IsReddish(QRgb pixel)
{
    // The loose thresholds absorb the colour drift that JPEG encoding at quality 95 introduces.
    return qRed(pixel) > 200 && qBlue(pixel) < 60;
}

} // namespace

// Registering Edit lets a std::function be used as a QTest data column.
Q_DECLARE_METATYPE(Edit)

class TestEditImageInfo : public QObject
{
    Q_OBJECT

private slots:
    void IsUnchanged_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<bool>("unchanged");
        QTest::addColumn<bool>("edited");
        // Any non-empty bytes stand for a readable loaded picture here.
        const QByteArray bytes("loaded bytes");
        const auto loaded = [bytes](EditImageInfo &info) { info.SetImageData(bytes); };
        // Each row gives the expected IsUnchanged and then the expected IsEdited.
        QTest::newRow("fresh") << Edit([](EditImageInfo &) {}) << true << false;
        QTest::newRow("loaded") << Edit(loaded) << true << false;
        // A picture moved before it was ever painted: edited, though nothing can be saved yet.
        QTest::newRow("never held an image, moved") << Edit([](EditImageInfo &info) { info.SetOffsetX(3); }) << true << true;
        // Loading empty data makes IsUnchanged false even before any other edit is made.
        QTest::newRow("source unreadable, moved") << Edit([](EditImageInfo &info) {
            info.SetImageData(QByteArray());
            info.SetOffsetY(2);
        }) << false << true;
        QTest::newRow("source unreadable, flipped") << Edit([](EditImageInfo &info) {
            info.SetImageData(QByteArray());
            info.ToggleFlipVertical();
        }) << false << true;
        QTest::newRow("source unreadable, deleted") << Edit([](EditImageInfo &info) {
            info.SetImageData(QByteArray());
            info.SetDeleted(true);
        }) << false << true;
        // Replacing a picture with identical bytes does not count as a change.
        QTest::newRow("replaced by the same bytes") << Edit([=](EditImageInfo &info) {
            loaded(info);
            info.SetReplacedData(bytes);
        }) << true << false;
        QTest::newRow("replaced") << Edit([=](EditImageInfo &info) {
            loaded(info);
            info.SetReplacedData("other");
        }) << false << true;
        // Two horizontal flips cancel out, so the record is unchanged again.
        QTest::newRow("flipped twice") << Edit([=](EditImageInfo &info) {
            loaded(info);
            info.ToggleFlipHorizontal();
            info.ToggleFlipHorizontal();
        }) << true << false;
        QTest::newRow("flipped") << Edit([=](EditImageInfo &info) {
            loaded(info);
            info.ToggleFlipHorizontal();
        }) << false << true;
        // Deleting and then restoring returns the record to its unchanged state.
        QTest::newRow("deleted and restored") << Edit([=](EditImageInfo &info) {
            loaded(info);
            info.SetDeleted(true);
            info.SetDeleted(false);
        }) << true << false;
        // InitAlpha sets the starting alpha. Setting the same value afterwards reports no change
        // and leaves the record unchanged.
        QTest::newRow("loaded half transparent") << Edit([=](EditImageInfo &info) {
            loaded(info);
            info.InitAlpha(0.5);
            QVERIFY(!info.SetAlpha(0.5));
        }) << true << false;
        QTest::newRow("alpha") << Edit([=](EditImageInfo &info) {
            loaded(info);
            QVERIFY(info.SetAlpha(0.4));
        }) << false << true;
        // SetRotation returns true only when the value actually changes; repeating 1 returns
        // false.
        QTest::newRow("rotation") << Edit([=](EditImageInfo &info) {
            loaded(info);
            QVERIFY(info.SetRotation(1));
            QVERIFY(!info.SetRotation(1));
        }) << false << true;
        QTest::newRow("scale") << Edit([=](EditImageInfo &info) {
            loaded(info);
            info.SetScaleY(1.5);
        }) << false << true;
        QTest::newRow("offset") << Edit([=](EditImageInfo &info) {
            loaded(info);
            info.SetOffsetX(-1);
        }) << false << true;
    }

    void IsUnchanged()
    {
        QFETCH(Edit, edit);
        QFETCH(bool, unchanged);
        QFETCH(bool, edited);
        EditImageInfo info;
        edit(info);
        // Comparing both flags catches rows such as fresh versus moved-before-painting, where
        // IsUnchanged agrees but IsEdited differs.
        QCOMPARE(info.IsUnchanged(), unchanged);
        QCOMPARE(info.IsEdited(), edited);
    }

    void SavesLoadedBytesOrPng()
    {
        const QByteArray jpeg = JpegBytes(TwoColours());
        EditImageInfo info;
        info.SetFormat(QStringLiteral("JPEG"));
        info.SetImageData(jpeg);
        // Untouched JPEG data is saved as the loaded bytes, without being encoded again.
        QCOMPARE(info.GetSaveData(), jpeg);

        info.ToggleFlipHorizontal();
        // After a horizontal flip the save is PNG and the red half moves right: pixel (1, 1) is
        // now blue and (6, 1) is red.
        const QImage flipped = QImage::fromData(info.GetSaveData(), "PNG");
        QCOMPARE(flipped.size(), QSize(8, 4));
        QVERIFY(!IsReddish(flipped.pixel(1, 1)));
        QVERIFY(IsReddish(flipped.pixel(6, 1)));
        QCOMPARE(info.GetFormat(), QStringLiteral("JPEG"));

        // A replacement is saved as given, and as PNG of itself when flipped.
        info.ToggleFlipHorizontal();
        const QByteArray png = PngBytes(TwoColours());
        info.SetReplacedData(png);
        QCOMPARE(info.GetSaveData(), png);
        info.ToggleFlipVertical();
        // A vertical flip of the two-colour image keeps red on the left. Red at (1, 3) shows the
        // saved PNG came from the replacement with no horizontal flip left over.
        QVERIFY(IsReddish(QImage::fromData(info.GetSaveData(), "PNG").pixel(1, 3)));
    }

    void SavesPbmAsPng()
    {
        EditImageInfo info;
        info.SetFormat(QStringLiteral("PBM"));
        info.SetImageData(SmallPbm());
        const QByteArray saved = info.GetSaveData();
        // The saved bytes begin with the PNG signature, even though nothing was edited.
        QVERIFY(saved.startsWith("\x89PNG"));
        const QImage image = QImage::fromData(saved, "PNG");
        // Rows 0 and 1 of column 3 read back as black and white, which shows the PBM pixels
        // survived the conversion to PNG.
        QCOMPARE(image.size(), QSize(8, 2));
        QCOMPARE(qGray(image.pixel(3, 0)), 0);
        QCOMPARE(qGray(image.pixel(3, 1)), 255);
        QCOMPARE(info.GetFormat(), QStringLiteral("PBM"));
    }

    void SavesJbig2AsPng()
    {
        EditImageInfo info;
        info.SetFormat(QStringLiteral("JB2"));
        // The JBIG2 data is passed without its file header; it is read back as a 100 x 100 PNG
        // with a black pixel at (1, 1).
        info.SetImageData(WithoutFileHeader(QrCodeJbig2()));
        const QImage image = QImage::fromData(info.GetSaveData(), "PNG");
        QCOMPARE(image.size(), QSize(100, 100));
        QCOMPARE(qGray(image.pixel(1, 1)), 0);
    }

    // Bytes that cannot be decoded are saved as they are instead of vanishing.
    void SavesUndecodableBytesUnchanged_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("flipped");
        // An untouched PBM and a flipped JPEG both have to be decoded before saving, so both reach
        // the path that falls back to raw bytes.
        QTest::newRow("PBM") << "PBM" << false;
        QTest::newRow("flipped JPEG") << "JPEG" << true;
    }

    void SavesUndecodableBytesUnchanged()
    {
        QFETCH(QString, format);
        QFETCH(bool, flipped);
        EditImageInfo info;
        info.SetFormat(format);
        info.SetImageData("damaged picture");
        if (flipped)
            info.ToggleFlipHorizontal();
        // ignoreMessage also makes the test fail if the expected warning is never emitted.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[EditImageInfo::GetSaveData\\] Cannot decode"));
        QCOMPARE(info.GetSaveData(), QByteArray("damaged picture"));
    }

    void ApplyRotation_data()
    {
        QTest::addColumn<QTransform>("view");
        QTest::addColumn<QPointF>("xAxis");
        QTest::addColumn<QPointF>("yAxis");
        QTest::addColumn<QPointF>("origin");
        // Unit square edges after a quarter turn, in device pixels.
        QTest::newRow("uniform") << QTransform::fromScale(10, 10) << QPointF(0, 10) << QPointF(-10, 0) << QPointF(10, 0);
        // With scale 20 x 10, the centre sits at (10, 5). The x axis keeps its 20-pixel length and
        // turns to (0, 20), and the origin lands at (10, 5) - (0, 10) - (-5, 0) = (15, -5).
        QTest::newRow("x stretched") << QTransform::fromScale(20, 10) << QPointF(0, 20) << QPointF(-10, 0)
                                     << QPointF(15, -5);
    }

    // A quarter turn about the square's centre keeps right angles on the device.
    void ApplyRotation()
    {
        QFETCH(QTransform, view);
        QFETCH(QPointF, xAxis);
        QFETCH(QPointF, yAxis);
        QFETCH(QPointF, origin);
        EditImageInfo info;
        info.SetRotation(90);
        QImage canvas(4, 4, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&canvas);
        painter.setTransform(view);
        info.ApplyRotation(&painter, QRectF(0, 0, 1, 1));
        const QTransform t = painter.transform();
        const QPointF o = t.map(QPointF(0, 0));
        const auto near = [](const QPointF &a, const QPointF &b) { return QLineF(a, b).length() < 1e-9; };
        QVERIFY(near(t.map(QPointF(1, 0)) - o, xAxis));
        QVERIFY(near(t.map(QPointF(0, 1)) - o, yAxis));
        QVERIFY(near(o, origin));
        // The centre of the rectangle maps to the same device point before and after the rotation.
        QVERIFY(near(t.map(QPointF(0.5, 0.5)), view.map(QPointF(0.5, 0.5))));
    }

    void ApplyRotationSkipsADegenerateTransform_data()
    {
        QTest::addColumn<QTransform>("view");
        // With a zero scale on either axis the rotation is left off, and the transform must stay
        // exactly equal to the view.
        QTest::newRow("no width") << QTransform::fromScale(0, 10);
        QTest::newRow("no height") << QTransform::fromScale(10, 0);
    }

    void ApplyRotationSkipsADegenerateTransform()
    {
        QFETCH(QTransform, view);
        EditImageInfo info;
        info.SetRotation(30);
        QImage canvas(4, 4, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&canvas);
        painter.setTransform(view);
        info.ApplyRotation(&painter, QRectF(0, 0, 1, 1));
        QCOMPARE(painter.transform(), view);
    }

    void AppliesOffsetThenScale()
    {
        EditImageInfo info;
        info.SetOffsetX(5);
        info.SetOffsetY(-2);
        info.SetScaleX(2);
        info.SetScaleY(3);
        QImage canvas(4, 4, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&canvas);
        painter.setTransform(QTransform::fromScale(10, 10));
        info.ApplyOffset(&painter);
        info.ApplyScale(&painter);
        // The point (1, 1) is scaled to (2, 3), offset to (7, 1), and viewed at scale 10, giving
        // (70, 10).
        QCOMPARE(painter.transform().map(QPointF(1, 1)), QPointF(70, 10));
    }
};

OFD_TEST_MAIN(TestEditImageInfo)
#include "tst_editimageinfo.moc"
