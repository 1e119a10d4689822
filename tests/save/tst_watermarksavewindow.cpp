/*
 * Drives the main window through a watermark's whole life on real OFD packages. A text-and-picture
 * watermark is set on the view, saved, reopened and checked in both the stored annotation XML and
 * the viewport pixels, then cleared and saved again. The helpers in the anonymous namespace read a
 * package in two ways: through the loaded OfdFileManage model (WatermarkAnnots), or through the
 * raw zip bytes (WatermarkAnnotCount, PageText), so the file on disk is checked apart from the
 * model. The counts of magenta and cyan pixels in grabbed viewports show whether the watermark is
 * drawn. Each test slot runs between init, which shows the window, and cleanup, which closes it.
 */
#include "support/CorpusFiles.h"
#include "support/CreatedPackageCheck.h"
#include "support/ImageDump.h"
#include "support/MainWindowRig.h"
#include "support/PackageChecks.h"
#include "support/RecordingNotifier.h"
#include "support/TestMain.h"
#include "support/TestSourcePath.h"
#include "support/WatermarkFixtures.h"
#include "support/WindowShots.h"

#include "app/MainWindow.h"
#include "app/MyTabButton.h"
#include "app/PageTabBar.h"
#include "core/OfdPathHelper.h"
#include "core/XmlNode.h"
#include "docwindow/FormOfdView.h"
#include "edit/EditCharInfo.h"
#include "edit/EditTextBlock.h"
#include "edit/OfdEditPage.h"
#include "model/OfdFileManage.h"
#include "model/OfdTypeFont.h"
#include "model/OfdTypeMultiMedia.h"
#include "model/OfdXmlAnnot.h"
#include "model/OfdXmlAnnotation.h"
#include "model/WartermarkImageInfo.h"
#include "model/WatermarkTemplate.h"
#include "annot/OfdGraphicsAnnot.h"
#include "render/OfdGraphicsItem.h"
#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"
#include "watermark/WatermarkPageLayer.h"

#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {
// After the watermark is cleared, this root part and the page's annotation file are the only parts
// allowed to differ from the previous save.
const QString RootPart = QStringLiteral("OFD.xml");
// Colours no corpus page shows, so that counting them finds the watermark alone.
const QColor TextColour(255, 0, 255);
const QColor PictureColour(0, 255, 255);
// Passed to every WindowShots colour check, so that blended or antialiased watermark pixels still
// count as the watermark's colour.
const int ColourTolerance = 60;

// Elements of that name anywhere under the node.
void Collect(const XmlNodePtr &node, const QString &name, XmlNodeList &found)
{
    // Depth-first and pre-order: a match is appended before its descendants, so found keeps
    // document order and nested matches are all collected. node must be non-null.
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
    // The ternary treats a null list as an empty one, so a page without annotation files yields an
    // empty result instead of dereferencing null.
    for (const QSharedPointer<OfdXmlAnnotation> &file : files ? *files : OfdAnnotationList()) {
        for (const QSharedPointer<OfdXmlAnnot> &annot : file->GetAnnots()) {
            // Other annotations, such as the ellipse drawn in the editor test, are skipped, so
            // callers count watermarks only.
            if (annot->IsWatermark())
                annots.append(annot->GetNode());
        }
    }
    return annots;
}

// Counts raw occurrences of Type="Watermark" in every entry's bytes rather than parsed nodes, so
// it works without loading the package. Tests compare only against the original's count, which
// cancels matches the source already had.
int WatermarkAnnotCount(const QByteArray &package)
{
    int count = 0;
    for (const QString &name : CreatedPackageCheck::EntryNames(package))
        count += CreatedPackageCheck::Entry(package, name).count("Type=\"Watermark\"");
    return count;
}

// The texts of the page's content, in content order, joined.
QString PageText(const QByteArray &package, const QString &contentPart)
{
    XmlNodeList codes;
    // EntryTree gives null for a missing or unparsable part; the text is then empty, and a later
    // contains() check fails instead of crashing.
    const XmlNodePtr page = CreatedPackageCheck::EntryTree(package, contentPart);
    if (page)
        Collect(page, QStringLiteral("TextCode"), codes);
    QString text;
    // TextCode texts are joined without separators, so typed characters are found as one substring
    // even when the save splits them across adjacent TextCode nodes.
    for (const XmlNodePtr &code : codes)
        text += code->GetText();
    return text;
}

