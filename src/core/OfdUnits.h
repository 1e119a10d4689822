#ifndef OFDUNITS_H
#define OFDUNITS_H

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

class QFont;
class QTransform;

// Conversions between millimetres (the OFD model), pixels and points at the
// dpi of the calling thread (screen dpi, or the innermost DpiScope).

// Reads the primary screen's logical dpi; keeps the current value without a screen.
void InitScreenDpi();
double GetDpi();
double PixelsPerMm();
double MmPerPixel();
bool IsPrintRendering();

double PtToPx(double points);
double PxToPt(double pixels);
double MmToPt(double millimetres);
// With decimals >= 0 the result is rounded to that many decimals, in single precision.
double MmToPtRounded(int decimals, double millimetres);
double PtToMm(double points);

QPointF PxToMmXY(double x, double y);
QPointF PxToMm(const QPointF &pixels);
QPointF MmToPx(const QPointF &millimetres);
void RectPxToMmInPlace(QRectF &rect);
QRectF RectPxToMm(const QRectF &rect);
void RectMmToPxInPlace(QRectF &rect);

// Whole pixels of a length or position, defined for every input: NaN gives 0, and values
// beyond MaxWholePixels either way (infinities included) are held there.
constexpr double MaxWholePixels = 1 << 30;
int RoundPixels(double pixels);
int CeilPixels(double pixels);

double FontSizeMm(const QFont &font);
int CssWeightToFontWeight(int ofdWeight);

// A page object's CTM (e and f in millimetres) as a transform in pixels.
void MakeCtmPixelTransform(double a, double b, double c, double d, double e, double f,
                           QTransform &transform);
QTransform MatrixToMmTransform(const QTransform &matrix);
QString CtmText(const QTransform &matrix, double xOffset, double yOffset);
// The CTM text of a scene transform in pixels, with the translation in millimetres.
QString CtmTextMm(const QTransform &matrix, double xOffset, double yOffset);
// "x y w h", the form of Boundary attributes.
QString RectText(const QRectF &rect);
QRectF UniteRects(const QList<QRectF> &rects);

#endif // OFDUNITS_H
