/*
 * Sorts an attachment into program, document or unknown by its cleaned name and its first bytes.
 * Programs are refused with a warning. Documents get a Yes/No question and unknown types a
 * stronger warning, both defaulting to No. An accepted file is written to a private temporary copy
 * that is then handed to the desktop opener.
 */
#include "view/AttachmentOpener.h"

#include "core/DesktopOpener.h"
#include "core/OfdNotifier.h"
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

bool AttachmentOpener::Open(QWidget *parent, QObject *owner, const QString &packagePath, const QByteArray &bytes)
{
    const QString name = AttachmentTempFile::SanitizedName(packagePath);
    const AttachmentTempFile::Kind kind = AttachmentTempFile::KindOf(name, bytes);
    // Programs are refused before any question, so the user cannot choose to open them.
    if (kind == AttachmentTempFile::Kind_Program) {
        qCWarning(lcView) << "[AttachmentOpener::Open] executable attachment refused:" << name;
        OfdNotifier::Instance()->Warning(
            parent, QStringLiteral("警告"),
            QStringLiteral("附件“%1”是可执行程序或脚本，为保护计算机安全，不能直接打开。").arg(name));
        return false;
    }
    if (!AskToOpen(parent, name, kind))
        return false;
    // An empty path means the copy could not be written. A copy that was written but failed to
    // open is not removed here; it stays with owner.
    const QString path = AttachmentTempFile::Write(owner, name, bytes);
    if (path.isEmpty() || !DesktopOpener::Open(QUrl::fromLocalFile(path))) {
        qCWarning(lcView) << "[AttachmentOpener::Open] cannot open" << name;
        return false;
    }
    return true;
}
