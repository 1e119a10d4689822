#include "support/AnnotListPackage.h"
#include "support/SavedDocumentView.h"
#include "support/TestMain.h"
#include "support/WatermarkFixtures.h"

#include "core/OfdCommon.h"
#include "model/WartermarkImageInfo.h"
#include "model/WartermarkItem.h"
#include "model/WartermarkTextInfo.h"
#include "model/WatermarkTemplate.h"
#include "save/DocumentSaver.h"
#include "view/FormOfdPage.h"
#include "view/OfdPageRenderer.h"
#include "view/OfdPageScene.h"
#include "watermark/WatermarkPageLayer.h"
#include "watermark/WatermarkPages.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

namespace {
QImage Painted(OfdPageScene &scene, OfdPageRenderer::Purpose purpose)
{
    scene.TryCreateScene(true);
    const QRectF page(0, 0, scene.GetPageWidth(), scene.GetPageHeight());
    QImage image(page.size().toSize(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    OfdPageRenderer(scene).Paint(&painter, QRectF(QPointF(), image.size()), page, purpose);
    return image;
}

// How strongly the mark is drawn: the lowest green of the page (the marks are red on white).
// Glyph edges and small shifts do not change it; the opacity the mark is drawn at does.
int StrongestInk(const QImage &image)
{
    int lowest = 255;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            lowest = qMin(lowest, qGreen(image.pixel(x, y)));
    return lowest;
}

// The ink of a page (pixels clearly darker than the white page): its bounds and its amount.
struct Ink
{
    QRect bounds;
    int count = 0;
};

Ink InkOf(const QImage &image)
{
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGreen(image.pixel(x, y)) < 160) {
                ink.bounds |= QRect(x, y, 1, 1);
                ++ink.count;
            }
    return ink;
}

// Pixels of the two same-sized pages whose green differs by more than a glyph edge's shading.
int DifferingPixels(const QImage &a, const QImage &b)
{
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += qAbs(qGreen(a.pixel(x, y)) - qGreen(b.pixel(x, y))) > 96 ? 1 : 0;
    return differing;
}

QSharedPointer<WatermarkTemplate> Watermark(bool picture, float groupTransparency, float itemTransparency, bool tiled)
{
    auto watermark = QSharedPointer<WatermarkTemplate>::create();
    watermark->WatermarkId = NewWatermarkId();
    watermark->PageRange = {-1};
    watermark->Transparency = groupTransparency;
    watermark->IsTile = tiled;
    watermark->TileHorSpace = watermark->TileVertSpace = tiled ? 10 : 0;
    QSharedPointer<WartermarkItem> item;
    if (picture)
        item = WatermarkFixtures::PictureItem(Qt::red, QSize(120, 80));
    else
        item = WatermarkFixtures::TextItem(QStringLiteral("水印"));
    item->Transparency = itemTransparency;
    watermark->AddItem(item);
    return watermark;
}
} // namespace

// A watermark shown on the page draws at the opacity its saved annotation draws at once the
// file is opened again: on the screen, in a page scene built while the watermark is pending,
// and in print and PDF pages, which draw the document's pending annotations.
class TestWatermarkSavedDraw : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;
    int runs = 0;

private slots:
    void SavedWatermarkDrawsAsShown_data()
    {
        QTest::addColumn<bool>("picture");
        QTest::addColumn<float>("groupTransparency");
        QTest::addColumn<float>("itemTransparency");
        QTest::addColumn<bool>("tiled");
        QTest::addColumn<int>("purpose");
        const int view = int(OfdPageRenderer::Purpose::View);
        const int print = int(OfdPageRenderer::Purpose::Print);
        const int pdf = int(OfdPageRenderer::Purpose::PdfExport);
        QTest::newRow("text, the dialog's half") << false << 50.0f << 0.0f << false << view;
        QTest::newRow("text, 30 and 60, print") << false << 30.0f << 60.0f << false << print;
        QTest::newRow("text, opaque, pdf") << false << 0.0f << 0.0f << false << pdf;
        QTest::newRow("text, tiled") << false << 50.0f << 0.0f << true << view;
        // Below an alpha of 10 a text's Alpha reads as opaque.
        QTest::newRow("text, nearly clear") << false << 97.0f << 0.0f << false << view;
        QTest::newRow("text, 90 and 70, print") << false << 90.0f << 70.0f << false << print;
        QTest::newRow("text, clear") << false << 100.0f << 0.0f << false << view;
        QTest::newRow("picture, clear, print") << true << 0.0f << 100.0f << false << print;
        QTest::newRow("picture, half") << true << 50.0f << 0.0f << false << view;
        QTest::newRow("picture, 25 and 40, print") << true << 25.0f << 40.0f << false << print;
        QTest::newRow("picture, opaque, pdf") << true << 0.0f << 0.0f << false << pdf;
        QTest::newRow("picture, tiled, pdf") << true << 50.0f << 0.0f << true << pdf;
    }
    void SavedWatermarkDrawsAsShown()
    {
        QFETCH(bool, picture);
        QFETCH(float, groupTransparency);
        QFETCH(float, itemTransparency);
        QFETCH(bool, tiled);
        QFETCH(int, purpose);
        const auto as = OfdPageRenderer::Purpose(purpose);
        const QString name = QString::number(++runs);
        const QString path = folder.filePath(name + QStringLiteral(".ofd"));
        QVERIFY(WriteFileBytes(path, AnnotListPackage::Build({QString()})));
        const QSharedPointer<WatermarkTemplate> watermark = Watermark(picture, groupTransparency, itemTransparency, tiled);

        SavedDocumentView opened(path);
        QVERIFY(opened.IsOpen());
        WatermarkPages::SetOnPages(&opened.View(), watermark);
        opened.Status()->SetFileModified(true);
        // As print and export do: the pending annotations into the document's store.
        opened.View().StoreAnnotations();
        QMap<QString, int> before;
        before["live page"] = StrongestInk(Painted(*opened.View().GetPageAt(0)->GetOrCreatePageScene(), as));
        // A page of the view built while the watermark waits in the store.
        OfdPageScene rebuilt;
        rebuilt.SetOfdFileManage(opened.document);
        rebuilt.SetPageId(opened.document->GetPageIdAt(0));
        rebuilt.SetPageUsage(OfdPageSceneContext::DocumentViewPage);
        WatermarkPageLayer::Of(&rebuilt)->SetWatermark(watermark);
        before["page built later"] = StrongestInk(Painted(rebuilt, as));
        const QSharedPointer<OfdPageScene> printed = OfdPageRenderer::BuildPageScene(
            opened.document, opened.document->GetPageIdAt(0), OfdPageSceneContext::OffScreenPage);
        before["print page"] = StrongestInk(Painted(*printed, as));

        const QString target = folder.filePath(name + QStringLiteral("-saved.ofd"));
        DocumentSaver saver(opened.View());
        QVERIFY2(saver.SaveDocument(target), qPrintable(saver.GetErrorText()));
        SavedDocumentView reopened(target);
        QVERIFY(reopened.IsOpen());
        const int saved = StrongestInk(Painted(*reopened.View().GetPageAt(0)->GetOrCreatePageScene(), as));
        // Only a clear watermark draws nothing.
        QCOMPARE(saved > 250, groupTransparency >= 100 || itemTransparency >= 100);
        for (auto it = before.constBegin(); it != before.constEnd(); ++it)
            QVERIFY2(qAbs(it.value() - saved) <= 3,
                     qPrintable(QStringLiteral("%1 %2, saved %3").arg(it.key()).arg(it.value()).arg(saved)));
    }

