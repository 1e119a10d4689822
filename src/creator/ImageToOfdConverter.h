#ifndef IMAGETOOFDCONVERTER_H
#define IMAGETOOFDCONVERTER_H

#include "creator/ImageToOfdPageSpec.h"

#include <QByteArray>
#include <QSharedPointer>
#include <QVector>

class OfdCreator;

// Turns page descriptions (sizes and images in millimetres) into the bytes of a new OFD
// package, one page per description.
class ImageToOfdConverter
{
public:
    // Empty bytes when the package could not be written.
    QByteArray CreateOfd(const QVector<QSharedPointer<ImageToOfdPageSpec>> &pages);
    void AddPage(const QSharedPointer<ImageToOfdPageSpec> &spec);

private:
    QSharedPointer<OfdCreator> creator;
};

#endif // IMAGETOOFDCONVERTER_H
