#include "support/BlankPagesPackage.h"
#include "support/CreatedPackageCheck.h"
#include "support/MainWindowRig.h"
#include "support/ModalDialogDriver.h"
#include "support/OfdPackageBuilder.h"
#include "support/OpenedDocument.h"
#include "support/TestMain.h"
#include "support/TypeText.h"

#include "app/MainWindow.h"
#include "core/OfdCommon.h"
#include "docwindow/FormOfdView.h"
#include "model/AnnotationStore.h"
#include "model/OfdBookmarks.h"
#include "model/OfdFileManage.h"
#include "model/OfdXmlAnnot.h"
#include "model/OfdXmlAnnotation.h"
#include "model/WatermarkTemplate.h"
#include "panels/CustomtagTree.h"
#include "panels/FormHeaderCustomtag.h"
#include "panels/FormOfdBookmark.h"
#include "panels/FormOfdCustomtag.h"
#include "panels/FormOfdOutline.h"
#include "panels/FormOfdThumbnail.h"
#include "panels/OfdThumbnailPage.h"
#include "panels/OutlineTree.h"
#include "organise/FormPagesMerge.h"
#include "organise/FormMergeItem.h"
#include "render/OfdGraphicsItem.h"
#include "render/OfdGraphicsWatermark.h"
#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"
#include "watermark/FormWatermarkDesign.h"
#include "watermark/WatermarkPageLayer.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

namespace {
// Document.xml of the minimal package with extra elements before its end.
QByteArray WithDocumentElements(const QString &elements)
{
    OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
    QString xml = QString::fromUtf8(builder.Entry(QStringLiteral("Doc_0/Document.xml")));
    xml.replace(QStringLiteral("</ofd:Document>"), elements + QStringLiteral("</ofd:Document>"));
    builder.SetXml(QStringLiteral("Doc_0/Document.xml"), xml);
    return builder.Build();
}

// An outline of one chain of entries, each the only child of the one before.
QString DeepOutline(int depth)
{
    QString open;
    for (int i = 0; i < depth; ++i)
        open += QStringLiteral("<ofd:OutlineElem Title=\"节 %1\">").arg(i);
    QString close;
    for (int i = 0; i < depth; ++i)
        close += QStringLiteral("</ofd:OutlineElem>");
    return QStringLiteral("<ofd:Outlines>") + open + close + QStringLiteral("</ofd:Outlines>");
}

// A one-page document with count bookmarks, all to its page.
QByteArray ManyBookmarks(int count)
{
    QString marks;
    for (int i = 0; i < count; ++i)
        marks += QStringLiteral("<ofd:Bookmark Name=\"书签 %1\"><ofd:Dest Type=\"XYZ\" PageID=\"1\" Left=\"0\" Top=\"0\"/>"
                                "</ofd:Bookmark>")
                     .arg(i + 1);
    return WithDocumentElements(QStringLiteral("<ofd:Bookmarks>%1</ofd:Bookmarks>").arg(marks));
}

// Pages of blank A4 as BlankPagesPackage makes them (IDs from 11), the one at taggedIndex with
// a text object 59000 that the one node of the document's custom tag refers to.
QByteArray LongTaggedPackage(int pages, int taggedIndex)
{
    OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
    QString entries;
    for (int i = 0; i < pages; ++i) {
        entries += OfdPackageBuilder::PageEntry(11 + i, i);
        const QString text = i == taggedIndex ? QStringLiteral("<ofd:TextObject ID=\"59000\" Boundary=\"20 20 100 10\" "
                                                              "Font=\"2\" Size=\"5\"><ofd:TextCode X=\"0\" Y=\"5\">"
                                                              "TAGGED</ofd:TextCode></ofd:TextObject>")
                                              : QString();
        builder.SetXml(QStringLiteral("Doc_0/Pages/Page_%1/Content.xml").arg(i),
                       OfdPackageBuilder::Part(QStringLiteral("Page"),
                                               QStringLiteral("<ofd:Area><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox>"
                                                              "</ofd:Area><ofd:Content><ofd:Layer ID=\"%1\" Type=\"Body\">"
                                                              "%2</ofd:Layer></ofd:Content>")
                                                   .arg(30000 + i)
                                                   .arg(text)));
    }
    builder.SetDocumentXml(60000, entries);
    QString xml = QString::fromUtf8(builder.Entry(QStringLiteral("Doc_0/Document.xml")));
    xml.replace(QStringLiteral("</ofd:Document>"), QStringLiteral("<ofd:CustomTags>Tags/CustomTags.xml</ofd:CustomTags>"
                                                                   "</ofd:Document>"));
    builder.SetXml(QStringLiteral("Doc_0/Document.xml"), xml);
    builder.SetXml(QStringLiteral("Doc_0/Tags/CustomTags.xml"),
                   OfdPackageBuilder::Part(QStringLiteral("CustomTags"),
                                           QStringLiteral("<ofd:CustomTag><ofd:FileLoc>Tag.xml</ofd:FileLoc></ofd:CustomTag>")));
    builder.SetXml(QStringLiteral("Doc_0/Tags/Tag.xml"),
                   QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                  "<fp:eInvoice xmlns:fp=\"http://www.edrm.org.cn/schema/e-invoice/2019\" "
                                  "xmlns:ofd=\"http://www.ofdspec.org/2016\"><fp:InvoiceCode>"
                                  "<ofd:ObjectRef PageRef=\"%1\">59000</ofd:ObjectRef></fp:InvoiceCode></fp:eInvoice>")
                       .arg(11 + taggedIndex));
    return builder.Build();
}

