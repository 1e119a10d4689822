/*
 * Tests the document window's side bar: the thumbnail, outline, bookmark, attachment, custom tag
 * and layer panels. Each test builds a SideWindow and opens either a plain document of PageCount
 * pages or a package built in memory. It then drives the panels through their buttons with QTest
 * clicks and checks the splitter widths, the page view's current page, the modified flag and the
 * files saved or opened. SavedBookmarks reads a saved file back through a fresh reader, so edits
 * are judged by what is stored on disk rather than by the panel. SaveAnswer and
 * DesktopOpener::SetOpener replace the file chooser and the desktop launch only while they are
 * installed.
 */
#include "docwindow/PagedDocumentWindow.h"
#include "support/TestMain.h"

#include "model/OfdBookmarkDest.h"
#include "model/OfdBookmarkItem.h"
#include "model/OfdBookmarks.h"
#include "core/DesktopOpener.h"
#include "core/OfdFileDialogs.h"
#include "model/OfdFileManage.h"
#include "panels/FormOfdAttachment.h"
#include "panels/FormBookmarkItem.h"
#include "panels/FormOfdBookmark.h"
#include "panels/MyEditLabel.h"
#include "panels/FormOfdCustomtag.h"
#include "panels/FormOfdOutline.h"
#include "panels/FormOfdPageLayer.h"
#include "panels/FormOfdThumbnail.h"
#include "panels/TreeViewPageLayer.h"
#include "render/PageLayerSelectInfo.h"
#include "support/CorpusFiles.h"
#include "support/LayeredPackage.h"
#include "support/OfdPackageBuilder.h"
#include "support/ShownPageView.h"
#include "view/FormOfdPage.h"
#include "panels/OfdThumbnailPage.h"
#include "view/OfdViewStatus.h"

#include "view/OfdDocumentView.h"

#include <QScrollBar>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QPushButton>
#include <QStandardItemModel>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

namespace {
// Passed to Open as the page count and compared with the thumbnail slot count, so the last page
// index used below is 5.
const int PageCount = 6;

struct SideWindow : PagedDocumentWindow
{
    // The view mode menu is built here, before any test opens a document.
    SideWindow() { window->BuildViewModeMenu(); }

    QSplitter *Splitter() const { return window->findChild<QSplitter *>(QStringLiteral("splitter")); }
    // The side area is the splitter's second pane; value(1) yields 0 if the splitter holds fewer
    // than two panes.
    int SideWidth() const { return Splitter()->sizes().value(1); }
    const FormOfdView::Form &Form() const { return *window->GetForm(); }

