#include "support/CorpusFiles.h"
#include "support/CreatedPackageCheck.h"
#include "support/ImageDump.h"
#include "support/MainWindowRig.h"
#include "support/PackageChecks.h"
#include "support/RecordingNotifier.h"
#include "support/TestMain.h"
#include "support/WatermarkFixtures.h"
#include "support/WindowShots.h"

#include "app/MainWindow.h"
#include "app/MyTabButton.h"
#include "app/PageTabBar.h"
#include "core/OfdPathHelper.h"
#include "core/XmlNode.h"
#include "docwindow/FormOfdView.h"
#include "model/OfdFileManage.h"
#include "model/OfdTypeFont.h"
#include "model/OfdTypeMultiMedia.h"
#include "model/OfdXmlAnnot.h"
#include "model/OfdXmlAnnotation.h"
#include "model/WartermarkImageInfo.h"
#include "model/WatermarkTemplate.h"
#include "render/OfdGraphicsItem.h"
#include "view/FormPageManage.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QToolButton>
#include <QtTest>

namespace {
const QString RootPart = QStringLiteral("OFD.xml");
// Colours no corpus page shows, so that counting them finds the watermark alone.
const QColor TextColour(255, 0, 255);
const QColor PictureColour(0, 255, 255);
const int ColourTolerance = 60;

// Elements of that name anywhere under the node.
void Collect(const XmlNodePtr &node, const QString &name, XmlNodeList &found)
{
    if (node->GetName() == name)
        found.append(node);
    for (const XmlNodePtr &child : node->GetChildren())
        Collect(child, name, found);
}

// The stored Watermark annotations of the page.
XmlNodeList WatermarkAnnots(const QSharedPointer<OfdFileManage> &document, int pageId)
{
    XmlNodeList annots;
    const QSharedPointer<OfdAnnotationList> files = document->GetPageAnnotations(pageId);
    for (const QSharedPointer<OfdXmlAnnotation> &file : files ? *files : OfdAnnotationList()) {
        for (const QSharedPointer<OfdXmlAnnot> &annot : file->GetAnnots()) {
            if (annot->IsWatermark())
                annots.append(annot->GetNode());
        }
    }
    return annots;
}

int WatermarkAnnotCount(const QByteArray &package)
{
    int count = 0;
    for (const QString &name : CreatedPackageCheck::EntryNames(package))
        count += CreatedPackageCheck::Entry(package, name).count("Type=\"Watermark\"");
    return count;
}

// Items of the page drawn from a stored watermark annotation.
int WatermarkAnnotItems(const OfdPageScene *scene)
{
    int count = 0;
    for (QGraphicsItem *item : scene->items()) {
        const auto *ofdItem = dynamic_cast<const OfdGraphicsItem *>(item);
        count += ofdItem && ofdItem->GetItemKind() == 4 && ofdItem->isVisible();
    }
    return count;
}
} // namespace

// A watermark of a text and a picture put on a corpus document's first page, saved with Ctrl+S,
// read back from its Watermark annotation, then removed with the "去除水印" tool and saved again.
class TestWatermarkSaveWindow : public QObject, MainWindowRig
{
    Q_OBJECT

    // Ctrl+S belongs to the document window holding the focus: the user clicks the page first.
    void PressSave() const
    {
        Click(QPointF(5, 5));
        QTest::keySequence(QApplication::focusWidget(), QKeySequence::Save);
    }

    QString TabText() const { return window->GetForm()->fileTitleBar->Tabs().value(0)->GetTabText(); }

    QImage Viewport() const { return DocumentView()->viewport()->grab().toImage(); }

    static QSharedPointer<WatermarkTemplate> TextAndPicture(bool tiled)
    {
        const auto watermark = WatermarkFixtures::Text(QStringLiteral("内部资料"), {0}, TextColour);
        watermark->AddItem(WatermarkFixtures::PictureItem(PictureColour, QSize(60, 40), 0, 25).staticCast<WartermarkItem>());
        watermark->IsTile = tiled;
        watermark->TileHorSpace = 20;
        watermark->TileVertSpace = 30;
        return watermark;
    }

    // Every text's font and every picture of the stored annotation is a resource of the document.
    static void ExpectResourcesResolve(const QSharedPointer<OfdFileManage> &document, const XmlNodePtr &annot)
    {
        XmlNodeList texts;
        XmlNodeList pictures;
        Collect(annot, QStringLiteral("TextObject"), texts);
        Collect(annot, QStringLiteral("ImageObject"), pictures);
        QCOMPARE(texts.size(), 1);
        QCOMPARE(pictures.size(), 1);
        const QSharedPointer<OfdTypeFont> font = document->GetFont(texts.first()->GetAttributeInt(QStringLiteral("Font"), 0));
        QVERIFY(font);
        QVERIFY(font->Bold);
        const QSharedPointer<OfdTypeMultiMedia> media =
            document->GetMultiMedia(pictures.first()->GetAttributeInt(QStringLiteral("ResourceID"), 0), 0);
        QVERIFY(media);
        const QImage picture = QImage::fromData(document->ReadFile(media->MediaFile));
        QCOMPARE(picture.size(), QSize(60, 40));
        QCOMPARE(picture.pixelColor(30, 20), PictureColour);
    }

private slots:
    void init() { QVERIFY(Show()); }
    void cleanup() { QVERIFY(Close()); }

