/*
 * Reads the faces of one font file into FontFileFace records and picks faces from such a list.
 * ReadFontFileFaces first tries the table reader and falls back to opening every face with
 * FreeType. Both paths end in DescribeFace, which gathers family names (IDs 1 and 16, decoded
 * here) and flags the Simplified Chinese face. It also keeps the whole name table as
 * FontNameRecord entries decoded by DecodeSfntNameText. FindFamilyFace and
 * FindSimplifiedChineseFace then return a face index from the list, or -1.
 */
#include "FontFileFaces.h"

#include "core/OfdCommon.h"
#include "fonts/FontFamilyNames.h"
#include "fonts/SfntFaceTables.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

namespace {

const FT_UShort kNameIdFamily = 1;
const FT_UShort kNameIdTypographicFamily = 16;
const FT_UShort kLanguageChinesePrc = 0x0804;

// Reads big-endian 16-bit units; an odd trailing byte is dropped and zero units are kept as
// characters.
QString DecodeUtf16BigEndian(const QByteArray &bytes)
{
    QString text;
    for (int i = 0; i + 1 < bytes.size(); i += 2)
        text.append(QChar(ushort((uchar(bytes.at(i)) << 8) | uchar(bytes.at(i + 1)))));
    return text;
}

// Windows PRC names hold GB2312 codes in 16-bit units; the zero high bytes go.
QString DecodeGb2312Units(const QByteArray &bytes)
{
    // Every zero byte is dropped, not only the high byte of a pair: units 00 41 become the single
    // byte 41 before Gb18030ToUtf8 sees them.
    QByteArray plain;
    for (const char byte : bytes) {
        if (byte != 0)
            plain.append(byte);
    }
    return QString::fromUtf8(Gb18030ToUtf8(plain));
}

QString DecodeName(const SfntNameEntry &entry)
{
    // Encodings not handled give an empty string, which AppendName ignores, so such entries add no
    // family name.
    if (entry.platformId == TT_PLATFORM_APPLE_UNICODE)
        return DecodeUtf16BigEndian(entry.bytes);
    if (entry.platformId == TT_PLATFORM_MICROSOFT) {
        if (entry.encodingId == TT_MS_ID_PRC)
            return DecodeGb2312Units(entry.bytes);
        if (entry.encodingId == TT_MS_ID_SYMBOL_CS || entry.encodingId == TT_MS_ID_UNICODE_CS
            || entry.encodingId == TT_MS_ID_UCS_4)
            return DecodeUtf16BigEndian(entry.bytes);
        return QString();
    }
    if (entry.platformId == TT_PLATFORM_MACINTOSH && entry.encodingId == TT_MAC_ID_ROMAN)
        return QString::fromLatin1(entry.bytes);
    return QString();
}

void AppendName(QStringList &names, const QString &name)
{
    // Duplicates are compared after trimming and case-sensitively, so "SimSun" and "simsun" are
    // both kept.
    const QString trimmed = name.trimmed();
    if (!trimmed.isEmpty() && !names.contains(trimmed))
        names.append(trimmed);
}

FontFileFace DescribeFace(const SfntFaceTables &tables)
{
    FontFileFace result;
    result.faceIndex = tables.faceIndex;
    result.bold = tables.bold;
    result.italic = tables.italic;
    // The family name read with the face goes in first, so it leads the list ahead of the
    // name-table entries.
    AppendName(result.familyNames, tables.familyName);
    for (const SfntNameEntry &entry : tables.names) {
        if (entry.nameId != kNameIdFamily && entry.nameId != kNameIdTypographicFamily)
            continue;
        AppendName(result.familyNames, DecodeName(entry));
        // Only family-name entries reach this test, since all others were skipped above.
        if (entry.platformId == TT_PLATFORM_MICROSOFT && entry.languageId == kLanguageChinesePrc)
            result.simplifiedChinese = true;
    }
    // Regional collections (Noto CJK, Source Han) mark their faces by the family's last word.
    for (const QString &name : result.familyNames) {
        // Example: "Noto Sans CJK SC" gives the key "notosanscjksc", which ends in "sc" and marks
        // the face.
        if (CompactFamilyKey(name).endsWith(QLatin1String("sc")))
            result.simplifiedChinese = true;
    }
    result.nameRecords.reserve(tables.names.size());
    for (const SfntNameEntry &entry : tables.names) {
        auto record = QSharedPointer<FontNameRecord>::create();
        record->platformId = entry.platformId;
        record->encodingId = entry.encodingId;
        record->languageId = entry.languageId;
        record->nameId = entry.nameId;
        // Every entry becomes a record so the table stays whole, but only name IDs 1 and 2 get
        // text; the typographic family (ID 16) is kept here without text.
        if (record->IsFamilyName() || record->IsStyleName())
            record->text = DecodeSfntNameText(entry.platformId, entry.encodingId, entry.bytes);
        result.nameRecords.append(record);
    }
    return result;
}

// What FreeType reads of an open face, as the table reader gives it.
SfntFaceTables FreeTypeFaceTables(FT_Face face, int faceIndex)
{
    SfntFaceTables tables;
    tables.faceIndex = faceIndex;
    tables.bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    tables.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    if (face->family_name)
        tables.familyName = QString::fromUtf8(face->family_name);
    // Faces that are not SFNT report no name entries and keep only FreeType's family name; entries
    // FreeType cannot return are skipped.
    const FT_UInt count = FT_IS_SFNT(face) ? FT_Get_Sfnt_Name_Count(face) : 0;
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName name;
        if (FT_Get_Sfnt_Name(face, i, &name) != 0)
            continue;
        SfntNameEntry entry;
        entry.platformId = name.platform_id;
        entry.encodingId = name.encoding_id;
        entry.languageId = name.language_id;
        entry.nameId = name.name_id;
        // Bytes are copied only for IDs that IsReadNameId accepts; other entries keep empty bytes
        // and so decode to empty text.
        if (IsReadNameId(entry.nameId))
            entry.bytes = QByteArray(reinterpret_cast<const char *>(name.string), int(name.string_len));
        tables.names.append(entry);
    }
    return tables;
}

} // namespace

