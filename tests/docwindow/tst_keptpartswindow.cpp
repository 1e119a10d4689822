/*
 * Drives the main window through data rows: each row opens a copy of a signed fixture package,
 * makes one user change in the mode where that change is made, asks for the save from somewhere
 * else, and reopens the saved bytes. The helpers in the anonymous namespace compare the saved
 * package with the original entry by entry. The change must show up, and the kept lists and kept
 * parts must still be present. The signature must still verify unless the row set a password, and
 * no entry outside the change's allowed set may differ or vanish. MakeChange, Save and
 * CheckChangeSaved share the path member, which save-as points at the new file.
 */
#include "support/CreatedPackageCheck.h"
#include "support/DragOnPage.h"
#include "support/KeptPartsPackage.h"
#include "support/MainWindowRig.h"
#include "support/ModalDialogDriver.h"
#include "support/OpenedDocument.h"
#include "support/RecordingNotifier.h"
#include "support/SaveDialogAnswers.h"
#include "support/Sm2TestSigner.h"
#include "support/TestMain.h"
#include "support/TypeText.h"

#include "app/DialogCloseTip.h"
#include "app/MainWindow.h"
#include "core/OfdCommon.h"
#include "docwindow/FormOfdView.h"
#include "docwindow/OfdViewFile.h"
#include "docwindow/OfdViewPage.h"
#include "edit/EditCharInfo.h"
#include "edit/EditTextBlock.h"
#include "edit/OfdEditPage.h"
#include "itemedit/EditImageBase.h"
#include "model/OfdFileManage.h"
#include "model/OfdXmlAnnotation.h"
#include "organise/FormMergeItem.h"
#include "organise/FormPagesMerge.h"
#include "panels/FormOfdAttachment.h"
#include "security/DialogOfdEncrypt.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QGraphicsItem>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTabBar>
#include <QToolButton>
#include <QtTest>

namespace {
// Name given to the custom tag in the custom-tag row; its UTF-8 bytes are then searched for across
// the saved entries.
const QString TagName = QStringLiteral("KeptTag");
// Text typed into the watermark; the watermark row looks for its UTF-8 bytes in the saved package.
const QString WatermarkText = QStringLiteral("内部资料");
// Password set through the encryption tool in the password row.
const QString Password = QStringLiteral("Abc123");
// Entry names of the fixture's two pages, used both as allowed changes and for direct checks of
// page content.
const QString PageOne = QStringLiteral("Doc_0/Pages/Page_0/Content.xml");
const QString PageTwo = QStringLiteral("Doc_0/Pages/Page_1/Content.xml");

// One value per kind of user edit the data rows exercise; MakeChange, ModeOf, PartsChangedBy and
// CheckChangeSaved each switch on it.
enum Change {
    Change_Bookmark,
    Change_CustomTag,
    Change_AttachmentSaved,
    Change_Drawn,
    Change_AnnotMoved,
    Change_Watermark,
    Change_Password,
    Change_Word,
    Change_ImageMoved,
    Change_Turn,
    Change_PageMoved
};
// Where the save is asked for.
enum SaveFrom { From_Reading, From_Edit, From_Organise, From_ClosePrompt, From_SaveAs };
} // namespace

// Registered so that QTest::addColumn and QFETCH can carry these enums through the data table.
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(SaveFrom)

