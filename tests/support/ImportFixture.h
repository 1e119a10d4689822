#ifndef IMPORTFIXTURE_H
#define IMPORTFIXTURE_H

#include <QByteArray>
#include <QString>

// Source documents for the page importer. Each has pages 10 and 11 (and, when asked, page 12
// whose content is no XML) that share template 3, the embedded font 4, colour space 5, image 6
// and draw parameter 7; page 10 has its own page box and an annotation (ID 60) and is stamped
// by one seal; page 11 names the family "宋体" twice and has no page box. Every document
// of this fixture uses the same IDs, the same font and the same image.
namespace ImportFixture {

QByteArray Document(const QString &label, bool withBrokenPage = false);
// The image every fixture document carries.
QByteArray ImageBytes();

} // namespace ImportFixture

#endif // IMPORTFIXTURE_H
