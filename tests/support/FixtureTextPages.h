#ifndef FIXTURETEXTPAGES_H
#define FIXTURETEXTPAGES_H

#include <QByteArray>
#include <QString>
#include <QStringList>

// Text pages drawn in the text fixture's fonts.
namespace FixtureTextPages {

// One line of fixture glyphs: the object's Boundary starts at (x, baseline - 10) mm and
// its characters stand 15 mm apart from x. Glyph boxes in the 10 mm fixture font: A
// x + 1 .. x + 9, B x + 1 .. x + 4, 中 x + 6 .. x + 9, each from baseline - 7 to baseline.
QString Line(int id, double x, double baseline, const QString &text, int fontId = 2);

// A page's Content.xml holding the objects in one body layer.
QString PageContent(const QString &objects, double widthMm = 210, double heightMm = 297);

// A package of one page per given Content.xml, page IDs from 11, with the fixture fonts;
// with a template's Content.xml, that template under the ID TemplateId.
QByteArray Package(const QStringList &pageContents, const QString &templateContent = QString());
const int TemplateId = 60;
// A page's reference to that template, to put before its Content element.
QString TemplateReference();

} // namespace FixtureTextPages

#endif // FIXTURETEXTPAGES_H
