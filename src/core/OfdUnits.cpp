/*
 * Converts lengths between millimetres, pixels and points, and writes transforms and rectangles as
 * space-separated numbers through OfdNumberText. Every conversion reads GetDpi() at the moment it
 * is called, so values taken under different DpiScopes must not be mixed. InitScreenDpi replaces
 * the screen dpi when a primary screen exists and otherwise leaves the current value in place. The
 * transform helpers pass each component through single precision, so the text they produce has
 * float precision.
 */
#include "OfdUnits.h"

#include "DpiScope.h"
#include "OfdNumberText.h"
#include "PrintRenderScope.h"
#include "core/CoreLog.h"

#include <QDebug>
#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QTransform>

#include <cmath>

namespace {

constexpr double MmPerInch = 25.4;
constexpr double PointsPerInch = 72.0;

// Rounds to single precision and does nothing else; unlike NarrowToFloat it does not hold the
// value within float's range.
float Narrow(double value)
{
    return static_cast<float>(value);
}

// Position and size get the same factor; for example (10, 20, 30, 40) scaled by 0.5 gives (5, 10,
// 15, 20).
QRectF Scaled(const QRectF &rect, double factor)
{
    return QRectF(rect.x() * factor, rect.y() * factor, rect.width() * factor, rect.height() * factor);
}

QString JoinNumbers(std::initializer_list<double> values)
{
    QStringList texts;
    // Each number is formatted by OfdNumberText and the results are joined with one space, so four
    // values give "a b c d".
    for (double value : values)
        texts << OfdNumberText::Format(value);
    return texts.join(QLatin1Char(' '));
}

} // namespace

void InitScreenDpi()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) {
        qCWarning(lcCore) << "[OfdUnits::InitScreenDpi] no primary screen, keeping" << GetDpi() << "dpi";
        return;
    }
    // The logical dpi is used here rather than the physical one, so a scaled desktop changes how
    // many pixels a millimetre takes.
    DpiScope::SetScreenDpi(screen->logicalDotsPerInch());
}

double GetDpi()
{
    return DpiScope::CurrentDpi();
}

double PixelsPerMm()
{
    // At 96 dpi this is 96 / 25.4, about 3.78 pixels per millimetre.
    return GetDpi() / MmPerInch;
}

double MmPerPixel()
{
    return MmPerInch / GetDpi();
}

bool IsPrintRendering()
{
    return PrintRenderScope::IsAnyOpen();
}

double PtToPx(double points)
{
    // At 96 dpi, 12 pt gives 96 * 12 / 72 = 16 px.
    return GetDpi() * (points / PointsPerInch);
}

double PxToPt(double pixels)
{
    return pixels * PointsPerInch / GetDpi();
}

double MmToPt(double millimetres)
{
    // Going through pixels cancels the dpi, so 25.4 mm gives 72 pt at any dpi, give or take
    // rounding.
    return PxToPt(PixelsPerMm() * millimetres);
}

double MmToPtRounded(int decimals, double millimetres)
{
    const double points = MmToPt(millimetres);
    if (decimals < 0)
        return points;
    // The value is rounded through its decimal text and read back as a float; for example 10 mm is
    // about 28.3465 pt, and with 2 decimals it becomes "28.35" and then the nearest float.
    return QString::number(points, 'f', decimals).toFloat();
}

double PtToMm(double points)
{
    // Like MmToPt, the dpi cancels here; 72 pt gives 25.4 mm.
    return MmPerPixel() * PtToPx(points);
}

QPointF PxToMmXY(double x, double y)
{
    const double factor = PixelsPerMm();
    return QPointF(x / factor, y / factor);
}

QPointF PxToMm(const QPointF &pixels)
{
    return PxToMmXY(pixels.x(), pixels.y());
}

QPointF MmToPx(const QPointF &millimetres)
{
    return millimetres * PixelsPerMm();
}

void RectPxToMmInPlace(QRectF &rect)
{
    rect = RectPxToMm(rect);
}

QRectF RectPxToMm(const QRectF &rect)
{
    return Scaled(rect, MmPerPixel());
}

void RectMmToPxInPlace(QRectF &rect)
{
    rect = Scaled(rect, PixelsPerMm());
}

