#include "support/CorpusFiles.h"
#include "support/ImageDump.h"
#include "support/MainWindowRig.h"
#include "support/RecordingNotifier.h"
#include "support/TestMain.h"
#include "support/WindowShots.h"

#include "app/MainWindow.h"
#include "app/MyTabButton.h"
#include "app/PageTabBar.h"
#include "docwindow/FormOfdView.h"
#include "docwindow/OfdViewEdit.h"
#include "edit/EditCharInfo.h"
#include "edit/EditTextBlock.h"
#include "edit/EditViewStatus_Image.h"
#include "edit/EditViewStatus_Text.h"
#include "edit/FormEditImage.h"
#include "edit/FormEditOption.h"
#include "edit/OfdEditPage.h"
#include "edit/EditPageTool.h"
#include "edit/OfdEditPageManage.h"
#include "itemedit/EditImageBase.h"
#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"
#include "view/MainToolbarAction.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QGraphicsItem>
#include <QLabel>
#include <QMessageBox>
#include <QToolButton>
#include <QPushButton>
#include <QTabBar>
#include <QtTest>

namespace {

QString InvoicePath()
{
    return InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd"));
}

// Answers the window's leave prompts and counts them.
struct LeaveAnswers
{
    explicit LeaveAnswers(FormOfdView::LeaveAnswer answer) : answer(answer)
    {
        FormOfdView::SetLeavePromptHook([this](FormOfdView *, const QString &) {
            ++asked;
            return this->answer;
        });
    }
    ~LeaveAnswers() { FormOfdView::SetLeavePromptHook({}); }

    FormOfdView::LeaveAnswer answer;
    int asked = 0;
};

QString TextOf(const QVector<QSharedPointer<EditCharInfo>> &chars)
{
    QString text;
    for (const QSharedPointer<EditCharInfo> &c : chars)
        text += c->GetText();
    return text;
}

int ChangedPixels(const QImage &before, const QImage &after, const QRect &box)
{
    int changed = 0;
    const QRect inside = box.intersected(before.rect()).intersected(after.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            changed += before.pixel(x, y) != after.pixel(x, y);
    return changed;
}

} // namespace

// The page editor as a user reaches it: the main window with the corpus invoice in a tab,
// the "编辑" tab clicked, the page clicked and typed on, and the tab left or closed.
class TestEditWindow : public QObject, public MainWindowRig
{
    Q_OBJECT

    QString path;
    QByteArray original;

    QTabBar *TabBar() const { return view->GetForm()->mainTabBar; }

    void ClickTab(int index)
    {
        QTest::mouseClick(TabBar(), Qt::LeftButton, Qt::NoModifier, TabBar()->tabRect(index).center());
    }

    OfdEditPageManage *Editor() const
    {
        return EditPageTool::EditorOf(*Pages()).data();
    }

    QSharedPointer<OfdEditPage> EditPage() const
    {
        return Editor() ? Editor()->FindEditPage(Pages()->GetPageAt(0)) : nullptr;
    }

    bool EnterEditTab()
    {
        ClickTab(FormOfdView::MainTab_Edit);
        return QTest::qWaitFor([this] { return EditPage() != nullptr; }, 10000);
    }

    // The page's picture (the invoice's QR code) in page-scene pixels; empty when none.
    QRectF ImageRect() const
    {
        for (QGraphicsItem *item : Scene()->items()) {
            if (dynamic_cast<EditImageBase *>(item) && item->isVisible())
                return item->sceneBoundingRect();
        }
        return QRectF();
    }

    // The middle of the first character of the block with the most characters.
    QPointF TextPoint() const
    {
        QSharedPointer<EditTextBlock> longest;
        for (const QSharedPointer<EditTextBlock> &block : EditPage()->GetTextBlocks()) {
            if (!longest || block->GetCharCount() > longest->GetCharCount())
                longest = block;
        }
        if (!longest || !longest->HasChars())
            return QPointF();
        return longest->GetChars().first()->GetAbsoluteRect().center();
    }

    QString TypedText() const { return TextOf(EditPage()->CollectNewChars()); }

