#ifndef OCRRUN_H
#define OCRRUN_H

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QSharedPointer>
#include <QString>
#include <QTimer>

class OfdOcrManageBase;
class QWidget;

// Drives one recognition run without blocking the window: polls the manager every 100 ms
// (at most ten minutes), shows pages done / pages in a progress dialog that can cancel, then
// checks the answers and builds the package. Made a child of the window it serves, so closing
// that window ends the run and drops its requests. GUI thread.
class OcrRun : public QObject
{
    Q_OBJECT

public:
    static constexpr int PollMs = 100;
    static constexpr int MaxPolls = 6000;
    // How long a service just started may take to listen.
    static constexpr int ServiceStartPolls = 150;

    OcrRun(QWidget *owner, const QSharedPointer<OfdOcrManageBase> &manager);
    // The manager of the road the settings choose: the engine server over HTTP for call type 1,
    // else the inference service (for call type 0 the engine library in this process when the
    // built-in service cannot be started).
    static QSharedPointer<OfdOcrManageBase> CreateManager();
    ~OcrRun() override;

    // Starts the run for the file; its end is signalled (a failure is also shown).
    void Start(const QString &path);
    QProgressDialog *GetProgressDialog() const { return dialog; }
    // How many polls before the run stops waiting (tests); MaxPolls by default.
    void SetPollLimit(int polls) { pollLimit = polls; }
    // "OCR识别失败!" and the reason, in a box titled "警告".
    static void ShowOcrFailure(const QString &reason);

signals:
    void SignalSucceeded(QString path, QByteArray bytes);
    // After success, failure or cancelling.
    void SignalEnded();

private:
    enum class Stage { Idle, WaitingForService, Recognizing };

    void Tick();
    void BeginRecognition();
    void UpdateProgress();
    void Finish();
    void Fail(const QString &reason);
    void Cancel();
    void End();

    QWidget *owner;
    QSharedPointer<OfdOcrManageBase> manager;
    QPointer<QProgressDialog> dialog;
    QTimer timer;
    Stage stage = Stage::Idle;
    QString path;
    QString serviceUrl;
    int polls = 0;
    int pollLimit = MaxPolls;
};

#endif // OCRRUN_H
