/*
 * Maps a font name from a document to an installed file and face, then opens and renders that face
 * with a FreeType library of its own. FindFontFace caches every answer, empty ones too. On a miss
 * it runs ResolveUncached, which tries the alias, the name itself, the monospace fallbacks and
 * then the installed substitutes, each through SearchFontFile. SearchFontFile probes folder
 * listings, then the background folder index, then the index's family search. LoadFont opens one
 * FT_Face per name and caches it, and the render methods draw with that face. One mutex guards the
 * caches, the folder listings and every FreeType call on a cached face.
 */
#include "SystemFontLCD.h"

#include "fonts/FontFamilyNames.h"
#include "fonts/FontFileFaces.h"
#include "fonts/FontsLog.h"
#include "fonts/FreeTypeFace.h"
#include "fonts/SystemFontAliases.h"
#include "fonts/SystemFontDirectories.h"
#include "fonts/SystemFontSearch.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMutexLocker>
#include <QPainter>
#include <QVector>
#include <QtAlgorithms>

#include <cmath>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_LCD_FILTER_H
#include FT_MODULE_H

namespace {

// The same resolution on both axes, so a size in points becomes pixels as size × 96 / 72; for
// example, 12 pt draws at 16 px.
const int kRenderDpi = 96;

// Turns FreeType's 8-bit gray coverage into a non-premultiplied ARGB image of one color: the
// coverage becomes each pixel's alpha.
QImage CoverageToImage(const FT_Bitmap &bitmap, const QColor &color)
{
    QImage image(int(bitmap.width), int(bitmap.rows), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // rgb() drops the color's own alpha, so only the coverage sets transparency.
    const QRgb rgb = color.rgb();
    for (int y = 0; y < int(bitmap.rows); ++y) {
        // Rows are pitch bytes apart, which may be more than width, so each row is found from the
        // pitch and not from x.
        const unsigned char *row = bitmap.buffer + y * bitmap.pitch;
        QRgb *pixels = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < int(bitmap.width); ++x) {
            // Pixels with zero coverage keep the transparent fill.
            if (row[x] != 0)
                pixels[x] = qRgba(qRed(rgb), qGreen(rgb), qBlue(rgb), row[x]);
        }
    }
    return image;
}

} // namespace

// Delegates to the other constructor with a private index. An empty list gives the index the
// system folders, the same rule SearchDirectories applies.
SystemFontLCD::SystemFontLCD(const QStringList &searchDirectories, int scanFileLimit)
    : SystemFontLCD(searchDirectories,
                    std::make_shared<ScannedFontIndex>(
                        searchDirectories.isEmpty() ? GetFontSearchDirectories() : searchDirectories, scanFileLimit))
{
}

SystemFontLCD::SystemFontLCD(const QStringList &searchDirectories, std::shared_ptr<ScannedFontIndex> folderIndex)
    : injectedDirectories(searchDirectories)
    , scannedIndex(std::move(folderIndex))
{
    // The folder walk starts before FreeType is set up and runs alongside it; each lookup that
    // needs the index waits for it first.
    scannedIndex->StartInBackground();
    Initialize();
}

SystemFontLCD::~SystemFontLCD()
{
    // The cached faces belong to the library, so they are closed while it still exists.
    ReleaseFonts();
    if (library)
        FT_Done_FreeType(library);
}

SystemFontLCD *SystemFontLCD::Instance()
{
    // Kept until the process ends: pool tasks may still resolve names while it exits.
    static auto *instance = new SystemFontLCD(SystemFontDirectories(), SystemScannedFontIndex());
    return instance;
}

bool SystemFontLCD::Initialize()
{
    // On failure library stays null and initialized false; RenderGlyph then returns empty bitmaps.
    if (initialized)
        return true;
    const FT_Error error = FT_Init_FreeType(&library);
    if (error != 0) {
        library = nullptr;
        qCWarning(lcFonts) << "[SystemFontLCD] Failed to initialize FreeType:" << error;
        return false;
    }
    FT_Library_SetLcdFilter(library, FT_LCD_FILTER_DEFAULT);
    // Sets a property of the TrueType driver; a failure here is not checked and does not stop
    // initialization.
    FT_UInt interpreterVersion = TT_INTERPRETER_VERSION_40;
    FT_Property_Set(library, "truetype", "interpreter-version", &interpreterVersion);
    initialized = true;
    return true;
}

