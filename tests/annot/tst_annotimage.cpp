/*
 * Tests the stamp picture annotation from the factory through placement and hit testing to the
 * stored file. PictureBytes makes pictures, and WritePicture writes them into the test's temporary
 * folder. Each test hands that path to SetAnnotText before BeginDraw, which reads the picture and
 * sets both corners from its size. WrittenWithItsPicture gives the annotation a scene that holds
 * an opened document. CreateAnnotNode can then add the picture as a multimedia resource, and the
 * node is parsed back for comparison.
 */
#include "annot/OfdGraphicsAnnotImage.h"
#include "core/DpiScope.h"
#include "core/OfdCommon.h"
#include "core/OfdUnits.h"
#include "model/OfdPageItemImage.h"
#include "model/OfdTypeMultiMedia.h"
#include "model/OfdXmlAnnot.h"
#include "model/OfdXmlAnnotAppearance.h"
#include "model/OfdXmlAnnotation.h"
#include "model/OfdXmlPageBlock.h"
#include "support/AnnotParseBack.h"
#include "support/OfdPackageBuilder.h"
#include "support/OpenedDocument.h"
#include "support/TestMain.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QBuffer>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <memory>

namespace {

// A picture of the size, red on white, written in the format.
QByteArray PictureBytes(const QSize &size, const char *format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(QRect(QPoint(0, 0), size / 2), Qt::red);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A format with no writer leaves the bytes empty, which WrittenWithItsPicture checks before
    // using them.
    image.save(&buffer, format);
    return bytes;
}

} // namespace

// The stamp picture: placed at its size, hit inside its rectangle, written into the page's
// annotation file with its picture as a resource of the document, also when the file it
// came from is gone.
class TestAnnotImage : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;

    QString WritePicture(const QString &name, const QByteArray &bytes) const
    {
        // The folder lives as long as the test object, so each row's picture stays on disk for the
        // rest of the run.
        const QString path = folder.filePath(name);
        return WriteFileBytes(path, bytes) ? path : QString();
    }

