#ifndef SEALDERBUILDER_H
#define SEALDERBUILDER_H

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

class Sm2TestSigner;

// Electronic seals and signed values in their DER layouts, for fixtures.
namespace SealDer {

struct SealFields
{
    QString vendorId = QStringLiteral("PelmoraTest");
    QString esId = QStringLiteral("11010000000001");
    int type = 1;
    QString name = QStringLiteral("测试专用章");
    QDateTime createDate = QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC);
    QDateTime validStart = QDateTime(QDate(2020, 1, 2), QTime(0, 0), Qt::UTC);
    QDateTime validEnd = QDateTime(QDate(2030, 1, 2), QTime(0, 0), Qt::UTC);
    QString pictureType = QStringLiteral("png");
    QByteArray picture;
    int width = 40;
    int height = 40;
    // The signers' certificates the seal lists; a placeholder entry when empty.
    QList<QByteArray> certificates;
    // Lists SM3 digests of the certificates instead of the certificates (GB/T 38540-2020 only).
    bool listDigests = false;
    // Signs the seal as the seal's maker; a placeholder signature without one. GB/T 38540-2020
    // makers sign the seal information, GM/T 0031-2014 makers the SEQUENCE of it with their
    // certificate and algorithm.
    const Sm2TestSigner *maker = nullptr;
    // The maker signs what the other standard signs.
    bool makerSignsOtherForm = false;
};

// GB/T 38540-2020: seal information, certificate, algorithm, signature BIT STRING.
QByteArray Seal2020(const SealFields &fields);
// GM/T 0031-2014: seal information and sign information.
QByteArray Seal2014(const SealFields &fields);

struct SignedValueFields
{
    // The Signature.xml bytes the value is made for (their SM3 digest is the data hash).
    QByteArray signatureXml;
    QByteArray seal;
    QDateTime signTime = QDateTime(QDate(2022, 6, 7), QTime(1, 2, 3), Qt::UTC);
    QDateTime certValidFrom = QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
    QDateTime certValidTo = QDateTime(QDate(2035, 1, 1), QTime(0, 0), Qt::UTC);
    QString signerName = QStringLiteral("测试签章人");
    // The digest as the whole BIT STRING content, without the unused-bits octet.
    bool bareDataHash = false;
};

// The certificate the signed values below carry for the signer.
QByteArray SignerCertificate(const Sm2TestSigner &signer, const SignedValueFields &fields);

// GB/T 38540-2020 signed value; the signature is a DER SEQUENCE of r and s.
QByteArray SignedValue2020(const Sm2TestSigner &signer, const SignedValueFields &fields);
// GM/T 0031-2014 signed value; the time is the text YYMMDDhhmmss at UTC+8, the signature
// raw r||s.
QByteArray SignedValue2014(const Sm2TestSigner &signer, const SignedValueFields &fields);
// GM/T 0010 signedData over the digest, its authenticated attributes under the tag given
// (0xA0 as stored by most signers, or 0x31).
QByteArray SignedData0010(const Sm2TestSigner &signer, const SignedValueFields &fields, quint8 attributesTag = 0xA0);

} // namespace SealDer

#endif // SEALDERBUILDER_H
