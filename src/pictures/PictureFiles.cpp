/*
 * Holds the file and picture helpers the picture dialogs share. Pictures are saved to new files
 * with numbered names, and a folder's pictures are listed by suffix. Thumbnails are decoded to fit
 * a box, and pixels convert to and from millimetres. TrimSignature turns a scanned signature into
 * ink on transparency.
 */
#include "pictures/PictureFiles.h"

#include "core/OfdUnits.h"
#include "sign/SignImageDirs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <algorithm>

namespace {
// Enough tries for any number of pictures made within one second.
const int MaxNameTries = 10000;
} // namespace

QString PictureFiles::UserFolder(const QString &name)
{
    return SignImageDirs::UserConfigPath(name);
}

QString PictureFiles::ProgramFolder(const QString &name)
{
    // cleanPath removes doubled separators and "..", so the path stays comparable.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') + name);
}

QString PictureFiles::SaveNewPng(const QImage &image, const QString &folder, const QString &base, QString *error)
{
    if (image.isNull()) {
        if (error)
            *error = QCoreApplication::translate("PictureFiles", "图片为空，无法保存。");
        return QString();
    }
    if (!SignImageDirs::EnsureWritableDir(folder, error))
        return QString();
    for (int n = 1; n <= MaxNameTries; ++n) {
        // The first try is the bare base, then "base_2", "base_3" and so on up to MaxNameTries.
        const QString name = n == 1 ? base : QStringLiteral("%1_%2").arg(base).arg(n);
        const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
        QFile file(path);
        // NewOnly: a name taken in the meantime is never written over.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // A name that already exists moves on to the next number. Any other open failure is
            // reported at once, because another name would fail the same way.
            if (file.exists())
                continue;
            if (error)
                *error = file.errorString();
            return QString();
        }
        if (image.save(&file, "PNG") && file.flush()) {
            file.close();
            return path;
        }
        const QString reason = file.errorString();
        file.close();
        // A file that was opened but could not be written completely is removed, so no broken
        // picture is left with a new name.
        file.remove();
        if (error)
            *error = reason.isEmpty() ? QCoreApplication::translate("PictureFiles", "写入图片失败：%1").arg(path) : reason;
        return QString();
    }
    if (error)
        *error = QCoreApplication::translate("PictureFiles", "没有可用的文件名：%1").arg(base);
    return QString();
}

QStringList PictureFiles::ListPictures(const QString &folder, const QStringList &suffixes)
{
    QStringList paths;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (suffixes.contains(entry.suffix().toLower()))
            paths.append(entry.absoluteFilePath());
    }
    return paths;
}

QImage PictureFiles::Thumbnail(const QString &path, const QSize &box)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid())
        reader.setScaledSize(size.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage picture = reader.read();
    if (picture.isNull())
        return picture;
    // Readers that cannot scale while decoding give the whole picture.
    if (picture.width() > box.width() || picture.height() > box.height() || !size.isValid())
        picture = picture.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage thumbnail(box, QImage::Format_ARGB32);
    thumbnail.fill(Qt::white);
    QPainter painter(&thumbnail);
    // Centres the picture on white: 100×50 in a 100×100 box is drawn at (0,25).
    painter.drawImage((box.width() - picture.width()) / 2, (box.height() - picture.height()) / 2, picture);
    return thumbnail;
}

int PictureFiles::MmAt96Dpi(int pixels)
{
    // 96 pixels are one inch, 25.4 mm, truncated to 25. A single pixel is 0.26 mm and is raised to
    // 1.
    return std::max(1, int(pixels / 96.0 * 25.4));
}

int PictureFiles::PixelsOfMm(double mm)
{
    return int(mm * PixelsPerMm());
}

int PictureFiles::MmOfPixels(int pixels)
{
    return int(pixels * MmPerPixel());
}

QImage PictureFiles::TrimSignature(const QImage &image, int margin)
{
    QImage copy = image.convertToFormat(QImage::Format_ARGB32);
    int left = copy.width(), top = copy.height(), right = -1, bottom = -1;
    for (int y = 0; y < copy.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(copy.scanLine(y));
        for (int x = 0; x < copy.width(); ++x) {
            const QRgb pixel = line[x];
            const int alpha = qAlpha(pixel);
            // Opaque near-white pixels (alpha above 200, each channel above 240) keep their colour
            // with alpha set to 0. They count as paper, not ink, for the bounds.
            if (alpha > 200 && qRed(pixel) > 240 && qGreen(pixel) > 240 && qBlue(pixel) > 240) {
                line[x] = pixel & 0x00FFFFFFu;
                continue;
            }
            // Almost transparent pixels are neither changed nor counted as ink.
            if (alpha <= 10)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // right stays -1 only when no pixel counted as ink.
    if (right < 0)
        return copy;
    const QPoint from(std::max(left - margin, 0), std::max(top - margin, 0));
    // QRect(from, to) includes both corners: ink over x 50..150 with margin 8 gives x 42..158,
    // clipped to the picture.
    const QPoint to(std::min(right + margin, copy.width() - 1), std::min(bottom + margin, copy.height() - 1));
    return copy.copy(QRect(from, to));
}
