/*
 * Runs one recognition as a timer-driven state machine. Start shows the dialog and, when the
 * service had to be launched, waits in WaitingForService probing its port; BeginRecognition then
 * hands the file to the manager, and Tick polls progress until the manager finishes or the poll
 * limit runs out. Finish, Fail and Cancel each go through End, which stops the timer, returns to
 * Idle and swaps in an empty base manager, and each then emits SignalEnded.
 */
#include "ocr/OcrRun.h"

#include "core/OfdNotifier.h"
#include "ocr/OcrServiceLauncher.h"
#include "ocr/OfdOcrManageBase.h"
#include "core/RarEvuzurConfig.h"
#include "ocr/OfdOcrManageHwHttp.h"
#include "ocr/OfdOcrManageHwLocal.h"
#include "ocr/OfdOcrManageTzHttp.h"

#include <QProgressDialog>

// The owner widget is also the QObject parent, so the run is deleted along with the window.
OcrRun::OcrRun(QWidget *ownerWidget, const QSharedPointer<OfdOcrManageBase> &runManager)
    : QObject(ownerWidget)
    , owner(ownerWidget)
    , manager(runManager)
{
    timer.setInterval(PollMs);
    connect(&timer, &QTimer::timeout, this, &OcrRun::Tick);
}

OcrRun::~OcrRun()
{
    if (stage != Stage::Idle)
        qInfo("[OcrRun::~OcrRun] the window closed during recognition; the run is dropped");
    // Deleting through a null QPointer does nothing, so a dialog already gone is fine here.
    delete dialog.data();
}

QSharedPointer<OfdOcrManageBase> OcrRun::CreateManager()
{
    if (RarEvuzurConfig::Instance()->GetOcrCallType() == 1)
        return QSharedPointer<OfdOcrManageBase>(new OfdOcrManageHwHttp);
    return QSharedPointer<OfdOcrManageBase>(new OfdOcrManageTzHttp);
}

void OcrRun::Start(const QString &filePath)
{
    path = filePath;
    dialog = new QProgressDialog(tr("正在启动识别服务..."), tr("取消"), 0, 0, owner);
    dialog->setObjectName(QStringLiteral("ocrProgressDialog"));
    dialog->setWindowTitle(tr("OCR"));
    // Non-modal keeps the window usable; with autoClose and autoReset off the dialog stays open
    // when its value reaches the maximum.
    dialog->setWindowModality(Qt::NonModal);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setMinimumDuration(0);
    connect(dialog, &QProgressDialog::canceled, this, &OcrRun::Cancel);
    dialog->show();
    serviceUrl = manager->ServiceUrl();
    const OcrServiceLauncher::Launch launch = OcrServiceLauncher::StartIfNeeded(serviceUrl);
    // The timer now probes up to ServiceStartPolls times, 15 s at 100 ms, for the service to
    // listen.
    if (launch == OcrServiceLauncher::Launch::Started) {
        stage = Stage::WaitingForService;
        polls = 0;
        timer.start();
        return;
    }
    // Call type 0 asks for the engine library: it stands in when the service cannot be had.
    if (launch == OcrServiceLauncher::Launch::Unavailable && RarEvuzurConfig::Instance()->GetOcrCallType() == 0) {
        qInfo("[OcrRun::Start] no recognition service at %s: the engine library recognises in this process",
              qUtf8Printable(serviceUrl));
        manager.reset(new OfdOcrManageHwLocal);
    }
    // Otherwise recognition begins at once with the manager as it stands.
    BeginRecognition();
}

void OcrRun::Tick()
{
    if (stage == Stage::WaitingForService) {
        // After ServiceStartPolls probes without a listener, recognition begins anyway.
        if (OcrServiceLauncher::IsListening(serviceUrl, 50) || ++polls >= ServiceStartPolls)
            BeginRecognition();
        return;
    }
    UpdateProgress();
    // Polls restart at BeginRecognition, so the default 6000 at 100 ms gives ten minutes of
    // recognition; on running out Finish still checks what the manager has.
    if (manager->IsFinished() || ++polls >= pollLimit)
        Finish();
}

void OcrRun::BeginRecognition()
{
    timer.stop();
    stage = Stage::Recognizing;
    polls = 0;
    QString error;
    if (!manager->StartOcr(path, error)) {
        Fail(error);
        return;
    }
    UpdateProgress();
    timer.start();
}

void OcrRun::UpdateProgress()
{
    if (!dialog)
        return;
    const int total = manager->PagesTotal();
    // Clamped so the dialog never shows more pages done than in total; a maximum of at least 1
    // avoids the busy mode a 0 to 0 range gives.
    const int done = qMin(manager->PagesDone(), total);
    dialog->setMaximum(qMax(total, 1));
    dialog->setValue(done);
    dialog->setLabelText(tr("正在识别文字：已完成 %1 / %2 页").arg(done).arg(total));
}

void OcrRun::Finish()
{
    timer.stop();
    QString error;
    if (!manager->CheckResult(error)) {
        Fail(error);
        return;
    }
    const QByteArray bytes = manager->GetResultOfd();
    // A check that passes but yields no bytes still ends as a failure.
    if (bytes.isEmpty()) {
        Fail(tr("识别结果中没有可用的页面！"));
        return;
    }
    // End runs before the signals, so slots connected to them see this run already Idle.
    End();
    emit SignalSucceeded(path, bytes);
    emit SignalEnded();
}

void OcrRun::Fail(const QString &reason)
{
    qWarning("[OcrRun::Fail] %s: %s", qUtf8Printable(path), qUtf8Printable(reason));
    End();
    ShowOcrFailure(reason);
    emit SignalEnded();
}

void OcrRun::Cancel()
{
    // Ignores a cancel that arrives after the run has ended.
    if (stage == Stage::Idle)
        return;
    qInfo("[OcrRun::Cancel] recognition of %s cancelled", qUtf8Printable(path));
    End();
    emit SignalEnded();
}

void OcrRun::End()
{
    timer.stop();
    stage = Stage::Idle;
    // The requests still open go with the manager.
    manager.reset(new OfdOcrManageBase);
    if (dialog) {
        // Disconnected first so no later canceled reaches Cancel; deleteLater because this may run
        // inside the dialog's own signal.
        dialog->disconnect(this);
        dialog->hide();
        dialog->deleteLater();
    }
}

void OcrRun::ShowOcrFailure(const QString &reason)
{
    OfdNotifier::Instance()->Show(QMessageBox::Information, nullptr, tr("警告"), tr("OCR识别失败!") + reason,
                                  QMessageBox::Ok, QMessageBox::Ok);
}
