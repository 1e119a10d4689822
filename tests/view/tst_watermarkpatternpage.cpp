#include "support/ImageDump.h"
#include "support/OpenedDocument.h"
#include "support/TestMain.h"
#include "support/TestSourcePath.h"
#include "core/OfdCommon.h"
#include "view/OfdPageRenderer.h"
#include "view/OfdPageScene.h"

#include <QtTest>

// The corpus page whose watermark annotation fills the page with a pattern beside a black
// Value: a translucent "严禁复制" tiled at Alpha 51 over the text, not a black page. The
// page is painted as an exported picture: a tile leaves annotations to the view's overlay.
namespace {

QImage PaintPage()
{
    bool opened = false;
    const QSharedPointer<OfdFileManage> document = OpenOfdDocument(
        ReadFileBytes(TestSourcePath(QStringLiteral("render/data/corpus/ofdrw_converter_pattern_type.ofd"))), 0,
        &opened);
    if (!opened)
        return QImage();
    const QSharedPointer<OfdPageScene> scene =
        OfdPageRenderer::BuildPageScene(document, document->GetPageIdAt(0), OfdPageSceneContext::ImageRenderPage);
    const OfdPageRenderer renderer(*scene);
    QImage image;
    return renderer.PaintImage(image, renderer.PageRect().size().toSize(), OfdPageRenderer::Purpose::ImageExport)
        ? image
        : QImage();
}

// Shares of the page's pixels: near black, and the light grey that black at Alpha 51
// leaves on white (204).
struct Tones
{
    double dark = 0;
    double watermarkGrey = 0;
};

Tones Measure(const QImage &image)
{
    int dark = 0;
    int grey = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            const int level = qGray(colour.rgb());
            const bool neutral = qAbs(colour.red() - colour.blue()) <= 8 && qAbs(colour.red() - colour.green()) <= 8;
            dark += level < 64 ? 1 : 0;
            grey += neutral && level >= 196 && level <= 212 ? 1 : 0;
        }
    }
    const double pixels = double(image.width()) * image.height();
    return {dark / pixels, grey / pixels};
}

} // namespace

class TestWatermarkPatternPage : public QObject
{
    Q_OBJECT

private slots:
    void TilesShowTranslucentOverThePage()
    {
        const QImage page = PaintPage();
        QVERIFY(!page.isNull());
        ImageDump::Keep(page, QStringLiteral("watermarkpattern"));
        const Tones tones = Measure(page);
        QVERIFY2(tones.dark < 0.05, qPrintable(QString::number(tones.dark)));
        QVERIFY2(tones.watermarkGrey > 0.02, qPrintable(QString::number(tones.watermarkGrey)));
    }
};

OFD_TEST_MAIN(TestWatermarkPatternPage)
#include "tst_watermarkpatternpage.moc"