    // Enters the editor and types "AB" into a line of the invoice.
    bool TypeIntoALine()
    {
        if (!EnterEditTab())
            return false;
        const QPointF at = TextPoint();
        if (at.isNull())
            return false;
        Click(at);
        QTest::keyClicks(DocumentView(), QStringLiteral("AB"));
        return QTest::qWaitFor([this] { return TypedText() == QLatin1String("AB"); }, 5000);
    }

    MyTabButton *DocumentTab() const
    {
        const int fileId = view->property("fileId").toInt();
        for (MyTabButton *tab : window->GetForm()->fileTitleBar->Tabs()) {
            if (tab->property(MyTabButton::FileIdProperty).toInt() == fileId)
                return tab;
        }
        return nullptr;
    }

    QImage Grab(const QString &name)
    {
        bool settled = false;
        const QImage image = WindowShots::SettledGrab(window.get(), &settled);
        ImageDump::Keep(image, name);
        return image;
    }

    QRect InWindow(const QRectF &pageRect) const
    {
        const QPoint topLeft = Viewport()->mapTo(window.get(), ViewportPoint(pageRect.topLeft()));
        const QPoint bottomRight = Viewport()->mapTo(window.get(), ViewportPoint(pageRect.bottomRight()));
        return QRect(topLeft, bottomRight);
    }

private slots:
    void init()
    {
        QVERIFY(Show());
        path = Copy(InvoicePath(), QStringLiteral("invoice.ofd"));
        QVERIFY(!path.isEmpty());
        original = FileBytes(path);
        QVERIFY(Open(path));
    }

    void cleanup() { QVERIFY(Close()); }

    // The tab is enabled, shows the edit panel and puts the document into the page editor,
    // which takes the shown page; no page stays in tile mode.
    void EditTabEntersThePageEditor()
    {
        QVERIFY(TabBar()->isTabEnabled(FormOfdView::MainTab_Edit));
        ClickTab(FormOfdView::MainTab_Edit);
        QCOMPARE(TabBar()->currentIndex(), int(FormOfdView::MainTab_Edit));
        QVERIFY(view->GetEditPanel() && view->GetEditPanel()->isVisible());
        QVERIFY(view->GetEditPanel()->GetForm()->btnAddText->isEnabled());
        QVERIFY(view->GetViewStatus()->IsEditModel());
        QVERIFY(Editor());
        QVERIFY(!Scene()->IsTileModeActive());
        QTRY_VERIFY(EditPage());
        QVERIFY(!EditPage()->GetTextBlocks().isEmpty());
    }

    // A click on the invoice's picture selects it and the panel shows the image pane.
    void ClickOnAPictureShowsTheImagePane()
    {
        QVERIFY(EnterEditTab());
        const QRectF image = ImageRect();
        QVERIFY(!image.isEmpty());
        Click(image.center());
        OfdViewEdit *panel = view->GetEditPanel();
        QTRY_VERIFY(panel->GetImagePane()->isVisible());
        QCOMPARE(panel->GetForm()->labelImageHeader->text(), QStringLiteral("图片属性"));
        QVERIFY(panel->GetLastEditStatus().dynamicCast<EditViewStatus_Image>());
        QVERIFY(!panel->GetTextPane()->isVisible());
    }

    // Typing into a line puts the characters into it, shows the text pane and marks the
    // document edited; Ctrl+Z on the edit tab undoes in the page editor.
    void TypedTextReachesTheLine()
    {
        QVERIFY(TypeIntoALine());
        OfdViewEdit *panel = view->GetEditPanel();
        QTRY_VERIFY(panel->GetTextPane()->isVisible());
        QVERIFY(panel->GetLastEditStatus().dynamicCast<EditViewStatus_Text>());
        QVERIFY(view->GetViewStatus()->IsEditModified());

        QTest::keyClick(DocumentView(), Qt::Key_Z, Qt::ControlModifier);
        QTRY_COMPARE(TypedText(), QStringLiteral("A"));
    }

    void LeavingWithUnsavedEditsAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("tabAfter");
        QTest::addColumn<bool>("written");
        QTest::newRow("cancel keeps the editor") << int(FormOfdView::LeaveAnswer_Cancel) << int(FormOfdView::MainTab_Edit)
                                                 << false;
        QTest::newRow("don't save leaves it") << int(FormOfdView::LeaveAnswer_Discard) << int(FormOfdView::MainTab_AllTools)
                                              << false;
        QTest::newRow("save writes and leaves") << int(FormOfdView::LeaveAnswer_Save) << int(FormOfdView::MainTab_AllTools)
                                                << true;
    }

