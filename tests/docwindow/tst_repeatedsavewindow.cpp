#include "support/CreatedPackageCheck.h"
#include "support/KeptPartsPackage.h"
#include "support/MainWindowRig.h"
#include "support/OfdPackageBuilder.h"
#include "support/OpenedDocument.h"
#include "support/PackageWithoutSignatures.h"
#include "support/Sm2TestSigner.h"
#include "support/TestMain.h"

#include "core/OfdCommon.h"
#include "core/OfdPathHelper.h"
#include "docwindow/FormOfdView.h"
#include "model/OfdFileManage.h"
#include "model/OfdXmlAnnotation.h"
#include "view/FormPageManage.h"
#include "view/OfdPageScene.h"
#include "view/PageAnnotSummary.h"
#include "view/OfdViewStatus.h"

#include <QStandardItemModel>
#include <QToolButton>
#include <QtTest>

namespace {
const QString TagName = QStringLiteral("SecondSaveTag");

// What the user does between the first and the second save, besides drawing again.
enum Between { Between_Nothing, Between_Bookmark, Between_CustomTag };

// Two pages; the second already has an annotation file in the document's index.
QByteArray IndexedPackage()
{
    OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
    const QByteArray content = builder.Entry(QStringLiteral("Doc_0/Pages/Page_0/Content.xml"));
    builder.SetDocumentXml(20, OfdPackageBuilder::PageEntry(1, 0) + OfdPackageBuilder::PageEntry(2, 1));
    QString document = QString::fromUtf8(builder.Entry(QStringLiteral("Doc_0/Document.xml")));
    document.replace(QStringLiteral("</ofd:Pages>"),
                     QStringLiteral("</ofd:Pages><ofd:Annotations>Annots/Annotations.xml</ofd:Annotations>"));
    return builder.SetXml(QStringLiteral("Doc_0/Document.xml"), document)
        .SetEntry(QStringLiteral("Doc_0/Pages/Page_1/Content.xml"), content)
        .SetXml(QStringLiteral("Doc_0/Annots/Annotations.xml"),
                OfdPackageBuilder::Part(QStringLiteral("Annotations"),
                                        QStringLiteral("<ofd:Page PageID=\"2\"><ofd:FileLoc>Page_1/Annotation.xml</ofd:FileLoc></ofd:Page>")))
        .SetXml(QStringLiteral("Doc_0/Annots/Page_1/Annotation.xml"),
                OfdPackageBuilder::Part(QStringLiteral("PageAnnot"),
                                        QStringLiteral("<ofd:Annot ID=\"15\" Type=\"Stamp\"><ofd:Appearance Boundary=\"10 10 20 20\">"
                                                       "<ofd:PathObject ID=\"16\" Boundary=\"0 0 20 20\"><ofd:AbbreviatedData>"
                                                       "M 0 0 L 20 20</ofd:AbbreviatedData></ofd:PathObject></ofd:Appearance></ofd:Annot>")))
        .Build();
}

// The package's entries whose name has the word, directories left out.
QStringList EntriesNamed(const QByteArray &zip, const QString &word)
{
    QStringList found;
    for (const QString &name : CreatedPackageCheck::EntryNames(zip))
        if (!name.endsWith(QLatin1Char('/')) && QFileInfo(name).fileName().contains(word))
            found << name;
    return found;
}

// The annotation files the saved document lists per page ID, as the reader finds them.
QMap<int, int> ListedFilesPerPage(const QSharedPointer<OfdFileManage> &document)
{
    QMap<int, int> files;
    for (int index = 0; index < document->GetPageCount(); ++index) {
        const int pageId = document->GetPageIdAt(index);
        const QSharedPointer<OfdAnnotationList> list = document->GetPageAnnotations(pageId);
        if (list && !list->isEmpty())
            files.insert(pageId, list->size());
    }
    return files;
}

int AnnotCount(const QSharedPointer<OfdFileManage> &document, int pageId)
{
    int count = 0;
    const QSharedPointer<OfdAnnotationList> list = document->GetPageAnnotations(pageId);
    for (const QSharedPointer<OfdXmlAnnotation> &file : list ? *list : OfdAnnotationList())
        count += file && file->GetRootNode() ? file->GetRootNode()->GetChildrenByName(QStringLiteral("Annot")).size() : 0;
    return count;
}
} // namespace