double FontSizeMm(const QFont &font)
{
    // A font sized in pixels is converted directly; otherwise its point size goes through pixels,
    // so 12 pt at 96 dpi gives 16 px, about 4.23 mm. A point size that is not positive gives 0.
    if (font.pixelSize() > 0)
        return font.pixelSize() * MmPerPixel();
    const float points = Narrow(font.pointSizeF());
    if (points <= 0)
        return 0;
    return Narrow(PtToPx(points)) * MmPerPixel();
}

int CssWeightToFontWeight(int ofdWeight)
{
    // Only the exact hundreds are mapped; 400 and any other value, such as 450, give Normal.
    switch (ofdWeight) {
    case 100: return QFont::Thin;
    case 200: return QFont::ExtraLight;
    case 300: return QFont::Light;
    case 500: return QFont::Medium;
    case 600: return QFont::DemiBold;
    case 700: return QFont::Bold;
    case 800: return QFont::ExtraBold;
    case 900: return QFont::Black;
    default: return QFont::Normal;
    }
}

void MakeCtmPixelTransform(double a, double b, double c, double d, double e, double f,
                           QTransform &transform)
{
    const double factor = PixelsPerMm();
    // Only the translation carries a length and is scaled; a to d are unitless scale and rotation
    // factors and are passed through unchanged.
    transform = QTransform(a, b, c, d, e * factor, f * factor);
}

QTransform MatrixToMmTransform(const QTransform &matrix)
{
    const double factor = MmPerPixel();
    // This is the reverse of MakeCtmPixelTransform: the translation goes from pixels to
    // millimetres and is narrowed both before and after scaling.
    return QTransform(Narrow(matrix.m11()), Narrow(matrix.m12()), Narrow(matrix.m21()),
                      Narrow(matrix.m22()), Narrow(Narrow(matrix.dx()) * factor),
                      Narrow(Narrow(matrix.dy()) * factor));
}

QString CtmText(const QTransform &matrix, double xOffset, double yOffset)
{
    // The offsets are added to the narrowed translation without converting units, so they must be
    // in the same unit as the matrix.
    return JoinNumbers({Narrow(matrix.m11()), Narrow(matrix.m12()), Narrow(matrix.m21()),
                        Narrow(matrix.m22()), Narrow(double(Narrow(matrix.dx())) + xOffset),
                        Narrow(double(Narrow(matrix.dy())) + yOffset)});
}

QString CtmTextMm(const QTransform &matrix, double xOffset, double yOffset)
{
    const double factor = MmPerPixel();
    // The translation is converted from pixels to millimetres before the offset, which is in
    // millimetres, is added; at 96 dpi a dx of 378 px becomes about 100.01 mm, and an offset of 5
    // gives about 105.01.
    const double x = Narrow(double(Narrow(Narrow(matrix.dx()) * factor)) + xOffset);
    const double y = Narrow(double(Narrow(Narrow(matrix.dy()) * factor)) + yOffset);
    return JoinNumbers({Narrow(matrix.m11()), Narrow(matrix.m12()), Narrow(matrix.m21()),
                        Narrow(matrix.m22()), x, y});
}

QString RectText(const QRectF &rect)
{
    return JoinNumbers({rect.x(), rect.y(), rect.width(), rect.height()});
}

QRectF UniteRects(const QList<QRectF> &rects)
{
    // An empty list gives the null rectangle. QRectF's union skips null rectangles, so a null
    // rectangle in the list does not pull the result out to the origin.
    if (rects.isEmpty())
        return QRectF();
    QRectF united = rects.first();
    for (int i = 1; i < rects.size(); ++i)
        united = united | rects.at(i);
    return united;
}

namespace {

double BoundPixels(double pixels)
{
    // NaN is tested first so that it maps to 0 instead of depending on how qBound compares it.
    return std::isnan(pixels) ? 0 : qBound(-MaxWholePixels, pixels, MaxWholePixels);
}

} // namespace

int RoundPixels(double pixels)
{
    // The bound of 2^30 (1073741824) is below INT_MAX, so qRound cannot overflow; 1e12 gives
    // 1073741824.
    return qRound(BoundPixels(pixels));
}

int CeilPixels(double pixels)
{
    // For example 2.1 gives 3, and -0.5 gives 0.
    return int(std::ceil(BoundPixels(pixels)));
}
