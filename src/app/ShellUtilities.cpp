#include "app/ShellUtilities.h"

#include "app/AppLog.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTextCodec>
#include <QWidget>

#include <algorithm>

namespace {
// The shades step saturation down and value up, on 0..255 scales.
const int ShadeStep = 20;
const int ValueStep = 30;
const int ValueCeiling = 225;

int Brighter(int value)
{
    return value > ValueCeiling ? 255 : value + ValueStep;
}

QColor Lighten(const QColor &color, bool raiseValue)
{
    const int value = raiseValue ? Brighter(color.value()) : color.value();
    return QColor::fromHsv(color.hsvHue(), std::max(0, color.hsvSaturation() - ShadeStep), value, color.alpha());
}

QPixmap ScaledTo(const QPixmap &pixmap, const QSize &size)
{
    return pixmap.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}
}

// Outside any namespace, as the resource macro needs.
static bool RegisterShellResources()
{
    Q_INIT_RESOURCE(shell);
    Q_INIT_RESOURCE(home);
    return true;
}

void InitShellResources()
{
    static const bool registered = RegisterShellResources();
    Q_UNUSED(registered)
}

QString SystemTempPath()
{
    return QDir::tempPath();
}

QString Utf8Recode(const QString &text)
{
    // left() of a negative count is the whole text.
    return QTextCodec::codecForName("UTF-8")->toUnicode(text.left(text.indexOf(QChar(0))).toUtf8());
}

void ShowAndActivate(QWidget *window)
{
    if (!window)
        return;
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->activateWindow();
}

QString UniqueFilePath(const QString &folder, const QString &fileName, int maxNumber)
{
    const QStringList taken = QDir(folder).entryList();
    if (!taken.contains(fileName))
        return folder + QLatin1Char('/') + fileName;
    const QFileInfo info(fileName);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (int number = 1; number <= maxNumber; ++number) {
        const QString candidate = QStringLiteral("%1(%2)%3").arg(info.completeBaseName()).arg(number).arg(suffix);
        if (!taken.contains(candidate))
            return folder + QLatin1Char('/') + candidate;
    }
    qCWarning(lcApp) << "[UniqueFilePath] no free name for" << fileName << "in" << folder;
    return QString();
}

QString FileMd5Hex(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex().toUpper());
}

SkinShades SkinShadesOf(const QColor &color)
{
    const QColor hsv = color.toHsv();
    SkinShades shades;
    shades.light = Lighten(hsv, true);
    shades.lighter = Lighten(shades.light, false);
    shades.lightest = QColor::fromHsv(shades.lighter.hsvHue(), shades.lighter.hsvSaturation(),
                                      Brighter(shades.lighter.value()), 255);
    return shades;
}

bool ApplySkinStyleSheet(QWidget *widget, const QString &sheetName, const QColor &color, bool append)
{
    // The sheets are resources of the core library, which the linker would otherwise drop.
    Q_INIT_RESOURCE(skins);
    QFile file(QStringLiteral(":/res/pdf/QSS/") + sheetName + QStringLiteral(".css"));
    if (!widget || !file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    QString sheet = QString::fromLatin1(bytes);
    if (append)
        sheet.prepend(widget->styleSheet());
    const SkinShades shades = SkinShadesOf(color);
    sheet = sheet.arg(color.red()).arg(color.green()).arg(color.blue());
    sheet = sheet.arg(shades.light.name(), shades.lighter.name(), shades.lightest.name(), color.name());
    widget->setStyleSheet(sheet);
    return true;
}

QPixmap MaskedPixmap(const QPixmap &picture, const QPixmap &mask, const QSize &size)
{
    const QSize target = size.isEmpty() ? mask.size() : size;
    const QPixmap scaledMask = size.isEmpty() ? mask : ScaledTo(mask, target);
    QImage image(target, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawPixmap(0, 0, scaledMask);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.drawPixmap(0, 0, ScaledTo(picture, target));
    painter.end();
    return QPixmap::fromImage(image);
}