Q_DECLARE_METATYPE(Between)

// Saved over its own file in reading mode, the document stays open as the user sees it and each
// later save builds on what the file now holds: annotate, save, annotate again (with a bookmark or
// a custom tag between), save, and the file has one annotation index and one annotation file per
// annotated page, listing both annotations, with nothing left unlisted.
class TestRepeatedSaveWindow : public QObject, MainWindowRig
{
    Q_OBJECT

    const Sm2TestSigner signer;
    const Sm2TestSigner maker;

    bool Marked() const { return view->GetViewStatus()->IsFileModified(); }

    void DrawRect(const QPointF &from) const
    {
        Tool(OfdViewType_Rect);
        Drag(from, from + QPointF(150, 80));
        Tool(OfdViewType_TextSelect);
    }

    void SaveWithKeys() const
    {
        QVERIFY(Marked());
        QTest::keySequence(view, QKeySequence::Save);
        QTRY_VERIFY(!Marked());
    }

    void MakeBetween(Between between) const
    {
        switch (between) {
        case Between_Nothing:
            break;
        case Between_Bookmark:
            AddBookmarkThroughPanel();
            QTRY_VERIFY(Marked());
            break;
        case Between_CustomTag:
            AddCustomTagThroughPanel(TagName);
            QTRY_VERIFY(Marked());
            break;
        }
    }

private slots:
    void init() { QVERIFY(Show()); }
    void cleanup() { QVERIFY(Close()); }

    void SecondSaveBuildsOnTheFirst_data()
    {
        QTest::addColumn<bool>("indexed");
        QTest::addColumn<Between>("between");
        QTest::newRow("no annotations before") << false << Between_Nothing;
        QTest::newRow("no annotations before, bookmark between") << false << Between_Bookmark;
        QTest::newRow("no annotations before, custom tag between") << false << Between_CustomTag;
        QTest::newRow("another page annotated") << true << Between_Nothing;
        QTest::newRow("another page annotated, bookmark between") << true << Between_Bookmark;
    }
    void SecondSaveBuildsOnTheFirst()
    {
        QFETCH(bool, indexed);
        QFETCH(Between, between);
        const QString path = folder.filePath(QStringLiteral("twice.ofd"));
        const QByteArray original = indexed ? IndexedPackage() : PackageWithoutSignatures(KeptPartsPackage::Build(signer, maker));
        QVERIFY(WriteFileBytes(path, original) && Open(path));
        const int pageId = Pages()->GetOfdFileManage()->GetPageIdAt(0);
        // A zoom of the user's own, which a panel narrowing the view keeps and a reopen resets.
        const int fitted = qRound(view->GetViewStatus()->GetZoom() * 100);
        QTest::mouseClick(view->GetForm()->btnRightZoomIn, Qt::LeftButton);
        QTRY_VERIFY(qRound(view->GetViewStatus()->GetZoom() * 100) > fitted);
        const int zoomBefore = qRound(view->GetViewStatus()->GetZoom() * 100);

        DrawRect(QPointF(300, 500));
        SaveWithKeys();
        MakeBetween(between);
        QVERIFY(!QTest::currentTestFailed());
        if (between != Between_Nothing)
            SaveWithKeys();
        DrawRect(QPointF(300, 650));
        SaveWithKeys();
        // Still the same document, page view and zoom: nothing was opened again.
        QCOMPARE(qRound(view->GetViewStatus()->GetZoom() * 100), zoomBefore);

        const QByteArray saved = FileBytes(path);
        const QStringList indexes = EntriesNamed(saved, QStringLiteral("Annotations"));
        QCOMPARE(indexes.size(), 1);
        const QStringList files = EntriesNamed(saved, QStringLiteral("Annotation_")) + EntriesNamed(saved, QStringLiteral("Annotation."));
        QCOMPARE(files.size(), indexed ? 2 : 1);
        bool opened = false;
        const QSharedPointer<OfdFileManage> reopened = OpenOfdDocument(saved, 0, &opened);
        QVERIFY(opened);
        QMap<int, int> expectedFiles{{pageId, 1}};
        if (indexed)
            expectedFiles.insert(2, 1);
        QCOMPARE(ListedFilesPerPage(reopened), expectedFiles);
        QCOMPARE(AnnotCount(reopened, pageId), 2);
        const QByteArray all = CreatedPackageCheck::Entry(saved, QStringLiteral("Doc_0/Document.xml"));
        if (between == Between_Bookmark)
            QVERIFY(all.contains("新建的书签"));
        if (between == Between_CustomTag)
            QVERIFY(CreatedPackageCheck::Entry(saved, QStringLiteral("Doc_0/Tags/CustomTag.xml")).contains(TagName.toUtf8()));

        // Opened again, the page shows both.
        QVERIFY(CloseTab());
        QVERIFY(Open(path));
        QTRY_VERIFY(Scene() && Scene()->IsSceneBuilt());
        const QSharedPointer<PageAnnotSummary> shown = Scene()->GetPageAnnotSummary();
        QVERIFY(shown);
        QCOMPARE(shown->GetAnnots().size(), 2);
    }

