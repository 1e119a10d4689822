/*
 * Opens an 11-page corpus copy in the main window, presses the add-watermark tool button and lets
 * ModalDialogDriver act inside the modal design dialog, then reads the watermark IDs back from
 * each page's WatermarkPageLayer. The accepted case checks that an even-pages design reaches only
 * the pages at odd 0-based indexes, the cancelled case that nothing changes, and the last case
 * that adding and clearing are one undo step each. MainWindowRig supplies view and window; init
 * shows the window, cleanup closes it, and each slot opens its own fresh copy.
 */
#include "support/CorpusFiles.h"
#include "support/ImageDump.h"
#include "support/MainWindowRig.h"
#include "support/ModalDialogDriver.h"
#include "support/TestMain.h"
#include "support/TypeText.h"

#include "app/MainWindow.h"
#include "docwindow/FormOfdView.h"
#include "model/WartermarkTextInfo.h"
#include "model/WatermarkTemplate.h"
#include "print/PrintPreviewGraphicsView.h"
#include "render/OfdGraphicsWatermark.h"
#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"
#include "watermark/FormWatermarkDesign.h"
#include "watermark/WatermarkPageLayer.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {
// OpenSample rejects a copy with any other page count, so the per-page checks can loop to this
// bound; of 11 pages, the even-numbered ones sit at the five 0-based indexes 1, 3, 5, 7 and 9.
constexpr int SamplePages = 11;

template <typename T>
T *Child(QDialog *dialog, const char *name)
{
    return dialog->findChild<T *>(QLatin1String(name));
}

void Press(QAbstractButton *button)
{
    // The press lands 6 pixels in from the left edge at half the height, instead of at QTest's
    // default of the widget centre.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
}

// The watermark IDs on every page of the window, page by page.
QVector<QStringList> WatermarksOnPages(FormPageManage *pages)
{
    QVector<QStringList> ids;
    // The result has one entry per page index, an empty list where the page's layer holds no
    // watermark item, so two snapshots compare page by page.
    for (int index = 0; index < pages->GetPageCount(); ++index) {
        const QSharedPointer<OfdPageScene> scene = pages->GetPageAt(index)->GetOrCreatePageScene();
        QStringList onPage;
        for (OfdGraphicsWatermark *item : WatermarkPageLayer::Of(scene)->GetWatermarkItems())
            onPage.append(item->GetWatermarkTemplate()->WatermarkId);
        ids.append(onPage);
    }
    return ids;
}
} // namespace

// "添加水印" in the window: the design dialog opens on the document's pages, and only its
// accepted design reaches them.
class TestAddWatermarkWindow : public QObject, MainWindowRig
{
    Q_OBJECT