namespace {
// Concatenates the bytes of every entry, so a search for kept content succeeds whichever entry the
// save put it under.
QByteArray AllEntries(const QByteArray &zip)
{
    QByteArray all;
    for (const QString &name : CreatedPackageCheck::EntryNames(zip))
        all += CreatedPackageCheck::Entry(zip, name);
    return all;
}

// The annotation files the document lists, one after the other: parts left unlisted do not count.
QByteArray ListedAnnotations(const QByteArray &zip)
{
    bool opened = false;
    // If the package does not open, the loop below runs no iteration and an empty result comes
    // back.
    const QSharedPointer<OfdFileManage> document = OpenOfdDocument(zip, 0, &opened);
    QByteArray all;
    for (int index = 0; opened && index < document->GetPageCount(); ++index) {
        // A page with no annotation list gives a null pointer; iterating a temporary empty list
        // instead keeps one loop for both cases, and files without a root node add nothing.
        const QSharedPointer<OfdAnnotationList> files = document->GetPageAnnotations(document->GetPageIdAt(index));
        for (const QSharedPointer<OfdXmlAnnotation> &file : files ? *files : OfdAnnotationList())
            if (file && file->GetRootNode())
                all += file->GetRootNode()->ToXml().toUtf8();
    }
    return all;
}

// The mode a change is made in.
int ModeOf(Change change)
{
    // The test checks that the window is still on this tab right after the change, so the save
    // then has to come from the place the row names.
    switch (change) {
    case Change_Word:
    case Change_ImageMoved:
        return FormOfdView::MainTab_Edit;
    case Change_Turn:
    case Change_PageMoved:
        return FormOfdView::MainTab_OrganisePages;
    default:
        return FormOfdView::MainTab_AllTools;
    }
}

// The entries of the original a change may rewrite besides OFD.xml (its date) and Document.xml
// (whose kept lists are checked on their own).
QStringList PartsChangedBy(Change change)
{
    // Names of entries that UnexpectedlyChanged may ignore; the caller adds OFD.xml and
    // Document.xml. Entries the save adds are never compared, so a change that only adds parts,
    // such as a drawn annotation or a bookmark, needs nothing here.
    switch (change) {
    case Change_CustomTag:
        return {QStringLiteral("Doc_0/Tags/CustomTag.xml")};
    case Change_Watermark:
        // The watermark's font joins the resources.
        return {QStringLiteral("Doc_0/PublicRes.xml")};
    case Change_Password:
        // Every page is stored encrypted: the signature over the second page goes, after the question.
        return {PageOne, PageTwo, QStringLiteral("Doc_0/Signs/Signatures.xml"),
                QStringLiteral("Doc_0/Signs/Sign_0/Signature.xml"), QStringLiteral("Doc_0/Signs/Sign_0/SignedValue.dat")};
    case Change_Word:
        return {PageOne, QStringLiteral("Doc_0/PublicRes.xml"), QStringLiteral("Doc_0/DocumentRes.xml")};
    case Change_ImageMoved:
    case Change_Turn:
        return {PageOne, QStringLiteral("Doc_0/DocumentRes.xml")};
    default:
        return {};
    }
}

// The entries of the original that the save changed or left out, outside the allowed ones.
QStringList UnexpectedlyChanged(const QByteArray &original, const QByteArray &saved, const QStringList &allowed)
{
    QStringList changed;
    const QStringList savedNames = CreatedPackageCheck::EntryNames(saved);
    // Only the original's names are walked, so entries that exist only in the saved package are
    // never reported.
    for (const QString &name : CreatedPackageCheck::EntryNames(original)) {
        if (allowed.contains(name))
            continue;
        if (!savedNames.contains(name))
            changed << name + QStringLiteral(" (dropped)");
        else if (CreatedPackageCheck::Entry(original, name) != CreatedPackageCheck::Entry(saved, name))
            changed << name;
    }
    return changed;
}

// What of the kept lists inside Document.xml and OFD.xml, and of the kept parts' contents under
// whatever name, is missing from the saved package.
QStringList MissingListItems(const QByteArray &saved)
{
    // The lists are looked for in these two entries specifically, while kept parts' contents are
    // searched across all entries, since the save may store those parts under other names.
    const QByteArray document = CreatedPackageCheck::Entry(saved, QStringLiteral("Doc_0/Document.xml"));
    const QByteArray ofd = CreatedPackageCheck::Entry(saved, QStringLiteral("OFD.xml"));
    const QByteArray all = AllEntries(saved);
    QStringList missing;
    // Each pair is where to search and what must be found there; the binary needle is built with
    // an explicit length of 17 so its embedded zero byte stays part of it.
    const QList<QPair<QByteArray, QByteArray>> expected = {
        {all, "kept attachment\n"},
        {all, QByteArray("\x01\x02vendor state\x00\xff", 17)},
        {all, "<ofd:Property Name=\"batch\">17</ofd:Property>"},
        {all, "逻辑结构"},
        {document, "Title=\"Second page\""},
        {document, "Name=\"Kept mark\""},
        {document, "<ofd:Export>false</ofd:Export>"},
        {document, "Copies=\"3\""},
        {document, "Attachs/Attachments.xml"},
        {document, "Tags/CustomTags.xml"},
        {document, ">Extensions.xml<"},
        {ofd, "<ofd:DocID>a1b2c3d4e5f60718293a4b5c6d7e8f90</ofd:DocID>"},
        {ofd, "<ofd:Author>Zhang San</ofd:Author>"},
        {ofd, "<ofd:Creator>Archive Office</ofd:Creator>"},
        {ofd, "<ofd:CreatorVersion>7.1</ofd:CreatorVersion>"},
        {ofd, "<ofd:CreationDate>2023-03-01</ofd:CreationDate>"},
        {ofd, "Name=\"dept\">records<"},
    };
    // A missing needle is reported as UTF-8 text; the binary one decodes with replacement
    // characters but still marks which item failed.
    for (const auto &item : expected)
        if (!item.first.contains(item.second))
            missing << QString::fromUtf8(item.second);
    return missing;
}
} // namespace

