#ifndef ANNOTLISTPACKAGE_H
#define ANNOTLISTPACKAGE_H

#include <QByteArray>
#include <QString>
#include <QStringList>

// Documents of white 100 x 100 mm pages with stored annotations, for the annotation list and
// for hostile annotation files.
namespace AnnotListPackage {
// One page per entry; a page whose entry is not empty gets an annotation file with those
// Annot elements.
QByteArray Build(const QStringList &pageAnnots);
// A stamp shown as a filled square at (x, y) millimetres, 10 mm wide, in the colour "r g b".
QString Stamp(int id, double x, double y, const QString &creator, const QString &rgb = QStringLiteral("0 0 255"),
              const QString &type = QStringLiteral("Stamp"));
// An ellipse 30 x 15 mm at (x, y) millimetres, drawn by its outline of 1 mm in the colour "r g b"
// and read as an annotation the page can change; its path object has the ID after it.
QString Ellipse(int id, double x, double y, const QString &rgb = QStringLiteral("0 128 0"));
// The same square without a Boundary on the annotation or its appearance: placed by its object.
QString StampWithoutBoundary(int id, double x, double y, const QString &creator);
// count stamps of 1 mm from firstId on, two IDs each, spread over the page.
QString ManyStamps(int firstId, int count, const QString &creator);
} // namespace AnnotListPackage

#endif // ANNOTLISTPACKAGE_H