    // The text is drawn on the page in the face its saved annotation is drawn in once the file
    // is opened again, for a family the machine lacks as for one it has.
    void SavedWatermarkKeepsItsFace_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<int>("purpose");
        const int view = int(OfdPageRenderer::Purpose::View);
        const int print = int(OfdPageRenderer::Purpose::Print);
        const QString song = QStringLiteral("宋体");
        const QString chinese = QStringLiteral("机密文件");
        QTest::newRow("宋体, not installed") << song << chinese << false << false << view;
        QTest::newRow("宋体, bold, print") << song << chinese << true << false << print;
        QTest::newRow("宋体, italic") << song << chinese << false << true << view;
        // Drawn in a heavy face by design, whatever weight is asked.
        const QString xiaoBiaoSong = QStringLiteral("方正小标宋简体");
        QTest::newRow("小标宋, not installed") << xiaoBiaoSong << chinese << false << false << view;
        const QString zenHei = QStringLiteral("WenQuanYi Zen Hei");
        QTest::newRow("installed CJK family") << zenHei << chinese << false << false << view;
        QTest::newRow("installed Latin family, print")
            << QStringLiteral("Liberation Serif") << QStringLiteral("Draft Copy") << false << false << print;
    }
    void SavedWatermarkKeepsItsFace()
    {
        QFETCH(QString, family);
        QFETCH(QString, text);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QFETCH(int, purpose);
        const auto as = OfdPageRenderer::Purpose(purpose);
        const QString name = QString::number(++runs);
        const QString path = folder.filePath(name + QStringLiteral(".ofd"));
        QVERIFY(WriteFileBytes(path, AnnotListPackage::Build({QString()})));
        auto watermark = QSharedPointer<WatermarkTemplate>::create();
        watermark->WatermarkId = NewWatermarkId();
        watermark->PageRange = {-1};
        const QSharedPointer<WartermarkTextInfo> item = WatermarkFixtures::TextItem(text);
        item->FontName = family;
        item->IsBold = bold;
        item->IsItalic = italic;
        watermark->AddItem(item);

        SavedDocumentView opened(path);
        QVERIFY(opened.IsOpen());
        WatermarkPages::SetOnPages(&opened.View(), watermark);
        opened.Status()->SetFileModified(true);
        QMap<QString, QImage> before;
        before["live page"] = Painted(*opened.View().GetPageAt(0)->GetOrCreatePageScene(), as);
        // Print before the save draws the pending annotations from the document's store.
        opened.View().StoreAnnotations();
        before["print page"] = Painted(*OfdPageRenderer::BuildPageScene(opened.document, opened.document->GetPageIdAt(0),
                                                                        OfdPageSceneContext::OffScreenPage),
                                       as);
        const QString target = folder.filePath(name + QStringLiteral("-saved.ofd"));
        DocumentSaver saver(opened.View());
        QVERIFY2(saver.SaveDocument(target), qPrintable(saver.GetErrorText()));
        SavedDocumentView reopened(target);
        QVERIFY(reopened.IsOpen());
        const QImage saved = Painted(*reopened.View().GetPageAt(0)->GetOrCreatePageScene(), as);

        const Ink after = InkOf(saved);
        QVERIFY(after.count > 200);
        for (auto it = before.constBegin(); it != before.constEnd(); ++it) {
            const Ink ink = InkOf(it.value());
            const QString seen = QStringLiteral("%1 %2 px in %3,%4 %5x%6; saved %7 px in %8,%9 %10x%11")
                                     .arg(it.key()).arg(ink.count).arg(ink.bounds.x()).arg(ink.bounds.y())
                                     .arg(ink.bounds.width()).arg(ink.bounds.height()).arg(after.count)
                                     .arg(after.bounds.x()).arg(after.bounds.y()).arg(after.bounds.width())
                                     .arg(after.bounds.height());
            QVERIFY2(qAbs(ink.count - after.count) <= after.count * 5 / 100, qPrintable(seen));
            QVERIFY2(after.bounds.adjusted(-3, -3, 3, 3).contains(ink.bounds)
                         && ink.bounds.adjusted(-3, -3, 3, 3).contains(after.bounds),
                     qPrintable(seen));
            // The same glyphs: the strokes lie on the same pixels, apart from their edges.
            const int differing = DifferingPixels(it.value(), saved);
            QVERIFY2(differing <= after.count / 20, qPrintable(seen + QStringLiteral(", %1 px differ").arg(differing)));
        }
    }

    // Pictures that wait for a save are told apart by print: each page draws its own.
    void PendingPicturesPrintEachTheirOwn()
    {
        const QString path = folder.filePath(QStringLiteral("two.ofd"));
        QVERIFY(WriteFileBytes(path, AnnotListPackage::Build({QString(), QString()})));
        SavedDocumentView opened(path);
        QVERIFY(opened.IsOpen());
        const QList<QColor> colours{Qt::red, Qt::blue};
        for (int page = 0; page < colours.size(); ++page) {
            auto watermark = QSharedPointer<WatermarkTemplate>::create();
            watermark->WatermarkId = NewWatermarkId();
            watermark->PageRange = {page};
            watermark->AddItem(WatermarkFixtures::PictureItem(colours.at(page), QSize(120, 80)));
            WatermarkPages::SetOnPages(&opened.View(), watermark);
        }
        opened.View().StoreAnnotations();
        for (int page = 0; page < colours.size(); ++page) {
            const QSharedPointer<OfdPageScene> printed = OfdPageRenderer::BuildPageScene(
                opened.document, opened.document->GetPageIdAt(page), OfdPageSceneContext::OffScreenPage);
            const QImage image = Painted(*printed, OfdPageRenderer::Purpose::Print);
            const QColor centre = image.pixelColor(image.rect().center());
            QCOMPARE(centre.rgb(), colours.at(page).rgb());
        }
    }
};

OFD_TEST_MAIN(TestWatermarkSavedDraw)
#include "tst_watermarksaveddraw.moc"
