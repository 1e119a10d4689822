/*
 * Makes and caches PNG pictures of mark symbols. GetSymbolsDir picks the folder: the one set
 * through SetSymbolsDir, or else the "symbols" subfolder of the app data location. It also checks
 * that the folder can be created and written. SymbolImagePath returns an existing file of that
 * name, or renders the mark into a new one. The folder override is one function-local static
 * shared by every call.
 */
#include "annot/SignSymbolPicture.h"

#include "annot/AnnotLog.h"
#include "core/OfdCommon.h"
#include "core/PrivateFolder.h"

#include <QDebug>
#include <QDir>
#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

const int SymbolSize = 48;
const int SymbolPixelSize = 36;

QString &SymbolsDirOverride()
{
    // Built on first use; empty means no override is set.
    static QString folder;
    return folder;
}

} // namespace

void SignSymbolPicture::SetSymbolsDir(const QString &folder)
{
    SymbolsDirOverride() = folder;
}

QString SignSymbolPicture::GetSymbolsDir(QString *error)
{
    QString folder = SymbolsDirOverride();
    if (folder.isEmpty()) {
        const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        folder = data.isEmpty() ? QString() : data + QStringLiteral("/symbols");
    }
    QString reason;
    if (folder.isEmpty())
        reason = QObject::tr("签名保存目录为空。");
    else if (!PrivateFolder::Ensure(folder))
        reason = QObject::tr("无法创建签名保存目录：%1").arg(folder);
    // Writability is tested by creating a real temporary file; QTemporaryFile removes it again
    // when probe is destroyed on return.
    QTemporaryFile probe(folder + QStringLiteral("/probe_XXXXXX"));
    // The probe result counts only when the earlier checks passed, so the first failure reason is
    // the one reported.
    if (reason.isEmpty() && !probe.open())
        reason = QObject::tr("签名保存目录不可写：%1\n%2").arg(folder, probe.errorString());
    if (reason.isEmpty())
        return folder;
    if (error)
        *error = reason;
    return QString();
}

QString SignSymbolPicture::SymbolImagePath(const QString &mark, const QString &name)
{
    QString error;
    const QString folder = GetSymbolsDir(&error);
    if (folder.isEmpty()) {
        qCWarning(lcAnnot) << "[OfdViewSign] cannot create symbol cache:" << error;
        return QString();
    }
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    // The file is found by name alone, so the mark is drawn only on the first call for each name.
    if (IsExistingFile(path))
        return path;
    QPixmap pixmap(SymbolSize, SymbolSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font;
    font.setPixelSize(SymbolPixelSize);
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, mark);
    // The painter has to end before the save, so the pixmap is no longer being painted.
    painter.end();
    if (pixmap.save(path, "PNG"))
        return path;
    qCWarning(lcAnnot) << "[OfdViewSign] 无法保存符号图片:" << path;
    return QString();
}
