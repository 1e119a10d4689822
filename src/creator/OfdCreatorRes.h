#ifndef OFDCREATORRES_H
#define OFDCREATORRES_H

#include "creator/OfdCreatorFile.h"

#include <QMap>
#include <QSharedPointer>

class OfdPageImporter;
class OfdTypeColor;
class OfdTypeColorSpace;
class OfdTypeDrawParam;
class OfdTypeFont;
class OfdTypeMultiMedia;

// The writer of one resource part (PublicRes.xml or DocumentRes.xml) with the font and
// media files it names. Equal fonts, colour spaces and media are written once; every
// resource gets an ID of the new package.
class OfdCreatorRes : public OfdCreatorFile
{
public:
    ~OfdCreatorRes() override;

    void Init();
    // With renumber false (a document rebuilt in place) an embedded font keeps its own ID
    // when it has one; a font without an ID always gets a fresh one.
    int AddFont(const QSharedPointer<OfdTypeFont> &font, bool renumber);
    int AddColorSpace(const QSharedPointer<OfdTypeColorSpace> &colorSpace);
    // The importer, when given, renumbers the colours' colour spaces.
    int AddDrawParam(const QSharedPointer<OfdTypeDrawParam> &drawParam, OfdPageImporter *importer);
    int AddMultiMedia(const QSharedPointer<OfdTypeMultiMedia> &media);
    // A composite graphic unit whose content is already renumbered; always a new ID.
    int AddCompositeUnit(const XmlNodePtr &unit);
    static QString MakeResFileName(const QString &idText, const QString &reference);
    QString ResolveResPath(const QString &name) const;

    // The part, its media files, then its font files.
    PackageEntryList GetFiles() override;

private:
    int FindFont(const OfdTypeFont &font) const;
    QByteArray FindFontFileData(const QString &filePath) const;
    void WriteFont(int id, const OfdTypeFont &font);
    XmlNodePtr AddFontNode(const QString &idText, const QString &familyName, const QString &fontName);
    int FindMultiMedia(const OfdTypeMultiMedia &media) const;
    bool IsSameMultiMedia(const XmlNodePtr &child, const OfdTypeMultiMedia &media) const;
    static void WriteColor(const XmlNodePtr &element, const OfdTypeColor &color, int colorSpaceId);
    int NextId() const;

    QMap<int, PackageEntryPtr> mediaFiles;
    PackageEntryList fontFiles;
};

// Whether a non-embedded Font element names the same face as the record.
bool IsSameFont(const XmlNodePtr &node, const OfdTypeFont &font);

#endif // OFDCREATORRES_H
