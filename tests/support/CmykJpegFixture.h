#ifndef CMYKJPEGFIXTURE_H
#define CMYKJPEGFIXTURE_H

#include <QByteArray>
#include <QRgb>
#include <QSize>
#include <QVector>

#include <array>

// CMYK JPEGs with an embedded ICC profile, built by libjpeg and Little CMS, and the colours
// Little CMS itself gives for their inks.
namespace CmykJpegFixture {

// Cyan, magenta, yellow and black, 255 for full ink.
using Ink = std::array<uchar, 4>;

// A CMYK profile from ink to Lab (version 4) whose inks are much paler than the plain
// formula's: full cyan is about sRGB (51, 255, 255) where the formula gives (0, 255, 255).
QByteArray PaleInkProfile();

struct Coding
{
    QByteArray profile;        // written as ICC_PROFILE chunks; none when empty
    bool adobe = true;         // an Adobe segment with samples inverted (255 for no ink)
    bool ycck = false;         // the Adobe colour transform that codes CMYK as YCCK
    int restartInterval = 0;   // in MCUs; 0 for none
};

// A picture of 16-pixel squares, the swatches in turn along each row of squares and one
// swatch further on each next row; quality 100.
QByteArray Jpeg(const QSize &size, const QVector<Ink> &swatches, const Coding &coding);
// The swatch of the square holding the pixel, as Jpeg lays them out.
int SwatchAt(int x, int y, int swatchCount);

// The ink through the profile into sRGB by Little CMS directly: relative colorimetric with
// black point compensation.
QRgb Reference(const QByteArray &profile, const Ink &ink);

} // namespace CmykJpegFixture

#endif // CMYKJPEGFIXTURE_H