// Whether the page of the document carries a Watermark annotation in its annotation files.
bool HasWatermarkAnnotation(const QSharedPointer<OfdFileManage> &document, int pageId)
{
    const QSharedPointer<OfdAnnotationList> files = document ? document->GetPageAnnotations(pageId) : nullptr;
    for (const QSharedPointer<OfdXmlAnnotation> &file : files ? *files : OfdAnnotationList()) {
        for (const QSharedPointer<OfdXmlAnnot> &annot : file->GetAnnots()) {
            if (annot && annot->IsWatermark())
                return true;
        }
    }
    return false;
}
} // namespace

// Documents with more of a structure than a panel can show at once, opened in the window.
class TestLargeStructuresWindow : public QObject, public MainWindowRig
{
    Q_OBJECT

    // The page scenes the page view holds.
    int ScenesMade() const
    {
        int made = 0;
        for (int i = 0; i < Pages()->GetPageCount(); ++i) {
            const FormOfdPage *page = Pages()->GetBuiltPageAt(i);
            made += page && page->GetPageScene() ? 1 : 0;
        }
        return made;
    }

private slots:
    void init() { QVERIFY(Show()); }
    void cleanup() { QVERIFY(Close()); }

    // A row widget per bookmark laid out again at every insertion froze the window for
    // minutes: the panel shows the first 500 and says how many more there are; clearing
    // still removes them all.
    void ManyBookmarksShowTheirBudget()
    {
        const QString path = folder.filePath(QStringLiteral("bookmarks.ofd"));
        QVERIFY(WriteFileBytes(path, ManyBookmarks(3000)));
        QVERIFY(Open(path));
        QTest::ignoreMessage(QtWarningMsg, "[FormOfdBookmark::SetBookmarks] 2500 bookmarks not shown (at most 500)");
        QTest::mouseClick(view->findChild<QPushButton *>(QStringLiteral("btnPageBookmark")), Qt::LeftButton);
        FormOfdBookmark *panel = nullptr;
        QTRY_VERIFY((panel = view->findChild<FormOfdBookmark *>()) && !panel->GetRowItems().isEmpty());
        QCOMPARE(panel->GetRowItems().size(), 500);
        QTreeWidget *tree = panel->GetTree();
        QCOMPARE(tree->topLevelItem(tree->topLevelItemCount() - 1)->text(0), QStringLiteral("…… 另有 2500 个书签未显示"));

        // A bookmark added now comes above the note.
        QTest::mouseClick(panel->GetAddButton(), Qt::LeftButton);
        QTRY_COMPARE(panel->GetRowItems().size(), 501);
        QCOMPARE(tree->indexOfTopLevelItem(panel->GetRowItems().last()), 500);

        QTest::mouseClick(panel->GetClearButton(), Qt::LeftButton);
        QTRY_VERIFY(view->GetDocument()->GetBookmarks()->GetItems().isEmpty());
        QCOMPARE(tree->topLevelItemCount(), 0);
    }