void SystemFontLCD::ReleaseFonts()
{
    QMutexLocker locker(&mutex);
    // Closes every face opened by LoadFont; after this, the FT_Face values handed out earlier must
    // not be used.
    for (const LoadedSystemFont &font : qAsConst(faceCache)) {
        if (font.face)
            FT_Done_Face(font.face);
    }
    // Clearing the path cache too makes every name resolve afresh on its next use.
    faceCache.clear();
    pathCache.clear();
}

QString SystemFontLCD::FindFontFile(const QString &name)
{
    return FindFontFace(name).filePath;
}

SystemFontLocation SystemFontLCD::FindFontFace(const QString &name)
{
    QMutexLocker locker(&mutex);
    // Empty results are cached as well, so a missing font is searched only once per name.
    const auto cached = pathCache.constFind(name);
    if (cached != pathCache.constEnd())
        return cached.value();
    // Each uncached resolution gets a new number, so FolderFontStems checks a folder's time at
    // most once per resolution and not once per candidate.
    ++resolution;
    const SystemFontLocation result = ResolveUncached(name);
    pathCache.insert(name, result);
    return result;
}

SystemFontLocation SystemFontLCD::FindWeightedFace(const QString &name, InstalledFaceWeight weight)
{
    // Regular never looks for a bold face. Any other weight prefers the family's bold face.
    if (weight == InstalledFaceWeight::Regular)
        return FindFontFace(name);
    SystemFontLocation face = FindBoldFace(name);
    const bool boldFace = !face.IsEmpty();
    if (!boldFace)
        face = FindFontFace(name);
    // Traced cases: a bold face is found for Bold, so there is no synthesis. A bold face is found
    // for ExtraBold, so it is thickened further. There is no bold face, so the regular face is
    // thickened. Nothing is found, so the result stays empty and unmarked.
    face.syntheticBold = !face.IsEmpty() && (!boldFace || weight == InstalledFaceWeight::ExtraBold);
    return face;
}

SystemFontLocation SystemFontLCD::FindBoldFace(const QString &name)
{
    QMutexLocker locker(&mutex);
    const auto cached = boldFaceCache.constFind(name);
    if (cached != boldFaceCache.constEnd())
        return cached.value();
    // Bold faces come only from the folder index, so this blocks until the walk ends. The answer,
    // even an empty one, is cached per name.
    scannedIndex->WaitUntilIndexed();
    const SystemFontLocation face
        = scannedIndex->FindStyledFace(CompactFamilyKey(ParseFontSpec(name).family), true, false);
    boldFaceCache.insert(name, face);
    return face;
}

// The alias goes first, and for a monospace alias the monospace fallbacks come
// before the name itself; installed substitutes come last, so that a real file
// of the family, wherever it lies, always wins over a stand-in.
SystemFontLocation SystemFontLCD::ResolveUncached(const QString &name)
{
    const QString alias = LookupFontAlias(FontAliasKey(name));
    SystemFontLocation result;
    if (!alias.isEmpty()) {
        result = SearchFontFile(alias);
        // A monospace alias with no file goes to the monospace fallbacks before the name itself is
        // tried.
        if (result.IsEmpty() && ParseFontSpec(alias).monospace)
            result = FindMonospaceFallbackFile();
    }
    const QString trimmed = name.trimmed();
    if (result.IsEmpty())
        result = SearchFontFile(trimmed);
    // Monospace comes from a spacing=100 part or from the family name.
    if (result.IsEmpty() && ParseFontSpec(trimmed).monospace)
        result = FindMonospaceFallbackFile();
    if (result.IsEmpty() && !alias.isEmpty())
        result = SearchInstalledSubstitutes(alias);
    if (result.IsEmpty())
        result = SearchInstalledSubstitutes(trimmed);
    return result;
}

