/*
 * Drives the organise-pages tab of a document window through simulated mouse input. Organiser
 * finds the organiser as the page stack's current widget, and every other step reaches it through
 * that, so EnterOrganiser must succeed first. Cards are reached by scrolling the organiser's
 * scroll area to the card's position before clicking. The merge flow swaps in a file chooser and a
 * modal-dialog driver around the panel click.
 */
#include "support/OrganiserWindowRig.h"

#include "support/DragOnPage.h"
#include "support/ModalDialogDriver.h"

#include "core/OfdFileDialogs.h"
#include "docwindow/FormOfdView.h"
#include "organise/DialogFileMerge.h"
#include "organise/FormMergeItem.h"
#include "organise/FormPagesMerge.h"
#include "organise/MergePageView.h"

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QtTest>

FormPagesMerge *OrganiserWindowRig::Organiser() const
{
    // The cast fails, giving null, while another widget of the stack is current.
    return qobject_cast<FormPagesMerge *>(view->GetForm()->stackedWidgetPage->currentWidget());
}

bool OrganiserWindowRig::EnterOrganiser() const
{
    QTabBar *tabs = view->GetForm()->mainTabBar;
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(FormOfdView::MainTab_OrganisePages).center());
    // The wait ends only once card 0 exists, and gives up after OpenTimeoutMs.
    return QTest::qWaitFor([this] { return Organiser() && Organiser()->GetShownCard(0); }, OpenTimeoutMs);
}

FormMergeItem *OrganiserWindowRig::ScrollToCard(int index) const
{
    // Scrolling the bar to the card's top y brings it into the viewport; the wait then polls until
    // the card exists and is visible, and the result can still be null if the wait runs out.
    Organiser()->findChild<QScrollArea *>()->verticalScrollBar()->setValue(Organiser()->GetCardPosition(index).y());
    QTest::qWaitFor([&] { return Organiser()->GetShownCard(index) && Organiser()->GetShownCard(index)->isVisible(); });
    return Organiser()->GetShownCard(index);
}

void OrganiserWindowRig::ClickCard(int index) const
{
    FormMergeItem *card = ScrollToCard(index);
    // QVERIFY fails the test and returns from this void method when scrolling found no card.
    QVERIFY(card);
    QTest::mouseClick(card, Qt::LeftButton, Qt::NoModifier, QPoint(card->width() / 2, card->height() - 8));
}

void OrganiserWindowRig::ClickPanel(QToolButton *OfdViewPage::Form::*button) const
{
    // The button is picked by member pointer from the page tool panel's form, as InsertAtTheEnd
    // does with &OfdViewPage::Form::btnMerge.
    QTest::mouseClick(view->GetPageToolPanel()->GetForm()->*button, Qt::LeftButton);
}

bool OrganiserWindowRig::ChooseFromCardMenu(int index, const QString &text) const
{
    FormMergeItem *card = ScrollToCard(index);
    if (!card)
        return false;
    QWidget *page = card->findChild<MergePageView *>()->viewport();
    // A right-click at (20, 20) inside the page view's viewport opens the card's menu, which is
    // then read as the active popup.
    QTest::mouseClick(page, Qt::RightButton, Qt::NoModifier, QPoint(20, 20));
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QAction *action = MenuAction(menu, text);
    // No entry with this text leaves the menu open and reports false.
    if (!action)
        return false;
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
    // True once no popup remains after the click on the entry.
    return QTest::qWaitFor([] { return !QApplication::activePopupWidget(); });
}

bool OrganiserWindowRig::InsertAtTheEnd(const QString &path) const
{
    // Any request for OFD files during the merge returns just this path, so no file dialog is
    // shown.
    SetOfdFilesChooser([path](QWidget *, const QString &, const QString &) { return QStringList{path}; });
    // The driver is armed before the panel click opens DialogFileMerge, and its handler adds the
    // file, picks the last position and confirms.
    ModalDialogDriver driver(20000);
    driver.Then("DialogFileMerge", [](QDialog *dialog) {
        auto *merge = static_cast<DialogFileMerge *>(dialog);
        QTest::mouseClick(merge->GetForm()->pushButtonFileAdd, Qt::LeftButton);
        QTest::mouseClick(merge->GetForm()->radioButtonLast, Qt::LeftButton);
        QTest::mouseClick(merge->GetForm()->pushButtonOk, Qt::LeftButton);
    });
    ClickPanel(&OfdViewPage::Form::btnMerge);
    // The default chooser is restored whatever Done reports, so the replacement does not outlive
    // this call.
    SetOfdFilesChooser(OfdFilesChooser());
    return driver.Done();
}
