#include "support/AnnotListPackage.h"
#include "support/MainWindowRig.h"
#include "support/PeakResident.h"
#include "support/TestMain.h"

#include "core/OfdCommon.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageScene.h"

#include <QtTest>

namespace {
// count watermark annotations, each a translucent red square over the whole 100 mm page.
QByteArray PageWideWatermarks(int count)
{
    QString xml;
    xml.reserve(count * 400);
    for (int i = 0; i < count; ++i) {
        const int id = 10 + 2 * i;
        xml += QStringLiteral("<ofd:Annot ID=\"%1\" Type=\"Watermark\" Creator=\"a\"><ofd:Appearance Boundary=\"0 0 100 100\">"
                              "<ofd:PathObject ID=\"%2\" Boundary=\"0 0 100 100\" Fill=\"true\" Stroke=\"false\">"
                              "<ofd:FillColor Value=\"255 0 0\" Alpha=\"40\"/><ofd:AbbreviatedData>M 0 0 L 100 0 L 100 100 "
                              "L 0 100 C</ofd:AbbreviatedData></ofd:PathObject></ofd:Appearance></ofd:Annot>")
                   .arg(id)
                   .arg(id + 1);
    }
    return AnnotListPackage::Build({xml});
}
} // namespace

// Many annotations over one page in the window: the page shows the page's budget of them, says
// what it left out, and costs memory in proportion to what it shows.
class TestManyAnnotsWindow : public QObject, public MainWindowRig
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(Show()); }
    void cleanup() { QVERIFY(Close()); }

    void PageWideWatermarksKeepToTheBudget()
    {
        const QString path = folder.filePath(QStringLiteral("watermarks.ofd"));
        QVERIFY(WriteFileBytes(path, PageWideWatermarks(12000)));
        QTest::ignoreMessage(QtWarningMsg, "[AnnotPageLayer::ParseAnnot] 2000 annotations left out (at most 10000 a page)");
        const PeakResident peak;
        QVERIFY(Open(path));
        // Painted as the window paints it, through the scene's item lookup, once the page is drawn.
        const auto drawn = [this] {
            Viewport()->repaint();
            const QColor centre = Viewport()->grab().toImage().pixelColor(ViewportPoint(Scene()->sceneRect().center()));
            return centre.red() > 200 && centre.green() < 60;
        };
        QTRY_VERIFY_WITH_TIMEOUT(drawn(), OpenTimeoutMs);
        // Whole-page items listed in every leaf of an index grown with their count took 1.4 GiB here.
        if (peak.IsActive())
            QVERIFY2(peak.GrowthMib() < 600, qPrintable(QString::number(peak.GrowthMib())));
    }
};

OFD_TEST_MAIN(TestManyAnnotsWindow)
#include "tst_manyannotswindow.moc"
