#include "core/DpiScope.h"
#include "core/OfdValueReaders.h"
#include "model/OfdFileManage.h"
#include "model/PageBudget.h"
#include "print/OfdToImage.h"
#include "support/PeakResident.h"
#include "support/OfdPackageBuilder.h"
#include "support/TestMain.h"

#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QRegularExpression>

#include <functional>

// Pages that ask for far more work than real ones (huge text codes, object counts, path
// commands, clip areas and numbers), generated in memory and rendered off-screen: each ends
// with the page showing what it can, the log naming what was cut and the memory growth of the
// rendering under a stated limit.
namespace {

// At 25.4 dpi a millimetre is a pixel; pages are painted at twice that.
constexpr double Dpi = 25.4;
constexpr float Scale = 2.0f;

QString PageXml(const QString &objects)
{
    return OfdPackageBuilder::Part(QStringLiteral("Page"),
                QStringLiteral("<ofd:Content><ofd:Layer ID=\"3\" Type=\"Body\">%1</ofd:Layer></ofd:Content>").arg(objects));
}

// A blue filled rectangle path of the given Boundary, drawn over the whole Boundary.
QString BlueBox(int id, double x, double y, double w, double h, const QString &inside = QString())
{
    return QStringLiteral("<ofd:PathObject ID=\"%1\" Boundary=\"%2 %3 %4 %5\" Fill=\"true\" Stroke=\"false\">"
                          "<ofd:FillColor Value=\"0 0 255\"/>%6<ofd:AbbreviatedData>M 0 0 L %4 0 L %4 %5 L 0 %5 C"
                          "</ofd:AbbreviatedData></ofd:PathObject>")
        .arg(id)
        .arg(x)
        .arg(y)
        .arg(w)
        .arg(h)
        .arg(inside);
}

QByteArray Package(const QString &objects, const QString &physicalBox = QStringLiteral("0 0 210 297"))
{
    return OfdPackageBuilder::Minimal()
        .SetDocumentXml(1000000, OfdPackageBuilder::PageEntry(1, 0), physicalBox)
        .SetXml(QStringLiteral("Doc_0/Pages/Page_0/Content.xml"), PageXml(objects), OfdPackageBuilder::Stored)
        .Build();
}

// 3,000,000 characters in one text object, on one line that runs off the page after some fifty.
QByteArray HugeTextCode()
{
    const QString text(3000000, QLatin1Char('H'));
    return Package(QStringLiteral("<ofd:TextObject ID=\"4\" Boundary=\"10 20 100 20\" Font=\"2\" Size=\"8\">"
                                  "<ofd:FillColor Value=\"0 0 255\"/><ofd:TextCode X=\"0\" Y=\"10\">%1</ofd:TextCode>"
                                  "</ofd:TextObject>")
                       .arg(text));
}

// 300,000 squares of 0.5 mm in rows of 400 from the top: the first 100,000 fill the page's
// top 125 mm.
QByteArray ManyObjects()
{
    QString objects;
    objects.reserve(300000 * 190);
    for (int i = 0; i < 300000; ++i)
        objects += BlueBox(10 + i, 5 + (i % 400) * 0.5, 5 + (i / 400) * 0.5, 0.5, 0.5);
    return Package(objects);
}

// One path of 4,000,000 commands: a square at its start, a square at its end.
QByteArray HugePath()
{
    QString data = QStringLiteral("M 10 10 L 90 10 L 90 90 L 10 90 C ");
    data.reserve(4000000 * 8 + 100);
    for (int i = 0; i < 4000000 - 10; ++i)
        data += QStringLiteral("L 10 10 ");
    data += QStringLiteral("M 110 110 L 190 110 L 190 190 L 110 190 C");
    return Package(QStringLiteral("<ofd:PathObject ID=\"4\" Boundary=\"0 0 210 297\" Fill=\"true\" Stroke=\"false\">"
                                  "<ofd:FillColor Value=\"0 0 255\"/><ofd:AbbreviatedData>%1</ofd:AbbreviatedData>"
                                  "</ofd:PathObject>")
                       .arg(data));
}

// A plain square on the left and a square on the right clipped by 200,000 areas.
QByteArray ManyClipAreas()
{
    QString clips = QStringLiteral("<ofd:Clips>");
    clips.reserve(200000 * 110);
    for (int i = 0; i < 200000; ++i)
        clips += QStringLiteral("<ofd:Clip><ofd:Area><ofd:Path Boundary=\"0 0 80 80\"><ofd:AbbreviatedData>"
                                "M 0 0 L 80 0 L 80 80 L 0 80 C</ofd:AbbreviatedData></ofd:Path></ofd:Area></ofd:Clip>");
    clips += QStringLiteral("</ofd:Clips>");
    return Package(BlueBox(4, 10, 10, 80, 80) + BlueBox(5, 110, 10, 80, 80, clips));
}

// A text object of Size 1e308 beside a plain square.
QByteArray HugeTextSize()
{
    return Package(BlueBox(4, 10, 10, 80, 80)
                   + QStringLiteral("<ofd:TextObject ID=\"5\" Boundary=\"110 110 50 50\" Font=\"2\" Size=\"1e308\">"
                                    "<ofd:FillColor Value=\"255 0 0\"/><ofd:TextCode X=\"0\" Y=\"10\">H</ofd:TextCode>"
                                    "</ofd:TextObject>"));
}

bool IsBlue(QRgb pixel)
{
    return qBlue(pixel) > 200 && qRed(pixel) < 60 && qGreen(pixel) < 60;
}

bool IsWhite(QRgb pixel)
{
    return qRed(pixel) > 245 && qGreen(pixel) > 245 && qBlue(pixel) > 245;
}

// Pixels of the image, in millimetres of the page, that are not white.
int InkIn(const QImage &image, const QRectF &mm)
{
    int ink = 0;
    const QRect rect = QRect(int(mm.x() * Scale), int(mm.y() * Scale), int(mm.width() * Scale),
                             int(mm.height() * Scale))
                           .intersected(image.rect());
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x)
            ink += IsWhite(image.pixel(x, y)) ? 0 : 1;
    }
    return ink;
}

