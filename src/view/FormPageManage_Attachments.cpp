#include "view/FormPageManage.h"

#include "core/DesktopOpener.h"
#include "core/OfdNotifier.h"
#include "model/OfdFileManage.h"
#include "model/OfdXmlAttachment.h"
#include "view/AttachmentTempFile.h"
#include "view/ViewLog.h"

#include <QDebug>
#include <QUrl>

namespace {
bool AskToOpen(QWidget *parent, const QString &name, AttachmentTempFile::Kind kind)
{
    if (kind == AttachmentTempFile::Kind_Document) {
        const QString text = QStringLiteral("是否用系统默认程序打开附件“%1”？\n请只打开来源可信的附件。").arg(name);
        return OfdNotifier::Instance()->Question(parent, QStringLiteral("提示"), text,
                                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               == QMessageBox::Yes;
    }
    const QString text = QStringLiteral("附件“%1”不是已知的文档或图片，打开它可能运行其中的脚本或宏。\n"
                                        "是否仍用系统默认程序打开？请只打开来源可信的附件。")
                             .arg(name);
    return OfdNotifier::Instance()->Show(QMessageBox::Warning, parent, QStringLiteral("警告"), text,
                                         QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}
} // namespace

void FormPageManage::OpenAttachmentDest(int attachId, bool)
{
    const QSharedPointer<OfdXmlAttachment> attachment =
        _ofdFileManage ? _ofdFileManage->GetAttachment(QString::number(attachId)) : nullptr;
    if (!attachment || attachment->GetFileLoc().isEmpty()) {
        qCWarning(lcView) << "[FormPageManage::OpenAttachmentDest] no attachment" << attachId;
        return;
    }
    const QByteArray bytes = _ofdFileManage->ReadFile(attachment->GetFileLoc());
    if (bytes.isEmpty()) {
        qCWarning(lcView) << "[FormPageManage::OpenAttachmentDest] cannot read" << attachment->GetFileLoc();
        return;
    }
    const QString name = AttachmentTempFile::SanitizedName(attachment->GetFileLoc());
    const AttachmentTempFile::Kind kind = AttachmentTempFile::KindOf(name, bytes);
    if (kind == AttachmentTempFile::Kind_Program) {
        qCWarning(lcView) << "[FormPageManage::OpenAttachmentDest] executable attachment refused:" << name;
        OfdNotifier::Instance()->Warning(
            this, QStringLiteral("警告"),
            QStringLiteral("附件“%1”是可执行程序或脚本，为保护计算机安全，不能直接打开。").arg(name));
        return;
    }
    if (!AskToOpen(this, name, kind))
        return;
    const QString path = AttachmentTempFile::Write(this, name, bytes);
    if (path.isEmpty() || !DesktopOpener::Open(QUrl::fromLocalFile(path)))
        qCWarning(lcView) << "[FormPageManage::OpenAttachmentDest] cannot open" << name;
}
