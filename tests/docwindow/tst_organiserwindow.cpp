/*
 * Drives the page organiser through a hosted document window the way a user reaches it: a click on
 * the "整理页面" tab, clicks on cards, the page tool panel's buttons, the merge dialog and the
 * window's save button. Each test writes coloured-page packages into the temporary folder, opens
 * one and changes its pages. It then checks the organiser's entry list and also the saved file,
 * rendered back through OfdToImage and sampled pixel by pixel. The undo test snapshots the
 * organiser's page list after every step and replays Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z against those
 * snapshots. cleanup puts back a default files chooser, so a stubbed chooser does not outlive its
 * test.
 */
#include "docwindow/HostedDocumentWindow.h"
#include "docwindow/OfdViewPage.h"
#include "organise/DialogFileMerge.h"
#include "organise/FormMergeItem.h"
#include "organise/FormPagesMerge.h"
#include "support/ColouredPagesPackage.h"
#include "support/DragOnPage.h"
#include "support/ModalDialogDriver.h"
#include "support/TestMain.h"

#include "core/OfdCommon.h"
#include "core/OfdFileDialogs.h"
#include "model/OfdFileManage.h"
#include "print/OfdToImage.h"
#include "annot/OfdGraphicsAnnot.h"
#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"
#include "view/MainToolbarAction.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolButton>

namespace {
// Milliseconds allowed for an open, for the reload after a save and for the organiser to show its
// cards; every long wait in these tests uses it.
const int OpenTimeoutMs = 30000;

// The organiser's pages as the user sees them: which page stands where, turned how far.
using PageList = QList<QPair<const PageSource *, int>>;

// Sources are stored as raw pointers, so two snapshots are equal only when the same PageSource
// objects stand in the same order with the same rotations. A page that is moved therefore keeps
// comparing equal to itself at its new index.
PageList PagesOf(const FormPagesMerge *organiser)
{
    PageList pages;
    for (const PageEntry &entry : organiser->GetEntries())
        pages.append({entry.source.data(), entry.rotation});
    return pages;
}

// The key goes where the user's keyboard is: the focused widget, else the window.
void KeyInWindow(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // focusWidget is null when nothing has focus, for example right after a modal dialog closed;
    // the window then gets the key instead.
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : window, key, modifiers);
}

bool SameColour(const QColor &a, const QColor &b)
{
    // Each channel may differ by at most 39, so a rendered (30, 30, 30) still matches black while
    // white (255, 255, 255) never does.
    return qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40 && qAbs(a.blue() - b.blue()) < 40;
}
} // namespace

// The page organiser as a user reaches it: the "整理页面" tab, its panel's buttons, clicks on
// the cards, the merge dialog and the window's save button.
class TestOrganiserWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;

    // qobject_cast yields null while the stacked widget's current page is some other view, so
    // callers can poll this until the organiser is up.
    static FormPagesMerge *ShownOrganiser(FormOfdView *window)
    {
        return qobject_cast<FormPagesMerge *>(window->GetForm()->stackedWidgetPage->currentWidget());
    }

    // Waits until the organiser is current and shows a card for each of count pages.
    static FormPagesMerge *WaitOrganiser(FormOfdView *window, int count)
    {
        FormPagesMerge *organiser = nullptr;
        // The organiser pointer is read again on every poll rather than once, so the pointer
        // returned is the one current when the condition finally held, even if the window reloaded
        // in between.
        const bool shown = QTest::qWaitFor(
            [&] {
                organiser = ShownOrganiser(window);
                if (!organiser || organiser->GetEntries().size() != count)
                    return false;
                for (int i = 0; i < count; ++i) {
                    // A card that exists but is not yet visible keeps the wait going.
                    if (!organiser->GetShownCard(i) || !organiser->GetShownCard(i)->isVisible())
                        return false;
                }
                return true;
            },
            OpenTimeoutMs);
        // Null on timeout; every caller wraps the result in QVERIFY.
        return shown ? organiser : nullptr;
    }

    // A click on the card's number label, below its page, selects it without starting a drag.
    static void ClickCard(FormPagesMerge *organiser, int index)
    {
        FormMergeItem *card = organiser->GetShownCard(index);
        // Horizontally centred and 8 pixels above the card's bottom edge; for a card 140 pixels
        // high the click lands at y = 132.
        QTest::mouseClick(card, Qt::LeftButton, Qt::NoModifier, QPoint(card->width() / 2, card->height() - 8));
    }

    // The pointer to member picks which button of the panel's form is clicked, so one helper
    // serves delete, rotate, insert blank and merge.
    static void ClickPanel(FormOfdView *window, QToolButton *OfdViewPage::Form::*button)
    {
        QTest::mouseClick(window->GetPageToolPanel()->GetForm()->*button, Qt::LeftButton);
    }

    QString WriteColouredFile(const QString &name, int pages)
    {
        const QString path = folder.filePath(name);
        // Every page is 210 by 297, portrait, which is why a turned page later renders wider than
        // tall. An empty path comes back when the write fails, and the callers' isEmpty checks
        // catch it.
        return WriteFileBytes(path, ColouredPagesPackage::Build(QVector<QSizeF>(pages, QSizeF(210, 297)))) ? path
                                                                                                          : QString();
    }

