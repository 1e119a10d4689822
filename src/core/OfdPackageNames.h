/*
 * Shared constant names for package parts, folders, elements and the namespace, so every reader
 * and writer spells them alike.
 */
#ifndef OFDPACKAGENAMES_H
#define OFDPACKAGENAMES_H

#include <QString>

// Fixed names inside an OFD package.
namespace OfdPackageNames {

// As C++17 inline variables, each constant is one object across all translation units. It is built
// during static initialisation, so reading it from another file's static initializer depends on
// initialisation order.
inline const QString PathSeparator = QStringLiteral("/");
inline const QString RootPart = QStringLiteral("OFD.xml");
inline const QString DocumentPart = QStringLiteral("Document.xml");
inline const QString PublicResPart = QStringLiteral("PublicRes.xml");
inline const QString DocumentResPart = QStringLiteral("DocumentRes.xml");
inline const QString ResFolder = QStringLiteral("Res");
inline const QString RootElement = QStringLiteral("OFD");
inline const QString Prefix = QStringLiteral("ofd");
inline const QString Namespace = QStringLiteral("http://www.ofdspec.org/2016");
// The entry whose presence marks a password-protected document.
inline const QString EncryptMarker = QStringLiteral("encrypt.ini");
inline const QString LayerBody = QStringLiteral("Body");
inline const QString LayerForeground = QStringLiteral("Foreground");
inline const QString LayerBackground = QStringLiteral("Background");

} // namespace OfdPackageNames

#endif // OFDPACKAGENAMES_H
