#ifndef MODALDIALOGDRIVER_H
#define MODALDIALOGDRIVER_H

#include <QPointer>
#include <QStringList>

#include <functional>

#include <QDialog>

// Drives the modal dialogs that a call about to run will show: the first action runs on the
// first active modal dialog of the class className, the next on the next one shown, and so
// on (typing and clicking with QTest). Seen records each dialog's class as it appeared.
// Gives up after timeoutMs without a dialog.
class ModalDialogDriver
{
public:
    using Action = std::function<void(QDialog *dialog)>;

    explicit ModalDialogDriver(int timeoutMs = 10000);
    ~ModalDialogDriver();

    // Queues an action for the next dialog of that class.
    void Then(const char *className, Action action);
    // The classes of the dialogs acted on, in order.
    const QStringList &Seen() const { return seen; }
    // True once every queued action ran.
    bool Done() const { return steps.isEmpty(); }

private:
    void Poll();

    struct Step
    {
        const char *className;
        Action action;
    };
    QList<Step> steps;
    QStringList seen;
    QPointer<QDialog> acted;
    int timeoutMs;
    class QTimer *timer = nullptr;
    class QElapsedTimer *clock = nullptr;
};

#endif // MODALDIALOGDRIVER_H