    // A document whose Document.xml was changed (a bookmark) with an outline nested past the
    // limit, saved from the page organiser after a page move, keeps the whole outline.
    void DeepOutlineKeptByTheOrganiser()
    {
        const int depth = 600;
        OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
        builder.SetDocumentXml(100, OfdPackageBuilder::PageEntry(1, 0) + OfdPackageBuilder::PageEntry(2, 1));
        builder.SetEntry(QStringLiteral("Doc_0/Pages/Page_1/Content.xml"),
                         builder.Entry(QStringLiteral("Doc_0/Pages/Page_0/Content.xml")));
        QString xml = QString::fromUtf8(builder.Entry(QStringLiteral("Doc_0/Document.xml")));
        xml.replace(QStringLiteral("</ofd:Document>"), DeepOutline(depth) + QStringLiteral("</ofd:Document>"));
        builder.SetXml(QStringLiteral("Doc_0/Document.xml"), xml);
        const QString path = folder.filePath(QStringLiteral("deep outline pages.ofd"));
        QVERIFY(WriteFileBytes(path, builder.Build()));
        QVERIFY(Open(path));

        QTest::mouseClick(view->findChild<QPushButton *>(QStringLiteral("btnPageBookmark")), Qt::LeftButton);
        QTRY_VERIFY(view->GetBookmarkPanel() && view->GetBookmarkPanel()->isVisible());
        QTest::mouseClick(view->GetBookmarkPanel()->GetAddButton(), Qt::LeftButton);
        QTRY_VERIFY(view->GetViewStatus()->IsFileModified());

        ClickTab(FormOfdView::MainTab_OrganisePages);
        FormPagesMerge *organiser = nullptr;
        QTRY_VERIFY((organiser = view->findChild<FormPagesMerge *>()) && organiser->isVisible());
        QTRY_COMPARE(organiser->GetEntries().size(), 2);
        organiser->MoveEntry(0, 1, false);
        QWidget *focus = QApplication::focusWidget();
        QTest::keySequence(focus ? focus : static_cast<QWidget *>(window.get()), QKeySequence::Save);
        QTRY_VERIFY_WITH_TIMEOUT(!view->GetViewStatus()->IsFileModified(), 20000);

        const QByteArray saved = CreatedPackageCheck::Entry(FileBytes(path), QStringLiteral("Doc_0/Document.xml"));
        QVERIFY(saved.contains("<ofd:Bookmark "));
        QCOMPARE(saved.count("<ofd:OutlineElem "), depth);
        QVERIFY(saved.contains(QStringLiteral("<ofd:OutlineElem Title=\"节 %1\">").arg(depth - 1).toUtf8()));
    }

    // The page organiser made a page scene for every page at once, which froze the window for
    // seconds on long documents: it makes them for the cards shown.
    void OrganiserMakesScenesForItsCardsOnly()
    {
        const int pages = 3000;
        const QString path = folder.filePath(QStringLiteral("long.ofd"));
        QVERIFY(WriteFileBytes(path, BlankPagesPackage(QVector<QSizeF>(pages, QSizeF(210, 297)), 5000, 9000)));
        QVERIFY(Open(path));
        const auto scenesMade = [this] { return ScenesMade(); };
        ClickTab(FormOfdView::MainTab_OrganisePages);
        FormPagesMerge *organiser = nullptr;
        QTRY_VERIFY((organiser = view->findChild<FormPagesMerge *>()) && organiser->isVisible());
        QTRY_VERIFY(!organiser->findChildren<FormMergeItem *>().isEmpty());
        QCOMPARE(organiser->GetEntries().size(), pages);
        QVERIFY2(scenesMade() < 100, qPrintable(QString::number(scenesMade())));
        // The first card shows the first page's scene, the view's own.
        const QList<FormMergeItem *> cards = organiser->findChildren<FormMergeItem *>();
        const auto first = std::find_if(cards.cbegin(), cards.cend(),
                                        [](FormMergeItem *card) { return card->isVisible() && card->GetIndex() == 0; });
        QVERIFY(first != cards.cend());
        QCOMPARE((*first)->GetScene(), Pages()->GetBuiltPageAt(0)->GetPageScene());
    }

