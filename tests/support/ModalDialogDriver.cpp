#include "support/ModalDialogDriver.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QtTest>

namespace {
const int PollMs = 10;
} // namespace

ModalDialogDriver::ModalDialogDriver(int timeoutMs)
    : timeoutMs(timeoutMs)
    , timer(new QTimer)
    , clock(new QElapsedTimer)
{
    clock->start();
    timer->setInterval(PollMs);
    QObject::connect(timer, &QTimer::timeout, [this] { Poll(); });
    timer->start();
}

ModalDialogDriver::~ModalDialogDriver()
{
    delete timer;
    delete clock;
}

void ModalDialogDriver::Then(const char *className, Action action)
{
    steps.append({className, std::move(action)});
    clock->restart();
}

void ModalDialogDriver::Poll()
{
    if (steps.isEmpty() || clock->elapsed() > timeoutMs)
        return;
    // A dialog is acted on once per showing; the next step waits until it closed or another shows.
    if (acted && !acted->isVisible())
        acted = nullptr;
    auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    if (!dialog || dialog == acted || !dialog->isVisible() || !dialog->inherits(steps.first().className))
        return;
    const Step step = steps.takeFirst();
    acted = dialog;
    seen.append(QLatin1String(dialog->metaObject()->className()));
    clock->restart();
    // The action may start another modal run; it must not stop this timer's next polls.
    QTimer::singleShot(0, qApp, [step, guarded = QPointer<QDialog>(dialog)] {
        // Laid out and exposed first, so clicks land where the user sees the widgets.
        if (guarded && QTest::qWaitForWindowExposed(guarded.data()) && guarded)
            step.action(guarded);
    });
}
