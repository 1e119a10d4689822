/*
 * Runs the check of every signature in a page view's document on the global thread pool while a
 * busy dialog shows, then reports the verdict in an information box. DealCheckSign starts a run:
 * it makes a fresh shared SignatureCheck and a watcher whose finished handler clears the run
 * state, closes the dialog and shows the text. CancelSignCheck, which the page view's closing
 * signal also calls, cancels the shared check, detaches the watcher and closes the dialog, so no
 * verdict follows. _running, _check, _watcher and _dialog together describe the one run a page
 * view can have at a time.
 */
#include "sign/SignatureCheckRun.h"

#include "core/OfdNotifier.h"
#include "model/OfdFileManage.h"
#include "model/OfdXmlSignature.h"
#include "model/OfdXmlSignatureManage.h"
#include "model/SignatureCheck.h"
#include "sign/SignLog.h"
#include "view/FormPageManage.h"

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
SignCheckResult VerifyOnPool(const OfdSignatureList &signatures, const QSharedPointer<SignatureCheck> &check)
{
    try {
        return OfdXmlSignatureManage::VerifySignatures(signatures, *check);
    } catch (const std::exception &error) {
        qCWarning(lcSign) << "[SignatureCheckRun::DealCheckSign] verification failed:" << error.what();
    } catch (...) {
        qCWarning(lcSign) << "[SignatureCheckRun::DealCheckSign] verification failed";
    }
    // Reached only after a caught exception, so any thrown error becomes the same failed result.
    return {false, QStringLiteral("验证失败！")};
}

} // namespace

SignatureCheckRun *SignatureCheckRun::Of(FormPageManage *pages)
{
    if (!pages)
        return nullptr;
    // Only direct children are searched, so each page view holds at most one run object, and
    // repeated calls return it.
    if (auto *run = pages->findChild<SignatureCheckRun *>(QString(), Qt::FindDirectChildrenOnly))
        return run;
    return new SignatureCheckRun(pages);
}

SignatureCheckRun::SignatureCheckRun(FormPageManage *pages)
    : QObject(pages)
    , _pages(pages)
{
    // A page view that closes mid-check drops the run rather than showing a verdict over a closing
    // window.
    connect(pages, &FormPageManage::SignalClosing, this, &SignatureCheckRun::CancelSignCheck);
}

SignatureCheckRun::~SignatureCheckRun()
{
    if (_check)
        _check->Cancel();
}

void SignatureCheckRun::DealCheckSign()
{
    const QSharedPointer<OfdFileManage> document = _pages->GetOfdFileManage();
    if (!document)
        return;
    // A second request while a check runs starts nothing new; it only brings the busy dialog
    // forward again.
    if (_running) {
        ShowSignCheckDialog();
        return;
    }
    OfdSignatureList signatures;
    document->GetSignatures(signatures);
    if (signatures.isEmpty()) {
        ShowSignCheckResult(QStringLiteral("文件中没有签章信息！"));
        return;
    }
    _running = true;
    ShowSignCheckDialog();
    // A new check object for each run; the pool task keeps its own reference, so resetting _check
    // later does not free it while the task still reads it.
    _check = QSharedPointer<SignatureCheck>::create();
    auto *watcher = new QFutureWatcher<SignCheckResult>(this);
    _watcher = watcher;
    connect(watcher, &QFutureWatcher<SignCheckResult>::finished, this, [this, watcher] {
        _running = false;
        _check.reset();
        CloseSignCheckDialog();
        const SignCheckResult result = watcher->result();
        watcher->deleteLater();
        // A pass gets the trust-list note appended; a failure shows its text alone.
        ShowSignCheckResult(result.first ? result.second + TrustListNote : result.second);
    });
    watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), VerifyOnPool, signatures, _check));
}

void SignatureCheckRun::CancelSignCheck()
{
    if (_check)
        _check->Cancel();
    _check.reset();
    if (_watcher) {
        // Its task ends at its next look at the check; its result is dropped with it.
        _watcher->disconnect(this);
        _watcher->deleteLater();
    }
    _running = false;
    CloseSignCheckDialog();
}

void SignatureCheckRun::ShowSignCheckDialog()
{
    if (_dialog) {
        _dialog->show();
        _dialog->raise();
        _dialog->activateWindow();
        return;
    }
    auto *dialog = new QProgressDialog(_pages);
    dialog->setWindowTitle(SignCheckTitle);
    dialog->setLabelText(QStringLiteral("正在验证电子印章，请稍候..."));
    // A range of 0 to 0 shows a busy indicator. With no cancel button and no auto close or reset,
    // the dialog stays open until CloseSignCheckDialog.
    dialog->setRange(0, 0);
    dialog->setCancelButton(nullptr);
    dialog->setMinimumDuration(0);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setWindowFlags(dialog->windowFlags() & ~Qt::WindowContextHelpButtonHint);
    dialog->show();
    _dialog = dialog;
}

void SignatureCheckRun::CloseSignCheckDialog()
{
    if (!_dialog)
        return;
    _dialog->hide();
    // Deleted later rather than at once, because this can run inside the watcher's finished
    // handler.
    _dialog->deleteLater();
    _dialog = nullptr;
}

void SignatureCheckRun::ShowSignCheckResult(const QString &text)
{
    OfdNotifier::Instance()->Information(_pages, SignCheckTitle, text);
}