    // A watermark goes on every page, also pages never shown: saved, then saved again after a
    // bookmark, each page keeps one file with its watermark, in the one index, and the font the
    // watermark added stays in the one resource part that lists it.
    void WatermarkSavedTwiceStaysOnce()
    {
        const QString path = folder.filePath(QStringLiteral("watermark.ofd"));
        QVERIFY(WriteFileBytes(path, IndexedPackage()) && Open(path));
        AddTextWatermark(QStringLiteral("内部资料"));
        SaveWithKeys();
        MakeBetween(Between_Bookmark);
        SaveWithKeys();

        const QByteArray saved = FileBytes(path);
        QCOMPARE(EntriesNamed(saved, QStringLiteral("Annotations")).size(), 1);
        QCOMPARE(EntriesNamed(saved, QStringLiteral("Annotation_")).size() + EntriesNamed(saved, QStringLiteral("Annotation.")).size(), 2);
        QCOMPARE(EntriesNamed(saved, QStringLiteral("Res")).size(), 1);
        bool opened = false;
        const QSharedPointer<OfdFileManage> reopened = OpenOfdDocument(saved, 0, &opened);
        QVERIFY(opened);
        QCOMPARE(ListedFilesPerPage(reopened), (QMap<int, int>{{1, 1}, {2, 1}}));
        QCOMPARE(AnnotCount(reopened, 1), 1);
        QCOMPARE(AnnotCount(reopened, 2), 2);
        QVERIFY(CreatedPackageCheck::Entry(saved, QStringLiteral("Doc_0/Document.xml")).contains("新建的书签"));
    }

    // Drawn, saved, then deleted and saved again: the file the first save wrote goes with its
    // place in the index, and the page reads back without annotations.
    void DeletedAfterSaveLeavesTheFile()
    {
        const QString path = folder.filePath(QStringLiteral("deleted.ofd"));
        QVERIFY(WriteFileBytes(path, IndexedPackage()) && Open(path));
        DrawRect(QPointF(300, 500));
        SaveWithKeys();
        QCOMPARE(Scene()->GetAnnotItems().size(), 1);
        Tool(OfdViewType_AnnotSelect);
        Click(QPointF(300, 540));
        QTest::keyClick(Viewport(), Qt::Key_Delete);
        QTRY_VERIFY(Scene()->GetAnnotItems().isEmpty());
        SaveWithKeys();

        const QByteArray saved = FileBytes(path);
        QCOMPARE(EntriesNamed(saved, QStringLiteral("Annotation")).size(), 2);
        bool opened = false;
        const QSharedPointer<OfdFileManage> reopened = OpenOfdDocument(saved, 0, &opened);
        QVERIFY(opened);
        QCOMPARE(ListedFilesPerPage(reopened), (QMap<int, int>{{2, 1}}));
    }
};

OFD_TEST_MAIN(TestRepeatedSaveWindow)
#include "tst_repeatedsavewindow.moc"
