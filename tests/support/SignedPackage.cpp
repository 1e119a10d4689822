/*
 * Builds a one-page OFD package in memory whose signatures are computed over the package's real
 * bytes. Build sets the document, a blue page and an OFD.xml that points at the signature list,
 * then AddSignatures writes that list before any signature. For each signature, SignatureXml
 * writes one Reference per signed entry with its digest, and SignedValue signs the exact UTF-8
 * bytes of that XML in the chosen layout. A Signature keeps raw pointers to its signer and seal
 * maker, so both must outlive the build that uses it.
 */
#include "SignedPackage.h"

#include "Sm2TestSigner.h"
#include "support/OfdPackageBuilder.h"
#include "support/SealFixture.h"
#include "core/OfdContentCrypto.h"

namespace SignedPackage {

namespace {

// The entries signed when a signature names none: the document root and the only page's content.
const QStringList SignedEntries = {QStringLiteral("Doc_0/Document.xml"), QStringLiteral("Doc_0/Pages/Page_0/Content.xml")};

QString BluePage()
{
    return OfdPackageBuilder::Part("Page", "<ofd:Content><ofd:Layer ID=\"3\" Type=\"Body\">"
                                           "<ofd:PathObject ID=\"4\" Boundary=\"0 0 100 100\" Fill=\"true\" Stroke=\"false\">"
                                           "<ofd:FillColor Value=\"0 0 255\"/><ofd:AbbreviatedData>M 0 0 L 100 0 L 100 100 L 0 100 C"
                                           "</ofd:AbbreviatedData></ofd:PathObject></ofd:Layer></ofd:Content>");
}

QString SignatureXml(const Signature &signature, const OfdPackageBuilder &builder, int index)
{
    QString references;
    for (const QString &entry : signature.signedEntries.isEmpty() ? SignedEntries : signature.signedEntries) {
        const QByteArray bytes = builder.Entry(entry);
        // A custom digest replaces SM3 only in the written CheckValue, e.g. to make a reference
        // that does not match its entry.
        const QByteArray digest = signature.digest ? signature.digest(bytes) : Sm3Digest(bytes);
        references += QStringLiteral("<ofd:Reference FileRef=\"/%1\"><ofd:CheckValue>%2</ofd:CheckValue></ofd:Reference>")
                          .arg(entry, QString::fromLatin1(digest.toBase64()));
    }
    // The StampAnnot ID is index + 1, so the first signature's stamp has ID 1, like its entry in
    // Signatures.xml.
    return OfdPackageBuilder::Part(
        "Signature",
        QStringLiteral("<ofd:SignedInfo><ofd:Provider ProviderName=\"PelmoraTest\"/>"
                       "<ofd:SignatureMethod>1.2.156.10197.1.501</ofd:SignatureMethod>"
                       "<ofd:References CheckMethod=\"%1\">%2</ofd:References>"
                       "<ofd:StampAnnot ID=\"%3\" PageRef=\"1\" Boundary=\"20 20 40 40\"/></ofd:SignedInfo>"
                       "<ofd:SignedValue>SignedValue.dat</ofd:SignedValue>")
            .arg(signature.checkMethod, references)
            .arg(index + 1));
}

QByteArray SignedValue(const Signature &signature, const QByteArray &signatureXml)
{
    // A copy of the caller's fields, so filling in signatureXml leaves the Signature itself
    // unchanged.
    SealDer::SignedValueFields fields = signature.value;
    fields.signatureXml = signatureXml;
    switch (signature.layout) {
    case Signature::Gmt0031:
        fields.seal = SealDer::Seal2014(signature.seal);
        return SealDer::SignedValue2014(*signature.signer, fields);
    // Bare: the signed value is only the DER SM2 signature over the XML with the default user id,
    // with no seal.
    case Signature::Bare:
        return signature.signer->SignDer(signatureXml);
    case Signature::Gbt38540:
        break;
    }
    fields.seal = SealDer::Seal2020(signature.seal);
    return SealDer::SignedValue2020(*signature.signer, fields);
}

} // namespace

Signature Valid(const Sm2TestSigner &signer, const Sm2TestSigner &maker)
{
    Signature signature;
    signature.signer = &signer;
    // The maker makes the seal while the signer signs; the seal's one certificate is the signer's,
    // made from the default value fields.
    signature.seal.maker = &maker;
    signature.seal.picture = SealFixture::PngBytes(SealFixture::DiscPicture(false));
    signature.seal.certificates = {SealDer::SignerCertificate(signer, signature.value)};
    return signature;
}

Signature Resigned(const Signature &original, const Sm2TestSigner &forger)
{
    // Only the signing key changes: the seal, its certificate and the value fields are copied from
    // the original.
    Signature signature = original;
    signature.signer = &forger;
    return signature;
}

void AddSignatures(OfdPackageBuilder *builder, const QList<Signature> &signatures)
{
    // The list first, so a signature may sign it.
    QString list;
    // Signature IDs count from 1 and folders from 0, e.g. the second signature has ID 2 and lives
    // in Sign_1.
    for (int i = 0; i < signatures.size(); ++i)
        list += QStringLiteral("<ofd:Signature ID=\"%1\" Type=\"Seal\" BaseLoc=\"Sign_%2/Signature.xml\"/>").arg(i + 1).arg(i);
    builder->SetXml("Doc_0/Signs/Signatures.xml", OfdPackageBuilder::Part("Signatures", list));
    for (int i = 0; i < signatures.size(); ++i) {
        const QString folder = QStringLiteral("Doc_0/Signs/Sign_%1/").arg(i);
        // Built after the earlier signatures' entries are set, so signature i can list files of
        // the signatures before it.
        const QByteArray xml = SignatureXml(signatures.at(i), *builder, i).toUtf8();
        builder->SetEntry(folder + "Signature.xml", xml);
        builder->SetEntry(folder + "SignedValue.dat", SignedValue(signatures.at(i), xml));
    }
}

QByteArray Build(const QList<Signature> &signatures)
{
    OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
    builder.SetDocumentXml(10, OfdPackageBuilder::PageEntry(1, 0), QStringLiteral("0 0 100 100"));
    builder.SetXml("Doc_0/Pages/Page_0/Content.xml", BluePage());
    builder.SetXml("OFD.xml", OfdPackageBuilder::Part(
                                  "OFD", "<ofd:DocBody><ofd:DocInfo><ofd:DocID>5e2f</ofd:DocID></ofd:DocInfo>"
                                         "<ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot>"
                                         "<ofd:Signatures>Doc_0/Signs/Signatures.xml</ofd:Signatures></ofd:DocBody>"));
    // Added last, so the digests cover the final Document.xml and page content.
    AddSignatures(&builder, signatures);
    return builder.Build();
}

} // namespace SignedPackage
