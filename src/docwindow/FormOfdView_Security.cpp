/*
 * Handles document passwords. On open it checks the stored password record and asks the user for
 * the password. It lets the user set or remove a password, and after open it reports pages whose
 * content does not decrypt. CheckDocumentPassword keeps the record as passwordDigest and ties
 * ReportUndecryptablePages to SignalDocumentOpened. That method scans the pages on the thread pool
 * and warns on the window's thread, but only if the same document is still shown.
 */
#include "docwindow/FormOfdView.h"

#include "core/OfdContentCrypto.h"
#include "core/OfdFileReader.h"
#include "core/OfdNotifier.h"
#include "docwindow/DocwindowLog.h"
#include "model/OfdFileManage.h"
#include "model/OfdPageEntry.h"
#include "security/DialogAttribute.h"
#include "security/DialogOfdEncrypt.h"
#include "security/PasswordRecord.h"
#include "view/OfdViewStatus.h"

#include <QDebug>
#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent>

namespace {
// The 1-based numbers of the pages whose stored content does not decrypt. Runs on a pool
// thread and touches only the document's reading side.
QList<int> UndecryptablePages(const QSharedPointer<OfdFileManage> &document)
{
    QList<int> pages;
    const QSharedPointer<OfdFileReader> reader = document->GetFileReader();
    // Only entries of the Page kind are read. An empty decryption result counts as a failure: for
    // example, a failure at index 2 is reported as page 3.
    for (int index = 0; index < document->GetPageCount(); ++index) {
        const QSharedPointer<OfdPageEntry> entry = document->GetPageEntry(index);
        if (!entry || entry->PageKind != OfdPageEntry::Page)
            continue;
        if (DecryptContent(document->ReadFile(entry->BaseLoc)).isEmpty())
            pages.append(index + 1);
        // Each page's part is dropped from the reader's cache right after it is checked, so the
        // scan does not leave every page's content cached.
        if (reader)
            reader->DropCachedPart(entry->BaseLoc);
    }
    return pages;
}
} // namespace

bool FormOfdView::CheckDocumentPassword(const QSharedPointer<OfdFileReader> &reader)
{
    // Without a reader the record is empty and goes through the same well-formed check.
    const QString record =
        reader ? PasswordRecord::TextOf(reader->GetFileContent(PasswordRecord::PartName)) : QString();
    // A record no password's digest can equal would lock the document for good: say why.
    if (!PasswordRecord::IsWellFormed(record)) {
        qCWarning(lcDocwindow) << "[FormOfdView::CheckDocumentPassword] damaged password record";
        // The reader's own path is named if it has one; otherwise filePath is used.
        const QString path = reader && !reader->GetPath().isEmpty() ? reader->GetPath() : filePath;
        ReportOpenFailure(nullptr, path, tr("文档的密码记录（encrypt.ini）为空或已损坏，无法验证密码"));
        return false;
    }
    if (!AskDocumentPassword(this, record))
        return false;
    // The verified record itself becomes the digest that saves and DealEncryptDocument use later.
    passwordDigest = record;
    // UniqueConnection means repeated opens in this view start one scan per open, not one per
    // earlier check.
    connect(this, &FormOfdView::SignalDocumentOpened, this, &FormOfdView::ReportUndecryptablePages,
            Qt::UniqueConnection);
    return true;
}

bool FormOfdView::AskDocumentPassword(QWidget *parent, const QString &digest)
{
    DialogOfdEncrypt dialog(parent, DialogOfdEncrypt::Mode_Verify, digest);
    return dialog.exec() == QDialog::Accepted;
}

bool FormOfdView::AskPackagePassword(QWidget *parent, const QString &fileName, const QByteArray &recordBytes)
{
    const QString record = PasswordRecord::TextOf(recordBytes);
    if (!PasswordRecord::IsWellFormed(record)) {
        qCWarning(lcDocwindow) << "[FormOfdView::AskPackagePassword] damaged password record" << fileName;
        ReportOpenFailure(parent, fileName, tr("文档的密码记录（encrypt.ini）为空或已损坏，无法验证密码"));
        return false;
    }
    return AskDocumentPassword(parent, record);
}

void FormOfdView::ReportUndecryptablePages()
{
    if (passwordDigest.isEmpty() || !document)
        return;
    // The document is captured so that a result arriving after another document was opened, or
    // after the view was deleted, is discarded.
    const QSharedPointer<OfdFileManage> checked = document;
    auto *watcher = new QFutureWatcher<QList<int>>(this);
    const QPointer<FormOfdView> self(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [self, watcher, checked] {
        watcher->deleteLater();
        const QList<int> pages = watcher->result();
        // Nothing is shown when every page decrypted.
        if (!self || self->document != checked || pages.isEmpty())
            return;
        QStringList numbers;
        for (int page : pages)
            numbers.append(QString::number(page));
        qCWarning(lcDocwindow) << "[FormOfdView::ReportUndecryptablePages] pages not decrypted:" << numbers;
        OfdNotifier::Instance()->Warning(self, tr("警告"),
                                         tr("以下页面的内容无法解密，显示为空白：第 %1 页。其余页面正常显示。")
                                             .arg(numbers.join(QStringLiteral("、"))));
    });
    watcher->setFuture(QtConcurrent::run(UndecryptablePages, checked));
}

bool FormOfdView::DealEncryptDocument()
{
    if (!document)
        return false;
    // A document that has a password can only have it removed here; one without a password can
    // only have one set.
    const bool hadPassword = !passwordDigest.isEmpty();
    DialogOfdEncrypt dialog(this, hadPassword ? DialogOfdEncrypt::Mode_Remove : DialogOfdEncrypt::Mode_Set,
                            passwordDigest);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Removing gives an empty digest. Setting needs a non-empty digest from the dialog, otherwise
    // the document is left unchanged.
    const QString digest = hadPassword ? QString() : dialog.GetPasswordDigest();
    if (!hadPassword && digest.isEmpty()) {
        qCWarning(lcDocwindow) << "[FormOfdView::DealEncryptDocument] the password digest cannot be made";
        OfdNotifier::Instance()->Warning(this, tr("警告"), tr("无法设置文档密码。"));
        return false;
    }
    passwordDigest = digest;
    // The new password state takes effect through saving the current tab, which is why the
    // document is marked modified first.
    viewStatus->SetFileModified(true);
    SaveCurrentTab();
    return true;
}

void FormOfdView::ShowDocumentProperties(bool withParent)
{
    if (!document)
        return;
    // With withParent false, the dialog has no parent widget.
    DialogAttribute dialog(withParent ? this : nullptr);
    dialog.SetFileManage(document);
    dialog.SetViewStatus(viewStatus);
    dialog.exec();
}
