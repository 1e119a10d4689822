/*
 * Drives the annotation link dialog from inside a modal run. WhenLinkDialogShows() schedules
 * Poll() on a zero timer, so the first check happens once the event loop turns, which can be
 * inside the dialog's own exec. Poll() reschedules itself every PollMs until the active modal
 * widget is a visible DialogAnnotLink or timeoutMs has passed. The clock is shared through a
 * shared_ptr, so every rescheduled lambda measures from the same start. FillLinkDialog() is a
 * typical action.
 */
#include "support/LinkDialogDriver.h"

#include "annot/DialogAnnotLink.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {
const int PollMs = 10;

void Poll(const std::shared_ptr<QElapsedTimer> &clock, const std::function<void(DialogAnnotLink *)> &action,
          int timeoutMs)
{
    // The action runs at most once. After it runs, no further poll is scheduled.
    auto *dialog = qobject_cast<DialogAnnotLink *>(QApplication::activeModalWidget());
    if (dialog && dialog->isVisible()) {
        action(dialog);
        return;
    }
    // On timeout the polling simply stops, and the action never runs.
    if (clock->elapsed() > timeoutMs)
        return;
    QTimer::singleShot(PollMs, qApp, [clock, action, timeoutMs] { Poll(clock, action, timeoutMs); });
}
} // namespace

void WhenLinkDialogShows(std::function<void(DialogAnnotLink *dialog)> action, int timeoutMs)
{
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QTimer::singleShot(0, qApp, [clock, action, timeoutMs] { Poll(clock, action, timeoutMs); });
}

void FillLinkDialog(DialogAnnotLink *dialog, int actionRow, const QString &text)
{
    auto *actions = dialog->findChild<QComboBox *>(QStringLiteral("comboBoxLinkAction"));
    auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit"));
    // Keys as a user picks a row: Home, then Down to the row; the box sends "activated".
    actions->setFocus();
    QTest::keyClick(actions, Qt::Key_Home);
    // For example, actionRow 2 sends Home, Down, Down, which lands on row 2.
    for (int row = 0; row < actionRow; ++row)
        QTest::keyClick(actions, Qt::Key_Down);
    // The edit is cleared first, so the typed text replaces any prefilled value.
    edit->clear();
    QTest::keyClicks(edit, text);
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("pushButtonOk")), Qt::LeftButton);
}
