#ifndef CREATEDPACKAGECHECK_H
#define CREATEDPACKAGECHECK_H

#include "core/XmlNode.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Checks of a package the program wrote, by tools no one here wrote (Info-ZIP's unzip,
// libxml2's xmllint) and by reading every part back.
namespace CreatedPackageCheck {

// The entry names in archive order; empty when the bytes are no ZIP archive.
QStringList EntryNames(const QByteArray &zip);
// The bytes of one entry (name without a leading "/"); empty when missing.
QByteArray Entry(const QByteArray &zip, const QString &name);
// The parsed tree of one XML entry; null when missing or not well-formed.
XmlNodePtr EntryTree(const QByteArray &zip, const QString &name);
// The compression method of each entry, in archive order (8 = deflate).
QList<int> EntryMethods(const QByteArray &zip);
// Empty when "unzip -t" accepts the archive; its output otherwise.
QString UnzipTestProblems(const QByteArray &zip);
// Empty when "xmllint --noout" accepts every .xml entry; the problems otherwise.
QString XmllintProblems(const QByteArray &zip);

// Problems of the IDs in the package's XML parts: an ID used twice, a reference to a font,
// colour space, draw parameter, multimedia, composite unit or template the package does not
// define, a MaxUnitID not above every ID. Empty when there are none.
QStringList IdProblems(const QByteArray &zip);

} // namespace CreatedPackageCheck

#endif // CREATEDPACKAGECHECK_H
