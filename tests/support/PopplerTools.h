#ifndef POPPLERTOOLS_H
#define POPPLERTOOLS_H

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>

// A PDF as a reader no one here wrote sees it: the poppler-utils programs (pdfinfo,
// pdftotext, pdftoppm, pdfimages), which the install script installs for the tests.
namespace PopplerTools {

// The standard output of the program; ok tells whether it ran and exited with 0.
QString Run(const QString &program, const QStringList &arguments, bool *ok = nullptr);
// The size of every page in points, in page order.
QVector<QSizeF> PageSizesPt(const QString &pdf);
// The text of every page, UTF-8.
QString Text(const QString &pdf);
// The page (1-based) rasterised at dpi; null when pdftoppm failed.
QImage PageImage(const QString &pdf, int pageNumber, int dpi);
// The share of the page's pixels (1-based page, rasterised at dpi) that are dark; -1 when
// pdftoppm failed.
double InkShare(const QString &pdf, int pageNumber, int dpi);
// The number of fonts the PDF embeds (pdffonts).
int EmbeddedFontCount(const QString &pdf);
// The number of raster images the PDF draws.
int ImageCount(const QString &pdf);

} // namespace PopplerTools

#endif // POPPLERTOOLS_H
