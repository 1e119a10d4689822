#ifndef LAYEREDPACKAGE_H
#define LAYEREDPACKAGE_H

#include <QByteArray>
#include <QString>
#include <QStringList>

// A three-page 100 x 100 mm document for the layer and review panels. Each page is
// filled blue from 0 to 50 mm; pages 1 and 3 (IDs 1 and 3) use the template 50, a red
// square at 60..80 mm; signature 0 stamps pages 1 and 2 and signature 1 page 3, at
// 20..40 mm on the right half; page 2 has an annotation file with the given Annot
// elements (no annotation file when empty).
namespace LayeredPackage {
QByteArray Build(const QString &page2Annots = QString());
// A review mark of the kind name with its marked rectangles in millimetres
// ("x y w h" each, relative to the boundary 10 60 80 30).
QString ReviewAnnot(int id, const QString &subtype, const QStringList &rects, const QString &creator = "张三");
} // namespace LayeredPackage

#endif // LAYEREDPACKAGE_H