    void LeavingWithUnsavedEditsAsks()
    {
        QFETCH(int, answer);
        QFETCH(int, tabAfter);
        QFETCH(bool, written);
        QVERIFY(TypeIntoALine());
        LeaveAnswers prompt{FormOfdView::LeaveAnswer(answer)};
        // The invoice is signed: the page editor's save asks before it drops the signature.
        RecordingNotifier::Current()->answer = QMessageBox::Yes;

        ClickTab(FormOfdView::MainTab_AllTools);
        RecordingNotifier::Current()->answer = QMessageBox::Ok;
        QCOMPARE(prompt.asked, 1);
        QCOMPARE(TabBar()->currentIndex(), tabAfter);
        QCOMPARE(view->GetViewStatus()->IsEditModel(), tabAfter == FormOfdView::MainTab_Edit);
        QCOMPARE(FileBytes(path) != original, written);
        if (tabAfter == FormOfdView::MainTab_Edit)
            QCOMPARE(TypedText(), QStringLiteral("AB"));
        else
            QVERIFY(!view->GetViewStatus()->IsFileModified());
    }

    // The tab's close button asks about the editor's unsaved edits: cancel keeps the tab and
    // the edits, don't save closes it and leaves the file as it was.
    void ClosingTheTabWithUnsavedEditsAsks()
    {
        QVERIFY(TypeIntoALine());
        LeaveAnswers prompt(FormOfdView::LeaveAnswer_Cancel);
        MyTabButton *tab = DocumentTab();
        QVERIFY(tab && tab->GetCloseButton());
        QTest::mouseClick(tab->GetCloseButton(), Qt::LeftButton);
        QCOMPARE(prompt.asked, 1);
        QVERIFY(DocumentTab());
        QCOMPARE(TypedText(), QStringLiteral("AB"));

        prompt.answer = FormOfdView::LeaveAnswer_Discard;
        QTest::mouseClick(DocumentTab()->GetCloseButton(), Qt::LeftButton);
        QCOMPARE(prompt.asked, 2);
        QTRY_VERIFY(!DocumentTab());
        view = nullptr;
        QCOMPARE(FileBytes(path), original);
    }

    // The pictures a person looks at (kept with PELMORA_TEST_DUMP_DIR, best under Xvfb): at
    // 200 % the selected picture gets its frame and corner handles; a clicked line shows the
    // text pane.
    void EditTabPictures()
    {
        view->DealMainToolbarAction(MainToolbarAction::Create(ToolbarAction_ZoomTo, 2.0));
        QTRY_COMPARE(view->GetViewStatus()->GetZoom(), 2.0);
        QVERIFY(EnterEditTab());
        const QRectF image = ImageRect();
        QVERIFY(!image.isEmpty());
        // The picture (top left on the page) is brought into view with a margin.
        Pages()->ScrollToPage(0, qMax(0, int(image.x() * 2) - 60), qMax(0, int(image.y() * 2) - 60));
        const QImage before = Grab(QStringLiteral("edit_tab_invoice_200"));
        Click(image.center());
        QTRY_VERIFY(view->GetEditPanel()->GetImagePane()->isVisible());
        const QImage selected = Grab(QStringLiteral("edit_tab_image_selected_200"));
        const QRect box = InWindow(image);
        for (const QPoint &corner : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()})
            QVERIFY2(ChangedPixels(before, selected, QRect(corner - QPoint(8, 8), QSize(17, 17))) > 10,
                     qPrintable(QStringLiteral("no handle at %1,%2 of %3,%4 %5x%6 (page %7,%8)")
                                    .arg(corner.x()).arg(corner.y()).arg(box.x()).arg(box.y()).arg(box.width())
                                    .arg(box.height()).arg(image.x()).arg(image.y())));

        Click(TextPoint());
        QTRY_VERIFY(view->GetEditPanel()->GetTextPane()->isVisible());
        Grab(QStringLiteral("edit_tab_text_selected_200"));
    }
};

OFD_TEST_MAIN(TestEditWindow)
#include "tst_editwindow.moc"
