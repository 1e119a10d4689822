#ifndef SIGNATURECHECKRUN_H
#define SIGNATURECHECKRUN_H

#include <QObject>
#include <QPointer>
#include <QSharedPointer>

class FormPageManage;
class QProgressDialog;
class QWidget;
class SignatureCheck;

// The check of every signature of a page view's document ("验章"): runs on the global pool
// behind a busy dialog and shows the verdict. Made on first request as a child of the page
// view; it stops without a verdict when the page view closes. GUI thread only.
class SignatureCheckRun : public QObject
{
    Q_OBJECT

public:
    // The page view's; made when it has none yet.
    static SignatureCheckRun *Of(FormPageManage *pages);
    // The check's pool task runs on without it; the program's exit waits for the task.
    ~SignatureCheckRun() override;

    // Starts the check; a request while one runs only brings the dialog back.
    void DealCheckSign();
    // Stops the running check without a verdict and closes its dialog.
    void CancelSignCheck();
    bool IsSignCheckRunning() const { return _running; }

private:
    explicit SignatureCheckRun(FormPageManage *pages);
    void ShowSignCheckDialog();
    void CloseSignCheckDialog();
    void ShowSignCheckResult(const QString &text);

    FormPageManage *_pages;
    bool _running = false;
    QPointer<QProgressDialog> _dialog;
    // Shared with the running check's pool task, which nothing waits for.
    QSharedPointer<SignatureCheck> _check;
    QPointer<QObject> _watcher;
};

#endif // SIGNATURECHECKRUN_H