QVector<FontFileFace> ReadFontFileFaces(FT_Library library, const QString &path)
{
    QVector<SfntFaceTables> tables;
    // When the table reader refuses the file, every face is opened with FreeType instead.
    if (!ReadSfntFaceTables(path, tables))
        return ReadFreeTypeFileFaces(library, path);
    QVector<FontFileFace> faces;
    faces.reserve(tables.size());
    for (const SfntFaceTables &face : qAsConst(tables))
        faces.append(DescribeFace(face));
    return faces;
}

QVector<FontFileFace> ReadFreeTypeFileFaces(FT_Library library, const QString &path)
{
    QVector<FontFileFace> faces;
    if (!library)
        return faces;
    const QByteArray encodedPath = path.toUtf8();
    // The face count is unknown until a face opens: it starts at 1 and is replaced by num_faces of
    // each opened face. If face 0 fails, the loop ends with an empty result; a later face that
    // fails is skipped and the rest are still tried.
    FT_Long faceCount = 1;
    for (FT_Long index = 0; index < faceCount; ++index) {
        FT_Face face = nullptr;
        if (FT_New_Face(library, encodedPath.constData(), index, &face) != 0 || !face)
            continue;
        faceCount = face->num_faces;
        // DescribeFace copies what it needs into Qt strings, so the face can be released right
        // after.
        faces.append(DescribeFace(FreeTypeFaceTables(face, int(index))));
        FT_Done_Face(face);
    }
    return faces;
}

int FindFamilyFace(const QVector<FontFileFace> &faces, const QString &family, bool bold, bool italic)
{
    const QString key = CompactFamilyKey(family);
    // A name that compacts to nothing, such as ":style=Bold", matches no face.
    if (key.isEmpty())
        return -1;
    int firstMatch = -1;
    for (const FontFileFace &face : faces) {
        bool carries = false;
        for (const QString &name : face.familyNames)
            carries = carries || CompactFamilyKey(name) == key;
        if (!carries)
            continue;
        // An exact style match returns at once; otherwise the first face carrying the family, in
        // list order, is kept. Example: faces 0 regular and 1 bold, asked for bold italic, give 0.
        if (face.bold == bold && face.italic == italic)
            return face.faceIndex;
        if (firstMatch < 0)
            firstMatch = face.faceIndex;
    }
    return firstMatch;
}

int FindSimplifiedChineseFace(const QVector<FontFileFace> &faces)
{
    for (const FontFileFace &face : faces) {
        if (face.simplifiedChinese)
            return face.faceIndex;
    }
    return -1;
}
