#ifndef IMAGETOOFDIMAGESPEC_H
#define IMAGETOOFDIMAGESPEC_H

#include <QByteArray>
#include <QString>

// One image to place on a page: its encoded bytes, format suffix (empty: "png") and box in
// millimetres, origin top left.
struct ImageToOfdImageSpec
{
    QByteArray bytes;
    QString format;
    double x = 0;
    double y = 0;
    double width = -1;
    double height = -1;
};

#endif // IMAGETOOFDIMAGESPEC_H
