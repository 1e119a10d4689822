#ifndef TURNPAGEPACKAGE_H
#define TURNPAGEPACKAGE_H

#include <QByteArray>
#include <QColor>
#include <QRectF>
#include <QVector>

// A one-page document for turning pages: a 100 x 60 mm page (wider than high, so a quarter
// turn shows) whose template and content put distinct colours at known places, with an
// image, a scaled path, a clipped path, a text and an annotation.
namespace TurnPagePackage {

const double PageWidth = 100;
const double PageHeight = 60;
// The text object's Boundary and the annotation's appearance Boundary on the unturned page.
const QRectF TextBox(10, 40, 50, 12);
const QRectF AnnotBox(65, 5, 30, 10);

// A place on the unturned page (millimetres) and the colour drawn there.
struct Probe
{
    QPointF point;
    QColor colour;
};

QByteArray Document();
// Points inside every coloured area, including the template's, the image's halves and the
// clipped-away part of the clipped path (white).
QVector<Probe> Probes();

} // namespace TurnPagePackage

#endif // TURNPAGEPACKAGE_H
