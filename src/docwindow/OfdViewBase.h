#ifndef OFDVIEWBASE_H
#define OFDVIEWBASE_H

#include <QSharedPointer>
#include <QWidget>

class FormOfdView;
class MainToolbarAction;
class OfdViewStatus;

// The base of every ribbon tool panel of a document window. The window hands over itself
// and the document's view state, calls InitView once and UpdateActionState on every
// refresh; the panel sends its requests back through signalAction.
class OfdViewBase : public QWidget
{
    Q_OBJECT

public:
    explicit OfdViewBase(QWidget *parent = nullptr);

    // Not owned.
    void SetOfdView(FormOfdView *view);
    // Replaces any earlier status.
    void SetViewStatus(const QSharedPointer<OfdViewStatus> &status);

    // Builds the panel's connections and initial state; the window calls it once,
    // after SetOfdView and SetViewStatus.
    virtual void InitView();
    // Refreshes the enabled and checked state of the panel's buttons.
    virtual void UpdateActionState();

signals:
    void signalAction(QSharedPointer<MainToolbarAction> action);

protected:
    QSharedPointer<OfdViewStatus> viewStatus;
    FormOfdView *ofdView = nullptr;
};

#endif // OFDVIEWBASE_H