    // Looking at the tag panel of a document without tags made its tag parts (and read
    // Document.xml again): a later save wrote them. They are made only when a tag is added.
    void ViewingNoTagsChangesNothing()
    {
        const QString path = folder.filePath(QStringLiteral("no tags.ofd"));
        QVERIFY(WriteFileBytes(path, OfdPackageBuilder::Minimal().Build()));
        QVERIFY(Open(path));
        QTest::mouseClick(view->GetForm()->btnCustomFlag, Qt::LeftButton);
        FormOfdCustomtag *panel = view->GetCustomTagPanel();
        QVERIFY(panel);
        // The panel fills at the next turn of the event loop; this runs after it.
        bool filled = false;
        QTimer::singleShot(0, panel, [&filled] { filled = true; });
        QTRY_VERIFY(filled);
        QVERIFY(!view->GetDocument()->GetCustomTags());
        QVERIFY(!view->GetViewStatus()->IsFileModified());

        QTest::mouseClick(view->GetForm()->btnPageBookmark, Qt::LeftButton);
        QTRY_VERIFY(view->GetBookmarkPanel());
        QTest::mouseClick(view->GetBookmarkPanel()->GetAddButton(), Qt::LeftButton);
        QTRY_VERIFY(view->GetViewStatus()->IsFileModified());
        QTest::keySequence(view, QKeySequence::Save);
        QTRY_VERIFY_WITH_TIMEOUT(!view->GetViewStatus()->IsFileModified(), 20000);
        QByteArray saved = FileBytes(path);
        QVERIFY(CreatedPackageCheck::Entry(saved, QStringLiteral("Doc_0/Document.xml")).contains("<ofd:Bookmark "));
        QVERIFY(!CreatedPackageCheck::Entry(saved, QStringLiteral("Doc_0/Document.xml")).contains("CustomTags"));
        for (const QString &name : CreatedPackageCheck::EntryNames(saved))
            QVERIFY2(!name.contains(QStringLiteral("Tags/")), qPrintable(name));

        // Adding one makes them, and the save writes them.
        AddFirstCustomTagThroughPanel(QStringLiteral("发票"));
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(view->GetDocument()->GetCustomTags());
        QTRY_VERIFY(view->GetViewStatus()->IsFileModified());
        QTest::keySequence(view, QKeySequence::Save);
        QTRY_VERIFY_WITH_TIMEOUT(!view->GetViewStatus()->IsFileModified(), 20000);
        saved = FileBytes(path);
        QVERIFY(CreatedPackageCheck::Entry(saved, QStringLiteral("Doc_0/Document.xml")).contains("CustomTags"));
        QVERIFY(CreatedPackageCheck::Entry(saved, QStringLiteral("Doc_0/Tags/CustomTags.xml")).contains("CustomTag"));
    }