private slots:
    void initTestCase() { QVERIFY(folder.isValid()); }

    // The default-constructed chooser replaces whatever stub a test installed with
    // SetOfdFilesChooser.
    void cleanup() { SetOfdFilesChooser(OfdFilesChooser()); }

    // Delete, rotate, a blank page and a merged file, saved over the document and read back.
    void organisedPagesAreSavedAndReopened()
    {
        // Three coloured pages to organise, plus a two-page file to merge in.
        const QString path = WriteColouredFile(QStringLiteral("doc.ofd"), 3);
        const QString other = WriteColouredFile(QStringLiteral("other.ofd"), 2);
        QVERIFY(!path.isEmpty() && !other.isEmpty());
        HostedDocumentWindow hosted;
        FormOfdView *window = hosted.window;
        // The open has to finish before the tab click, or the organiser would have no pages to
        // show.
        QVERIFY(hosted.exposed && window->OpenFile(path) && hosted.WaitOpenReady(OpenTimeoutMs));

        QTabBar *bar = window->GetForm()->mainTabBar;
        // Clicking the tab's centre goes through the same signal path as a user, not through
        // setCurrentIndex.
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(FormOfdView::MainTab_OrganisePages).center());
        FormPagesMerge *organiser = WaitOrganiser(window, 3);
        QVERIFY(organiser);
        QVERIFY(window->GetPageToolPanel() && window->GetPageToolPanel()->isVisible());

        ClickCard(organiser, 0);
        // A click on the number label selects exactly one card.
        QCOMPARE(organiser->GetSelectedIndexes(), QList<int>{0});
        ClickPanel(window, &OfdViewPage::Form::btnPageDelete);
        // Deletion completes through the event loop, hence QTRY; what remains is the original
        // second and third pages.
        QTRY_COMPARE(organiser->GetEntries().size(), 2);
        ClickCard(organiser, 0);
        ClickPanel(window, &OfdViewPage::Form::btnPageRotateRight);
        // The new first card is the original second page, colour index 1, now turned 90 degrees.
        QCOMPARE(organiser->GetEntries().at(0).rotation, 90);
        ClickPanel(window, &OfdViewPage::Form::btnPageInsertBlank);
        // The blank page goes in behind the selected page, which makes it the second page in the
        // saved file.
        QTRY_COMPARE(organiser->GetEntries().size(), 3);

        // The stub hands the merge dialog's add button the second file, so no real file dialog
        // opens.
        SetOfdFilesChooser([other](QWidget *, const QString &, const QString &) { return QStringList{other}; });
        // Waits up to 20000 ms for DialogFileMerge and runs the lambda on it: add the file, put it
        // last, confirm.
        ModalDialogDriver driver(20000);
        driver.Then("DialogFileMerge", [](QDialog *dialog) {
            auto *merge = static_cast<DialogFileMerge *>(dialog);
            QTest::mouseClick(merge->GetForm()->pushButtonFileAdd, Qt::LeftButton);
            QTest::mouseClick(merge->GetForm()->radioButtonLast, Qt::LeftButton);
            QTest::mouseClick(merge->GetForm()->pushButtonOk, Qt::LeftButton);
        });
        ClickPanel(window, &OfdViewPage::Form::btnMerge);
        // Done fails if the dialog never came up or the lambda did not run.
        QVERIFY(driver.Done());
        // Three pages plus the two merged ones gives 5.
        QTRY_COMPARE(organiser->GetEntries().size(), 5);
        QTRY_VERIFY(window->GetViewStatus()->IsFileModified());

        // The bytes before the save prove that the click really rewrote the file.
        const QByteArray before = ReadFileBytes(path);
        QTest::mouseClick(window->GetForm()->btnFileSave, Qt::LeftButton);
        QVERIFY(ReadFileBytes(path) != before);
        QVERIFY(!window->GetViewStatus()->IsFileModified());
        // The window comes back from the saved package, still in the organiser.
        QVERIFY(hosted.WaitOpenReady(OpenTimeoutMs));
        QVERIFY(WaitOrganiser(window, 5));

        OfdToImage saved;
        // The saved bytes are parsed apart from the window, so the test checks what is on disk
        // rather than what the view holds.
        QVERIFY(saved.ParseOfdData(ReadFileBytes(path), 0));
        QCOMPARE(saved.GetPageCount(), 5);
        // Rendering at scale 0.5 is enough for corner and centre samples.
        const QImage turned = saved.GetPageImage(0, 0.5f).toImage();
        QVERIFY(turned.width() > turned.height());
        // Page 2 turned clockwise: its black corner square is now at the top right.
        QVERIFY(SameColour(turned.pixelColor(turned.width() - 5, 5), Qt::black));
        QVERIFY(SameColour(turned.pixelColor(5, 5), ColouredPagesPackage::PageColour(1)));
        // The blank page sits second and renders white at its centre.
        const QImage blank = saved.GetPageImage(1, 0.5f).toImage();
        QVERIFY(SameColour(blank.pixelColor(blank.width() / 2, blank.height() / 2), Qt::white));
        // Traced order: turned page 1, blank, original page 2, then the merged file's pages 0 and
        // 1; the loop checks saved pages 3 to 5 against these colours.
        const QList<QColor> expected = {ColouredPagesPackage::PageColour(2), ColouredPagesPackage::PageColour(0),
                                        ColouredPagesPackage::PageColour(1)};
        for (int i = 0; i < expected.size(); ++i) {
            const QImage page = saved.GetPageImage(i + 2, 0.5f).toImage();
            QVERIFY2(SameColour(page.pixelColor(page.width() / 2, page.height() / 2), expected.at(i)),
                     qPrintable(QStringLiteral("page %1").arg(i + 3)));
        }
    }

    // Turn, move, delete and insert in "整理页面" are one Ctrl+Z each and come back with Ctrl+Y and
    // Ctrl+Shift+Z, cards included. The keys there leave the rectangle drawn in reading mode alone,
    // the tab keeps its mark for it, and a save after undoing writes the pages as shown.
    void pageActionsAreUndoneOneByOne()
    {
        // A three-page document; a rectangle is drawn on its first page before entering the
        // organiser.
        const QString path = WriteColouredFile(QStringLiteral("undo.ofd"), 3);
        QVERIFY(!path.isEmpty());
        HostedDocumentWindow hosted;
        FormOfdView *window = hosted.window;
        QVERIFY(hosted.exposed && window->OpenFile(path) && hosted.WaitOpenReady(OpenTimeoutMs));
        // The scene of the first page is built asynchronously after the open.
        QTRY_VERIFY(window->GetPageManage()->GetPageAt(0)->GetPageScene());
        OfdPageScene *scene = window->GetPageManage()->GetPageAt(0)->GetPageScene().data();
        const int annotsBefore = scene->GetAnnotItems().size();
        window->DealMainToolbarAction(MainToolbarAction::CreateViewType(OfdViewType_Rect));
        // The rectangle in reading mode lets the test show later that organiser undo keys never
        // take it back.
        DragOnPage(window->GetPageManage()->findChild<OfdDocumentView *>(), scene, QPointF(100, 120), QPointF(260, 200));
        QCOMPARE(scene->GetAnnotItems().size(), annotsBefore + 1);
        OfdGraphicsAnnot *rect = scene->GetAnnotItems().last();

        QTabBar *bar = window->GetForm()->mainTabBar;
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(FormOfdView::MainTab_OrganisePages).center());
        FormPagesMerge *organiser = WaitOrganiser(window, 3);
        QVERIFY(organiser);
        // states[0] is the untouched order; each later entry is the list after one more organiser
        // step.
        QList<PageList> states{PagesOf(organiser)};
        ClickCard(organiser, 0);
        ClickPanel(window, &OfdViewPage::Form::btnPageRotateRight);
        states.append(PagesOf(organiser));
        // The drop of a card behind the last one.
        organiser->MoveEntry(0, 2, false);
        states.append(PagesOf(organiser));
        ClickCard(organiser, 0);
        ClickPanel(window, &OfdViewPage::Form::btnPageDelete);
        states.append(PagesOf(organiser));
        ClickPanel(window, &OfdViewPage::Form::btnPageInsertBlank);
        states.append(PagesOf(organiser));
        QCOMPARE(states.at(1).at(0).second, 90);
        // The source that stood first now stands third, compared by pointer.
        QCOMPARE(states.at(2).at(2).first, states.at(0).at(0).first);
        // The delete left two pages.
        QCOMPARE(states.at(3).size(), 2);
        // The inserted blank makes three again.
        QCOMPARE(states.at(4).size(), 3);
        QVERIFY(window->GetForm()->btnUndo->isEnabled());

        // A state counts as shown only when both the entries and the visible cards match,
        // including each card's drawn rotation, so a card left unredrawn fails here.
        const auto shows = [organiser](const PageList &pages) {
            if (PagesOf(organiser) != pages)
                return false;
            for (int i = 0; i < pages.size(); ++i) {
                const FormMergeItem *card = organiser->GetShownCard(i);
                if (!card || !card->isVisible() || card->GetRotation() != pages.at(i).second)
                    return false;
            }
            return true;
        };
        // Starts at states.size() - 2 = 3 and walks down to 0: four Ctrl+Z presses, each expected
        // to step back exactly one state.
        for (int i = states.size() - 2; i >= 0; --i) {
            KeyInWindow(window, Qt::Key_Z, Qt::ControlModifier);
            QVERIFY2(shows(states.at(i)), qPrintable(QStringLiteral("undo to step %1").arg(i)));
        }
        QVERIFY(!window->GetForm()->btnUndo->isEnabled());
        // A fifth Ctrl+Z with the organiser's history empty must not reach the reading-mode
        // rectangle, which stays in its scene and keeps the file marked modified.
        KeyInWindow(window, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(rect->scene(), scene);
        QVERIFY(window->GetViewStatus()->IsFileModified());
        for (int i = 1; i < states.size(); ++i) {
            // Odd steps use Ctrl+Y and even steps Ctrl+Shift+Z, so for i = 1..4 the sequence is Y,
            // Shift+Z, Y, Shift+Z, and both redo shortcuts are covered.
            KeyInWindow(window, i % 2 ? Qt::Key_Y : Qt::Key_Z,
                        i % 2 ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
            QVERIFY2(shows(states.at(i)), qPrintable(QStringLiteral("redo to step %1").arg(i)));
        }

        // Back to the turned page alone, then saved.
        for (int i = 0; i < 3; ++i)
            KeyInWindow(window, Qt::Key_Z, Qt::ControlModifier);
        // Three undos from state 4 land on state 1: only the first page turned.
        QVERIFY(shows(states.at(1)));
        QTest::mouseClick(window->GetForm()->btnFileSave, Qt::LeftButton);
        // The save reloads the window from the written file.
        QVERIFY(hosted.WaitOpenReady(OpenTimeoutMs));
        // The saved pages are the new start: nothing to take back into the old file.
        QVERIFY(WaitOrganiser(window, 3));
        // After the reload the undo button is disabled again, since its history no longer applies.
        QVERIFY(!window->GetForm()->btnUndo->isEnabled());
        OfdToImage saved;
        QVERIFY(saved.ParseOfdData(ReadFileBytes(path), 0));
        QCOMPARE(saved.GetPageCount(), 3);
        const QImage turned = saved.GetPageImage(0, 0.5f).toImage();
        QVERIFY(turned.width() > turned.height());
        // The top-left corner of the turned first page shows that page's own colour, index 0.
        QVERIFY(SameColour(turned.pixelColor(5, 5), ColouredPagesPackage::PageColour(0)));
    }
};

OFD_TEST_MAIN(TestOrganiserWindow)
#include "tst_organiserwindow.moc"