    // Writes the bytes to one fixed temporary path, so each call overwrites the previous package.
    // The && chain writes nothing when the window is not exposed, and it returns true only if the
    // write, the open and the wait all succeed.
    bool OpenPackage(const QByteArray &package)
    {
        const QString path = QDir::tempPath() + QStringLiteral("/side_package.ofd");
        return exposed && WriteFileBytes(path, package) && window->OpenFile(path) && WaitOpenReady(OpenTimeoutMs);
    }
};

// A one-page document with a PDF and a shell script attached.
QByteArray PackageWithAttachments(const QByteArray &pdf)
{
    OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
    // Two attachments whose FileLoc names are resolved against the entries added below: ID 1 is
    // the PDF and ID 2 the script that the panel must refuse to open.
    builder.SetAttachments(QStringLiteral("<ofd:Attachment ID=\"1\" Name=\"scan\" Format=\"pdf\">"
                                          "<ofd:FileLoc>scan.pdf</ofd:FileLoc></ofd:Attachment>"
                                          "<ofd:Attachment ID=\"2\" Name=\"run\" Format=\"sh\">"
                                          "<ofd:FileLoc>run.sh</ofd:FileLoc></ofd:Attachment>"));
    // The PDF entry is added with the Stored flag, the script entry without one, so the package
    // holds both kinds of entry.
    builder.SetEntry(QStringLiteral("Doc_0/Attachs/scan.pdf"), pdf, OfdPackageBuilder::Stored);
    builder.SetEntry(QStringLiteral("Doc_0/Attachs/run.sh"), QByteArrayLiteral("#!/bin/sh\necho hi\n"));
    return builder.Build();
}

// A one-page document with bookmarks of these names.
QByteArray PackageWithBookmarks(const QStringList &names)
{
    OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
    QString bookmarks;
    for (const QString &name : names) {
        // Each bookmark points at PageID 1 at its top left corner; names go in unescaped, so they
        // must not contain XML markup.
        bookmarks += QStringLiteral("<ofd:Bookmark Name=\"%1\"><ofd:Dest Type=\"XYZ\" PageID=\"1\" Left=\"0\" "
                                    "Top=\"0\"/></ofd:Bookmark>")
                         .arg(name);
    }
    QString xml = QString::fromUtf8(builder.Entry(QStringLiteral("Doc_0/Document.xml")));
    // The bookmarks are spliced in by text replacement before the closing Document tag; if that
    // tag is missing, the package is built without bookmarks. For example, {"甲", "乙", "丙"} yields
    // three Bookmark elements in that order.
    xml.replace(QStringLiteral("</ofd:Document>"),
                QStringLiteral("<ofd:Bookmarks>%1</ofd:Bookmarks></ofd:Document>").arg(bookmarks));
    return builder.SetXml(QStringLiteral("Doc_0/Document.xml"), xml).Build();
}

// The bookmark names of a saved file, as a new reader finds them.
QStringList SavedBookmarks(const QString &path)
{
    QFile file(path);
    const QSharedPointer<OfdFileManage> document =
        ShownPageView::Open(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    // A sentinel name instead of an empty list, so an unreadable file cannot pass a comparison
    // against the empty list expected after clearing.
    if (!document)
        return {QStringLiteral("<unreadable>")};
    QStringList names;
    if (const QSharedPointer<OfdBookmarks> bookmarks = document->GetBookmarks()) {
        for (const QSharedPointer<OfdBookmarkItem> &item : bookmarks->GetItems())
            names << item->GetName();
    }
    return names;
}

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    // An unreadable file gives an empty array, which fails any comparison with the non-empty
    // expected bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void ClickRow(QListWidget *list, int row)
{
    // Clicks the centre of the row's visual rectangle in viewport coordinates, so the row must
    // exist and be scrolled into view.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(list->item(row)).center());
}

// Answers the save dialog with one path and notes what it proposed.
struct SaveAnswer
{
    // Installs a chooser that records the initial path the window proposes and returns the fixed
    // answer. The lambda captures this, so the object must stay in place while it is installed.
    explicit SaveAnswer(const QString &answer)
    {
        SetSaveFileChooser([this, answer](QWidget *, const QString &, const QString &initialPath, const QString &) {
            proposed = initialPath;
            return answer;
        });
    }
    // Restores the default chooser, so the scoped blocks in the attachment test limit each answer
    // to one click.
    ~SaveAnswer() { SetSaveFileChooser(nullptr); }
    QString proposed;
};
} // namespace

class TestFormOfdViewSidePanels : public QObject
{
    Q_OBJECT

private slots:
    void ButtonOpensAndClosesThePane()
    {
        SideWindow side;
        QVERIFY(side.Open(PageCount));
        // 48 is the width of the collapsed bar, and the thumbnail panel does not exist until its
        // button is first pressed.
        QTRY_COMPARE(side.SideWidth(), 48);
        QVERIFY(!side.window->GetThumbnailPanel());

        side.Form().btnThumb->click();
        QVERIFY(side.window->GetThumbnailPanel());
        QCOMPARE(side.window->GetCurrentSidePanel(), int(FormOfdView::SidePanel_Thumbnails));
        QVERIFY(side.Form().btnThumb->isChecked());
        QTRY_COMPARE(side.SideWidth(), 350);
        QCOMPARE(side.window->GetThumbnailPanel()->GetSlotCount(), PageCount);
        // The thumbnails are 130 pixels narrower than the side area: 350 - 130 = 220.
        QCOMPARE(side.window->GetThumbnailPanel()->GetThumbWidth(), 350 - 130);

        side.Form().btnThumb->click();
        QCOMPARE(side.window->GetCurrentSidePanel(), int(FormOfdView::SidePanel_None));
        QVERIFY(!side.Form().btnThumb->isChecked());
        QTRY_COMPARE(side.SideWidth(), 48);

        // A narrow drag opens again at the least width.
        side.Form().btnThumb->click();
        QTRY_COMPARE(side.SideWidth(), 350);
        // A drag is simulated by setting the sizes and emitting splitterMoved by hand, because
        // QSplitter::setSizes does not emit that signal.
        const int total = side.Splitter()->sizes().value(0) + side.SideWidth();
        side.Splitter()->setSizes({total - 120, 120});
        emit side.Splitter()->splitterMoved(total - 120, 1);
        // The window keeps the dragged width of 120 as its side area width.
        QCOMPARE(side.window->GetSideAreaWidth(), 120);
        side.window->HideSidePanel();
        QTRY_COMPARE(side.SideWidth(), 48);
        side.Form().btnThumb->click();
        // Reopening after the 120 drag gives 150, the least width the pane opens at.
        QTRY_COMPARE(side.SideWidth(), 150);
    }

