#ifndef SYSTEMFONTLCD_H
#define SYSTEMFONTLCD_H

#include "fonts/InstalledFaceWeight.h"
#include "fonts/ScannedFontIndex.h"
#include "fonts/SystemFontLocation.h"
#include "fonts/SystemGlyphBitmap.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QSet>
#include <QStringList>

#include <memory>

typedef struct FT_LibraryRec_ *FT_Library;
typedef struct FT_FaceRec_ *FT_Face;

struct FontSpec;

// Finds the installed font file (and the face inside a collection) that stands
// for a font name used by a document, through alias tables, file-name guesses,
// a one-time index of the font folders and Debian substitutes. Opens such faces
// on a FreeType library of its own to render glyphs. Any thread may call it;
// each name is resolved once per process.
class SystemFontLCD
{
public:
    // searchDirectories replaces the system font folders (tests); empty means the system ones.
    // Starts its own folder index in the background at once.
    explicit SystemFontLCD(const QStringList &searchDirectories = QStringList(),
                           int scanFileLimit = ScannedFontIndex::kDefaultFileLimit);
    // Looks in the folders through a folder index shared with others, which must cover them.
    SystemFontLCD(const QStringList &searchDirectories, std::shared_ptr<ScannedFontIndex> folderIndex);
    ~SystemFontLCD();
    SystemFontLCD(const SystemFontLCD &) = delete;
    SystemFontLCD &operator=(const SystemFontLCD &) = delete;

    static SystemFontLCD *Instance();

    // Absolute path of the file for the name; empty when none.
    QString FindFontFile(const QString &name);
    // The file and the face inside it; empty when none.
    SystemFontLocation FindFontFace(const QString &name);
    // The face that draws the name at the weight: its bold face, or its regular one marked for
    // synthetic bold when the family has none (see InstalledFaceWeight). Empty when none.
    SystemFontLocation FindWeightedFace(const QString &name, InstalledFaceWeight weight);
    // An open face owned by the resolver, or null.
    FT_Face LoadFont(const QString &name);
    bool HasFont(const QString &name);
    // Family names of every installed face (waits for the folder index).
    QStringList InstalledFamilyNames();
    // size in points at 96 dpi.
    SystemGlyphBitmap RenderGlyph(const QString &name, QChar character, const QColor &color, float size);
    // The text on one line; every character advances the pen, spaces included. Null when nothing has ink.
    QImage RenderText(const QString &name, const QString &text, const QColor &color, float size);

private:
    struct LoadedSystemFont
    {
        FT_Face face = nullptr;
        QString filePath;
    };

    bool Initialize();
    void ReleaseFonts();
    SystemGlyphBitmap RenderFaceGlyph(FT_Face face, uint code, const QColor &color, float size);
    QStringList SearchDirectories() const;
    SystemFontLocation ResolveUncached(const QString &name);
    SystemFontLocation FindBoldFace(const QString &name);
    SystemFontLocation SearchFontFile(const QString &name);
    QString ProbeFontFile(const QStringList &candidates);
    // The font files directly in a search folder: each name without its extension, with the
    // extensions it has as bits in FontFileExtensions' order.
    const QHash<QString, quint8> &FolderFontStems(const QString &directory);
    QString LookupScannedFontFile(const QStringList &candidates);
    SystemFontLocation FindMonospaceFallbackFile();
    SystemFontLocation SearchInstalledSubstitutes(const QString &name);
    int PickFaceIndex(const QString &path, const FontSpec &spec);

    FT_Library library = nullptr;
    bool initialized = false;
    const QStringList injectedDirectories;
    std::shared_ptr<ScannedFontIndex> scannedIndex;
    QHash<QString, LoadedSystemFont> faceCache;
    QHash<QString, SystemFontLocation> pathCache;
    QHash<QString, SystemFontLocation> boldFaceCache;
    struct FolderListing
    {
        QHash<QString, quint8> stems;
        qint64 modifiedMs = -1;
        qint64 listedMs = -1;
        int checkedResolution = -1;
    };
    // The files directly in each search folder, checked against the folder's time once per
    // resolution and read again when it changed.
    QHash<QString, FolderListing> folderFiles;
    int resolution = 0;
    QMutex mutex;
};

#endif // SYSTEMFONTLCD_H
