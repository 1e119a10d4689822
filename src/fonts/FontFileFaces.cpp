#include "FontFileFaces.h"

#include "core/OfdCommon.h"
#include "fonts/FontFamilyNames.h"
#include "fonts/FreeTypeFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

namespace {

const FT_UShort kNameIdFamily = 1;
const FT_UShort kNameIdTypographicFamily = 16;
const FT_UShort kLanguageChinesePrc = 0x0804;

QString DecodeUtf16BigEndian(const FT_SfntName &entry)
{
    QString text;
    for (FT_UInt i = 0; i + 1 < entry.string_len; i += 2)
        text.append(QChar(ushort((entry.string[i] << 8) | entry.string[i + 1])));
    return text;
}

// Windows PRC names hold GB2312 codes in 16-bit units; the zero high bytes go.
QString DecodeGb2312Units(const FT_SfntName &entry)
{
    QByteArray bytes;
    for (FT_UInt i = 0; i < entry.string_len; ++i) {
        if (entry.string[i] != 0)
            bytes.append(char(entry.string[i]));
    }
    return QString::fromUtf8(Gb18030ToUtf8(bytes));
}

QString DecodeName(const FT_SfntName &entry)
{
    if (entry.platform_id == TT_PLATFORM_APPLE_UNICODE)
        return DecodeUtf16BigEndian(entry);
    if (entry.platform_id == TT_PLATFORM_MICROSOFT) {
        if (entry.encoding_id == TT_MS_ID_PRC)
            return DecodeGb2312Units(entry);
        if (entry.encoding_id == TT_MS_ID_SYMBOL_CS || entry.encoding_id == TT_MS_ID_UNICODE_CS
            || entry.encoding_id == TT_MS_ID_UCS_4)
            return DecodeUtf16BigEndian(entry);
        return QString();
    }
    if (entry.platform_id == TT_PLATFORM_MACINTOSH && entry.encoding_id == TT_MAC_ID_ROMAN)
        return QString::fromLatin1(reinterpret_cast<const char *>(entry.string), int(entry.string_len));
    return QString();
}

void AppendName(QStringList &names, const QString &name)
{
    const QString trimmed = name.trimmed();
    if (!trimmed.isEmpty() && !names.contains(trimmed))
        names.append(trimmed);
}

FontFileFace DescribeFace(FT_Face face, int faceIndex)
{
    FontFileFace result;
    result.faceIndex = faceIndex;
    result.bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    result.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    if (face->family_name)
        AppendName(result.familyNames, QString::fromUtf8(face->family_name));
    const FT_UInt count = FT_IS_SFNT(face) ? FT_Get_Sfnt_Name_Count(face) : 0;
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName entry;
        if (FT_Get_Sfnt_Name(face, i, &entry) != 0)
            continue;
        if (entry.name_id != kNameIdFamily && entry.name_id != kNameIdTypographicFamily)
            continue;
        AppendName(result.familyNames, DecodeName(entry));
        if (entry.platform_id == TT_PLATFORM_MICROSOFT && entry.language_id == kLanguageChinesePrc)
            result.simplifiedChinese = true;
    }
    // Regional collections (Noto CJK, Source Han) mark their faces by the family's last word.
    for (const QString &name : result.familyNames) {
        if (CompactFamilyKey(name).endsWith(QLatin1String("sc")))
            result.simplifiedChinese = true;
    }
    result.nameRecords = ReadNameRecords(face);
    // Licences and descriptions are most of a name table; only their languages count.
    for (const QSharedPointer<FontNameRecord> &record : qAsConst(result.nameRecords)) {
        if (!record->IsFamilyName() && !record->IsStyleName())
            record->text.clear();
    }
    return result;
}

} // namespace

QVector<FontFileFace> ReadFontFileFaces(FT_Library library, const QString &path)
{
    QVector<FontFileFace> faces;
    if (!library)
        return faces;
    const QByteArray encodedPath = path.toUtf8();
    FT_Long faceCount = 1;
    for (FT_Long index = 0; index < faceCount; ++index) {
        FT_Face face = nullptr;
        if (FT_New_Face(library, encodedPath.constData(), index, &face) != 0 || !face)
            continue;
        faceCount = face->num_faces;
        faces.append(DescribeFace(face, int(index)));
        FT_Done_Face(face);
    }
    return faces;
}

int FindFamilyFace(const QVector<FontFileFace> &faces, const QString &family, bool bold, bool italic)
{
    const QString key = CompactFamilyKey(family);
    if (key.isEmpty())
        return -1;
    int firstMatch = -1;
    for (const FontFileFace &face : faces) {
        bool carries = false;
        for (const QString &name : face.familyNames)
            carries = carries || CompactFamilyKey(name) == key;
        if (!carries)
            continue;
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