// Every change a user makes, in the mode where it is made, reaches the file when the save is
// asked for in another mode, by the close prompt or by save-as; everything of the original the
// change did not touch stays as it was, and the signature over untouched parts still verifies.
class TestKeptPartsWindow : public QObject, MainWindowRig
{
    Q_OBJECT

    const Sm2TestSigner signer;
    // Second signer handed to KeptPartsPackage::Build alongside signer.
    const Sm2TestSigner maker;
    // Package built once in initTestCase and written to disk afresh at the start of every row.
    QByteArray fixture;
    // File the current row opened and later reads back; Save points it at the new file when saving
    // as.
    QString path;

    // The view's modified flag; rows wait for it to turn on after a change and off after a save.
    bool Marked() const { return view->GetViewStatus()->IsFileModified(); }

    // The organiser is whatever widget the stacked page area currently shows; the cast gives null
    // in any other mode.
    FormPagesMerge *Organiser() const
    {
        return qobject_cast<FormPagesMerge *>(view->GetForm()->stackedWidgetPage->currentWidget());
    }
    bool EnterOrganiser() const
    {
        ClickTab(FormOfdView::MainTab_OrganisePages);
        // Counts as entered only once a card for index 1 exists, that is, once both pages have
        // cards; the 20-second timeout covers building them.
        return QTest::qWaitFor([this] { return Organiser() && Organiser()->GetShownCard(1); }, 20000);
    }
    bool EnterMode(int tab) const
    {
        // The Edit and organiser tabs have their own readiness checks; any other tab is ready as
        // soon as the tab bar reports it.
        if (tab == FormOfdView::MainTab_Edit)
            return EnterEditTab();
        if (tab == FormOfdView::MainTab_OrganisePages)
            return EnterOrganiser();
        ClickTab(tab);
        return QTest::qWaitFor([this, tab] { return view->GetForm()->mainTabBar->currentIndex() == tab; });
    }

    void DrawRect() const
    {
        // Away from the seal in the page's top left corner.
        Tool(OfdViewType_Rect);
        // Draws a rectangle 160 wide and 80 high in the view's coordinates; the text-select tool
        // is restored afterwards so that later clicks do not draw again.
        Drag(QPointF(300, 500), QPointF(460, 580));
        Tool(OfdViewType_TextSelect);
    }

    // Saves the attachment out of the document: nothing of the document changes by it.
    void SaveAttachmentOut() const
    {
        QTest::mouseClick(view->GetForm()->btnAttachment, Qt::LeftButton);
        FormOfdAttachment *panel = view->GetAttachmentPanel();
        QVERIFY(panel);
        // The fixture holds exactly one attachment; row 0 is selected so that the save-as button
        // acts on it.
        auto *list = panel->findChild<QListWidget *>();
        QTRY_VERIFY(list && list->count() == 1);
        list->setCurrentRow(0);
        const QString target = folder.filePath(QStringLiteral("note out.txt"));
        // Answers the next file chooser with target for as long as answers lives.
        SaveDialogAnswers answers({target});
        auto *saveAs = panel->findChild<QAbstractButton *>(QStringLiteral("btnSaveAs"));
        QVERIFY(saveAs && saveAs->isEnabled());
        QTest::mouseClick(saveAs, Qt::LeftButton);
        // The written file must equal the attachment's bytes, the same text MissingListItems
        // expects to stay inside the package.
        QTRY_COMPARE(FileBytes(target), QByteArrayLiteral("kept attachment\n"));
    }