    void AnotherButtonSwitchesThePanel()
    {
        SideWindow side;
        QVERIFY(side.Open(PageCount));
        side.Form().btnThumb->click();
        QTRY_COMPARE(side.SideWidth(), 350);
        side.Form().btnOutline->click();
        QCOMPARE(side.window->GetCurrentSidePanel(), int(FormOfdView::SidePanel_Outline));
        QVERIFY(side.Form().btnOutline->isChecked());
        QVERIFY(!side.Form().btnThumb->isChecked());
        QCOMPARE(side.Form().stackedWidgetLeftBar->currentWidget(), side.window->GetOutlinePanel());
        // Switching panels keeps the open width; only the stacked page and the checked button
        // change.
        QCOMPARE(side.SideWidth(), 350);
        // The blank document has no outline: the panel shows only its header.
        QTest::qWait(0);
        QVERIFY(!side.window->GetOutlinePanel()->findChild<QTreeView *>());
    }

    void ThumbnailClickMovesThePageView()
    {
        SideWindow side;
        QVERIFY(side.Open(PageCount));
        side.Form().btnThumb->click();
        FormOfdThumbnail *panel = side.window->GetThumbnailPanel();
        QTRY_VERIFY(panel->GetSlotCount() == PageCount && panel->GetSlot(2).thumbnail);
        QTest::mouseClick(panel->GetSlot(2).thumbnail, Qt::LeftButton);
        QTRY_COMPARE(side.View()->GetCurrentPageIndex(), 2);
        // The page view's moves mark the thumbnail of the page.
        side.View()->MoveToPage(4, true);
        QTRY_COMPARE(side.View()->GetCurrentPageIndex(), 4);
        QTRY_VERIFY(panel->GetSlot(4).thumbnail && panel->GetSlot(4).thumbnail->IsSelected());
    }

