#ifndef SCHEMARULES_H
#define SCHEMARULES_H

#include "core/XmlNode.h"

#include <QByteArray>
#include <QStringList>

// The rules of the OFD standard's XML schema that our writers touch, written here on their
// own so that a writer's mistake cannot agree with itself: the order of the children of
// DocBody, DocInfo, Document, CommonData, a page, Annotations and Annot; the elements the
// schema requires there (DocInfo, CommonData, Pages, MaxUnitID, PageArea, Appearance); the
// attributes an Annot may carry; a Layer's ID; a Template's ZOrder; dates (xs:date).
namespace SchemaRules {

// The problems of one XML part, each "<element>: <rule broken>"; empty when it keeps the rules.
QStringList PartProblems(const XmlNodePtr &root);
// The problems of every XML part of the package, each "<entry name>: <problem>".
QStringList PackageProblems(const QByteArray &package);
// The problems of the written package that the original did not have: a problem counts as
// the original's when one of its parts breaks the same rule (part names are not compared,
// as a rebuild renames parts).
QStringList NewProblems(const QByteArray &original, const QByteArray &written);

} // namespace SchemaRules

#endif // SCHEMARULES_H
