/*
 * Builds in-memory OFD packages for the properties and security tests. TwoPages is the shared base
 * of two pages, each a rectangle in its own colour. ProtectedPackage encrypts those page entries
 * in place and adds the password digest. PropertiesPackage instead rewrites OFD.xml and
 * Document.xml of the minimal package.
 */
#include "support/SecuredPackages.h"

#include "support/OfdPackageBuilder.h"

#include "core/OfdContentCrypto.h"
#include "security/PermissionPassword.h"

namespace {
const QString PagePath = QStringLiteral("Doc_0/Pages/Page_%1/Content.xml");

// A page with one filled rectangle of its own colour, so that each page shows what it is.
QByteArray PageContent(const QString &color)
{
    // Layer ID 10 and path ID 11 are fixed; the 120 x 80 rectangle sits at 20 20 in the page.
    return OfdPackageBuilder::Part(
               QStringLiteral("Page"),
               QStringLiteral("<ofd:Content><ofd:Layer ID=\"%1\" Type=\"Body\">"
                              "<ofd:PathObject ID=\"%2\" Boundary=\"20 20 120 80\" Fill=\"true\" Stroke=\"false\">"
                              "<ofd:FillColor Value=\"%3\"/><ofd:AbbreviatedData>M 0 0 L 120 0 L 120 80 L 0 80 C"
                              "</ofd:AbbreviatedData></ofd:PathObject></ofd:Layer></ofd:Content>")
                   .arg(10)
                   .arg(11)
                   .arg(color))
        .toUtf8();
}

// Page 0 is filled "200 30 30" and page 1 "30 30 200".
const char *const PageColors[] = {"200 30 30", "30 30 200"};

OfdPackageBuilder TwoPages()
{
    OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
    // The page entries map page IDs 1 and 2 to Page_0 and Page_1, whose content is written just
    // below.
    builder.SetDocumentXml(20, OfdPackageBuilder::PageEntry(1, 0) + OfdPackageBuilder::PageEntry(2, 1));
    for (int page = 0; page < 2; ++page)
        builder.SetEntry(PagePath.arg(page), PageContent(QLatin1String(PageColors[page])));
    return builder;
}
} // namespace

QByteArray SecuredPackages::PropertiesPackage(const QString &permissionPassword)
{
    const QString docInfo = QStringLiteral(
        "<ofd:DocInfo><ofd:DocID>a1b2c3</ofd:DocID><ofd:Title>季度报告</ofd:Title><ofd:Subject>预算</ofd:Subject>"
        "<ofd:Author>张三</ofd:Author><ofd:Creator>Pelmora</ofd:Creator>"
        "<ofd:CreatorVersion>3.1</ofd:CreatorVersion>"
        "<ofd:CreationDate>2024-05-06</ofd:CreationDate><ofd:DocUsage>EMagzine</ofd:DocUsage>"
        "<ofd:Keywords><ofd:Keyword>k1</ofd:Keyword></ofd:Keywords>"
        "<ofd:CustomDatas><ofd:CustomData Name=\"FWZH\">国发〔2024〕1号</ofd:CustomData>"
        "<ofd:CustomData Name=\"Department\">财务处</ofd:CustomData>"
        "<ofd:CustomData>无名</ofd:CustomData>"
        "<ofd:CustomData Name=\"Creator\">隐藏</ofd:CustomData></ofd:CustomDatas></ofd:DocInfo>");
    const QString root = OfdPackageBuilder::Part(
        QStringLiteral("OFD"), QStringLiteral("<ofd:DocBody>%1<ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot></ofd:DocBody>")
                                   .arg(docInfo),
        QStringLiteral(" Version=\"1.0\" DocType=\"OFD\""));
    const QString permissions = QStringLiteral(
        "<ofd:Permissions><ofd:Export>false</ofd:Export><ofd:Print Printable=\"false\" Copies=\"3\"/>"
        "<ofd:ValidPeriod StartDate=\"2024-01-01\" EndDate=\"2024-12-31\"/></ofd:Permissions>"
        "<ofd:PermissionsEncrypt><ofd:vemlo>%1</ofd:vemlo></ofd:PermissionsEncrypt>")
                                    .arg(PermissionPassword::Encrypt(permissionPassword));
    // The permissions are spliced in just before the closing Document tag of the minimal
    // Document.xml, so they become the last children of Document. A fresh Minimal() builder is
    // then given both rewritten parts.
    QString document = QString::fromUtf8(OfdPackageBuilder::Minimal().Entry(QStringLiteral("Doc_0/Document.xml")));
    document.replace(QStringLiteral("</ofd:Document>"), permissions + QStringLiteral("</ofd:Document>"));
    return OfdPackageBuilder::Minimal()
        .SetXml(QStringLiteral("OFD.xml"), root)
        .SetXml(QStringLiteral("Doc_0/Document.xml"), document)
        .Build();
}

QByteArray SecuredPackages::ProtectedPackage(const QString &password, int undecryptablePage)
{
    OfdPackageBuilder builder = TwoPages();
    for (int page = 0; page < 2; ++page) {
        // The plain content is read before its entry is overwritten.
        const QByteArray plain = builder.Entry(PagePath.arg(page));
        QByteArray stored = EncryptContent(plain);
        // Base64 that decodes, under the right key, to nothing with valid padding.
        if (page == undecryptablePage)
            stored = QByteArray(64, 'A');
        builder.SetEntry(PagePath.arg(page), stored);
    }
    // The password's digest is written as the encrypt.ini text.
    builder.AddEntry(QStringLiteral("encrypt.ini"), PasswordDigest(password).toUtf8());
    return builder.Build();
}

QByteArray SecuredPackages::PlainTwoPagePackage()
{
    return TwoPages().Build();
}