FT_Face SystemFontLCD::LoadFont(const QString &name)
{
    {
        QMutexLocker locker(&mutex);
        const auto cached = faceCache.constFind(name);
        if (cached != faceCache.constEnd())
            return cached->face;
    }
    const SystemFontLocation location = FindFontFace(name);
    QMutexLocker locker(&mutex);
    // Another thread may have opened it meanwhile.
    const auto cached = faceCache.constFind(name);
    if (cached != faceCache.constEnd())
        return cached->face;
    // A path cached earlier may point at a file that has since been removed; this is checked
    // before FreeType opens it.
    if (location.IsEmpty() || !QFileInfo(location.filePath).isFile()) {
        qCWarning(lcFonts).noquote() << "[SystemFontLCD] Font file not found for:" << name;
        return nullptr;
    }
    FT_Face face = nullptr;
    // The face index selects the face within a collection; for single-face files it is 0.
    const FT_Error error = FT_New_Face(library, location.filePath.toUtf8().constData(), location.faceIndex, &face);
    if (error != 0 || !face) {
        qCWarning(lcFonts).noquote() << "[SystemFontLCD] Failed to load font:" << location.filePath << "error:" << error;
        return nullptr;
    }
    // The face stays open until ReleaseFonts; every caller of this name shares it.
    faceCache.insert(name, {face, location.filePath});
    qCDebug(lcFonts).noquote() << "[SystemFontLCD] Loaded font:" << name << "from" << location.filePath;
    return face;
}

bool SystemFontLCD::HasFont(const QString &name)
{
    // The cached path is checked against the disk now, so a font removed after its resolution
    // reports false.
    const QString path = FindFontFile(name);
    return !path.isEmpty() && QFileInfo::exists(path);
}

QStringList SystemFontLCD::InstalledFamilyNames()
{
    // Blocks until the background walk has finished.
    scannedIndex->WaitUntilIndexed();
    return scannedIndex->FamilyNames();
}

SystemGlyphBitmap SystemFontLCD::RenderGlyph(const QString &name, QChar character, const QColor &color, float size)
{
    if (!initialized) {
        qCWarning(lcFonts) << "[SystemFontLCD] Not initialized";
        return SystemGlyphBitmap();
    }
    FT_Face face = LoadFont(name);
    if (!face)
        return SystemGlyphBitmap();
    // A render changes the shared face's size and glyph slot, so renders of any face are
    // serialized under the mutex.
    QMutexLocker locker(&mutex);
    return RenderFaceGlyph(face, character.unicode(), color, size);
}