    QPointF TextPoint() const
    {
        // Centre of the first character of the first non-empty text block; a null point means the
        // page has no text, which the word row treats as a failure.
        for (const QSharedPointer<EditTextBlock> &block : EditPage()->GetTextBlocks())
            if (block->HasChars())
                return block->GetChars().first()->GetAbsoluteRect().center();
        return QPointF();
    }
    QRectF ImageRect() const
    {
        // First visible image item in the scene; an empty rectangle means there is none.
        for (QGraphicsItem *item : Scene()->items())
            if (dynamic_cast<EditImageBase *>(item) && item->isVisible())
                return item->sceneBoundingRect();
        return QRectF();
    }
    QString TypedText() const
    {
        QString text;
        // Joins only the characters the edit page reports as new, so typing AB shows up as exactly
        // AB.
        for (const QSharedPointer<EditCharInfo> &c : EditPage()->CollectNewChars())
            text += c->GetText();
        return text;
    }

    // before stays empty except in the annotation-moved row. A failing QVERIFY here returns only
    // from this function, which is why the caller checks currentTestFailed afterwards.
    void MakeChange(Change change, QByteArray *before)
    {
        switch (change) {
        case Change_Bookmark:
            AddBookmarkThroughPanel();
            break;
        case Change_CustomTag:
            AddCustomTagThroughPanel(TagName);
            break;
        case Change_AttachmentSaved:
            SaveAttachmentOut();
            // With a bookmark beside it, so that the save has something to write.
            MakeChange(Change_Bookmark, before);
            break;
        case Change_Drawn:
            DrawRect();
            break;
        case Change_AnnotMoved:
            DrawRect();
            // The rectangle is saved first, so the move later changes an annotation already stored
            // in the file instead of a new one.
            QTest::keySequence(view, QKeySequence::Save);
            QTRY_VERIFY(!Marked());
            *before = FileBytes(path);
            Tool(OfdViewType_AnnotSelect);
            // Grabs the rectangle on its top edge, midway between 300 and 460, and drops it 50 to
            // the right and 150 down.
            Drag(QPointF(380, 500), QPointF(430, 650));
            Tool(OfdViewType_TextSelect);
            break;
        case Change_Watermark:
            AddTextWatermark(WatermarkText);
            break;
        case Change_Password:
            SetPasswordThroughTool(Password);
            break;
        case Change_Word: {
            QVERIFY(EnterEditTab());
            const QPointF at = TextPoint();
            QVERIFY(!at.isNull());
            // The first click takes the line, the second puts the caret into it.
            Click(at);
            Click(at);
            // The keys go to the document view, where the caret was placed by the two clicks.
            QTest::keyClicks(DocumentView(), QStringLiteral("AB"));
            QTRY_COMPARE(TypedText(), QStringLiteral("AB"));
            break;
        }
        case Change_ImageMoved: {
            QVERIFY(EnterEditTab());
            const QRectF image = ImageRect();
            QVERIFY(!image.isEmpty());
            // The picture is selected by a click before the drag, so that the drag moves it.
            Click(image.center());
            DragOnPage(DocumentView(), Scene(), image.center(), image.center() + QPointF(60, 40));
            // Only half of the 60-unit drag is required of the picture's centre.
            QTRY_VERIFY(ImageRect().center().x() > image.center().x() + 30);
            break;
        }
        case Change_Turn:
        case Change_PageMoved: {
            QVERIFY(EnterOrganiser());
            FormMergeItem *card = Organiser()->GetShownCard(0);
            // Clicks mid-width, 8 pixels above the bottom edge of the first card, to select the
            // first page before it is turned or moved.
            QTest::mouseClick(card, Qt::LeftButton, Qt::NoModifier, QPoint(card->width() / 2, card->height() - 8));
            if (change == Change_Turn) {
                QTest::mouseClick(view->GetPageToolPanel()->GetForm()->btnPageRotateRight, Qt::LeftButton);
                // The organiser records the turn as a rotation of 90 on entry 0.
                QCOMPARE(Organiser()->GetEntries().at(0).rotation, 90);
            } else {
                // Where a drag of the first card dropped behind the second ends; the mark follows
                // on the event loop.
                Organiser()->MoveEntry(0, 1, false);
                QTRY_VERIFY(Marked());
            }
            break;
        }
        }
    }

