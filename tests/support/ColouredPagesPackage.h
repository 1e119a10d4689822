#ifndef COLOUREDPAGESPACKAGE_H
#define COLOUREDPAGESPACKAGE_H

#include <QByteArray>
#include <QColor>
#include <QSizeF>
#include <QVector>

// Pages that show at a glance which page and which way up they are: page i (ID 11 + i)
// is filled with PageColour(i) and has a black square of a fifth of its width in its
// top-left corner.
namespace ColouredPagesPackage {

QColor PageColour(int pageIndex);

// The page of this colour, or -1.
int PageOfColour(const QColor &colour, int tolerance = 40);

QByteArray Build(const QVector<QSizeF> &sizesMm);

} // namespace ColouredPagesPackage

#endif // COLOUREDPAGESPACKAGE_H