// Items of the page drawn from a stored watermark annotation.
int WatermarkAnnotItems(const OfdPageScene *scene)
{
    int count = 0;
    for (QGraphicsItem *item : scene->items()) {
        const auto *ofdItem = dynamic_cast<const OfdGraphicsItem *>(item);
        // Adding the bool counts 1 for each visible OfdGraphicsItem of that kind; the dynamic_cast
        // gives null for other scene items, which then add 0.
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
        // The key sequence goes to whatever widget the click left focused, so it meets the same
        // shortcut context as a user's keypress.
        QTest::keySequence(QApplication::focusWidget(), QKeySequence::Save);
    }

    // Text of the first tab of the title bar; the test looks for its trailing "* ", which marks
    // unsaved changes.
    QString TabText() const { return window->GetForm()->fileTitleBar->Tabs().value(0)->GetTabText(); }

    // Only the document view's viewport is grabbed, so toolbars and panels cannot add
    // watermark-coloured pixels.
    QImage Viewport() const { return DocumentView()->viewport()->grab().toImage(); }

    // One template with a TextColour text item and a 60×40 PictureColour picture item.
    // ExpectResourcesResolve later reads that size and colour back from the stored image. tiled
    // turns on repetition with 20 horizontal and 30 vertical spacing.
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
        // Even the tiled rows expect one of each, so tiling must not duplicate the stored objects
        // in the annotation.
        QCOMPARE(texts.size(), 1);
        QCOMPARE(pictures.size(), 1);
        // The font is looked up through the TextObject's Font attribute. Bold is checked so that a
        // font attribute, and not just the font's existence, survives the round trip.
        const QSharedPointer<OfdTypeFont> font = document->GetFont(texts.first()->GetAttributeInt(QStringLiteral("Font"), 0));
        QVERIFY(font);
        QVERIFY(font->Bold);
        const QSharedPointer<OfdTypeMultiMedia> media =
            document->GetMultiMedia(pictures.first()->GetAttributeInt(QStringLiteral("ResourceID"), 0), 0);
        QVERIFY(media);
        // The stored media file is decoded and its centre (30, 20) of the 60×40 picture is
        // sampled, which shows the bytes written are the fixture's picture.
        const QImage picture = QImage::fromData(document->ReadFile(media->MediaFile));
        QCOMPARE(picture.size(), QSize(60, 40));
        QCOMPARE(picture.pixelColor(30, 20), PictureColour);
    }

    // Clicks the first character of the page's longest line and types the text after it.
    bool TypeIntoALine(const QString &text) const
    {
        QSharedPointer<EditTextBlock> longest;
        for (const QSharedPointer<EditTextBlock> &block : EditPage()->GetTextBlocks()) {
            // Longest by character count, so the click lands on a real line; on a tie the earlier
            // block is kept.
            if (!longest || block->GetCharCount() > longest->GetCharCount())
                longest = block;
        }
        // With no blocks, or an empty longest block, returns false so the caller's QVERIFY fails
        // instead of clicking nowhere.
        if (!longest || !longest->HasChars())
            return false;
        // Clicking the centre of the first character puts the caret there before typing.
        Click(longest->GetChars().first()->GetAbsoluteRect().center());
        QTest::keyClicks(DocumentView(), text);
        // Polls until the edit page's new characters, joined, equal text exactly, which gives the
        // editor time to handle the key events; returns false on timeout.
        return QTest::qWaitFor([&] {
            QString typed;
            for (const QSharedPointer<EditCharInfo> &character : EditPage()->CollectNewChars())
                typed += character->GetText();
            return typed == text;
        }, OpenTimeoutMs);
    }

