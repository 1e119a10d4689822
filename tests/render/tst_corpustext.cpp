/*
 * Checks that each corpus text object which should show actually leaves ink, and that painting it
 * does not crash. Each page's layers go into a scene through AddPageItems. The test then collects
 * the OfdGraphicsText items found in that scene, or builds them itself from the layers' text
 * objects when there are none. Each item that ShouldShow accepts is painted alone, and its ink is
 * counted inside its boundary. Misses from all pages are gathered as "page N object ID" and
 * reported in one failure at the end. Pages are saved as images only when PELMORA_TEST_DUMP_DIR is
 * non-empty.
 */
#include "support/CorpusFiles.h"
#include "PagePainting.h"

#include "model/OfdPageItemText.h"
#include "render/OfdGraphicsText.h"
#include "support/ImageDump.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

// Every page of the corpus samples painted offscreen: each text object that should show
// leaves ink inside its Boundary, and nothing crashes. With TEXT_CORPUS_PNG_DIR set, the
// pages are saved there as PNG files for looking at.
namespace {

// Pixels with some opacity inside the item's Boundary (grown by 2 pixels), painted alone
// on a transparent image so white text counts as well.
int InkInBoundary(OfdGraphicsText &item)
{
    QRectF boundary;
    // An item with no boundary counts as having no ink, so it is reported if it should show.
    if (!item.GetBoundary(boundary))
        return 0;
    // The boundary grows by 2 on each side and is then aligned outward to whole pixels. For
    // example, (10.5, 20.2, 30 x 8) becomes (8.5, 18.2, 34 x 12), which aligns to QRect(8, 18, 35
    // x 13).
    const QRect area = boundary.adjusted(-2, -2, 2, 2).toAlignedRect();
    // The image is capped at 4000 x 4000 so a huge boundary cannot demand a huge allocation; ink
    // beyond the cap is not counted.
    QImage image(area.size().boundedTo(QSize(4000, 4000)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The item is shifted so the area's top-left corner lands on pixel (0, 0) of the image.
    painter.translate(-area.topLeft());
    item.paint(&painter, nullptr, nullptr);
    painter.end();
    int ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            ink += qAlpha(line[x]) > 64 ? 1 : 0;
    }
    return ink;
}

// This fallback builds one OfdGraphicsText per non-null text object, in layer order, and hands
// ownership to the scene through addItem. Setup is called only after the item has been added to
// the scene.
QList<OfdGraphicsText *> AddTextItems(QGraphicsScene &scene, const QVector<PagePainting::Layer> &layers)
{
    QList<OfdGraphicsText *> items;
    for (const PagePainting::Layer &layer : layers) {
        for (const QSharedPointer<OfdPageItem> &object : layer.objects) {
            if (!object || object->GetType() != OfdPageItem::TypeText)
                continue;
            auto *item = new OfdGraphicsText;
            item->SetPageItem(object);
            item->AddParentContext(object->GetItemParent());
            item->SetItemKind(layer.kind);
            scene.addItem(item);
            item->Setup();
            items.append(item);
        }
    }
    return items;
}

// The text items the page's layers gave the scene, if the page builder makes them.
QList<OfdGraphicsText *> TextItemsOf(const QGraphicsScene &scene)
{
    QList<OfdGraphicsText *> items;
    // scene.items() returns every kind of item, and dynamic_cast keeps only the text ones.
    for (QGraphicsItem *item : scene.items()) {
        if (auto *text = dynamic_cast<OfdGraphicsText *>(item))
            items.append(text);
    }
    return items;
}

void SavePage(QGraphicsScene &scene, const QSize &size, const QString &path, int index)
{
    // An unset or empty variable skips the painting entirely, not just the saving.
    if (qEnvironmentVariableIsEmpty("PELMORA_TEST_DUMP_DIR"))
        return;
    ImageDump::Keep(PagePainting::PaintDirect(scene, size),
                    QStringLiteral("text_%1_p%2").arg(QFileInfo(path).completeBaseName()).arg(index + 1));
}

} // namespace

class TestCorpusText : public QObject
{
    Q_OBJECT

private slots:
    void everyPageShowsItsText_data()
    {
        QTest::addColumn<QString>("path");
        // The whole corpus is used here, so every sample is checked.
        const QStringList files = CorpusFiles();
        QVERIFY(!files.isEmpty());
        for (const QString &file : files)
            QTest::newRow(qPrintable(QFileInfo(file).fileName())) << file;
    }

    void everyPageShowsItsText()
    {
        QFETCH(QString, path);
        const QSharedPointer<OfdFileManage> document = PagePainting::OpenFile(path);
        QVERIFY2(document, "the package does not open as a document");
        QStringList missing;
        for (int index = 0; index < document->GetPageCount(); ++index) {
            const int pageId = document->GetPageIdAt(index);
            const QSize size = PagePainting::PageSize(*document, pageId);
            const QVector<PagePainting::Layer> layers = PagePainting::PageLayers(*document, pageId);
            FakePageScene scene;
            scene.document = document;
            PagePainting::AddPageItems(scene, layers, true);
            QList<OfdGraphicsText *> texts = TextItemsOf(scene);
            // If the page builder adds no text items, the test builds its own, so the ink check
            // still runs on the page's text.
            if (texts.isEmpty())
                texts = AddTextItems(scene, layers);
            for (OfdGraphicsText *item : qAsConst(texts)) {
                auto *text = item->GetTextObject();
                // Null and hidden text objects are skipped, and InkInBoundary runs only for text
                // that should show.
                if (text && PagePainting::ShouldShow(*text) && InkInBoundary(*item) == 0)
                    missing.append(QStringLiteral("page %1 object %2").arg(index + 1).arg(text->ID));
            }
            // The page is saved after its items are complete, including any that AddTextItems
            // added.
            SavePage(scene, size, path, index);
        }
        // All pages are checked before failing, so one run lists every text object that left no
        // ink.
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("text without ink: ") + missing.join(", ")));
    }
};

OFD_TEST_MAIN(TestCorpusText)
#include "tst_corpustext.moc"