    void AddSaveReopenRemoveSave_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("tiled");
        QTest::newRow("invoice, single") << InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd")) << false;
        QTest::newRow("invoice, tiled") << InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd")) << true;
        QTest::newRow("without annotations, tiled")
            << InTreeCorpusFile(QStringLiteral("ofdrw_reader_helloworld_with_pageblock.ofd")) << true;
    }
    void AddSaveReopenRemoveSave()
    {
        QFETCH(QString, source);
        QFETCH(bool, tiled);
        const QByteArray original = FileBytes(source);
        const QString path = Copy(source);
        QVERIFY(Open(path));
        QCOMPARE(WindowShots::PixelsNear(Viewport(), TextColour, ColourTolerance), 0);

        const auto watermark = TextAndPicture(tiled);
        view->SetWatermark(watermark);
        QVERIFY(view->GetViewStatus()->IsFileModified());
        QCOMPARE(Scene()->GetWatermarkItems().size(), 1);
        QTRY_VERIFY(WindowShots::PixelsNear(Viewport(), TextColour, ColourTolerance) > 100);
        QVERIFY(ImageDump::Keep(window->grab().toImage(), QStringLiteral("watermark_added_%1").arg(QTest::currentDataTag())));

        // Saved twice in one session: written once, nothing but annotations and resources changed.
        PressSave();
        PressSave();
        QVERIFY(RecordingNotifier::Current()->messages.isEmpty());
        QVERIFY(!view->GetViewStatus()->IsFileModified());
        const QByteArray saved = FileBytes(path);
        QCOMPARE(WatermarkAnnotCount(saved), WatermarkAnnotCount(original) + 1);
        const QStringList problemsBefore = PackageChecks::Problems(original);
        for (const QString &problem : PackageChecks::Problems(saved))
            QVERIFY2(problemsBefore.contains(problem), qPrintable(problem));
        for (const QString &name : PackageChecks::DifferentParts(original, saved))
            QVERIFY2(!name.endsWith(QLatin1String("Content.xml")) && !name.contains(QLatin1String("Sign")), qPrintable(name));
        QVERIFY(CloseTab());

        // Read back: drawn by the page's annotation layer from the stored annotation.
        QVERIFY(Open(path));
        QVERIFY(!view->GetViewStatus()->IsFileModified());
        const QSharedPointer<OfdFileManage> document = Pages()->GetOfdFileManage();
        const int pageId = document->GetPageIdAt(0);
        const XmlNodeList annots = WatermarkAnnots(document, pageId);
        QCOMPARE(annots.size(), 1);
        ExpectResourcesResolve(document, annots.first());
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(Scene()->GetWatermarkItems().isEmpty());
        QTRY_VERIFY(WatermarkAnnotItems(Scene()) > 0);
        QTRY_VERIFY(WindowShots::PixelsNear(Viewport(), TextColour, ColourTolerance) > 100);
        QTRY_VERIFY(WindowShots::PixelsNear(Viewport(), PictureColour, ColourTolerance) > 100);
        QVERIFY(ImageDump::Keep(Viewport(), QStringLiteral("watermark_reopened_%1").arg(QTest::currentDataTag())));

        // "去除水印" of the all-tools panel takes it off and marks the tab.
        auto *clear = view->findChild<QToolButton *>(QStringLiteral("btnClearWatermark"));
        QVERIFY(clear && clear->isVisible() && clear->isEnabled());
        QTest::mouseClick(clear, Qt::LeftButton);
        QVERIFY(view->GetViewStatus()->IsFileModified());
        QVERIFY(TabText().endsWith(QLatin1String("* ")));
        QCOMPARE(WatermarkAnnotItems(Scene()), 0);
        QTRY_COMPARE(WindowShots::PixelsNear(Viewport(), TextColour, ColourTolerance), 0);
        PressSave();
        QVERIFY(RecordingNotifier::Current()->messages.isEmpty());
        const QByteArray cleared = FileBytes(path);
        QCOMPARE(WatermarkAnnotCount(cleared), WatermarkAnnotCount(original));
        const QString annotFile =
            OfdPathHelper::StripLeadingSlash(document->GetPageAnnotations(pageId)->first()->GetPath());
        for (const QString &name : PackageChecks::DifferentParts(saved, cleared))
            QVERIFY2(name == RootPart || name == annotFile, qPrintable(name));
    }

    void RemovingAnUnknownIdLeavesTheDocumentUnmodified()
    {
        QVERIFY(Open(Copy(InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd")))));
        QVERIFY(!view->RemoveWatermark(QStringLiteral("00000000-0000-0000-0000-000000000000")));
        QVERIFY(!view->GetViewStatus()->IsFileModified());
        const auto watermark = WatermarkFixtures::Text(QStringLiteral("副本"));
        view->SetWatermark(watermark);
        view->GetViewStatus()->SetFileModified(false);
        QVERIFY(view->RemoveWatermark(watermark->WatermarkId));
        QVERIFY(view->GetViewStatus()->IsFileModified());
        QVERIFY(Scene()->GetWatermarkItems().isEmpty());
    }
};

OFD_TEST_MAIN(TestWatermarkSaveWindow)
#include "tst_watermarksavewindow.moc"