QRgb PixelAt(const QImage &image, double xMm, double yMm)
{
    return image.pixel(int(xMm * Scale), int(yMm * Scale));
}

using PackageMaker = std::function<QByteArray()>;
using PageCheck = std::function<void(const QImage &)>;

} // namespace

Q_DECLARE_METATYPE(PackageMaker)
Q_DECLARE_METATYPE(PageCheck)

class TestRenderBudgets : public QObject
{
    Q_OBJECT

private slots:
    void HostilePagesRenderBounded_data()
    {
        QTest::addColumn<PackageMaker>("makePackage");
        QTest::addColumn<QString>("cutLog");
        QTest::addColumn<int>("growthLimitMb");
        QTest::addColumn<PageCheck>("check");

        QTest::newRow("text code of 3,000,000 characters")
            << PackageMaker(HugeTextCode)
            << QStringLiteral("1 text objects lost 2900000 characters (at most 100000 a text object)") << 150
            << PageCheck([](const QImage &image) {
                   // The characters kept run along their line past the page's right edge.
                   QVERIFY(InkIn(image, QRectF(10, 18, 100, 16)) > 100);
                   QVERIFY(InkIn(image, QRectF(150, 18, 60, 16)) > 100);
                   QCOMPARE(InkIn(image, QRectF(0, 40, 210, 257)), 0);
               });
        QTest::newRow("300,000 path objects")
            << PackageMaker(ManyObjects)
            << QStringLiteral("200000 objects left out (at most 100000 a page)") << 600
            << PageCheck([](const QImage &image) {
                   QVERIFY(IsBlue(PixelAt(image, 100.2, 60.2)));
                   QVERIFY(IsBlue(PixelAt(image, 5.2, 129.7)));
                   QVERIFY(IsWhite(PixelAt(image, 100.2, 131)));
                   QVERIFY(IsWhite(PixelAt(image, 100.2, 150)));
               });
        QTest::newRow("path of 4,000,000 commands")
            << PackageMaker(HugePath)
            << QStringLiteral("1 paths lost 3750000 commands (at most 250000 a path)") << 250
            << PageCheck([](const QImage &image) {
                   QVERIFY(IsBlue(PixelAt(image, 50, 50)));
                   QVERIFY(IsWhite(PixelAt(image, 150, 150)));
               });
        QTest::newRow("200,000 clip areas")
            << PackageMaker(ManyClipAreas)
            << QStringLiteral("1 clipped objects hidden, their 200000 clip areas past the page's 10000") << 200
            << PageCheck([](const QImage &image) {
                   QVERIFY(IsBlue(PixelAt(image, 50, 50)));
                   QVERIFY(IsWhite(PixelAt(image, 150, 50)));
               });
        QTest::newRow("text size 1e308")
            << PackageMaker(HugeTextSize) << QString() << 100 << PageCheck([](const QImage &image) {
                   QVERIFY(IsBlue(PixelAt(image, 50, 50)));
               });
    }

    void HostilePagesRenderBounded()
    {
        QFETCH(PackageMaker, makePackage);
        QFETCH(QString, cutLog);
        QFETCH(int, growthLimitMb);
        QFETCH(PageCheck, check);
        const QByteArray package = makePackage();
        const DpiScope scope(Dpi);
        const PeakResident peak;
        QVERIFY(peak.IsActive());
        if (!cutLog.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(cutLog)));
        QImage image;
        {
            OfdToImage toImage;
            QVERIFY(toImage.ParseOfdData(package, 0));
            image = toImage.GetPageImage(0, Scale).toImage();
        }
        const double growthMb = peak.GrowthMib();
        qInfo() << "peak growth" << growthMb << "MB";
        QVERIFY2(growthMb < growthLimitMb, qPrintable(QStringLiteral("%1 MB").arg(growthMb, 0, 'f', 1)));
        QCOMPARE(image.size(), QSize(420, 594));
        check(image);
    }

    // A page box of 1e308 mm is held at the largest coordinate: the page gets a finite size
    // that fits whole pixels, and a small picture of it shows its content.
    void HugePhysicalBoxIsHeld()
    {
        const QByteArray package = Package(BlueBox(4, 0, 0, 5000000, 5000000), QStringLiteral("0 0 1e308 1e308"));
        const DpiScope scope(Dpi);
        OfdToImage toImage;
        QVERIFY(toImage.ParseOfdData(package, 0));
        const QRectF area = toImage.GetFileManage()->GetPageArea(toImage.GetFileManage()->GetPageIdAt(0), 0);
        QCOMPARE(area, QRectF(0, 0, MaxCoordinateMm, MaxCoordinateMm));
        // 1e7 mm at 2^-15 pixels a millimetre.
        const QImage image = toImage.GetPageImage(0, 1.0f / 32768).toImage();
        QCOMPARE(image.size(), QSize(306, 306));
        QVERIFY(IsBlue(image.pixel(100, 100)));
        QVERIFY(IsWhite(image.pixel(250, 250)));
    }
};

OFD_TEST_MAIN(TestRenderBudgets)
#include "tst_renderbudgets.moc"
