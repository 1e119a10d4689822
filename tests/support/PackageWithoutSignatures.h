#ifndef PACKAGEWITHOUTSIGNATURES_H
#define PACKAGEWITHOUTSIGNATURES_H

#include <QByteArray>

// The package with the Signatures entries of OFD.xml taken out, every other entry as it
// was: the source as a copy or rebuild that leaves the signatures out must draw it.
QByteArray PackageWithoutSignatures(const QByteArray &package);

#endif // PACKAGEWITHOUTSIGNATURES_H
