#include "docwindow/OfdViewSign.h"

#include "docwindow/DocwindowLog.h"
#include "sign/SignImageDirs.h"

#include <QDebug>
#include <QFileInfo>
#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <QSaveFile>

namespace {
const int SymbolSize = 48;
const int SymbolPixelSize = 36;
} // namespace

QString OfdViewSign::SymbolImagePath(const QString &symbol, const QString &name)
{
    QString error;
    const QString folder = SignImageDirs::GetSymbolsDir(&error);
    if (folder.isEmpty()) {
        qCWarning(lcDocwindow).noquote() << "[OfdViewSign] cannot create symbol cache:" << error;
        return QString();
    }
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    if (QFileInfo::exists(path))
        return path;
    QPixmap pixmap(SymbolSize, SymbolSize);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        QFont font;
        font.setPixelSize(SymbolPixelSize);
        font.setWeight(QFont::Bold);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(pixmap.rect(), Qt::AlignCenter, symbol);
    }
    // Written whole or not at all: a half-written picture would be reused from then on.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !pixmap.save(&file, "PNG") || !file.commit()) {
        qCWarning(lcDocwindow) << "[OfdViewSign] 无法保存符号图片:" << path;
        return QString();
    }
    return path;
}
