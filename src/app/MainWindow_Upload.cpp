/*
 * Uploads the current document to the save URL and reports the server's answer. UploadCurrentFile
 * writes the document to a uniquely named temporary file under AppDataBaseDir. UploadFile then
 * checks the URL, shows the progress dialog and sends the file through an HTTPManger; the first of
 * cancel, HTTP error or server reply ends the upload, removes the file and reports.
 * IsUploadAccepted reads the JSON reply to decide whether the server took the document, and the
 * document is marked unmodified only after that succeeds.
 */
#include "app/MainWindow.h"

#include "app/AppLog.h"
#include "core/OfdCommon.h"
#include "core/OfdNotifier.h"
#include "docwindow/FormOfdView.h"
#include "services/HTTPManger.h"
#include "view/OfdViewStatus.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProgressDialog>
#include <QUuid>

#include <cmath>

namespace {
bool IsZero(double code)
{
    // True only within about 1e-12 of zero: 0 and 1e-13 pass (0.1 <= 1), while 1 gives 1e12 <= 1
    // and -1 gives 1e12 <= 0, both false.
    return std::abs(code) * 1e12 <= std::min(std::abs(code + 1), 1.0);
}
} // namespace

void MainWindow::UploadCurrentFile(FormOfdView *view)
{
    const QString temporary = MakeUploadFilePath(view->GetFilePath());
    // Until the server has the document, its changes stay pending.
    const bool wasModified = view->GetViewStatus()->IsFileModified();
    const bool written = view->SaveFileTo(temporary);
    // The flag read before the save is put back, so writing the temporary copy alone never changes
    // whether the document counts as modified.
    view->GetViewStatus()->SetFileModified(wasModified);
    if (!written) {
        // A partly written file is removed before reporting.
        QFile::remove(temporary);
        OfdNotifier::Instance()->Information(this, tr("错误"), tr("保存到文件失败!"));
        return;
    }
    // A save from the page editor reads the document back from what it wrote: that file is the
    // document's now and must outlive the upload, which removes what it sent.
    QString sent = temporary;
    if (view->GetFilePath() == temporary) {
        sent = MakeUploadFilePath(view->GetFilePath());
        if (!QFile::copy(temporary, sent)) {
            OfdNotifier::Instance()->Information(this, tr("错误"), tr("保存到文件失败!"));
            return;
        }
    }
    // The window may close during the upload; the QPointer lets the callback skip clearing the
    // flag when the view is gone.
    QPointer<FormOfdView> saved(view);
    UploadFile(sent, saveUrl, [this, saved](bool success, const QByteArray &message) {
        if (success && saved)
            saved->GetViewStatus()->SetFileModified(false);
        // A cancel ends quietly; other failures show the server or HTTP message and say that the
        // changes are kept.
        if (success)
            OfdNotifier::Instance()->Information(this, tr("提示"), tr("文档已上传。服务器答复：\n%1").arg(QString::fromUtf8(message)));
        else if (message != "upload canceled")
            OfdNotifier::Instance()->Warning(this, tr("警告"), QString::fromUtf8(message) + QLatin1Char('\n') + tr("文档的修改仍保留在窗口中。"));
    });
}

QString MainWindow::MakeUploadFilePath(const QString &documentPath)
{
    const QString folder = AppDataBaseDir();
    QDir().mkpath(folder);
    // Example: "my*doc.ofd" gives the base "my*doc", which becomes "my_doc_" plus a UUID and
    // ".ofd"; a blank name becomes "upload".
    QString base = QFileInfo(documentPath).completeBaseName().trimmed();
    if (base.isEmpty())
        base = QStringLiteral("upload");
    for (const QChar c : QStringLiteral("\\/:*?\"<>|"))
        base.replace(c, QLatin1Char('_'));
    // The UUID makes every call return a new path, which UploadCurrentFile relies on when the
    // document already lives at such a path.
    return QDir(folder).filePath(
        QStringLiteral("%1_%2.ofd").arg(base, QUuid::createUuid().toString(QUuid::WithoutBraces)));
}

