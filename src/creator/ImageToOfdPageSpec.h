#ifndef IMAGETOOFDPAGESPEC_H
#define IMAGETOOFDPAGESPEC_H

#include "creator/ImageToOfdImageSpec.h"

#include <QSharedPointer>
#include <QSizeF>
#include <QVector>

// One page: its size in millimetres and the images drawn on it, later ones above.
struct ImageToOfdPageSpec
{
    QSizeF size{0, 0};
    QVector<QSharedPointer<ImageToOfdImageSpec>> images;
};

#endif // IMAGETOOFDPAGESPEC_H
