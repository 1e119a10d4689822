#ifndef SIGNEDPACKAGE_H
#define SIGNEDPACKAGE_H

#include "support/SealDerBuilder.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class OfdPackageBuilder;
class Sm2TestSigner;

// One-page packages (100 x 100 mm, filled blue) whose signatures are real: each signs the
// document's Document.xml and page content (or the entries it names) with SM2, and carries its seal inside its signed
// value (no seal file), stamped at Boundary 20 20 40 40 on the page.
namespace SignedPackage {

struct Signature
{
    enum Layout { Gbt38540, Gmt0031, Bare };

    const Sm2TestSigner *signer = nullptr;
    Layout layout = Gbt38540;
    // The seal; its picture is a red disc when none is given.
    SealDer::SealFields seal;
    // The signing time, certificate and name; signatureXml is filled in when built.
    SealDer::SignedValueFields value;
    QString checkMethod = QStringLiteral("1.2.156.10197.1.401");
    // The digest written as each CheckValue; SM3 when none.
    std::function<QByteArray(const QByteArray &)> digest;
    // The package entries signed; Document.xml and the page content when empty.
    QStringList signedEntries;
};

// A signature that verifies: the signer signs with a seal the maker made for its certificate.
Signature Valid(const Sm2TestSigner &signer, const Sm2TestSigner &maker);
// The same signer and seal, signed again by another key whose certificate is its own.
Signature Resigned(const Signature &original, const Sm2TestSigner &forger);

QByteArray Build(const QList<Signature> &signatures);
// Writes Doc_0/Signs/Signatures.xml and each signature's folder into a package of the caller's,
// whose OFD.xml names that list; the entries a signature signs must be set first.
void AddSignatures(OfdPackageBuilder *builder, const QList<Signature> &signatures);

} // namespace SignedPackage

#endif // SIGNEDPACKAGE_H