private slots:
    // QVERIFY here stops the current test when the window fails to show or close.
    void init() { QVERIFY(Show()); }
    void cleanup() { QVERIFY(Close()); }

    // Rows cover an invoice with a single and with a tiled watermark, a document with no
    // annotations yet, and one whose declared public resources part is absent, where the font and
    // picture must still resolve.
    void AddSaveReopenRemoveSave_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("tiled");
        QTest::newRow("invoice, single") << InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd")) << false;
        QTest::newRow("invoice, tiled") << InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd")) << true;
        QTest::newRow("without annotations, tiled")
            << InTreeCorpusFile(QStringLiteral("ofdrw_reader_helloworld_with_pageblock.ofd")) << true;
        // Its Document.xml names a PublicRes.xml the package never had.
        QTest::newRow("public resources missing") << TestSourcePath(QStringLiteral("save/data/ofdrw_layout_Page5.ofd")) << false;
    }
    void AddSaveReopenRemoveSave()
    {
        QFETCH(QString, source);
        QFETCH(bool, tiled);
        // Works on a copy so the corpus file stays untouched; the original bytes are kept to
        // compare counts, problems and changed parts against.
        const QString path = CopyUnsigned(source);
        const QByteArray original = FileBytes(path);
        QVERIFY(Open(path));
        // Baseline with no magenta, so the later counts above 100 can only come from the
        // watermark.
        QCOMPARE(WindowShots::PixelsNear(Viewport(), TextColour, ColourTolerance), 0);

        const auto watermark = TextAndPicture(tiled);
        view->SetWatermark(watermark);
        QVERIFY(view->GetViewStatus()->IsFileModified());
        // Before the save, the watermark lives as one item in the scene's WatermarkPageLayer.
        // After reopening, it must come from the annotation layer instead.
        QCOMPARE(WatermarkPageLayer::Of(Scene())->GetWatermarkItems().size(), 1);
        // A threshold of more than 100 pixels rather than 0, so a few stray near-magenta pixels do
        // not pass; QTRY waits for the repaint.
        QTRY_VERIFY(WindowShots::PixelsNear(Viewport(), TextColour, ColourTolerance) > 100);
        QVERIFY(ImageDump::Keep(window->grab().toImage(), QStringLiteral("watermark_added_%1").arg(QTest::currentDataTag())));

        // Saved twice in one session: written once, nothing but annotations and resources changed.
        PressSave();
        // The second save, with nothing modified, must not write another annotation: the count
        // below expects exactly one more than the original's.
        PressSave();
        // An empty notifier means neither save reported a message to the user.
        QVERIFY(RecordingNotifier::Current()->messages.isEmpty());
        QVERIFY(!view->GetViewStatus()->IsFileModified());
        const QByteArray saved = FileBytes(path);
        QCOMPARE(WatermarkAnnotCount(saved), WatermarkAnnotCount(original) + 1);
        // Problems the original already had are tolerated; any new problem in the saved package
        // fails with its own text.
        const QStringList problemsBefore = PackageChecks::Problems(original);
        for (const QString &problem : PackageChecks::Problems(saved))
            QVERIFY2(problemsBefore.contains(problem), qPrintable(problem));
        // Any changed part whose name ends in Content.xml or contains Sign fails the test.
        for (const QString &name : PackageChecks::DifferentParts(original, saved))
            QVERIFY2(!name.endsWith(QLatin1String("Content.xml")) && !name.contains(QLatin1String("Sign")), qPrintable(name));
        // Closing the tab makes the next Open start from the saved file.
        QVERIFY(CloseTab());

        // Read back: drawn by the page's annotation layer from the stored annotation.
        QVERIFY(Open(path));
        // A freshly opened file counts as unmodified even though it holds a watermark annotation.
        QVERIFY(!view->GetViewStatus()->IsFileModified());
        const QSharedPointer<OfdFileManage> document = Pages()->GetOfdFileManage();
        const int pageId = document->GetPageIdAt(0);
        const XmlNodeList annots = WatermarkAnnots(document, pageId);
        QCOMPARE(annots.size(), 1);
        ExpectResourcesResolve(document, annots.first());
        // A failed QCOMPARE inside ExpectResourcesResolve only returns from that helper; this
        // check stops the test here.
        QVERIFY(!QTest::currentTestFailed());
        // An empty template layer together with annotation items shows the watermark is drawn from
        // the stored annotation, not re-created from a template.
        QVERIFY(WatermarkPageLayer::Of(Scene())->GetWatermarkItems().isEmpty());
        QTRY_VERIFY(WatermarkAnnotItems(Scene()) > 0);
        QTRY_VERIFY(WindowShots::PixelsNear(Viewport(), TextColour, ColourTolerance) > 100);
        QTRY_VERIFY(WindowShots::PixelsNear(Viewport(), PictureColour, ColourTolerance) > 100);
        QVERIFY(ImageDump::Keep(Viewport(), QStringLiteral("watermark_reopened_%1").arg(QTest::currentDataTag())));

        // "去除水印" of the all-tools panel takes it off and marks the tab.
        auto *clear = view->findChild<QToolButton *>(QStringLiteral("btnClearWatermark"));
        // Found by object name; it must be usable because the page now holds a stored watermark.
        QVERIFY(clear && clear->isVisible() && clear->isEnabled());
        QTest::mouseClick(clear, Qt::LeftButton);
        QVERIFY(view->GetViewStatus()->IsFileModified());
        QVERIFY(TabText().endsWith(QLatin1String("* ")));
        // The annotation items go at once; the pixel count is retried because the repaint follows
        // later.
        QCOMPARE(WatermarkAnnotItems(Scene()), 0);
        QTRY_COMPARE(WindowShots::PixelsNear(Viewport(), TextColour, ColourTolerance), 0);
        PressSave();
        QVERIFY(RecordingNotifier::Current()->messages.isEmpty());
        const QByteArray cleared = FileBytes(path);
        // After the save, the count is back to the original's.
        QCOMPARE(WatermarkAnnotCount(cleared), WatermarkAnnotCount(original));
        // The page's first annotation file, without its leading slash, to match the entry names
        // that DifferentParts reports.
        const QString annotFile =
            OfdPathHelper::StripLeadingSlash(document->GetPageAnnotations(pageId)->first()->GetPath());
        // Clearing may change only OFD.xml and that annotation file.
        for (const QString &name : PackageChecks::DifferentParts(saved, cleared))
            QVERIFY2(name == RootPart || name == annotFile, qPrintable(name));
    }

    // The page editor's save rebuilds the whole package: what the scenes hold unsaved goes into
    // it as the annotate-only save writes it. A stored watermark is removed ("去除水印"), a
    // watermark put on the first two pages (the second without an annotation file) and an
    // ellipse drawn, none saved; the "编辑" tab is entered, a line typed into or not, and the
    // document saved there. The saved file has the edit, the new watermark with its font and
    // picture, the ellipse, and not the removed watermarks; the window reads it back and draws them.
    void PageEditorSaveKeepsUnsavedAnnotations_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("saveButton");
        QTest::newRow("typed, Ctrl+S") << QStringLiteral("QZ") << false;
        QTest::newRow("no edit, save button") << QString() << true;
    }
    void PageEditorSaveKeepsUnsavedAnnotations()
    {
        QFETCH(QString, typed);
        QFETCH(bool, saveButton);
        // Page 0's content part, which PageText reads from the saved zip.
        const QString contentPart = QStringLiteral("Doc_0/Pages/Page_0/Content.xml");
        const QString path = Copy(TestSourcePath(QStringLiteral("view/data/annots/ofdrw_layout_AddWatermarkAnnot.ofd")));
        QVERIFY(Open(path));
        const QSharedPointer<OfdFileManage> before = Pages()->GetOfdFileManage();
        // Preconditions: the source has a stored watermark on page 0 and no "QZ" in its text, so
        // the later checks can pass only because of this run.
        QVERIFY(!WatermarkAnnots(before, before->GetPageIdAt(0)).isEmpty());
        QVERIFY(!PageText(FileBytes(path), contentPart).contains(QLatin1String("QZ")));

        auto *clear = view->findChild<QToolButton *>(QStringLiteral("btnClearWatermark"));
        QVERIFY(clear && clear->isVisible() && clear->isEnabled());
        QTest::mouseClick(clear, Qt::LeftButton);
        // The clear acts on the loaded model at once: page 0 has no watermark annotation even
        // before any save.
        QVERIFY(WatermarkAnnots(before, before->GetPageIdAt(0)).isEmpty());
        const auto watermark = TextAndPicture(false);
        watermark->PageRange = {0, 1};
        view->SetWatermark(watermark);
        Tool(OfdViewType_Ellipse);
        Drag(QPointF(100, 420), QPointF(260, 500));
        // The ellipse's colour, box and line width are captured now, because the save reloads the
        // document and this item must not be used afterwards. The captured values find it in the
        // reloaded view.
        QCOMPARE(Scene()->GetAnnotItems().size(), 1);
        const OfdGraphicsAnnot *ellipse = Scene()->GetAnnotItems().first();
        const QColor ellipseColour = ellipse->GetColor();
        const QRectF ellipseBox = ellipse->sceneBoundingRect();
        const double lineWidth = ellipse->GetLineWidth();
        // Back to the hand tool, so that later clicks in the edit tab are not taken as another
        // ellipse drag.
        Tool(OfdViewType_Hand);

        QVERIFY(EnterEditTab());
        if (!typed.isEmpty())
            QVERIFY(TypeIntoALine(typed));
        // The two rows save through different paths: the toolbar button, or Ctrl+S sent to the
        // document view.
        if (saveButton)
            QTest::mouseClick(view->GetForm()->btnFileSave, Qt::LeftButton);
        else
            QTest::keySequence(DocumentView(), QKeySequence::Save);
        QVERIFY(RecordingNotifier::Current()->messages.isEmpty());

        const QByteArray saved = FileBytes(path);
        // Renumbered IDs must resolve; the message lists every problem found.
        QVERIFY2(CreatedPackageCheck::IdProblems(saved).isEmpty(), qPrintable(CreatedPackageCheck::IdProblems(saved).join('\n')));
        if (!typed.isEmpty())
            QVERIFY2(PageText(saved, contentPart).contains(typed), qPrintable(PageText(saved, contentPart)));
        // The window reads the saved file again: the pages show what it holds.
        QTRY_VERIFY_WITH_TIMEOUT(Pages() && Pages()->GetOfdFileManage() != before && Scene(), OpenTimeoutMs);
        const QSharedPointer<OfdFileManage> document = Pages()->GetOfdFileManage();
        // Nothing is left in the template layer after the reload; everything must come from the
        // saved file.
        QVERIFY(WatermarkPageLayer::Of(Scene())->GetWatermarkItems().isEmpty());
        for (int page = 0; page < document->GetPageCount(); ++page) {
            const XmlNodeList annots = WatermarkAnnots(document, document->GetPageIdAt(page));
            // Pages 0 and 1 each hold exactly one watermark annotation, and the removed stored one
            // does not return; later pages hold none.
            QCOMPARE(annots.size(), page < 2 ? 1 : 0);
            if (page < 2)
                ExpectResourcesResolve(document, annots.first());
            // Stops at the first page whose resource check failed.
            QVERIFY(!QTest::currentTestFailed());
        }
        // Page 0's first annotation file holds two annotations: the new watermark and the ellipse.
        QCOMPARE(document->GetPageAnnotations(document->GetPageIdAt(0))->first()->GetAnnots().size(), 2);
        QTRY_VERIFY(WindowShots::PixelsNear(Viewport(), TextColour, ColourTolerance) > 100);
        QTRY_VERIFY(WindowShots::PixelsNear(Viewport(), PictureColour, ColourTolerance) > 100);
        // A point in the middle of the ellipse's left stroke, at its vertical centre. For example,
        // a box whose left edge is 100 with a line width of 2 gives x = 101.
        const QPoint edge = ViewportPoint(QPointF(ellipseBox.left() + lineWidth / 2, ellipseBox.center().y()));
        QTRY_VERIFY(WindowShots::ShowsColorNear(Viewport(), edge, ellipseColour, ColourTolerance));
        QVERIFY(ImageDump::Keep(window->grab().toImage(), QStringLiteral("editor_saved_%1").arg(QTest::currentDataTag())));
    }

    void RemovingAnUnknownIdLeavesTheDocumentUnmodified()
    {
        QVERIFY(Open(Copy(InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd")))));
        QVERIFY(!view->RemoveWatermark(QStringLiteral("00000000-0000-0000-0000-000000000000")));
        // The failed removal leaves the modified flag as it was after opening.
        QVERIFY(!view->GetViewStatus()->IsFileModified());
        const auto watermark = WatermarkFixtures::Text(QStringLiteral("副本"));
        view->SetWatermark(watermark);
        // The flag is reset so the removal that follows is what must set it again.
        view->GetViewStatus()->SetFileModified(false);
        // Removing by the template's own WatermarkId succeeds and empties the watermark layer.
        QVERIFY(view->RemoveWatermark(watermark->WatermarkId));
        QVERIFY(view->GetViewStatus()->IsFileModified());
        QVERIFY(WatermarkPageLayer::Of(Scene())->GetWatermarkItems().isEmpty());
    }
};

OFD_TEST_MAIN(TestWatermarkSaveWindow)
#include "tst_watermarksavewindow.moc"