    // The watermark dialog and its apply made a scene for every page of the document, which
    // froze the window on long documents: the dialog shows one copy, the apply puts the design
    // on the pages without a scene through the document's pending annotations, a page shown
    // later takes it as its item, and the save writes it on every page.
    void LongDocumentWatermarkWithoutEveryScene()
    {
        const int pages = 20000;
        const int bound = 100;
        const QString path = folder.filePath(QStringLiteral("long watermark.ofd"));
        QVERIFY(WriteFileBytes(path, BlankPagesPackage(QVector<QSizeF>(pages, QSizeF(210, 297)), 30000, 60000)));
        QVERIFY(Open(path));
        QString id;
        ModalDialogDriver driver;
        driver.Then("FormWatermarkDesign", [&id, pages](QDialog *dialog) {
            auto *design = static_cast<FormWatermarkDesign *>(dialog);
            QCOMPARE(design->CurrentPreviewPageIndex(), 0);
            auto *text = dialog->findChild<QLineEdit *>(QStringLiteral("lineEditText"));
            text->setFocus();
            text->selectAll();
            TypeText(text, QStringLiteral("长文档"));
            id = design->BuildTemplate(false)->WatermarkId;
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("pushButtonLastPage")), Qt::LeftButton);
            QCOMPARE(design->CurrentPreviewPageIndex(), pages - 1);
            QVERIFY(WatermarkPageLayer::Of(design->GetPreviewScene())->FindWatermarkItem(id));
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("pushButtonOk")), Qt::LeftButton);
        });
        QTest::mouseClick(view->findChild<QToolButton *>(QStringLiteral("btnAddWatermark")), Qt::LeftButton);
        QVERIFY(driver.Done());
        QVERIFY(!id.isEmpty());
        QVERIFY(view->GetViewStatus()->IsFileModified());
        QVERIFY2(ScenesMade() < bound, qPrintable(QString::number(ScenesMade())));

        // The last page, never shown, holds it pending; Ctrl+Z takes it off, Ctrl+Y puts it back.
        const QSharedPointer<AnnotationStore> store = view->GetDocument()->GetAnnotationStore();
        const int lastId = view->GetDocument()->GetPageIdAt(pages - 1);
        const auto pending = [&store, lastId] { return store->GetChanges(lastId).added.size(); };
        QCOMPARE(pending(), 1);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        const auto key = [this](Qt::Key key) {
            QWidget *focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : static_cast<QWidget *>(view), key, Qt::ControlModifier);
        };
        key(Qt::Key_Z);
        QCOMPARE(pending(), 0);
        QVERIFY(store->GetWatermarkTemplates(lastId).isEmpty());
        key(Qt::Key_Y);
        QCOMPARE(pending(), 1);

        // A far page shown now carries the design as its item, once.
        const int far = 15000;
        Pages()->ScrollToPage(far, 0, 0);
        QTRY_VERIFY(Pages()->GetBuiltPageAt(far) && Pages()->GetBuiltPageAt(far)->GetPageScene()
                    && Pages()->GetBuiltPageAt(far)->GetPageScene()->IsSceneBuilt());
        const QList<OfdGraphicsWatermark *> items =
            WatermarkPageLayer::Of(Pages()->GetBuiltPageAt(far)->GetPageScene())->GetWatermarkItems();
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.first()->GetWatermarkTemplate()->WatermarkId, id);
        QVERIFY2(ScenesMade() < bound, qPrintable(QString::number(ScenesMade())));
        QTest::keySequence(view, QKeySequence::Save);
        QTRY_VERIFY_WITH_TIMEOUT(!view->GetViewStatus()->IsFileModified(), 120000);
        QVERIFY2(ScenesMade() < bound, qPrintable(QString::number(ScenesMade())));
        // Saved, nothing is pending: a page shown now draws the stored annotation, with no item again.
        QVERIFY(store->IsEmpty());
        const int later = 18000;
        Pages()->ScrollToPage(later, 0, 0);
        QTRY_VERIFY(Pages()->GetBuiltPageAt(later) && Pages()->GetBuiltPageAt(later)->GetPageScene()
                    && Pages()->GetBuiltPageAt(later)->GetPageScene()->IsSceneBuilt());
        QVERIFY(WatermarkPageLayer::Of(Pages()->GetBuiltPageAt(later)->GetPageScene())->GetWatermarkItems().isEmpty());
        QVERIFY(!view->GetViewStatus()->IsFileModified());
        const QSharedPointer<OfdFileManage> saved = OpenOfdDocument(FileBytes(path));
        QVERIFY(saved);
        for (const int index : {0, 1, far, pages - 1})
            QVERIFY2(HasWatermarkAnnotation(saved, saved->GetPageIdAt(index)), qPrintable(QString::number(index)));
    }

    // A node click of the tag panel made a scene for every page: only the page of the node's
    // objects is made, and its object is marked.
    void LongDocumentTagNodeMarksItsPage()
    {
        const int pages = 20000;
        const int tagged = 17000;
        const QString path = folder.filePath(QStringLiteral("long tags.ofd"));
        QVERIFY(WriteFileBytes(path, LongTaggedPackage(pages, tagged)));
        QVERIFY(Open(path));
        QTest::mouseClick(view->GetForm()->btnCustomFlag, Qt::LeftButton);
        FormOfdCustomtag *panel = view->GetCustomTagPanel();
        QVERIFY(panel);
        QTRY_VERIFY(panel->GetModel() && panel->GetModel()->rowCount() == 1);
        CustomtagTree *tree = panel->GetTree();
        tree->expandAll();
        const QModelIndex node = panel->GetModel()->index(0, 0, panel->GetModel()->index(0, 0));
        QVERIFY(node.isValid());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(node).center());
        QTRY_COMPARE(view->GetCurrentPageIndex(), tagged);
        QTRY_VERIFY(Pages()->GetPageScene(tagged) && Pages()->GetPageScene(tagged)->TextItemsById(59000));
        const QList<OfdGraphicsItem *> marked = *Pages()->GetPageScene(tagged)->TextItemsById(59000);
        QVERIFY(!marked.isEmpty());
        for (OfdGraphicsItem *item : marked)
            QVERIFY(item->IsHighlighted());
        QVERIFY2(ScenesMade() < 100, qPrintable(QString::number(ScenesMade())));
    }

    void FirstTagIsSavedAndReopened_data()
    {
        QTest::addColumn<bool>("bookmarkFirst");
        QTest::newRow("tag alone") << false;
        QTest::newRow("after a bookmark") << true;
    }

    // The first tag of a document without tags, saved and opened again, is there, also after a
    // bookmark that changed Document.xml first; a tag alone keeps every other part byte for byte.
    void FirstTagIsSavedAndReopened()
    {
        QFETCH(bool, bookmarkFirst);
        const QString path = folder.filePath(QStringLiteral("first tag.ofd"));
        const QByteArray original = BlankPagesPackage(QVector<QSizeF>(3, QSizeF(210, 297)), 100, 200);
        QVERIFY(WriteFileBytes(path, original));
        QVERIFY(Open(path));
        if (bookmarkFirst) {
            AddBookmarkThroughPanel();
            QTRY_VERIFY(view->GetViewStatus()->IsFileModified());
        }
        AddFirstCustomTagThroughPanel(QStringLiteral("合同编号"));
        QVERIFY(!QTest::currentTestFailed());
        QTRY_VERIFY(view->GetViewStatus()->IsFileModified());
        QTest::keySequence(view, QKeySequence::Save);
        QTRY_VERIFY_WITH_TIMEOUT(!view->GetViewStatus()->IsFileModified(), 20000);

        const QByteArray saved = FileBytes(path);
        const QByteArray document = CreatedPackageCheck::Entry(saved, QStringLiteral("Doc_0/Document.xml"));
        QVERIFY2(document.contains("CustomTags>Tags/CustomTags.xml</"), document.constData());
        QVERIFY(CreatedPackageCheck::Entry(saved, QStringLiteral("Doc_0/Tags/CustomTags.xml")).contains("CustomTag"));
        if (bookmarkFirst) {
            QVERIFY(document.contains("<ofd:Bookmark "));
        } else {
            // The rest of Document.xml as it was: the page list was not read into a tree and written anew.
            QCOMPARE(QByteArray(document).replace("<ofd:CustomTags>Tags/CustomTags.xml</ofd:CustomTags>", ""),
                     CreatedPackageCheck::Entry(original, QStringLiteral("Doc_0/Document.xml")));
            for (const QString &name : CreatedPackageCheck::EntryNames(original)) {
                if (name != QLatin1String("Doc_0/Document.xml") && name != QLatin1String("OFD.xml"))
                    QVERIFY2(CreatedPackageCheck::Entry(saved, name) == CreatedPackageCheck::Entry(original, name),
                             qPrintable(name));
            }
        }

        QVERIFY(CloseTab());
        QVERIFY(Open(path));
        QTest::mouseClick(view->GetForm()->btnCustomFlag, Qt::LeftButton);
        FormOfdCustomtag *panel = view->GetCustomTagPanel();
        QVERIFY(panel);
        QTRY_VERIFY(panel->GetModel() && panel->GetModel()->rowCount() == 1);
        // The panel's first tag is its root, under the name given.
        const QString shown = panel->GetModel()->item(0)->text();
        QVERIFY2(shown.contains(QStringLiteral("合同编号")), qPrintable(shown));
    }

    // An outline nested deeper than the reader builds made the whole document fail to open.
    // It opens with the levels it can show, and a save that rewrites Document.xml (here for a
    // new bookmark) writes the deeper levels back as they were.
    void DeepOutlineOpensAndSavesWhole()
    {
        const int depth = 10000;
        const QString path = folder.filePath(QStringLiteral("deep outline.ofd"));
        QVERIFY(WriteFileBytes(path, WithDocumentElements(DeepOutline(depth))));
        QVERIFY(Open(path));

        QTest::mouseClick(view->findChild<QPushButton *>(QStringLiteral("btnOutline")), Qt::LeftButton);
        FormOfdOutline *outline = nullptr;
        QTRY_VERIFY((outline = view->findChild<FormOfdOutline *>()) && outline->GetTree() && outline->GetTree()->model()
                    && outline->GetTree()->model()->rowCount() == 1);
        const QAbstractItemModel *rows = outline->GetTree()->model();
        QCOMPARE(rows->index(0, 0).data().toString(), QStringLiteral("节 0"));

        QTest::mouseClick(view->findChild<QPushButton *>(QStringLiteral("btnPageBookmark")), Qt::LeftButton);
        FormOfdBookmark *bookmarks = nullptr;
        QTRY_VERIFY((bookmarks = view->findChild<FormOfdBookmark *>()) && bookmarks->isVisible());
        QTest::mouseClick(bookmarks->GetAddButton(), Qt::LeftButton);
        QTRY_VERIFY(view->GetViewStatus()->IsFileModified());
        QTest::keySequence(view, QKeySequence::Save);
        QTRY_VERIFY_WITH_TIMEOUT(!view->GetViewStatus()->IsFileModified(), 20000);

        const QByteArray saved = CreatedPackageCheck::Entry(FileBytes(path), QStringLiteral("Doc_0/Document.xml"));
        QVERIFY(saved.contains("<ofd:Bookmark "));
        QCOMPARE(saved.count("<ofd:OutlineElem "), depth);
        QCOMPARE(saved.count("</ofd:OutlineElem>"), depth);
        QVERIFY(saved.contains(QStringLiteral("<ofd:OutlineElem Title=\"节 %1\">").arg(depth - 1).toUtf8()));
        QVERIFY(CloseTab());
        QVERIFY(Open(path));
    }

    // Two widgets per page in one laid-out column froze the window for most of a minute on
    // opening the thumbnails of a long document: only the slots near the view have widgets,
    // at the top as at the end, and the last page is reached, shown, numbered and clicked.
    void LongDocumentThumbnailsFollowTheView()
    {
        const int pages = 20000;
        const int widgetBound = 400;
        const QString path = folder.filePath(QStringLiteral("long thumbnails.ofd"));
        QVERIFY(WriteFileBytes(path, BlankPagesPackage(QVector<QSizeF>(pages, QSizeF(210, 297)), 30000, 60000)));
        QVERIFY(Open(path));
        QTest::mouseClick(view->findChild<QPushButton *>(QStringLiteral("btnThumb")), Qt::LeftButton);
        FormOfdThumbnail *panel = nullptr;
        QTRY_VERIFY((panel = view->GetThumbnailPanel()) && panel->isVisible() && panel->GetSlotCount() == pages);
        QTRY_VERIFY(panel->GetSlot(0).thumbnail && panel->GetSlot(0).thumbnail->GetState() == OfdThumbnailPage::State_Ready);
        const int opened = panel->findChildren<QWidget *>().size();
        QVERIFY2(opened < widgetBound, qPrintable(QString::number(opened)));

        QScrollArea *area = panel->GetScrollArea();
        QTest::keyClick(area->verticalScrollBar(), Qt::Key_End);
        const int last = pages - 1;
        const auto lastReady = [panel, last] {
            const OfdThumbnailPage *thumbnail = panel->GetSlot(last).thumbnail;
            return thumbnail && thumbnail->GetState() == OfdThumbnailPage::State_Ready;
        };
        QTRY_VERIFY(lastReady());
        OfdThumbnailPage *thumbnail = panel->GetSlot(last).thumbnail;
        const QRect shown = area->viewport()->rect();
        QVERIFY(thumbnail->isVisible() && shown.contains(thumbnail->geometry()));
        const QImage picture = thumbnail->GetPicture().toImage();
        QVERIFY(!picture.isNull());
        // A blank page: white in the middle of the picture.
        QCOMPARE(picture.pixelColor(picture.rect().center()), QColor(Qt::white));
        const QList<QLabel *> numbers = area->viewport()->findChildren<QLabel *>(QStringLiteral("labelPageNumber"));
        const auto number = std::find_if(numbers.cbegin(), numbers.cend(), [](QLabel *label) {
            return label->text() == QStringLiteral("20000");
        });
        QVERIFY(number != numbers.cend());
        QVERIFY((*number)->isVisible() && shown.contains((*number)->geometry()));
        QVERIFY((*number)->geometry().top() >= thumbnail->geometry().bottom());
        const int scrolled = panel->findChildren<QWidget *>().size();
        QVERIFY2(scrolled < widgetBound, qPrintable(QString::number(scrolled)));

        QTest::mouseClick(thumbnail, Qt::LeftButton);
        QTRY_COMPARE(view->GetCurrentPageIndex(), last);
        QTRY_VERIFY(thumbnail->IsSelected());
        QCOMPARE(panel->GetSelectedThumbnail(), thumbnail);
    }
};

OFD_TEST_MAIN(TestLargeStructuresWindow)
#include "tst_largestructureswindow.moc"
