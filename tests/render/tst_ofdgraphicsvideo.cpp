/*
 * Tests the graphics-item factory and the video placeholder item with Qt Test. The factory makes
 * items only for text, path and image objects. A video object read from one layer draws a grey box
 * with a play disc and a format label, hides fully when hidden or invisible, gets a blue frame
 * when selected, and reports a left press through SignalVideoClicked. VideoFixture registers one
 * media resource in a ResourceDocument, reads a layer holding one VideoObject against it, and
 * binds the first page item to an OfdGraphicsVideo. Each pixel test opens a DpiScope before
 * building the fixture, so that millimetres map to two pixels.
 */
#include "core/DpiScope.h"
#include "model/OfdPageItem.h"
#include "model/PageObjectFixture.h"
#include "render/CreateGraphicsItem.h"
#include "render/OfdGraphicsImage.h"
#include "render/OfdGraphicsPath.h"
#include "render/OfdGraphicsText.h"
#include "render/OfdGraphicsVideo.h"
#include "support/TestMain.h"

#include <QImage>
#include <QPainter>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QtTest>

#include <memory>

namespace {

// Two pixels per millimetre.
constexpr double TestDpi = 50.8;

// Builds a path object, not a video object, through the by-name factory, with the given ID and a 1
// x 1 boundary; identity binds it to show that only a video object gives a video ID.
QSharedPointer<OfdPageItem> ObjectAt(double x, double y, int id)
{
    const QSharedPointer<OfdPageItem> object = OfdPageItem::CreatePageItemByName(u"PathObject");
    object->ID = id;
    object->Boundary = QRectF(x, y, 1, 1);
    return object;
}

// A video object 40 x 20 mm at (10, 10) mm whose resource 5 is an MP4 file.
struct VideoFixture
{
    // With the default of 5, ResourceID names the media added below; any other value points at no
    // resource, as labelShowsFormat uses with 99.
    explicit VideoFixture(int resourceId = 5)
    {
        // The media is always registered under ID 5, whatever resourceId is.
        document->AddMedia(5, QStringLiteral("MP4"), QByteArray("movie"));
        const QSharedPointer<OfdXmlPageBlock> block = ReadLayerTree(
            Layer(QStringLiteral("<ofd:VideoObject ID=\"8\" Boundary=\"10 10 40 20\" ResourceID=\"%1\"/>")
                      .arg(resourceId)),
            document);
        // The layer holds a single VideoObject, so the first page item is that object.
        object = block->GetPageItems()->value(0);
        item.SetPageItem(object);
    }

    QImage Paint()
    {
        // At 2 px/mm, 120 x 80 px is 60 x 40 mm, enough room around the box at (20, 20)-(100, 60)
        // px to see white on every side.
        QImage image(120, 80, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        // No style option or widget is passed.
        item.paint(&painter, nullptr, nullptr);
        // The painter is ended before the image is returned so that every stroke has landed in it.
        painter.end();
        return image;
    }

    QSharedPointer<ResourceDocument> document = QSharedPointer<ResourceDocument>::create();
    QSharedPointer<OfdPageItem> object;
    OfdGraphicsVideo item;
};

bool IsFrameBlue(QRgb pixel)
{
    // The placeholder greys and the white paper have equal red and blue, so only the selection
    // frame passes this test.
    return qBlue(pixel) > 150 && qRed(pixel) < 100;
}

// Counts the frame-coloured pixels over the whole image; zero means no selection frame was drawn.
int FramePixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += IsFrameBlue(image.pixel(x, y)) ? 1 : 0;
    }
    return count;
}

} // namespace

class TestOfdGraphicsVideo : public QObject
{
    Q_OBJECT

private slots:
    void factoryTypes_data();
    void factoryTypes();
    void factoryMakesDistinctUnboundItems();
    void placeholderPaints();
    void labelShowsFormat();
    void hiddenPaintsNothing();
    void selectionFrame();
    void identity();
    void pressReports();
};