private slots:
    void FactoryMakesTheStampPicture()
    {
        const std::unique_ptr<OfdGraphicsAnnot> annot(CreateAnnotItem(AnnotKindImage));
        QVERIFY(dynamic_cast<OfdGraphicsAnnotImage *>(annot.get()));
        QCOMPARE(annot->GetAnnotKind(), int(AnnotKindImage));
        QCOMPARE(annot->GetType(), QStringLiteral("Stamp"));
        QCOMPARE(annot->GetSubtype(), QStringLiteral("Stamp"));
        QVERIFY(annot->IsResizable());
        // The view's picture tool maps to the same kind the factory was asked for.
        QCOMPARE(AnnotKindFromToolType(OfdViewType_Picture), int(AnnotKindImage));
    }

    // 96 dots per inch on the page, whatever the screen: a 96 x 48 picture is 25.4 x 12.7 mm.
    void PlacedAtItsSize_data()
    {
        QTest::addColumn<double>("dpi");
        QTest::addColumn<QSizeF>("expected");
        QTest::newRow("96 dpi") << 96.0 << QSizeF(96, 48);
        // At 192 dpi, 25.4 mm is 192 scene units, so the 96 x 48 picture spans 192 x 96.
        QTest::newRow("192 dpi") << 192.0 << QSizeF(192, 96);
    }
    void PlacedAtItsSize()
    {
        QFETCH(double, dpi);
        QFETCH(QSizeF, expected);
        DpiScope scope(dpi);
        const QString path = WritePicture(QStringLiteral("size.png"), PictureBytes(QSize(96, 48), "PNG"));
        OfdGraphicsAnnotImage image;
        image.SetAnnotText(path);
        image.BeginDraw(QPointF(100, 100));
        QCOMPARE(image.StartPoint(), QPointF(100, 100));
        // BeginDraw alone sets the end point, from the picture's size, before any drag.
        QCOMPARE(image.EndPoint(), QPointF(100, 100) + QPointF(expected.width(), expected.height()));
        // Dragging while placing neither moves nor stretches it.
        image.UpdateDraw(true, QPointF(400, 20));
        image.FinishDraw(QPointF(400, 20));
        QVERIFY(image.IsFinished());
        QCOMPARE(image.GetBoundaryRect(), QRectF(QPointF(100, 100), expected));
        // The bounding rectangle reaches 2 units past each side of the boundary: 100 - 2 = 98, and
        // the size grows by 4.
        QCOMPARE(image.boundingRect(), QRectF(QPointF(98, 98), expected + QSizeF(4, 4)));
        // Hit inside its rectangle, edges included, and nowhere else.
        QCOMPARE(image.DistanceTo(QPointF(100, 100) + QPointF(expected.width(), expected.height())), 0.0);
        // 1e10 is the distance reported for a miss, and half a unit left of the left edge already
        // counts as one.
        QCOMPARE(image.DistanceTo(QPointF(99.5, 120)), 1e10);
    }

    // Placed on a page (a scene of 200 x 150 at 96 dpi), a 96 x 48 picture near an edge is shifted
    // onto it; one larger than the page lies at the page's top-left corner.
    void PlacedInsideThePage_data()
    {
        QTest::addColumn<QPointF>("click");
        QTest::addColumn<QSize>("pictureSize");
        QTest::addColumn<QPointF>("topLeft");
        QTest::newRow("inside") << QPointF(10, 20) << QSize(96, 48) << QPointF(10, 20);
        // Clicked at (190, 140), the picture would end at (286, 188). It is pulled back to end at
        // the page's corner: 200 - 96 = 104 and 150 - 48 = 102.
        QTest::newRow("near the bottom-right corner") << QPointF(190, 140) << QSize(96, 48) << QPointF(104, 102);
        QTest::newRow("past the right edge only") << QPointF(150, 30) << QSize(96, 48) << QPointF(104, 30);
        // 300 x 200 exceeds the 200 x 150 page on both axes, so it sits at the origin at its full
        // size.
        QTest::newRow("larger than the page") << QPointF(50, 60) << QSize(300, 200) << QPointF(0, 0);
    }
    void PlacedInsideThePage()
    {
        QFETCH(QPointF, click);
        QFETCH(QSize, pictureSize);
        QFETCH(QPointF, topLeft);
        DpiScope scope(96);
        const QString path = WritePicture(QStringLiteral("edge.png"), PictureBytes(pictureSize, "PNG"));
        QGraphicsScene page(0, 0, 200, 150);
        // Allocated with new because the scene owns items added to it. It is added before
        // BeginDraw so that placement can see the page's rectangle.
        auto *image = new OfdGraphicsAnnotImage;
        page.addItem(image);
        image->SetAnnotText(path);
        image->BeginDraw(click);
        image->FinishDraw(click);
        QCOMPARE(image->GetBoundaryRect(), QRectF(topLeft, QSizeF(pictureSize)));
    }

    void FileWithoutPictureChangesNothing()
    {
        OfdGraphicsAnnotImage image;
        image.SetAnnotText(WritePicture(QStringLiteral("not.png"), QByteArrayLiteral("not a picture")));
        image.BeginDraw(QPointF(10, 10));
        // A file that does not decode leaves the end point at its default and the pixmap null, and
        // no node is written.
        QCOMPARE(image.EndPoint(), QPointF());
        QVERIFY(image.GetPixmap().isNull());
        QVERIFY(!image.CreateAnnotNode());
    }

    // Written with an image object that fills its boundary and refers to a resource of the
    // document holding the picture's own bytes (other formats as PNG); the file may be gone.
    void WrittenWithItsPicture_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<bool>("deleteFile");
        QTest::addColumn<QString>("storedFormat");
        QTest::newRow("png") << QByteArray("PNG") << false << QStringLiteral("PNG");
        QTest::newRow("jpeg") << QByteArray("JPEG") << false << QStringLiteral("JPEG");
        // A PPM picture is stored converted to PNG, so its bytes differ from the source and only
        // its decoded size is compared.
        QTest::newRow("ppm as png") << QByteArray("PPM") << false << QStringLiteral("PNG");
        QTest::newRow("file deleted") << QByteArray("PNG") << true << QStringLiteral("PNG");
    }
    void WrittenWithItsPicture()
    {
        QFETCH(QByteArray, format);
        QFETCH(bool, deleteFile);
        QFETCH(QString, storedFormat);
        const QByteArray bytes = PictureBytes(QSize(96, 48), format.constData());
        QVERIFY(!bytes.isEmpty());
        const QString path = WritePicture(QStringLiteral("written.") + QString::fromLatin1(format).toLower(), bytes);
        const QSharedPointer<OfdFileManage> document = OpenOfdDocument(OfdPackageBuilder::Minimal().Build());
        QVERIFY(document);
        OfdPageScene scene;
        scene.SetOfdFileManage(document);
        OfdGraphicsAnnotImage image;
        image.SetPageScene(&scene);
        // The ID is taken from the document, and the written annotation must carry it.
        image.SetAnnotId(document->NewObjectId());
        image.SetAnnotText(path);
        image.BeginDraw(Mm(10, 20));
        // FinishDraw's point makes no difference, because BeginDraw already placed the picture.
        image.FinishDraw(QPointF());
        // Moving the item by 5 mm shifts the written boundary: 10 + 5 = 15 and 20 + 5 = 25 mm.
        image.setPos(Mm(5, 5));
        if (deleteFile)
            QVERIFY(QFile::remove(path));

        const QSharedPointer<OfdXmlAnnot> annot = ParseAnnotBack(image.CreateAnnotNode());
        QVERIFY(annot);
        QCOMPARE(annot->GetType(), QStringLiteral("Stamp"));
        QCOMPARE(annot->GetSubtype(), QStringLiteral("Stamp"));
        QCOMPARE(annot->GetID(), QString::number(image.GetAnnotId()));
        // At 96 dpi the 96 x 48 picture measures 25.4 x 12.7 mm, which gives the boundary's width
        // and height.
        QCOMPARE(annot->GetAppearance()->GetBoundary(), QStringLiteral("15 25 25.4 12.7"));
        const QSharedPointer<OfdPageObjectList> objects = annot->GetAppearance()->GetPageBlock()->GetPageItems();
        QCOMPARE(objects->size(), 1);
        const auto object = objects->first().dynamicCast<OfdPageItemImage>();
        QVERIFY(object);
        const XmlNodePtr element = annot->GetNode()->FindDescendant(QStringLiteral("ImageObject"), XmlSearchDepth::Any());
        // The CTM scales the image object's unit square up to the boundary's size.
        QCOMPARE(element->GetAttribute(QStringLiteral("CTM")), QStringLiteral("25.4 0 0 12.7 0 0"));
        QCOMPARE(element->GetAttribute(QStringLiteral("Boundary")), QStringLiteral("0 0 25.4 12.7"));
        const QSharedPointer<OfdTypeMultiMedia> media =
            document->GetMultiMedia(element->GetAttributeInt(QStringLiteral("ResourceID"), 0), 0);
        QVERIFY(media);
        QCOMPARE(media->Type, QStringLiteral("Image"));
        QCOMPARE(media->Format, storedFormat);
        // Bytes are compared only when the format was kept; a converted picture is checked by size
        // on the next line.
        if (storedFormat == QString::fromLatin1(format))
            QCOMPARE(media->MediaBytes, bytes);
        QCOMPARE(QImage::fromData(media->MediaBytes).size(), QSize(96, 48));
        // Written again: the same picture is one resource.
        const XmlNodePtr again = image.CreateAnnotNode()->FindDescendant(QStringLiteral("ImageObject"), XmlSearchDepth::Any());
        // Writing twice must reuse the resource ID rather than add the same picture a second time.
        QCOMPARE(again->GetAttribute(QStringLiteral("ResourceID")), element->GetAttribute(QStringLiteral("ResourceID")));
    }

private:
    static QPointF Mm(double x, double y) { return QPointF(x * PixelsPerMm(), y * PixelsPerMm()); }
};

OFD_TEST_MAIN(TestAnnotImage)
#include "tst_annotimage.moc"
