#ifndef UPDATEPACKAGES_H
#define UPDATEPACKAGES_H

#include <QByteArray>
#include <QMap>
#include <QString>

// Update packages as the update service offers them: a ZIP with its manifest, signed with the
// tests' update key (the key a test build trusts).
namespace UpdatePackages {
// A package of the files (relative path to bytes) for the version; executable marks "bin/" files.
QByteArray Package(const QString &version, int versionCode, const QMap<QString, QByteArray> &files);
// The detached RSA/SHA-256 signature of the bytes in Base64, by the tests' update key.
QString Signature(const QByteArray &bytes);
QString Sha256(const QByteArray &bytes);
// The built updater program.
QString UpdaterProgram();
} // namespace UpdatePackages

#endif // UPDATEPACKAGES_H