    // Thumbnails made after a rotation of the view are turned: their rows follow the new
    // shape, so that no picture runs into its number or the next page.
    void RotatedViewLaysTheThumbnailsOutAgain()
    {
        SideWindow side;
        QVERIFY(side.Open(PageCount));
        // Rotated before the panel opens, so the first thumbnails are made lying: wider than tall.
        QTest::mouseClick(side.Form().btnRightRotate, Qt::LeftButton);
        QTRY_COMPARE(side.window->GetViewStatus()->GetRotation(), 90);
        side.Form().btnThumb->click();
        FormOfdThumbnail *panel = side.window->GetThumbnailPanel();
        const auto ready = [panel](int page) {
            const OfdThumbnailPage *thumbnail = panel->GetSlot(page).thumbnail;
            return thumbnail && thumbnail->GetState() == OfdThumbnailPage::State_Ready;
        };
        const auto upright = [panel](int page) {
            const QPixmap picture = panel->GetSlot(page).thumbnail->GetPicture();
            return picture.height() > picture.width();
        };
        QTRY_VERIFY(panel->GetSlotCount() == PageCount && ready(0));
        QVERIFY(!upright(0));

        // Upright again: the rows laid out for lying pages are too short for the new pictures.
        QTest::mouseClick(side.Form().btnRightRotate, Qt::LeftButton);
        // At 180° pages stand upright again, while the rows laid out at 90° are still the short
        // ones.
        QTRY_COMPARE(side.window->GetViewStatus()->GetRotation(), 180);
        // A thumbnail of the old shape still takes the view to its page.
        QTest::mouseClick(panel->GetSlot(1).thumbnail, Qt::LeftButton);
        QTRY_COMPARE(side.View()->GetCurrentPageIndex(), 1);
        QScrollBar *bar = panel->GetScrollArea()->verticalScrollBar();
        // End scrolls to the bottom so the last two thumbnails are made, which happens only after
        // the rotation back to upright.
        QTest::keyClick(bar, Qt::Key_End);
        const int last = PageCount - 1;
        QTRY_VERIFY(ready(last - 1) && ready(last));
        QVERIFY(upright(last - 1) && upright(last));
        for (int i = last - 1; i <= last; ++i) {
            const QRect shown = panel->GetSlot(i).thumbnail->geometry();
            // The page number must sit below its own picture, and the last picture below the
            // previous number, so neither overlaps the row before it.
            QVERIFY2(panel->GetSlot(i).number->geometry().top() > shown.bottom(), qPrintable(QString::number(i)));
            if (i == last)
                QVERIFY(shown.top() > panel->GetSlot(i - 1).number->geometry().bottom());
        }
        QTest::keyClick(bar, Qt::Key_Home);
        QTRY_VERIFY(ready(0) && upright(0));
    }

    // With the panel open, the thumbnails in view turn with the view and their rows follow,
    // without scrolling them away and back.
    void OpenPanelTurnsWithTheView()
    {
        SideWindow side;
        QVERIFY(side.Open(PageCount));
        side.Form().btnThumb->click();
        FormOfdThumbnail *panel = side.window->GetThumbnailPanel();
        // Returns 1 for a ready upright picture above its number, -1 for a ready lying one, and 0
        // while the picture is not ready or its number is not yet below it.
        const auto shape = [panel](int page) {
            const OfdThumbnailPage *thumbnail = panel->GetSlot(page).thumbnail;
            if (!thumbnail || thumbnail->GetState() != OfdThumbnailPage::State_Ready)
                return 0;
            const QPixmap picture = thumbnail->GetPicture();
            const bool laidOut = panel->GetSlot(page).number->geometry().top() > thumbnail->geometry().bottom();
            return laidOut ? (picture.height() > picture.width() ? 1 : -1) : 0;
        };
        QTRY_VERIFY(panel->GetSlotCount() == PageCount && shape(0) == 1 && shape(1) == 1);

        QTest::mouseClick(side.Form().btnRightRotate, Qt::LeftButton);
        QTRY_COMPARE(side.window->GetViewStatus()->GetRotation(), 90);
        QTRY_VERIFY(shape(0) == -1 && shape(1) == -1);
        // After the turn the second picture starts below the first number: the rows shrank with
        // the pictures without any scrolling.
        QVERIFY(panel->GetSlot(1).thumbnail->geometry().top() > panel->GetSlot(0).number->geometry().bottom());

        QTest::mouseClick(side.Form().btnRightRotate, Qt::LeftButton);
        QTRY_COMPARE(side.window->GetViewStatus()->GetRotation(), 180);
        QTRY_VERIFY(shape(0) == 1 && shape(1) == 1);
    }

