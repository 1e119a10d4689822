/*
 * Tests where clip paths land. ClipsXml builds a Clips element, ReadClips parses it on its own,
 * and the bounds of the resulting path are checked against expected millimetre boxes. RenderPage
 * draws a whole page, to check a y-flipped page border and clips whose CTM collapses them.
 */
#include "render/TextPageFixture.h"

#include "core/XmlParseWrite.h"
#include "model/OfdClips.h"
#include "support/TestMain.h"
#include "view/OfdPageScene.h"

#include <QRegularExpression>

using namespace TextPageFixture;

namespace {

QString ClipsXml(const QString &transFlag, const QString &areaAttributes, const QString &pathAttributes,
                 const QString &data)
{
    return QStringLiteral("<ofd:Clips TransFlag=\"%1\"><ofd:Clip><ofd:Area %2><ofd:Path %3>"
                          "<ofd:AbbreviatedData>%4</ofd:AbbreviatedData></ofd:Path></ofd:Area></ofd:Clip></ofd:Clips>")
        .arg(transFlag, areaAttributes, pathAttributes, data);
}

QSharedPointer<OfdClips> ReadClips(const QString &xml)
{
    // The fragment declares no namespace itself, so one is inserted into the Clips start tag
    // before parsing.
    const QString rooted = QString(xml).replace(QLatin1String("<ofd:Clips "),
                                                QLatin1String("<ofd:Clips xmlns:ofd=\"http://www.ofdspec.org/2016\" "));
    auto clips = QSharedPointer<OfdClips>::create();
    clips->Parse(ParseXml(rooted.toUtf8()));
    return clips;
}

// The template's page border: a line drawn upwards from its origin under a y-flipping
// CTM, so that it runs down the page at x 23.04 mm from y 15.79 to 253.58 mm, clipped by
// a thin rectangle placed by the same CTM around it.
QString BorderObject(const QString &clipCtm)
{
    // The line runs from the origin to y -237.79 under a CTM that flips y and moves by (23.04,
    // 15.79). It therefore ends at 15.79 + 237.79 = 253.58 mm. The clip's -239.57 .. 1.77
    // rectangle spans it when clipCtm repeats that CTM.
    return QStringLiteral("<ofd:PathObject ID=\"1\" CTM=\"1 0 0 -1 23.039563 15.787510\" "
                          "Boundary=\"0 0 209.956390 297.027588\" LineWidth=\"1\" Stroke=\"true\" Fill=\"false\">"
                          "<ofd:StrokeColor Value=\"0 0 0\"/>")
        + ClipsXml(QStringLiteral("false"), QString(),
                   QStringLiteral("CTM=\"%1\" Boundary=\"-0 -0 24.811918 255.354675\"").arg(clipCtm),
                   QStringLiteral("M -1.77 -239.57 L 1.77 -239.57 L 1.77 1.77 L -1.77 1.77 C"))
        + QStringLiteral("<ofd:AbbreviatedData>M 0.00 0.00 L 0.00 -237.79</ofd:AbbreviatedData></ofd:PathObject>");
}

QImage RenderPage(const QString &objects)
{
    OfdPageScene scene;
    scene.SetOfdFileManage(OpenDocument(Package(objects)));
    scene.SetPageId(1);
    scene.TryCreateScene(true);
    return RenderScene(scene);
}

} // namespace

class TestClipPathCtm : public QObject
{
    Q_OBJECT

private slots:
    // The path's CTM maps its data, then its Boundary moves it, then the Area's CTM
    // applies: "M 0 0 L 10 0 L 10 5 L 0 5 C" under a Boundary at (3, 4) mm.
    void PathCtmComesFirst_data()
    {
        QTest::addColumn<QString>("pathCtm");
        QTest::addColumn<QString>("areaCtm");
        QTest::addColumn<QRectF>("expectedMm");
        QTest::newRow("no CTM") << QString() << QString() << QRectF(3, 4, 10, 5);
        // Scaling by 2 and moving by 1 turns the 10 x 5 rectangle into 1..21 x 1..11. The Boundary
        // then adds (3, 4), giving 4, 5, 20 x 10.
        QTest::newRow("scaled and moved, then offset") << "2 0 0 2 1 1" << QString() << QRectF(4, 5, 20, 10);
        // Flipping maps y 0..5 to 20..15, and adding 4 gives a top of 19.
        QTest::newRow("flipped in y") << "1 0 0 -1 0 20" << QString() << QRectF(3, 19, 10, 5);
        // The path becomes 0..20 x 0..10 and the offset gives 3..23 x 4..14. Halving everything
        // gives 1.5, 2, 10 x 5.
        QTest::newRow("area CTM scales the offset too") << "2 0 0 2 0 0" << "0.5 0 0 0.5 0 0" << QRectF(1.5, 2, 10, 5);
        // A CTM attribute with no numbers places the path as if it had none.
        QTest::newRow("CTM without numbers is no CTM") << "none" << QString() << QRectF(3, 4, 10, 5);
    }