bool MainWindow::IsUploadAccepted(const QByteArray &answer, QString *detail)
{
    const QString text = QString::fromUtf8(answer);
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(answer, &error);
    QString message;
    bool accepted = false;
    // Anything other than a JSON object is refused, with the raw reply text as the detail.
    if (error.error == QJsonParseError::NoError && document.isObject()) {
        const QJsonObject object = document.object();
        const QJsonValue code = object.value(QStringLiteral("code"));
        if (object.value(QStringLiteral("msg")).isString())
            message = object.value(QStringLiteral("msg")).toString();
        if (code.isString()) {
            const QString value = code.toString().trimmed();
            // After trimming, the accepted string codes are "+OK", "OK" in any case and "0"; other
            // strings and JSON types other than numbers are refused.
            accepted = value == QLatin1String("+OK") || value.compare(QLatin1String("OK"), Qt::CaseInsensitive) == 0
                       || value == QLatin1String("0");
        } else if (code.isDouble()) {
            accepted = IsZero(code.toDouble());
        }
    }
    if (detail)
        *detail = message.isEmpty() ? text : message;
    return accepted;
}

bool MainWindow::UploadFile(const QString &filePath, const QString &url, const UploadDone &done)
{
    const auto report = [this, done](bool success, const QString &message, const QString &title) {
        // With a callback, every outcome goes to it; without one, only failures are shown, under
        // the given title.
        if (done)
            done(success, message.toUtf8());
        else if (!success)
            OfdNotifier::Instance()->Information(this, title, message);
    };
    const QUrl parsed(url, QUrl::TolerantMode);
    const QString scheme = parsed.scheme().toLower();
    // Only http and https are sent; a rejected URL also removes the file, as every later failure
    // does.
    if (!parsed.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        QFile::remove(filePath);
        report(false, QStringLiteral("invalid upload url: ") + UrlForLog(url), tr("警告"));
        return false;
    }
    if (!QFileInfo::exists(filePath)) {
        report(false, filePath + QStringLiteral(" open failed"), tr("警告"));
        return false;
    }
    auto *manager = new HTTPManger(this);
    ShowProgress(tr("上传文件"), tr("正在上传......") + QString(10, QLatin1Char(' ')) + QLatin1Char('\n'), true);
    // Shared by all the signal handlers, so only the first outcome reports.
    auto finished = QSharedPointer<bool>::create(false);
    // Exactly one outcome ends the upload.
    const auto finish = [this, manager, filePath, finished, report](bool success, const QString &message,
                                                                   const QString &title) {
        // The file is removed on every call, even when another signal has already finished the
        // upload.
        QFile::remove(filePath);
        if (*finished)
            return;
        *finished = true;
        HideProgress();
        manager->deleteLater();
        report(success, message, title);
    };
    connect(manager, &HTTPManger::sigProgress, this, &MainWindow::UpdateProgress);
    // Cancelling the dialog asks the manager to cancel, and its sigCanceled then ends the upload.
    connect(progressDialog.data(), &QProgressDialog::canceled, manager, &HTTPManger::cancel);
    connect(manager, &HTTPManger::sigCanceled, this,
            [finish] { finish(false, QStringLiteral("upload canceled"), QString()); });
    connect(manager, &HTTPManger::sigHTTPError, this, [this, finish](const QString &error) {
        finish(false, QStringLiteral("Upload failed: ") + error, tr("警告"));
    });
    connect(manager, &HTTPManger::readFinished, this, [this, finish](const QString &text) {
        QString detail;
        const bool accepted = IsUploadAccepted(text.toUtf8(), &detail);
        if (!accepted)
            qCWarning(lcApp) << "[MainWindow::UploadFile] refused by the server:" << detail;
        // A refusal gets the "Upload failed: " prefix like the other failures, under the notice
        // title.
        finish(accepted, accepted ? detail : QStringLiteral("Upload failed: ") + detail, tr("提示"));
    });
    // If the request cannot start, the upload ends here and returns false; true means only that
    // the upload started, and the outcome arrives later.
    if (!manager->uploadFile(filePath, parsed)) {
        finish(false, QStringLiteral("Upload failed: ") + UrlForLog(url), tr("警告"));
        return false;
    }
    return true;
}