    // Deleting, renaming and clearing rows change the document: the tab is marked and
    // the saved file holds the bookmarks as the panel shows them.
    void BookmarkEditsAreSavedWithTheDocument()
    {
        SideWindow side;
        QVERIFY(side.OpenPackage(PackageWithBookmarks({"甲", "乙", "丙"})));
        side.Form().btnPageBookmark->click();
        FormOfdBookmark *panel = side.window->GetBookmarkPanel();
        QVERIFY(panel);
        QTRY_COMPARE(panel->GetRowItems().size(), 3);
        const auto row = [panel](int index) {
            return qobject_cast<FormBookmarkItem *>(panel->GetTree()->itemWidget(panel->GetRowItems().at(index), 0));
        };

        // One click on the plain label inside the name label selects row 1 ("乙"), so the delete
        // leaves 甲 and 丙.
        QTest::mouseClick(row(1)->GetNameLabel()->findChild<QLabel *>(), Qt::LeftButton);
        QTest::mouseClick(panel->GetDeleteButton(), Qt::LeftButton);
        QCOMPARE(panel->GetRowItems().size(), 2);
        QVERIFY(side.window->GetViewStatus()->IsFileModified());

        QLabel *name = row(0)->GetNameLabel()->findChild<QLabel *>();
        // A double click switches the name label to its line edit; selectAll makes the typed text
        // replace "甲" and Return commits it.
        QTest::mouseDClick(name, Qt::LeftButton);
        QLineEdit *edit = row(0)->GetNameLabel()->findChild<QLineEdit *>();
        QTRY_VERIFY(edit->isVisible());
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("Preface"));
        QTest::keyClick(edit, Qt::Key_Return);

        QTemporaryDir target;
        const QString edited = target.filePath(QStringLiteral("edited.ofd"));
        QVERIFY(side.window->SaveFileTo(edited));
        // The saved order follows the panel: the renamed first row, then the untouched third.
        QCOMPARE(SavedBookmarks(edited), QStringList({"Preface", "丙"}));

        QTest::mouseClick(panel->GetClearButton(), Qt::LeftButton);
        const QString cleared = target.filePath(QStringLiteral("cleared.ofd"));
        QVERIFY(side.window->SaveFileTo(cleared));
        QCOMPARE(SavedBookmarks(cleared), QStringList());
    }

    void NewBookmarkIsListedAndMarksTheDocument()
    {
        SideWindow side;
        QVERIFY(side.Open(PageCount));
        side.Form().btnPageBookmark->click();
        FormOfdBookmark *panel = side.window->GetBookmarkPanel();
        QVERIFY(panel);
        side.View()->MoveToPage(3, true);
        QTRY_COMPARE(side.View()->GetCurrentPageIndex(), 3);
        // Scrolled a little into the page: the bookmark keeps that position, not the page's top.
        QScrollBar *scroll = side.View()->findChild<OfdDocumentView *>()->verticalScrollBar();
        // 120 pixels into page 3, still on that page (checked next), so the bookmark must keep the
        // scroll offset and not just the page's top.
        scroll->setValue(scroll->value() + 120);
        const int shown = scroll->value();
        QCOMPARE(side.View()->GetFirstVisiblePageIndex(), 3);
        QVERIFY(!side.window->GetViewStatus()->IsFileModified());
        // The bookmark takes the default name checked below, and adding it sets the modified flag
        // that was clear before.
        panel->GetAddButton()->click();
        QCOMPARE(panel->GetRowItems().size(), 1);
        QVERIFY(side.window->GetViewStatus()->IsFileModified());
        const QSharedPointer<OfdBookmarks> bookmarks = side.window->GetDocument()->GetBookmarks();
        QVERIFY(bookmarks);
        QCOMPARE(bookmarks->GetItems().size(), 1);
        QCOMPARE(bookmarks->GetItems().at(0)->GetName(), QStringLiteral("新建的书签"));
        QCOMPARE(bookmarks->GetItems().at(0)->GetDest()->PageID, 14);

        // Choosing the bookmark goes back to its page, where the view was.
        side.View()->MoveToPage(0, false);
        QTRY_COMPARE(side.View()->GetCurrentPageIndex(), 0);
        // Calls the click handler directly on the new row; the view must return to page 3 within 2
        // pixels of the recorded scroll value.
        panel->OnItemClicked(panel->GetRowItems().at(0), 0);
        QTRY_COMPARE(side.View()->GetCurrentPageIndex(), 3);
        QTRY_VERIFY2(qAbs(scroll->value() - shown) <= 2, qPrintable(QStringLiteral("%1 %2").arg(scroll->value()).arg(shown)));
    }

