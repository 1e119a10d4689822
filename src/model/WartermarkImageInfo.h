#ifndef WARTERMARKIMAGEINFO_H
#define WARTERMARKIMAGEINFO_H

#include "model/WartermarkItem.h"

#include <QImage>
#include <QSharedPointer>

// A picture of a watermark: the whole encoded file and its drawn size in pixels at the
// process DPI.
class WartermarkImageInfo : public WartermarkItem
{
public:
    static const char ClassName[];

    QByteArray ToJson() const override;
    // None unless the bytes are a JSON object whose "ClassType" is exactly ClassName.
    static QSharedPointer<WartermarkImageInfo> FromJson(const QByteArray &bytes);

    // ImageData decoded (format from the bytes) and kept; a failed decode is tried again at
    // the next call. A later change of ImageData does not refresh a kept picture.
    QImage GetImage() const;

    QByteArray ImageData;
    // Shown by the editors; its suffix names the format when written into a package.
    QString ImageFileName;
    float WidthPixel = 0;
    float HeightPixel = 0;

private:
    mutable QImage _image;
};

#endif // WARTERMARKIMAGEINFO_H