QImage SystemFontLCD::RenderText(const QString &name, const QString &text, const QColor &color, float size)
{
    if (text.isEmpty())
        return QImage();
    FT_Face face = LoadFont(name);
    if (!face)
        return QImage();
    QVector<SystemGlyphBitmap> glyphs;
    {
        QMutexLocker locker(&mutex);
        // toUcs4 joins surrogate pairs, so each code point gives one glyph, even outside the Basic
        // Multilingual Plane.
        for (const uint code : text.toUcs4())
            glyphs.append(RenderFaceGlyph(face, code, color, size));
    }
    double total = 0.0;
    int maxTop = 0;
    int maxBelow = 0;
    bool anyInk = false;
    // Every glyph adds its advance to the width, even one without ink, but only glyphs with ink
    // set the height.
    for (const SystemGlyphBitmap &glyph : qAsConst(glyphs)) {
        total += glyph.advance;
        if (!glyph.valid)
            continue;
        anyInk = true;
        maxTop = qMax(maxTop, glyph.top);
        maxBelow = qMax(maxBelow, glyph.image.height() - glyph.top);
    }
    if (!anyInk)
        return QImage();
    // Width is the advance sum rounded up, and height is the tallest rise plus the deepest
    // descent. For example, tops 10 and 7 with image heights 12 and 7 give 10 + 2 = 12 rows.
    QImage image(int(std::ceil(total)), maxTop + maxBelow, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Glyphs without ink (spaces) still move the pen.
    double pen = 0.0;
    for (const SystemGlyphBitmap &glyph : qAsConst(glyphs)) {
        if (glyph.valid)
            painter.drawImage(int(std::lround(pen)) + glyph.left, maxTop - glyph.top, glyph.image);
        pen += glyph.advance;
    }
    return image;
}

SystemGlyphBitmap SystemFontLCD::RenderFaceGlyph(FT_Face face, uint code, const QColor &color, float size)
{
    SystemGlyphBitmap result;
    // These comparisons are false for NaN, so NaN is refused along with zero, negative and
    // oversize sizes.
    if (!(size > 0.0f) || !(size <= FreeTypeFace::MaxPixelsPerEm))
        return result;
    // The size is in 26.6 fixed point, rounded: 12 pt gives 12 × 64 + 0.5 = 768.5, so 768.
    if (FT_Set_Char_Size(face, 0, FT_F26Dot6(size * 64.0f + 0.5f), kRenderDpi, kRenderDpi) != 0)
        return result;
    const FT_UInt glyphIndex = FT_Get_Char_Index(face, code);
    // Glyph index 0 means the face has no glyph for the code: the result is invalid and has an
    // advance of 0.
    if (glyphIndex == 0)
        return result;
    if (FT_Load_Glyph(face, glyphIndex, FT_LOAD_NO_HINTING) != 0
        || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return result;
    const FT_GlyphSlot slot = face->glyph;
    result.left = slot->bitmap_left;
    result.top = slot->bitmap_top;
    // The advance is in 26.6 units, so dividing by 64 gives pixels with fractions; RenderText adds
    // them up before rounding.
    result.advance = float(slot->advance.x) / 64.0f;
    const FT_Bitmap &bitmap = slot->bitmap;
    // An empty bitmap (a space) or one that is not gray returns the advance and bearings but stays
    // invalid.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.width == 0 || bitmap.rows == 0)
        return result;
    result.image = CoverageToImage(bitmap, color);
    result.valid = true;
    return result;
}

QStringList SystemFontLCD::SearchDirectories() const
{
    // Without injected folders the list is rebuilt on each call, so a change to the environment
    // variable applies to the next search.
    return injectedDirectories.isEmpty() ? GetFontSearchDirectories() : injectedDirectories;
}

SystemFontLocation SystemFontLCD::SearchFontFile(const QString &name)
{
    // A blank name returns empty at once; this stops an empty family from matching in the index.
    if (name.trimmed().isEmpty())
        return SystemFontLocation();
    const FontSpec spec = ParseFontSpec(name);
    const QStringList candidates = BuildFontFileCandidates(name);
    QString path = ProbeFontFile(candidates);
    // The index is used only when no candidate file name lies directly in a search folder.
    if (path.isEmpty())
        path = LookupScannedFontFile(candidates);
    // A file found by name still needs its face chosen when it is a collection.
    if (!path.isEmpty())
        return {path, PickFaceIndex(path, spec)};
    // The last resort matches the family key and style flags against the faces the walk read; it
    // may return a face inside a collection.
    return scannedIndex->FindFaceByFamily(CompactFamilyKey(spec.family), spec.bold, spec.italic);
}

// Exact file names directly inside each folder: the common fonts are found without the index.
QString SystemFontLCD::ProbeFontFile(const QStringList &candidates)
{
    // Each candidate as written, in lower and in upper case, in that order.
    QStringList forms;
    // Spellings are deduplicated per candidate, so a candidate already in lower case adds only its
    // upper-case form.
    for (const QString &candidate : candidates) {
        QStringList spellings;
        AppendUniqueTrimmed(spellings, candidate);
        AppendUniqueTrimmed(spellings, candidate.toLower());
        AppendUniqueTrimmed(spellings, candidate.toUpper());
        forms += spellings;
    }
    // Folders form the outer loop, so a match in an earlier folder beats a better candidate in a
    // later one.
    for (const QString &directory : SearchDirectories()) {
        const QHash<QString, quint8> &stems = FolderFontStems(directory);
        if (stems.isEmpty())
            continue;
        for (const QString &form : qAsConst(forms)) {
            // Missing stems read as 0 and are skipped.
            const quint8 extensions = stems.value(form);
            if (extensions == 0)
                continue;
            // The first extension in their order that the folder has.
            const QString name = form + FontFileExtensions().at(qCountTrailingZeroBits(extensions));
            return QFileInfo(QDir(directory).filePath(name)).absoluteFilePath();
        }
    }
    return QString();
}

// Every spelling of every candidate in every folder would be thousands of file-system calls,
// and reading the folders again for each name most of the rest. A folder changed within two
// seconds of its reading is read again: its time may not show a change made in that tick.
const QHash<QString, quint8> &SystemFontLCD::FolderFontStems(const QString &directory)
{
    // The first access inserts an empty listing whose fields are −1, so its first check always
    // reads the folder.
    FolderListing &listing = folderFiles[directory];
    if (listing.checkedResolution == resolution)
        return listing.stems;
    listing.checkedResolution = resolution;
    const QDateTime modified = QFileInfo(directory).lastModified();
    const qint64 modifiedMs = modified.isValid() ? modified.toMSecsSinceEpoch() : -1;
    // A listing is reused only when the folder's time is valid, unchanged, and more than 2000 ms
    // older than the listing. For example, a folder modified at 10 000 and listed at 11 500 is
    // read again, but one listed at 12 500 is kept.
    if (modifiedMs >= 0 && modifiedMs == listing.modifiedMs && modifiedMs + 2000 < listing.listedMs)
        return listing.stems;
    listing.modifiedMs = modifiedMs;
    listing.listedMs = QDateTime::currentMSecsSinceEpoch();
    listing.stems.clear();
    const QStringList &extensions = FontFileExtensions();
    // Unsorted: the names go into a hash.
    QDirIterator entries(directory, QDir::Files | QDir::Hidden);
    while (entries.hasNext()) {
        entries.next();
        const QString name = entries.fileName();
        for (int i = 0; i < extensions.size(); ++i) {
            // The extension match is case-sensitive and the first match wins. A file that is only
            // an extension, such as ".ttf", gives no stem.
            if (name.endsWith(extensions.at(i)) && name.size() > extensions.at(i).size()) {
                listing.stems[name.left(name.size() - extensions.at(i).size())] |= quint8(1u << i);
                break;
            }
        }
    }
    return listing.stems;
}

QString SystemFontLCD::LookupScannedFontFile(const QStringList &candidates)
{
    // Blocks until the walk ends, because the index answers by file key.
    scannedIndex->WaitUntilIndexed();
    for (const QString &candidate : candidates) {
        const QString path = scannedIndex->FindFileByKey(CompactFamilyKey(candidate));
        // An indexed path whose file has gone is skipped.
        if (!path.isEmpty() && QFileInfo(path).isFile())
            return path;
    }
    return QString();
}

SystemFontLocation SystemFontLCD::FindMonospaceFallbackFile()
{
    static const QStringList fallbacks
        = {"Noto Mono",        "Noto Sans Mono",         "Liberation Mono", "Cousine",
           "Nimbus Mono PS",   "Nimbus Mono PS [urw]",   "Nimbus Mono L",   "Courier 10 Pitch",
           "DejaVu Sans Mono", "WenQuanYi Zen Hei Mono", "FreeMono",        "monospace"};
    // The first fallback that resolves wins. SearchFontFile never reaches this list again, so the
    // search cannot loop.
    for (const QString &fallback : fallbacks) {
        const SystemFontLocation result = SearchFontFile(fallback);
        if (!result.IsEmpty())
            return result;
    }
    return SystemFontLocation();
}

SystemFontLocation SystemFontLCD::SearchInstalledSubstitutes(const QString &name)
{
    // Substitutes are looked up by the family's compact key. Each one is searched as a plain name,
    // so aliases and further substitutes are not applied.
    for (const QString &substitute : LookupInstalledSubstitutes(CompactFamilyKey(ParseFontSpec(name).family))) {
        const SystemFontLocation result = SearchFontFile(substitute);
        if (!result.IsEmpty())
            return result;
    }
    return SystemFontLocation();
}

// In a collection the face carrying the family wins; else the Simplified
// Chinese face (Debian's Noto CJK collections begin with the Japanese one).
// The folder index knows the faces of the files it walked: opening every face of a
// CJK collection costs tens of milliseconds.
int SystemFontLCD::PickFaceIndex(const QString &path, const FontSpec &spec)
{
    // A single-face file needs no choice; the decision rests on the extension alone.
    if (!IsFontCollectionFileName(path))
        return 0;
    scannedIndex->WaitUntilIndexed();
    QVector<FontFileFace> faces;
    // Faces read during the walk spare reopening the file; only files the walk did not cover are
    // opened here.
    if (!scannedIndex->FindFileFaces(path, faces))
        faces = ReadFontFileFaces(library, path);
    int index = FindFamilyFace(faces, spec.family, spec.bold, spec.italic);
    if (index < 0)
        index = FindSimplifiedChineseFace(faces);
    // When neither search finds a face, both return a negative value and the first face is used.
    return qMax(index, 0);
}