    // The layer panel's changes reach the window's pages; pressing a page goes there.
    // The panel's buttons open the chosen attachment after asking, refuse a script, and save
    // a copy where the user says, telling when that fails.
    void AttachmentPanelOpensAndSavesTheChosenFile()
    {
        QByteArray pdf("%PDF-1.4\n");
        // Appends 3000 bytes of the form (i * 131 + i / 7) % 251, each between 0 and 250; for i =
        // 7 that is (917 + 1) % 251 = 165. The comparison at the open therefore checks a binary
        // copy byte for byte.
        for (int i = 0; i < 3000; ++i)
            pdf.append(char((i * 131 + i / 7) % 251));
        SideWindow side;
        QVERIFY(side.OpenPackage(PackageWithAttachments(pdf)));
        QList<QUrl> opened;
        // Records each URL and reports success instead of launching anything; it is reset at the
        // end of the test.
        DesktopOpener::SetOpener([&opened](const QUrl &url) {
            opened << url;
            return true;
        });
        RecordingNotifier *notifier = RecordingNotifier::Current();
        notifier->messages.clear();
        // Yes answers the confirmation the panel asks before opening, so the open goes ahead.
        notifier->answer = QMessageBox::Yes;

        side.Form().btnAttachment->click();
        FormOfdAttachment *panel = side.window->GetAttachmentPanel();
        QVERIFY(panel);
        QTRY_COMPARE(panel->GetList()->count(), 2);
        // Open stays disabled until a row is chosen.
        QVERIFY(!panel->GetOpenButton()->isEnabled());
        ClickRow(panel->GetList(), 0);
        QVERIFY(panel->GetOpenButton()->isEnabled());
        QTest::mouseClick(panel->GetOpenButton(), Qt::LeftButton);
        QCOMPARE(notifier->messages.size(), 1);
        QCOMPARE(notifier->messages.at(0).icon, QMessageBox::Question);
        QVERIFY(notifier->messages.at(0).text.contains(QStringLiteral("scan.pdf")));
        QCOMPARE(opened.size(), 1);
        QCOMPARE(QFileInfo(opened.at(0).toLocalFile()).fileName(), QStringLiteral("scan.pdf"));
        // The launched file is a local copy named after the attachment, with the PDF's exact
        // bytes.
        QCOMPARE(FileBytes(opened.at(0).toLocalFile()), pdf);

        QTemporaryDir target;
        {
            SaveAnswer answer(target.filePath(QStringLiteral("copy.pdf")));
            QTest::mouseClick(panel->GetSaveAsButton(), Qt::LeftButton);
            // The save dialog proposes the attachment's own file name.
            QCOMPARE(QFileInfo(answer.proposed).fileName(), QStringLiteral("scan.pdf"));
        }
        QCOMPARE(FileBytes(target.filePath(QStringLiteral("copy.pdf"))), pdf);
        // A successful save adds no message; only the question from the open is recorded.
        QCOMPARE(notifier->messages.size(), 1);
        {
            // A directory that does not exist makes the save fail, and that failure must produce a
            // warning.
            SaveAnswer answer(target.filePath(QStringLiteral("missing/copy.pdf")));
            QTest::mouseClick(panel->GetSaveAsButton(), Qt::LeftButton);
        }
        QCOMPARE(notifier->messages.size(), 2);
        QCOMPARE(notifier->messages.at(1).icon, QMessageBox::Warning);
        QVERIFY(notifier->messages.at(1).text.contains(QStringLiteral("附件保存失败")));

        ClickRow(panel->GetList(), 1);
        // The script gets a message and is never handed to the opener, whose count stays at 1.
        QTest::mouseClick(panel->GetOpenButton(), Qt::LeftButton);
        QCOMPARE(notifier->messages.size(), 3);
        QVERIFY(notifier->messages.at(2).text.contains(QStringLiteral("不能直接打开")));
        QCOMPARE(opened.size(), 1);
        DesktopOpener::SetOpener(nullptr);
    }

