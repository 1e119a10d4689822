/*
 * Checks a document's electronic seals on the global thread pool and reports the outcome in a
 * message box. DealCheckSign collects the signatures, shows a busy progress dialog and runs
 * VerifyOnPool through a QFutureWatcher. The watcher's finished handler clears the running flag,
 * drops the shared SignatureCheck, closes the dialog and shows the result. CancelSignCheck undoes
 * the same state early. _signCheckRunning, _signCheck, _signCheckWatcher and _signCheckDialog are
 * shared by these paths, so a request made while a check runs only brings the dialog forward.
 */
#include "view/FormPageManage.h"

#include "core/OfdNotifier.h"
#include "model/OfdFileManage.h"
#include "model/OfdXmlSignature.h"
#include "model/OfdXmlSignatureManage.h"
#include "model/SignatureCheck.h"
#include "view/ViewLog.h"

#include <QFutureWatcher>
#include <QProgressDialog>
#include <QThreadPool>
#include <QtConcurrent>

namespace {

using SignCheckResult = QPair<bool, QString>;

const QString SignCheckTitle = QStringLiteral("验证结果");

// A pass proves that the signed files are unchanged since signing, not who signed them.
const QString TrustListNote = QStringLiteral("\n注意：签章者的证书未与受信任的证书列表核对，"
                                             "验证结果只表明文件自签章后未被改动。");

// Runs on the pool: whatever goes wrong inside ends as a failed check, never as an
// exception through the future.
SignCheckResult VerifyOnPool(const QVector<QSharedPointer<OfdXmlSignature>> &signatures,
                             const QSharedPointer<SignatureCheck> &check)
{
    try {
        // The task holds its own copy of the shared pointer, so the check stays alive after the
        // GUI side resets _signCheck.
        return OfdXmlSignatureManage::VerifySignatures(signatures.toList(), *check);
    } catch (const std::exception &error) {
        qCWarning(lcView) << "[FormPageManage::DealCheckSign] verification failed:" << error.what();
    } catch (...) {
        qCWarning(lcView) << "[FormPageManage::DealCheckSign] verification failed";
    }
    // Reached only after an exception; this failed pair becomes the result that the finished
    // handler shows.
    return {false, QStringLiteral("验证失败！")};
}

} // namespace

void FormPageManage::DealCheckSign()
{
    if (!_ofdFileManage)
        return;
    // A second request during a running check re-shows the dialog instead of starting another
    // verification.
    if (_signCheckRunning) {
        ShowSignCheckDialog();
        return;
    }
    QVector<QSharedPointer<OfdXmlSignature>> signatures;
    // With no signatures the method reports and returns before any running state is set.
    if (GetDocumentSignatures(signatures) == 0) {
        ShowSignCheckResult(this, QStringLiteral("文件中没有签章信息！"));
        return;
    }
    // The flag is set before the task starts, so the guard above catches any request that comes
    // while it runs.
    _signCheckRunning = true;
    ShowSignCheckDialog();
    // Each run gets a fresh check; CancelSignCheck calls Cancel on this same object.
    _signCheck = QSharedPointer<SignatureCheck>::create();
    auto *watcher = new QFutureWatcher<SignCheckResult>(this);
    _signCheckWatcher = watcher;
    // With this as the context the handler runs on the GUI thread, and it reads the result before
    // deleteLater while the watcher is still valid.
    connect(watcher, &QFutureWatcher<SignCheckResult>::finished, this, [this, watcher] {
        _signCheckRunning = false;
        _signCheck.reset();
        CloseSignCheckDialog();
        const SignCheckResult result = watcher->result();
        watcher->deleteLater();
        // Only a passing check gets the trust-list note appended.
        ShowSignCheckResult(this, result.first ? result.second + TrustListNote : result.second);
    });
    watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), VerifyOnPool, signatures, _signCheck));
}

void FormPageManage::CancelSignCheck()
{
    // Resetting after Cancel leaves the pool task as the only owner of the check.
    if (_signCheck)
        _signCheck->Cancel();
    _signCheck.reset();
    if (_signCheckWatcher) {
        // Its task ends at its next look at the check; its result is dropped with it.
        _signCheckWatcher->disconnect(this);
        _signCheckWatcher->deleteLater();
    }
    _signCheckRunning = false;
    CloseSignCheckDialog();
}

int FormPageManage::GetDocumentSignatures(QVector<QSharedPointer<OfdXmlSignature>> &signatures) const
{
    if (!_ofdFileManage)
        return 0;
    OfdSignatureList list;
    _ofdFileManage->GetSignatures(list);
    signatures = list.toVector();
    return signatures.size();
}

void FormPageManage::ShowSignCheckDialog()
{
    if (_signCheckDialog) {
        _signCheckDialog->show();
        _signCheckDialog->raise();
        _signCheckDialog->activateWindow();
        return;
    }
    auto *dialog = new QProgressDialog(this);
    dialog->setWindowTitle(SignCheckTitle);
    dialog->setLabelText(QStringLiteral("正在验证电子印章，请稍候..."));
    dialog->setRange(0, 0);
    dialog->setCancelButton(nullptr);
    dialog->setMinimumDuration(0);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setWindowFlags(dialog->windowFlags() & ~Qt::WindowContextHelpButtonHint);
    dialog->show();
    _signCheckDialog = dialog;
}

void FormPageManage::CloseSignCheckDialog()
{
    if (!_signCheckDialog)
        return;
    _signCheckDialog->hide();
    _signCheckDialog->deleteLater();
    _signCheckDialog = nullptr;
}

void FormPageManage::ShowSignCheckResult(QWidget *parent, const QString &text)
{
    OfdNotifier::Instance()->Information(parent, SignCheckTitle, text);
}