    // Reads the file path names, which after save-as is the new file; each case checks only the
    // trace its own change leaves.
    void CheckChangeSaved(Change change, const QByteArray &original, const QByteArray &before,
                          const QSharedPointer<OfdFileManage> &reopened) const
    {
        const QByteArray saved = FileBytes(path);
        const QByteArray entries = AllEntries(saved);
        switch (change) {
        case Change_Bookmark:
        case Change_AttachmentSaved:
            // The bookmark the panel adds must appear somewhere in the package, and the attachment
            // entry must still hold its original bytes next to it.
            QVERIFY(entries.contains("新建的书签"));
            QCOMPARE(CreatedPackageCheck::Entry(saved, QStringLiteral("Doc_0/Attachs/note.txt")),
                     QByteArrayLiteral("kept attachment\n"));
            break;
        case Change_CustomTag:
            QVERIFY(entries.contains(TagName.toUtf8()));
            break;
        case Change_Drawn:
            // One more Annot element across the listed annotation files than the original had: the
            // drawn rectangle.
            QCOMPARE(ListedAnnotations(saved).count("<ofd:Annot "), ListedAnnotations(original).count("<ofd:Annot ") + 1);
            break;
        case Change_AnnotMoved:
            QCOMPARE(ListedAnnotations(saved).count("<ofd:Annot "), ListedAnnotations(original).count("<ofd:Annot ") + 1);
            // The rectangle's new place was written over the saved one.
            QVERIFY(ListedAnnotations(saved) != ListedAnnotations(before));
            break;
        case Change_Watermark:
            QVERIFY(entries.contains("Type=\"Watermark\""));
            QVERIFY(entries.contains(WatermarkText.toUtf8()));
            break;
        case Change_Password:
            // A non-empty encrypt.ini and a second page without any OFD markup show that the pages
            // were stored encrypted.
            QVERIFY(!CreatedPackageCheck::Entry(saved, QStringLiteral("encrypt.ini")).isEmpty());
            QVERIFY(!CreatedPackageCheck::Entry(saved, PageTwo).contains("<ofd:"));
            break;
        case Change_Word:
            QVERIFY(CreatedPackageCheck::Entry(saved, PageOne).contains("AB"));
            // Typing text must neither add nor lose a page.
            QVERIFY(reopened->GetPageCount() == 2);
            break;
        case Change_ImageMoved:
            // The picture's original boundary must no longer be on the page.
            QVERIFY(!CreatedPackageCheck::Entry(saved, PageOne).contains("Boundary=\"120 60 40 40\""));
            // Moved, the picture keeps its resource: the package gains no entry.
            QVERIFY(CreatedPackageCheck::Entry(saved, PageOne).contains("ResourceID=\"3\""));
            QCOMPARE(CreatedPackageCheck::EntryNames(saved), CreatedPackageCheck::EntryNames(original));
            break;
        case Change_Turn:
            QCOMPARE(reopened->GetPageCount(), 2);
            // A turn passes if it is written either into the page content or as a rotation in
            // Document.xml.
            QVERIFY(CreatedPackageCheck::Entry(saved, PageOne) != CreatedPackageCheck::Entry(original, PageOne)
                    || CreatedPackageCheck::Entry(saved, QStringLiteral("Doc_0/Document.xml")).contains("Rotat"));
            break;
        case Change_PageMoved: {
            QCOMPARE(reopened->GetPageCount(), 2);
            const QByteArray document = CreatedPackageCheck::Entry(saved, QStringLiteral("Doc_0/Document.xml"));
            // The second page's content must now be listed before the first's; on failure the
            // whole Document.xml is printed.
            QVERIFY2(document.indexOf("Pages/Page_1/Content.xml") < document.indexOf("Pages/Page_0/Content.xml"),
                     document.constData());
            break;
        }
        }
    }