    // A bank receipt's tag tree shows each key with its value: the data text, or the text of
    // the page object the key points at.
    void CustomTagTreeShowsTheValues()
    {
        SideWindow side;
        QVERIFY(side.OpenPackage(FileBytes(InTreeCorpusFile(QStringLiteral("itl_bank_receipt_1.ofd")))));
        side.Form().btnCustomFlag->click();
        FormOfdCustomtag *panel = side.window->GetCustomTagPanel();
        QVERIFY(panel);
        // One root row holds the tags; each child shows a key, with its value after the full-width
        // colon, or the key alone as in 现转标志.
        QTRY_VERIFY(panel->GetModel() && panel->GetModel()->rowCount() == 1);
        QStringList rows;
        const QStandardItem *root = panel->GetModel()->item(0);
        for (int row = 0; row < root->rowCount(); ++row)
            rows << root->child(row)->text();
        QVERIFY2(rows.contains(QStringLiteral("回单类型：普通回单")), qPrintable(rows.join('|')));
        QVERIFY2(rows.contains(QStringLiteral("付款人开户行：北京海淀支行")), qPrintable(rows.join('|')));
        QVERIFY2(rows.contains(QStringLiteral("现转标志")), qPrintable(rows.join('|')));
    }

    void LayerPanelDrivesThePages()
    {
        SideWindow side;
        QVERIFY(side.OpenPackage(LayeredPackage::Build()));
        side.Form().btnPageLayer->click();
        FormOfdPageLayer *panel = side.window->GetLayerPanel();
        QVERIFY(panel);
        QTRY_VERIFY(panel->GetModel());
        // Row 1 of the model is the page group, holding one child per page of the layered package.
        QStandardItem *pages = panel->GetModel()->item(1);
        QCOMPARE(pages->rowCount(), 3);
        // Emitted with a null event, which the window handles as a press on page row 2.
        emit panel->GetTreeView()->SignalItemMouseEvent(pages->child(2), nullptr);
        QTRY_COMPARE(side.View()->GetCurrentPageIndex(), 2);

        // The first child of page row 1 is its content layer; clearing its check box must hide the
        // content of that page only, while page 0 stays visible.
        QStandardItem *content = pages->child(1)->child(0);
        emit panel->GetTreeView()->SignalItemMouseEvent(content, nullptr);
        content->setCheckState(Qt::Unchecked);
        QTRY_COMPARE(side.View()->GetCurrentPageIndex(), 1);
        const QSharedPointer<PageLayerSelectInfo> record = side.View()->GetPageList().at(1)->GetLayerDisplay();
        QVERIFY(record);
        QVERIFY(!record->contentVisible);
        QVERIFY(side.View()->GetPageList().at(0)->GetLayerDisplay()->contentVisible);
    }
};

OFD_TEST_MAIN(TestFormOfdViewSidePanels)
#include "tst_formofdviewsidepanels.moc"