// Each row gives an object type and which of the three item classes the factory should return; the
// video, none, out-of-range and negative rows expect no item at all.
void TestOfdGraphicsVideo::factoryTypes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("isPath");
    QTest::addColumn<bool>("isImage");
    QTest::addColumn<bool>("isText");

    QTest::newRow("text") << int(OfdPageItem::TypeText) << false << false << true;
    QTest::newRow("path") << int(OfdPageItem::TypePath) << true << false << false;
    QTest::newRow("image") << int(OfdPageItem::TypeImage) << false << true << false;
    QTest::newRow("video") << int(OfdPageItem::TypeVideo) << false << false << false;
    QTest::newRow("none") << int(OfdPageItem::TypeNone) << false << false << false;
    QTest::newRow("unknown") << 99 << false << false << false;
    QTest::newRow("negative") << -1 << false << false << false;
}

void TestOfdGraphicsVideo::factoryTypes()
{
    QFETCH(int, type);
    QFETCH(bool, isPath);
    QFETCH(bool, isImage);
    QFETCH(bool, isText);
    const std::unique_ptr<OfdGraphicsItem> item(CreateGraphicsItem(type));
    // An item exists only when one of the three classes is expected, so a null result is checked
    // along with the casts.
    QCOMPARE(bool(item), isPath || isImage || isText);
    QCOMPARE(dynamic_cast<OfdGraphicsText *>(item.get()) != nullptr, isText);
    QCOMPARE(dynamic_cast<OfdGraphicsPath *>(item.get()) != nullptr, isPath);
    QCOMPARE(dynamic_cast<OfdGraphicsImage *>(item.get()) != nullptr, isImage);
}

// Two calls give two separate items, and a fresh item is bound to no page object and reports kind
// 0, layer group 3 and object ID 0.
void TestOfdGraphicsVideo::factoryMakesDistinctUnboundItems()
{
    const std::unique_ptr<OfdGraphicsItem> first(CreateGraphicsItem(OfdPageItem::TypePath));
    const std::unique_ptr<OfdGraphicsItem> second(CreateGraphicsItem(OfdPageItem::TypePath));
    QVERIFY(first && second);
    QVERIFY(first.get() != second.get());
    QVERIFY(!first->GetPageItem());
    QCOMPARE(first->GetItemKind(), 0);
    QCOMPARE(first->GetLayerGroup(), 3);
    QCOMPARE(first->GetObjectId(), 0);
    const std::unique_ptr<OfdGraphicsItem> image(CreateGraphicsItem(OfdPageItem::TypeImage));
    // An image item reports its object type even before a page object is bound.
    QCOMPARE(image->GetObjectType(), int(OfdPageItem::TypeImage));
}

void TestOfdGraphicsVideo::placeholderPaints()
{
    const DpiScope dpi(TestDpi);
    VideoFixture fixture;
    const QImage image = fixture.Paint();
    // The box covers (20, 20)-(100, 60); the play disc of 8 px sits at its centre (60, 40).
    QCOMPARE(image.pixel(24, 24), qRgb(80, 80, 80));
    QCOMPARE(image.pixel(96, 56), qRgb(80, 80, 80));
    // The centre pixel is a darker grey than the box, and the pixel 3 px above it, within the
    // disc's 8 px, is a light grey; the range allows for antialiasing.
    QCOMPARE(image.pixel(60, 40), qRgb(60, 60, 60));
    const int disc = qGray(image.pixel(60, 37));
    QVERIFY2(disc > 195 && disc < 212, qPrintable(QString::number(disc)));
    // Points outside the box stay white.
    QCOMPARE(image.pixel(10, 10), qRgb(255, 255, 255));
    QCOMPARE(image.pixel(110, 70), qRgb(255, 255, 255));
}

