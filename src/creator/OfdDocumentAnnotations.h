#ifndef OFDDOCUMENTANNOTATIONS_H
#define OFDDOCUMENTANNOTATIONS_H

#include "core/XmlNode.h"
#include "model/PageAnnotations.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QSharedPointer>
#include <QString>

class OfdChangedPart;
class OfdFileManage;
class OfdTypeMultiMedia;
class OfdXmlAnnotation;

// The annotation parts of one opened document rebuilt in place for an annotate-only save.
// Only what the user changed is written: the annotation files of the pages the annotation
// store holds changes for, a new file (under a name the package does not use) for a page that had
// none, the index when it gains a page, and Document.xml when it gains the index or its
// MaxUnitID must rise above the IDs written. The fonts the text boxes added join the first
// resource part (a new PublicRes.xml when the document has none). Page contents, the other
// resources, signatures and the parts of pages never shown stay as they are. Nothing reaches the document's changed parts
// unless every part could be built. One caller at a time.
// What a save since opening wrote for a page is written again in its place (the file of a
// page that had none at opening, the index and resource parts Document.xml lists since), and
// the document's own Document.xml takes the lists it writes, so no save leaves a part behind
// unlisted.
class OfdDocumentAnnotations
{
public:
    explicit OfdDocumentAnnotations(OfdFileManage *document);

    void AddPage(int pageId, const PageAnnotations &annotations);
    // Stores the parts built; false, with nothing stored, when one could not be built.
    bool Store();

private:
    bool WriteStoredFile(const QSharedPointer<OfdXmlAnnotation> &file, const PageAnnotations &annotations,
                         const QList<XmlNodePtr> &added);
    void WriteNewFile(int pageId, const QList<XmlNodePtr> &added);
    // The file an earlier save since opening wrote for a page that had none; empty if none.
    QString SavedFileOf(int pageId);
    // Whether the page's files in the document hold any annotation now.
    bool HoldsAnnotations(int pageId) const;
    QString ListedFile(const XmlNodePtr &page) const;
    bool OpenIndex();
    QString FreePath(const QString &folder, const QString &pattern) const;
    bool WriteDocument();
    void ListParts(const XmlNodePtr &root, bool raiseMaxId);
    // The added fonts that the resource part does not hold yet.
    void WriteAddedFonts();
    QString FontResPath(bool *isNew) const;
    // The pictures of the stamps written (the multimedia added since opening they refer to), in
    // the first DocumentRes part, or a new one, with their files beside it.
    void WriteMedia();
    bool OpenDocumentRes();
    void WriteOneMedia(const OfdTypeMultiMedia &media);
    void KeepBytes(const QString &path, const QByteArray &bytes);
    void RemoveFile(const QString &path);
    XmlNodePtr ReadResPart(const QString &path);
    void NoteIds(const XmlNodePtr &node);
    void Keep(const QString &path, const XmlNodePtr &root);
    void Fail(const QString &reason);

    OfdFileManage *document;
    QSet<QString> usedPaths;
    QString indexPath;
    XmlNodePtr indexRoot;
    bool indexIsNew = false;
    bool indexChanged = false;
    // A new PublicRes.xml that Document.xml must list.
    QString newResPath;
    int maxWrittenId = 0;
    bool failed = false;
    // The ResourceID of every image object written.
    QSet<int> mediaIds;
    QString resPath;
    XmlNodePtr resRoot;
    // The resource part the added fonts went into: the pictures join the same tree when it is theirs too.
    QString fontResPath;
    XmlNodePtr fontResRoot;
    bool resIsNew = false;
    QList<QSharedPointer<OfdChangedPart>> parts;
    // Page ID -> its first annotation file in the index as stored, read once.
    QHash<int, QString> savedFiles;
    bool savedFilesRead = false;
};

#endif // OFDDOCUMENTANNOTATIONS_H
