/*
 * Creates a seal-driver folder under a given home for tests. The folder holds a copy of the built
 * driver library, a PIN-encrypted signer key, and a signer certificate issued by a self-signed
 * maker certificate. The constructor does all of this once and records the outcome in ok. Later
 * AddSeal calls write seal files that embed the signer's certificate and are signed by the maker.
 * The certificates and seals are assembled by hand as DER structures through the Der helpers. The
 * static functions give fixed paths inside the build folder.
 */
#include "OesDriverFolder.h"

#include "DerBuilder.h"
#include "SealFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifndef PELMORA_TEST_BUILD_DIR
#error "PELMORA_TEST_BUILD_DIR names the build folder"
#endif

namespace {

// The same algorithm identifier is used for the certificates' signature algorithm and for the
// seal's algorithm field.
const QString Sm2WithSm3 = QStringLiteral("1.2.156.10197.1.501");
const QString LibrarySuffix = QStringLiteral(".so");
const QDateTime CertificateFrom(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
const QDateTime CertificateTo(QDate(2045, 1, 1), QTime(0, 0), Qt::UTC);

// The name is a sequence holding one set with a single pair of attribute type and value, using the
// common-name attribute type.
QByteArray Name(const QString &commonName)
{
    return Der::Sequence({Der::Set({Der::Sequence({Der::Oid("2.5.4.3"), Der::Utf8String(commonName)})})});
}

// An X.509 v3 certificate of the subject's SM2 point, signed by the issuer with SM2 and SM3.
QByteArray IssueCertificate(const Sm2TestSigner &issuer, const QString &issuerName, const QByteArray &subjectPoint,
                            const QString &subjectName, int serial)
{
    const QByteArray algorithm = Der::Sequence({Der::Oid(Sm2WithSm3)});
    // The first element is the context-tagged version field. Its value 2 stands for version 3 in
    // X.509.
    const QByteArray tbs = Der::Sequence({
        Der::Context(0, {Der::Integer(2)}),
        Der::Integer(serial),
        algorithm,
        Name(issuerName),
        Der::Sequence({Der::UtcTime(CertificateFrom), Der::UtcTime(CertificateTo)}),
        Name(subjectName),
        Der::Sequence({Der::Sequence({Der::Oid("1.2.840.10045.2.1"), Der::Oid("1.2.156.10197.1.301")}),
                       Der::BitString(subjectPoint)}),
    });
    // The certificate is the to-be-signed part, the algorithm again, and the issuer's signature
    // over exactly those tbs bytes.
    return Der::Sequence({tbs, algorithm, Der::BitString(issuer.SignDer(tbs))});
}

} // namespace

OesDriverFolder::OesDriverFolder(const QString &home, const QByteArray &pin)
    : home(home)
    , pin(pin)
{
    // The maker certificate is self-signed, with the same issuer and subject name and serial 1.
    // The signer's certificate is issued by the maker with serial 2.
    makerCertificate = IssueCertificate(maker, MakerName, maker.PublicPoint(), MakerName, 1);
    signerCertificate = IssueCertificate(maker, MakerName, signer.PublicPoint(), SignerName, 2);
    // The && chain skips every later step once one fails. QFile::copy does not overwrite an
    // existing file, so building twice in the same home leaves ok false.
    ok = QDir().mkpath(Folder() + "/seals") && QFile::copy(BuiltDriverFile(), DriverPath() + LibrarySuffix)
         && WriteFile("key.pem", signer.EncryptedPrivateKeyPem(pin)) && WriteFile("cert.der", signerCertificate);
}

QString OesDriverFolder::Folder() const
{
    return home + "/KingGrid";
}

QString OesDriverFolder::DriverPath() const
{
    return Folder() + "/liboes";
}

// Seal information (header, id, property with the signer's certificate, picture), then the
// maker's certificate, algorithm and the maker's signature over the seal information.
QByteArray OesDriverFolder::AddSeal(const Seal &seal)
{
    // An empty png falls back to a disc picture from SealFixture.
    const QByteArray png = seal.png.isEmpty() ? SealFixture::PngBytes(SealFixture::DiscPicture(true)) : seal.png;
    const QByteArray header = Der::Sequence({Der::Ia5String("ES"), Der::Integer(4), Der::Ia5String("PelmoraTest")});
    const QByteArray property = Der::Sequence({
        Der::Integer(1),
        Der::Utf8String(seal.name),
        Der::Integer(1),
        Der::Sequence({Der::OctetString(signerCertificate)}),
        Der::GeneralizedTime(seal.validStart), // made when it becomes valid
        Der::GeneralizedTime(seal.validStart),
        Der::GeneralizedTime(seal.validEnd),
    });
    const QByteArray picture = Der::Sequence(
        {Der::Ia5String("png"), Der::OctetString(png), Der::Integer(seal.width), Der::Integer(seal.height)});
    // The seal's ID field is the string "1101" followed by seal.id.
    const QByteArray info = Der::Sequence({header, Der::Ia5String("1101" + seal.id), property, picture});
    const QByteArray makerPart = Der::OctetString(makerCertificate);
    const QByteArray algorithm = Der::Oid(Sm2WithSm3);
    const QByteArray signature = maker.SignDer(info);
    const QByteArray bytes = Der::Sequence({info, makerPart, algorithm, Der::BitString(signature)});
    // The seals subfolder exists only when the constructor's mkpath succeeded.
    return WriteFile("seals/" + seal.id + ".seal", bytes) ? bytes : QByteArray();
}

bool OesDriverFolder::WriteFile(const QString &relativePath, const QByteArray &bytes) const
{
    QFile file(Folder() + "/" + relativePath);
    // Empty bytes count as a failure, and so does a short write.
    return !bytes.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QString OesDriverFolder::BuiltDriverFile()
{
    return QStringLiteral(PELMORA_TEST_BUILD_DIR "/oes/KingGrid/liboes") + LibrarySuffix;
}

QString OesDriverFolder::OverstatingDriverFile()
{
    return QStringLiteral(PELMORA_TEST_BUILD_DIR "/tests/fakeoes/overstating/KingGrid/liboes") + LibrarySuffix;
}

QString OesDriverFolder::IncompleteDriverFile()
{
    return QStringLiteral(PELMORA_TEST_BUILD_DIR "/tests/fakeoes/incomplete/KingGrid/liboes") + LibrarySuffix;
}

QString OesDriverFolder::SetupToolFile()
{
    return QStringLiteral(PELMORA_TEST_BUILD_DIR "/oes/oes-setup");
}