    // Asks for the save from the row's place; every question on the way is answered "save".
    void Save(SaveFrom from)
    {
        // Both hooks answer with save without showing anything. They are cleared at the end here
        // and again in cleanup, because a failing QVERIFY returns early.
        FormOfdView::SetLeavePromptHook([](FormOfdView *, const QString &) { return FormOfdView::LeaveAnswer_Save; });
        DialogCloseTip::SetAskHook([](const QString &, const QString &) { return DialogCloseTip::Answer_Save; });
        switch (from) {
        case From_Reading:
        case From_Edit:
        case From_Organise: {
            const int tab = from == From_Reading ? FormOfdView::MainTab_AllTools
                          : from == From_Edit    ? FormOfdView::MainTab_Edit
                                                 : FormOfdView::MainTab_OrganisePages;
            QVERIFY(EnterMode(tab));
            QTRY_VERIFY(view->GetOpenState() == FormOfdView::OpenState_Ready);
            // Entering the mode may already have saved through the leave prompt's answer, so the
            // shortcut is sent only while the document is still marked.
            if (Marked()) {
                QWidget *focus = QApplication::focusWidget();
                // The shortcut goes to the focused widget, falling back to the main window when
                // nothing has focus.
                QTest::keySequence(focus ? focus : window.get(), QKeySequence::Save);
            }
            QTRY_VERIFY(!Marked());
            break;
        }
        case From_ClosePrompt:
            // Closing the tab raises the close prompt, which the hook answers with save.
            QVERIFY(CloseTab());
            break;
        case From_SaveAs: {
            const QString target = folder.filePath(QStringLiteral("saved as.ofd"));
            SaveDialogAnswers answers({target});
            // Opens the file panel, whose save-as button writes the document to target through the
            // answered chooser.
            QTest::mouseClick(view->GetForm()->btnFileCreate, Qt::LeftButton);
            QVERIFY(view->GetFilePanel() && view->GetFilePanel()->isVisible());
            auto *saveAs = view->GetFilePanel()->findChild<QAbstractButton *>(QStringLiteral("btnSaveAs"));
            QVERIFY(saveAs && saveAs->isVisible());
            QTest::mouseClick(saveAs, Qt::LeftButton);
            // The view's path switching to target shows the save-as finished; path then follows it
            // so the checks read the new file.
            QTRY_COMPARE(view->GetFilePath(), target);
            QTRY_VERIFY(!Marked());
            path = target;
            break;
        }
        }
        DialogCloseTip::SetAskHook({});
        FormOfdView::SetLeavePromptHook({});
    }

private slots:
    void initTestCase()
    {
        // Built once for all rows. It must open and its signatures must verify here, so that a
        // later verification failure points at the save.
        fixture = KeptPartsPackage::Build(signer, maker);
        QVERIFY(!fixture.isEmpty());
        bool opened = false;
        const QSharedPointer<OfdFileManage> document = OpenOfdDocument(fixture, 0, &opened);
        QVERIFY(opened);
        QString verdict;
        // The test treats a result of 1 as passing, the same check every non-password row repeats
        // on the saved file.
        QVERIFY2(document->VerifySignatures(verdict) == 1, qPrintable(verdict));
    }
    void init() { QVERIFY(Show()); }
    void cleanup()
    {
        FormOfdView::SetLeavePromptHook({});
        DialogCloseTip::SetAskHook({});
        // Resets the answer that each row sets to Yes.
        RecordingNotifier::Current()->answer = QMessageBox::Ok;
        QVERIFY(Close());
    }