    void PathCtmComesFirst()
    {
        QFETCH(QString, pathCtm);
        QFETCH(QString, areaCtm);
        QFETCH(QRectF, expectedMm);
        // The Boundary's 50 x 50 size never shows in the expected boxes; only its origin moves the
        // path.
        const QString pathAttributes = (pathCtm.isEmpty() ? QString() : QStringLiteral("CTM=\"%1\" ").arg(pathCtm))
            + QStringLiteral("Boundary=\"3 4 50 50\"");
        const QString areaAttributes = areaCtm.isEmpty() ? QString() : QStringLiteral("CTM=\"%1\"").arg(areaCtm);
        const auto clips = ReadClips(ClipsXml(QStringLiteral("true"), areaAttributes, pathAttributes,
                                              QStringLiteral("M 0 0 L 10 0 L 10 5 L 0 5 C")));
        const QSharedPointer<QPainterPath> path = clips->GetClipPath();
        QVERIFY(path);
        const QRectF actual = path->boundingRect();
        // Millimetres are turned into pixels with Px, the unit of the path's bounds. Each edge may
        // be off by under 0.01 px.
        const QRectF expected(Px(expectedMm.x()), Px(expectedMm.y()), Px(expectedMm.width()), Px(expectedMm.height()));
        QVERIFY2(qAbs(actual.left() - expected.left()) < 0.01 && qAbs(actual.top() - expected.top()) < 0.01
                     && qAbs(actual.width() - expected.width()) < 0.01
                     && qAbs(actual.height() - expected.height()) < 0.01,
                 qPrintable(QStringLiteral("%1, %2, %3 x %4 px")
                                .arg(actual.x())
                                .arg(actual.y())
                                .arg(actual.width())
                                .arg(actual.height())));
    }

    // The flipped border shows where the XML puts it, inside its flipped clip.
    void FlippedBorderIsVisible()
    {
        const QImage image = RenderPage(BorderObject(QStringLiteral("1 0 0 -1 23.039563 15.787510")));
        // The 2 mm strip must hold at least as many ink pixels as 225 mm spans. The bands above 14
        // mm, below 256 mm and right of 26 mm stay blank.
        QVERIFY2(InkIn(image, QRectF(22, 20, 2, 230)) >= int(Px(225)), Describe(image, 23, 100));
        QCOMPARE(InkIn(image, QRectF(0, 0, 210, 14)), 0);
        QCOMPARE(InkIn(image, QRectF(0, 256, 210, 41)), 0);
        QCOMPARE(InkIn(image, QRectF(26, 0, 184, 297)), 0);
    }

    // A clip path that its CTM collapses covers nothing: the object is not drawn.
    void SingularPathCtmHidesTheObject_data()
    {
        QTest::addColumn<QString>("clipCtm");
        QTest::newRow("all zero") << "0 0 0 0 0 0";
        QTest::newRow("rank one") << "1 0 0 0 23.039563 15.787510";
        QTest::newRow("infinite") << "1e400 0 0 -1 23.039563 15.787510";
    }

    void SingularPathCtmHidesTheObject()
    {
        QFETCH(QString, clipCtm);
        // Each singular CTM is expected to log a parse warning that mentions the CTM.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[OfdClips::Parse\\] .*CTM")));
        const QImage image = RenderPage(BorderObject(clipCtm));
        QCOMPARE(InkIn(image, QRectF(0, 0, 210, 297)), 0);
    }
};

OFD_TEST_MAIN(TestClipPathCtm)
#include "tst_clippathctm.moc"
