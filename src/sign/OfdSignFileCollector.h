#ifndef OFDSIGNFILECOLLECTOR_H
#define OFDSIGNFILECOLLECTOR_H

#include "core/XmlNode.h"
#include "sign/OfdSignFileEntry.h"

#include <QHash>
#include <QSharedPointer>
#include <QString>

class OfdFileReader;

// A snapshot of a whole package before it is signed: every entry in the reader's order with
// its bytes, each entry that the document's parts reference labelled with its role. Reads
// through the package reader only, never through an open document.
class OfdSignFileCollector
{
public:
    void SetFileReader(const QSharedPointer<OfdFileReader> &reader);
    // Builds and labels the list; run once. The list stays empty without a readable "OFD.xml".
    void Collect();
    // A copy of the list; the entries themselves are shared.
    OfdSignFileEntryList GetEntries() const;
    OfdSignFileEntryPtr FindEntry(const QString &path) const;
    // Sets Kind and DocIndex of the entry of the path; false when none matches. The root part
    // stays the root whatever another part names it as.
    bool MarkEntry(const QString &path, OfdSignFileKind kind, int docIndex);
    OfdSignFileEntryList GetEntriesOfKind(OfdSignFileKind kind) const;
    // Unreferenced entries that are not folders.
    int CountUnreferenced() const;

    // Whether two paths name the same entry: a leading "/" is ignored, and so is the letter
    // case of a short extension (up to five characters with its dot).
    static bool IsSamePath(QString a, QString b);

private:
    // The entry of the path that a reference may label: null for none and for the root part.
    OfdSignFileEntryPtr FindLabelable(const QString &path) const;
    void LoadEntries();
    void ScanRoot();
    void ScanDocBody(const XmlNodePtr &docBody, int docIndex);
    void ScanDocument(const XmlNodePtr &docRoot, int docIndex);
    void ScanCommonData(const XmlNodePtr &commonData, const QString &docPath, int docIndex);
    void ScanPages(const XmlNodePtr &pages, const QString &docPath, int docIndex);
    QString ReadPageBox(const QByteArray &page) const;
    void ScanResource(const QString &resPath, int docIndex);
    void ScanAnnotations(const QString &path, int docIndex);
    void ScanCustomTags(const QString &path, int docIndex);
    void ScanAttachments(const QString &path, int docIndex);
    void ScanSignatures(const XmlNodePtr &signatures, int docIndex);
    void ScanSignature(const QString &sigPath, const OfdSignFileEntryPtr &entry, int docIndex);
    // Marks the text of root's descendant of that name, resolved against the holding part, and
    // hands the path out; false when there is no such descendant.
    bool MarkReference(const XmlNodePtr &root, const QString &name, const QString &holder, OfdSignFileKind kind,
                       int docIndex, QString *path);
    QByteArray ReadFile(const QString &path) const;
    XmlNodePtr ReadPart(const QString &path) const;
    static QString ResolvePath(const QString &holder, const QString &reference);

    QSharedPointer<OfdFileReader> reader;
    OfdSignFileEntryList entries;
    // The first entry of each path key, for lookups without walking the list.
    QHash<QString, int> entryIndex;
    QString defaultPageBox;
};

#endif // OFDSIGNFILECOLLECTOR_H