    // Pairs each change with a place to save from: another mode, the close prompt, save-as, or, in
    // one row, the mode the change was made in.
    void EveryChangeIsSavedAndEverythingElseKept_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<SaveFrom>("from");
        QTest::newRow("bookmark, saved in 编辑") << Change_Bookmark << From_Edit;
        QTest::newRow("bookmark, saved as") << Change_Bookmark << From_SaveAs;
        QTest::newRow("custom tag, saved in 整理页面") << Change_CustomTag << From_Organise;
        QTest::newRow("attachment saved out, close prompt") << Change_AttachmentSaved << From_ClosePrompt;
        QTest::newRow("drawn, saved in 整理页面") << Change_Drawn << From_Organise;
        QTest::newRow("drawn, close prompt") << Change_Drawn << From_ClosePrompt;
        QTest::newRow("annotation moved, saved in 编辑") << Change_AnnotMoved << From_Edit;
        QTest::newRow("annotation moved, saved in reading") << Change_AnnotMoved << From_Reading;
        QTest::newRow("watermark, saved as") << Change_Watermark << From_SaveAs;
        QTest::newRow("watermark, saved in 编辑") << Change_Watermark << From_Edit;
        QTest::newRow("password, saved in 整理页面") << Change_Password << From_Organise;
        QTest::newRow("word in 编辑, saved in reading") << Change_Word << From_Reading;
        QTest::newRow("word in 编辑, close prompt") << Change_Word << From_ClosePrompt;
        QTest::newRow("image moved in 编辑, saved as") << Change_ImageMoved << From_SaveAs;
        QTest::newRow("image moved in 编辑, saved in 整理页面") << Change_ImageMoved << From_Organise;
        QTest::newRow("image moved in 编辑, saved in reading") << Change_ImageMoved << From_Reading;
        QTest::newRow("image moved in 编辑, saved in 编辑") << Change_ImageMoved << From_Edit;
        QTest::newRow("turn in 整理页面, saved in reading") << Change_Turn << From_Reading;
        QTest::newRow("turn in 整理页面, saved in 编辑") << Change_Turn << From_Edit;
        QTest::newRow("page moved in 整理页面, close prompt") << Change_PageMoved << From_ClosePrompt;
        QTest::newRow("page moved in 整理页面, saved as") << Change_PageMoved << From_SaveAs;
    }

    void EveryChangeIsSavedAndEverythingElseKept()
    {
        QFETCH(Change, change);
        QFETCH(SaveFrom, from);
        // Every row starts from a fresh copy of the fixture at the same path.
        path = folder.filePath(QStringLiteral("kept.ofd"));
        QVERIFY(WriteFileBytes(path, fixture) && Open(path));
        // The original is read back from disk, so the comparisons start from exactly the bytes
        // that were opened.
        const QByteArray original = FileBytes(path);
        // A save that breaks the signature asks first; the row's answer is yes.
        RecordingNotifier::Current()->messages.clear();
        RecordingNotifier::Current()->answer = QMessageBox::Yes;
        QByteArray before;
        MakeChange(change, &before);
        // Stops the row here if MakeChange failed, since its QVERIFY only returned from
        // MakeChange.
        QVERIFY(!QTest::currentTestFailed());
        // The password row is the only one not required to mark the document.
        QVERIFY(change == Change_Password || Marked());
        QVERIFY(ModeOf(change) == view->GetForm()->mainTabBar->currentIndex());

        Save(from);
        QVERIFY(!QTest::currentTestFailed());

        // Read from path, which Save may have moved to the save-as target.
        const QByteArray saved = FileBytes(path);
        bool opened = false;
        const QSharedPointer<OfdFileManage> reopened = OpenOfdDocument(saved, 0, &opened);
        QVERIFY(opened && reopened);
        CheckChangeSaved(change, original, before, reopened);

        const QStringList missing = MissingListItems(saved);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
        // Counts the notifier messages whose text holds that word. Only the password row, which
        // stores the signed pages encrypted, must ask; every other row must not ask and must leave
        // the signature verifying.
        int asked = 0;
        for (const RecordingNotifier::Message &message : RecordingNotifier::Current()->messages)
            asked += message.text.contains(QStringLiteral("签章"));
        if (change == Change_Password) {
            QVERIFY(asked > 0);
        } else {
            QCOMPARE(asked, 0);
            QString verdict;
            QVERIFY2(reopened->VerifySignatures(verdict) == 1, qPrintable(verdict));
        }

        // The change's own entries plus OFD.xml and Document.xml, whose kept lists
        // MissingListItems has already checked.
        const QStringList allowed = PartsChangedBy(change) << QStringLiteral("OFD.xml") << QStringLiteral("Doc_0/Document.xml");
        const QStringList unexpected = UnexpectedlyChanged(original, saved, allowed);
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QStringLiteral(", "))));
    }
};

OFD_TEST_MAIN(TestKeptPartsWindow)
#include "tst_keptpartswindow.moc"
