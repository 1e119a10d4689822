#ifndef IMAGEFILEPAGES_H
#define IMAGEFILEPAGES_H

#include "creator/ImageToOfdPageSpec.h"

#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVector>

// Page descriptions for image files, one page per image, sized from the image's own
// resolution (96 dpi when it declares none), the file's bytes kept as they are.
class ImageFilePages
{
public:
    // Files that do not decode, or whose header declares more pixels than a page image may
    // have, are left out and named in skipped.
    static QVector<QSharedPointer<ImageToOfdPageSpec>> Load(const QStringList &paths, QStringList *skipped);
    // The page of one file; null when it cannot be used.
    static QSharedPointer<ImageToOfdPageSpec> LoadOne(const QString &path);
    // Millimetres of a side of pixels at the resolution (dots per metre; 0 for none).
    static double SideMm(int pixels, int dotsPerMetre);
};

#endif // IMAGEFILEPAGES_H
