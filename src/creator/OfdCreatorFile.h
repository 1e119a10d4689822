#ifndef OFDCREATORFILE_H
#define OFDCREATORFILE_H

#include "core/XmlNode.h"
#include "package/PackageEntry.h"

#include <QString>

class OfdCreator;

// The writer of one XML part of a package being built: its element tree and package path
// (always beginning with "/"), and the path rules every writer shares.
class OfdCreatorFile
{
public:
    // Part kinds.
    enum Kind : int {
        Kind_None = 0,
        Kind_Root = 1,
        Kind_Document = 2,
        Kind_PublicRes = 3,
        Kind_DocumentRes = 4,
        Kind_Page = 5,
        Kind_Annotations = 7,
        Kind_Signatures = 9,
    };

    OfdCreatorFile();
    virtual ~OfdCreatorFile();

    void SetOwner(OfdCreator *creator) { owner = creator; }
    void SetKind(int value) { kind = value; }
    int IsCreateNew() const;
    static void SetOfdNamespace(const XmlNodePtr &node);

    void SetPath(const QString &value);
    const QString &GetPath() const { return path; }
    const XmlNodePtr &GetRoot() const { return root; }
    QString GetDir() const;
    static QString StripLeadingSlash(const QString &text);
    static QString JoinPath(const QString &folder, const QString &relative);
    // The reference against this part's folder, ".", ".." and empty segments folded; a null
    // string (logged) when it would leave the package.
    QString ResolvePath(const QString &reference) const;
    QString GetTopFolder() const;

    virtual int GetKind() const { return kind; }
    // The part as one entry.
    virtual PackageEntryList GetFiles();

protected:
    static PackageEntryPtr MakeEntry(const QString &entryPath, const QByteArray &data);
    static QByteArray XmlBytes(const XmlNodePtr &node);

    int kind = Kind_None;
    OfdCreator *owner = nullptr;
    XmlNodePtr root;
    QString path;
};

#endif // OFDCREATORFILE_H