void TestOfdGraphicsVideo::labelShowsFormat()
{
    const DpiScope dpi(TestDpi);
    VideoFixture withFormat;
    VideoFixture withoutResource(99);
    // The description names the resource's path and its format.
    QCOMPARE(withFormat.item.GetDescription(), QStringLiteral("Video: Doc_0/Res/media_5 (MP4)"));
    // With ResourceID 99 no media is found, so the description is empty and no multimedia is
    // attached.
    QVERIFY(withoutResource.item.GetDescription().isEmpty());
    QVERIFY(!withoutResource.item.GetMultiMedia());
    // The format line adds text below "VIDEO".
    QVERIFY(withFormat.Paint() != withoutResource.Paint());
}

void TestOfdGraphicsVideo::hiddenPaintsNothing()
{
    const DpiScope dpi(TestDpi);
    VideoFixture fixture;
    // Selecting first shows that hiding also suppresses the selection frame.
    fixture.item.SetSelected(true);
    fixture.item.SetHidden(true);
    QVERIFY(!fixture.item.isVisible());
    QImage blank(120, 80, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::white);
    QCOMPARE(fixture.Paint(), blank);
    fixture.item.SetHidden(false);
    QVERIFY(fixture.item.isVisible());
    QVERIFY(fixture.Paint() != blank);

    // An invisible page object paints nothing even though the item itself is no longer hidden.
    fixture.object->Visible = false;
    QCOMPARE(fixture.Paint(), blank);
}

void TestOfdGraphicsVideo::selectionFrame()
{
    const DpiScope dpi(TestDpi);
    VideoFixture fixture;
    // The bounding rectangle is the box (20, 20)-(100, 60) px widened by 2 px on each side,
    // leaving room for the frame.
    QCOMPARE(fixture.item.boundingRect(), QRectF(18, 18, 84, 44));
    // Unselected, no frame pixels appear.
    QCOMPARE(FramePixels(fixture.Paint()), 0);
    fixture.item.SetSelected(true);
    const QImage image = fixture.Paint();
    QVERIFY(FramePixels(image) > 50);
    // The frame runs just outside the box, within the bounding rectangle.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (IsFrameBlue(image.pixel(x, y)))
                QVERIFY(QRect(18, 18, 84, 44).contains(x, y));
        }
    }
}

void TestOfdGraphicsVideo::identity()
{
    // No DpiScope is needed here, since only IDs and the type are checked.
    VideoFixture fixture;
    // The video ID comes from the object's ID attribute, 8.
    QCOMPARE(fixture.item.GetVideoObjectId(), 8);
    QCOMPARE(fixture.item.GetObjectType(), int(OfdPageItem::TypeVideo));
    OfdGraphicsVideo unbound;
    // Unbound, the video ID is -1 and the bounding rectangle is empty.
    QCOMPARE(unbound.GetVideoObjectId(), -1);
    QVERIFY(unbound.boundingRect().isEmpty());
    unbound.SetPageItem(ObjectAt(1, 1, 3));
    // Binding a path object leaves the video ID at -1.
    QCOMPARE(unbound.GetVideoObjectId(), -1);
}

void TestOfdGraphicsVideo::pressReports()
{
    QGraphicsScene scene;
    auto *item = new OfdGraphicsVideo;
    scene.addItem(item);
    QList<OfdGraphicsVideo *> senders;
    QGraphicsSceneMouseEvent *reported = nullptr;
    // The lambda captures by reference, so senders and reported show what the signal passed.
    connect(item, &OfdGraphicsVideo::SignalVideoClicked, this,
            [&](OfdGraphicsVideo *sender, QGraphicsSceneMouseEvent *event) {
                senders.append(sender);
                reported = event;
            });
    QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMousePress);
    event.setButton(Qt::LeftButton);
    // sendEvent delivers the press synchronously, so the signal has fired before the checks.
    scene.sendEvent(item, &event);
    // Exactly one emission, with the item as sender and the very event that was sent.
    QCOMPARE(senders, QList<OfdGraphicsVideo *>{item});
    QCOMPARE(reported, &event);
}

OFD_TEST_MAIN(TestOfdGraphicsVideo)
#include "tst_ofdgraphicsvideo.moc"
