#ifndef OFDPACKAGEBUILDER_H
#define OFDPACKAGEBUILDER_H

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Builds an OFD package (a ZIP archive) in memory for tests. Entry names are
// written exactly as given, so fixtures can use any spelling ("/Doc_0/x.xml",
// "Doc_0/../x.xml", names differing only in case).
class OfdPackageBuilder
{
public:
    enum Compression { Deflated, Stored };

    static const QString OfdNamespace;

    // A minimal package: OFD.xml with one DocBody, Doc_0/Document.xml with one
    // 210 x 297 mm page, Doc_0/PublicRes.xml with one font, and
    // Doc_0/Pages/Page_0/Content.xml with a body layer holding one TextObject.
    static OfdPackageBuilder Minimal();

    // Appends an entry, even when one of the same name exists.
    OfdPackageBuilder &AddEntry(const QString &name, const QByteArray &bytes, Compression compression = Deflated);
    // Replaces the entry of exactly this name in place, or appends it.
    OfdPackageBuilder &SetEntry(const QString &name, const QByteArray &bytes, Compression compression = Deflated);
    // SetEntry with the text stored as UTF-8.
    OfdPackageBuilder &SetXml(const QString &name, const QString &xml, Compression compression = Deflated);
    OfdPackageBuilder &RemoveEntry(const QString &name);
    // Doc_0/Attachs/Attachments.xml with these Attachment elements, named by Doc_0/Document.xml.
    OfdPackageBuilder &SetAttachments(const QString &attachmentsXml);
    // Doc_0/Document.xml listing the pages (PageEntry items), with the shared PublicRes.xml and
    // any further CommonData children after it.
    OfdPackageBuilder &SetDocumentXml(int maxUnitId, const QString &pagesXml,
                                      const QString &physicalBox = QStringLiteral("0 0 210 297"),
                                      const QString &moreCommonData = QString());
    // One Pages entry: the page of this ID at Pages/Page_<index>/Content.xml.
    static QString PageEntry(int id, int index);
    // A whole OFD part: the XML declaration and the root element in the OFD namespace.
    static QString Part(const QString &root, const QString &body, const QString &attributes = QString());

    QStringList EntryNames() const;
    // The bytes of the first entry of exactly this name; empty when there is none.
    QByteArray Entry(const QString &name) const;

    // The ZIP archive; empty when writing it failed.
    QByteArray Build() const;
    bool WriteTo(const QString &path) const;

    // Damage to a built archive, for tests of corrupt packages. Each returns
    // false when the archive has no entry of exactly this name.
    // Inverts the first byte of the entry's stored (compressed) data.
    static bool CorruptEntryData(QByteArray *zip, const QString &name);
    // Writes another uncompressed size into the entry's local and central headers.
    static bool SetDeclaredSize(QByteArray *zip, const QString &name, quint32 size);

private:
    struct Item
    {
        QString name;
        QByteArray bytes;
        Compression compression;
    };

    QList<Item> items;
};

#endif // OFDPACKAGEBUILDER_H