    void ClickAddWatermark()
    {
        auto *button = view->findChild<QToolButton *>(QStringLiteral("btnAddWatermark"));
        // A failing QVERIFY here returns from this helper only; the failure is still recorded
        // against the running slot.
        QVERIFY(button && button->isVisible() && button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }
    bool OpenSample()
    {
        // Edits go to a copy named doc.ofd, and an empty path from Copy stops before Open is
        // tried.
        const QString path = Copy(InTreeCorpusFile(QStringLiteral("ofdrw_sign_doc1File.ofd")), QStringLiteral("doc.ofd"));
        return !path.isEmpty() && Open(path) && Pages()->GetPageCount() == SamplePages;
    }

private slots:
    void init() { QVERIFY(Show()); }
    void cleanup() { QVERIFY(Close()); }

    void AcceptedDesignGoesOnTheChosenPages()
    {
        QVERIFY(OpenSample());
        QVERIFY(!view->GetViewStatus()->IsFileModified());
        QString previewId;
        ModalDialogDriver driver;
        // The handler is registered before the click because the dialog runs modally inside that
        // click and the driver acts from within it; previewId is captured by reference so the ID
        // outlives the dialog.
        driver.Then("FormWatermarkDesign", [&previewId](QDialog *dialog) {
            auto *design = static_cast<FormWatermarkDesign *>(dialog);
            QCOMPARE(design->CurrentPreviewPageIndex(), 0);
            QVERIFY(design->GetPreviewView()->SourceScene());
            QLineEdit *text = Child<QLineEdit>(dialog, "lineEditText");
            text->setFocus();
            text->selectAll();
            TypeText(text, QStringLiteral("内部资料"));
            QComboBox *applyTo = Child<QComboBox>(dialog, "comboBoxApplyTo");
            applyTo->setFocus();
            // Pages_Even serves as a count of Down presses from the combo's current row; the
            // comparison after the loop checks that the row reached is the even-pages entry.
            for (int step = 0; step < FormWatermarkDesign::Pages_Even; ++step)
                QTest::keyClick(applyTo, Qt::Key_Down);
            QCOMPARE(applyTo->currentText(), QStringLiteral("偶数页"));
            // The ID of the design as it now stands; the document's pages are later expected to
            // carry exactly this ID.
            previewId = design->BuildTemplate(false)->WatermarkId;
            // Page 2 carries the design on its copy, page 1 not.
            QVERIFY(!WatermarkPageLayer::Of(design->GetPreviewScene())->FindWatermarkItem(previewId));
            Press(Child<QPushButton>(dialog, "pushButtonNextPage"));
            QCOMPARE(design->CurrentPreviewPageIndex(), 1);
            QVERIFY(WatermarkPageLayer::Of(design->GetPreviewScene())->FindWatermarkItem(previewId));
            QCOMPARE(design->GetPreviewView()->SourceScene(), design->GetPreviewScene());
            ImageDump::Keep(dialog->grab().toImage(), QStringLiteral("watermark-design-dialog"));
            Press(Child<QPushButton>(dialog, "pushButtonOk"));
        });
        ClickAddWatermark();
        QVERIFY(driver.Done());
        QVERIFY(!previewId.isEmpty());

        const QVector<QStringList> ids = WatermarksOnPages(Pages());
        QCOMPARE(ids.size(), SamplePages);
        for (int page = 0; page < SamplePages; ++page)
            QCOMPARE(ids.at(page), page % 2 ? QStringList{previewId} : QStringList());
        const QSharedPointer<WatermarkTemplate> placed =
            WatermarkPageLayer::Of(Pages()->GetPageAt(1)->GetOrCreatePageScene())->GetWatermarkItems().first()->GetWatermarkTemplate();
        // PageRange holds 0-based indexes, so the even-numbered pages of 11 give {1, 3, 5, 7, 9}.
        QCOMPARE(placed->PageRange, (QList<int>{1, 3, 5, 7, 9}));
        // The first list item, taken as text info, carries the text typed in the dialog.
        QCOMPARE(placed->ListItem.value(0).dynamicCast<WartermarkTextInfo>()->Text, QStringLiteral("内部资料"));
        QVERIFY(view->GetViewStatus()->IsFileModified());
    }

    void CancelledDesignChangesNothing()
    {
        QVERIFY(OpenSample());
        ModalDialogDriver driver;
        driver.Then("FormWatermarkDesign", [](QDialog *dialog) {
            QLineEdit *text = Child<QLineEdit>(dialog, "lineEditText");
            text->setFocus();
            TypeText(text, QStringLiteral("副本"));
            Press(Child<QPushButton>(dialog, "pushButtonClose"));
        });
        ClickAddWatermark();
        QVERIFY(driver.Done());
        for (const QStringList &onPage : WatermarksOnPages(Pages()))
            QVERIFY(onPage.isEmpty());
        // Typing into the dialog and then closing it leaves the document unmodified as well as
        // unmarked.
        QVERIFY(!view->GetViewStatus()->IsFileModified());
    }

    // An accepted design and "去除水印" are one Ctrl+Z each, and Ctrl+Y puts them back.
    void AddAndClearAreUndoneOneStepEach()
    {
        QVERIFY(OpenSample());
        const QVector<QStringList> none = WatermarksOnPages(Pages());
        ModalDialogDriver driver;
        // The defaults are accepted unchanged; the check below shows they place a watermark on the
        // first page.
        driver.Then("FormWatermarkDesign", [](QDialog *dialog) { Press(Child<QPushButton>(dialog, "pushButtonOk")); });
        ClickAddWatermark();
        QVERIFY(driver.Done());
        const QVector<QStringList> added = WatermarksOnPages(Pages());
        QVERIFY(added != none);
        QVERIFY(!added.first().isEmpty());

        // The window is active again once the dialog closed, as a window manager makes it.
        view->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(view->window()));
        // Ctrl+key goes to the focused widget, or to the view when nothing has focus, so the
        // window's shortcuts receive it.
        const auto key = [this](Qt::Key key) {
            QWidget *focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : view, key, Qt::ControlModifier);
        };
        key(Qt::Key_Z);
        QCOMPARE(WatermarksOnPages(Pages()), none);
        key(Qt::Key_Y);
        QCOMPARE(WatermarksOnPages(Pages()), added);

        auto *clear = view->findChild<QToolButton *>(QStringLiteral("btnClearWatermark"));
        QVERIFY(clear && clear->isVisible() && clear->isEnabled());
        QTest::mouseClick(clear, Qt::LeftButton);
        QCOMPARE(WatermarksOnPages(Pages()), none);
        key(Qt::Key_Z);
        // One undo of the clear restores exactly the added lists, not a partial state.
        QCOMPARE(WatermarksOnPages(Pages()), added);
        QVERIFY(view->GetViewStatus()->IsFileModified());
        key(Qt::Key_Z);
        QCOMPARE(WatermarksOnPages(Pages()), none);
        // Back at the document as it was opened: nothing is pending.
        QVERIFY(!view->GetViewStatus()->IsFileModified());
    }
};

OFD_TEST_MAIN(TestAddWatermarkWindow)
#include "tst_addwatermarkwindow.moc"
