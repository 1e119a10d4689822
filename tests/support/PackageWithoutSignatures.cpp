/*
 * Rebuilds a package with the Signatures children of each DocBody in OFD.xml removed. A package
 * whose OFD.xml has no Signatures element at any depth comes back as the same bytes. Otherwise
 * every entry is copied, in the order EntryNames gives, into a new OfdZipWriter, and only OFD.xml
 * is rewritten.
 */
#include "support/PackageWithoutSignatures.h"

#include "core/XmlParseWrite.h"
#include "package/OfdZipWriter.h"
#include "support/CreatedPackageCheck.h"

QByteArray PackageWithoutSignatures(const QByteArray &package)
{
    const XmlNodePtr rootPart = CreatedPackageCheck::EntryTree(package, QStringLiteral("OFD.xml"));
    if (!rootPart || !rootPart->FindDescendant(QStringLiteral("Signatures"), XmlSearchDepth::Any()))
        return package;
    OfdZipWriter writer;
    for (const QString &name : CreatedPackageCheck::EntryNames(package)) {
        auto entry = PackageEntryPtr::create();
        entry->Path = name;
        entry->Data = CreatedPackageCheck::Entry(package, name);
        // The root part is matched without regard to case. Only direct DocBody children lose their
        // Signatures, so a Signatures element anywhere else stays.
        if (name.compare(QLatin1String("OFD.xml"), Qt::CaseInsensitive) == 0) {
            const XmlNodePtr root = ParseXml(entry->Data);
            for (const XmlNodePtr &body : root->GetChildrenByName(QStringLiteral("DocBody")))
                body->RemoveChildren(QStringLiteral("Signatures"));
            entry->Data = root->ToXml().toUtf8();
        }
        writer.AddFile(entry);
    }
    return writer.Finish();
}
