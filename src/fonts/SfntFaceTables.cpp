#include "SfntFaceTables.h"

#include <QFile>
#include <QHash>

#include <optional>

namespace {

constexpr quint32 MakeTag(char a, char b, char c, char d)
{
    return (quint32(uchar(a)) << 24) | (quint32(uchar(b)) << 16) | (quint32(uchar(c)) << 8) | quint32(uchar(d));
}

const quint32 TagCollection = MakeTag('t', 't', 'c', 'f');
const quint32 TagTrueType = 0x00010000;
const quint32 TagOpenType = MakeTag('O', 'T', 'T', 'O');
const quint32 TagAppleTrueType = MakeTag('t', 'r', 'u', 'e');
const quint32 TagHead = MakeTag('h', 'e', 'a', 'd');
const quint32 TagHhea = MakeTag('h', 'h', 'e', 'a');
const quint32 TagHmtx = MakeTag('h', 'm', 't', 'x');
const quint32 TagVhea = MakeTag('v', 'h', 'e', 'a');
const quint32 TagVmtx = MakeTag('v', 'm', 't', 'x');
const quint32 TagMaxp = MakeTag('m', 'a', 'x', 'p');
const quint32 TagCmap = MakeTag('c', 'm', 'a', 'p');
const quint32 TagName = MakeTag('n', 'a', 'm', 'e');
const quint32 TagOs2 = MakeTag('O', 'S', '/', '2');
const quint32 TagGlyf = MakeTag('g', 'l', 'y', 'f');
const quint32 TagLoca = MakeTag('l', 'o', 'c', 'a');
const quint32 TagCff = MakeTag('C', 'F', 'F', ' ');
const quint32 TagCff2 = MakeTag('C', 'F', 'F', '2');
// Colour bitmaps take the outlines' place and variations add faces: such files go to FreeType.
const quint32 TagsForFreeType[] = {MakeTag('C', 'B', 'L', 'C'), MakeTag('C', 'B', 'D', 'T'),
                                   MakeTag('f', 'v', 'a', 'r')};

const quint16 NameIdFamily = 1;
const quint16 NameIdTypographicFamily = 16;
const quint16 NameIdWwsFamily = 21;
const quint16 PlatformUnicode = 0;
const quint16 PlatformMacintosh = 1;
const quint16 PlatformIso = 2;
const quint16 PlatformMicrosoft = 3;

// The bytes of a mapped file, read big-endian and only inside the file.
struct FileBytes
{
    const uchar *data = nullptr;
    quint64 size = 0;

    bool Holds(quint64 offset, quint64 length) const { return offset <= size && length <= size - offset; }
    quint16 U16(quint64 offset) const { return quint16((data[offset] << 8) | data[offset + 1]); }
    quint32 U32(quint64 offset) const { return (quint32(U16(offset)) << 16) | U16(offset + 2); }
};

struct TableSpan
{
    quint32 offset = 0;
    quint32 length = 0;
};

using TableDirectory = QHash<quint32, TableSpan>;

// The face's tables; false when the directory holds a table FreeType would skip or clip,
// or the same table twice.
bool ReadDirectory(const FileBytes &file, quint32 faceOffset, TableDirectory &tables)
{
    if (!file.Holds(faceOffset, 12))
        return false;
    const quint32 version = file.U32(faceOffset);
    if (version != TagTrueType && version != TagOpenType && version != TagAppleTrueType)
        return false;
    const quint16 count = file.U16(faceOffset + 4);
    if (count == 0 || !file.Holds(faceOffset + 12, quint64(count) * 16))
        return false;
    for (quint16 i = 0; i < count; ++i) {
        const quint64 entry = faceOffset + 12 + quint64(i) * 16;
        const TableSpan span{file.U32(entry + 8), file.U32(entry + 12)};
        if (!file.Holds(span.offset, span.length) || tables.contains(file.U32(entry)))
            return false;
        tables.insert(file.U32(entry), span);
    }
    return true;
}

// The smallest OS/2 table FreeType reads for its version.
quint32 Os2LengthOfVersion(quint16 version)
{
    if (version >= 5)
        return 100;
    if (version >= 2)
        return 96;
    return version == 1 ? 86 : 78;
}

// The face has what FreeType needs to open it without a special path.
bool IsPlainFace(const FileBytes &file, const TableDirectory &tables)
{
    for (const quint32 tag : TagsForFreeType) {
        if (tables.contains(tag))
            return false;
    }
    for (const quint32 tag : {TagHead, TagHhea, TagHmtx, TagMaxp, TagCmap, TagOs2}) {
        if (!tables.contains(tag))
            return false;
    }
    const bool outlines = (tables.contains(TagGlyf) && tables.contains(TagLoca)) || tables.contains(TagCff)
        || tables.contains(TagCff2);
    const TableSpan head = tables.value(TagHead);
    const TableSpan os2 = tables.value(TagOs2);
    if (!outlines || head.length < 54 || tables.value(TagHhea).length < 36 || os2.length < 2
        || os2.length < Os2LengthOfVersion(file.U16(os2.offset)))
        return false;
    const quint16 unitsPerEm = file.U16(head.offset + 18);
    if (unitsPerEm < 16 || unitsPerEm > 16384)
        return false;
    const bool vertical = tables.contains(TagVhea);
    return !vertical || (tables.value(TagVhea).length >= 36 && tables.contains(TagVmtx));
}

// The name table's entries as FreeType keeps them: empty ones and ones outside the table
// dropped. False for a table FreeType reads otherwise (format 1) or rejects.
bool ReadNames(const FileBytes &file, const TableDirectory &tables, QVector<SfntNameEntry> &names)
{
    const auto found = tables.constFind(TagName);
    if (found == tables.constEnd())
        return true;
    const TableSpan table = found.value();
    if (table.length < 6 || file.U16(table.offset) != 0)
        return false;
    const quint16 count = file.U16(table.offset + 2);
    const quint64 storageOffset = file.U16(table.offset + 4);
    const quint64 storageStart = 6 + quint64(count) * 12;
    if (storageStart > table.length)
        return false;
    names.reserve(count);
    for (quint16 i = 0; i < count; ++i) {
        const quint64 record = table.offset + 6 + quint64(i) * 12;
        const quint16 length = file.U16(record + 8);
        const quint64 start = storageOffset + file.U16(record + 10);
        if (length == 0 || start < storageStart || start + length > table.length)
            continue;
        SfntNameEntry entry;
        entry.platformId = file.U16(record);
        entry.encodingId = file.U16(record + 2);
        entry.languageId = file.U16(record + 4);
        entry.nameId = file.U16(record + 6);
        if (IsReadNameId(entry.nameId))
            entry.bytes = QByteArray(reinterpret_cast<const char *>(file.data + table.offset + start), length);
        names.append(entry);
    }
    return true;
}

// FreeType's ASCII form of a name: code units below 32 or above 127 become '?', a zero ends it.
QString AsciiName(const QByteArray &bytes, bool utf16)
{
    QString text;
    const int step = utf16 ? 2 : 1;
    for (int i = 0; i + step <= bytes.size(); i += step) {
        const uint code = utf16 ? (uint(uchar(bytes.at(i))) << 8) | uchar(bytes.at(i + 1)) : uchar(bytes.at(i));
        if (code == 0)
            break;
        text.append(QLatin1Char(code < 32 || code > 127 ? '?' : char(code)));
    }
    // Found, even when empty: FreeType then looks no further.
    return text.isNull() ? QStringLiteral("") : text;
}

// The entry FreeType takes for a name ID: an English Windows Unicode one, else an English or
// Roman Macintosh one, else a Unicode-platform one; a non-English Windows one only when no
// Macintosh one is there. Null when none.
QString FreeTypeName(const QVector<SfntNameEntry> &names, quint16 nameId)
{
    int win = -1, appleRoman = -1, appleEnglish = -1, unicode = -1;
    bool english = false;
    for (int i = 0; i < names.size(); ++i) {
        const SfntNameEntry &entry = names.at(i);
        if (entry.nameId != nameId)
            continue;
        if (entry.platformId == PlatformUnicode || entry.platformId == PlatformIso) {
            unicode = i;
        } else if (entry.platformId == PlatformMacintosh) {
            if (entry.languageId == 0)
                appleEnglish = i;
            else if (entry.encodingId == 0)
                appleRoman = i;
        } else if (entry.platformId == PlatformMicrosoft) {
            const bool isEnglish = (entry.languageId & 0x3FF) == 0x009;
            const bool unicodeEncoding = entry.encodingId == 0 || entry.encodingId == 1 || entry.encodingId == 10;
            if ((win == -1 || isEnglish) && unicodeEncoding) {
                english = isEnglish;
                win = i;
            }
        }
    }
    const int apple = appleEnglish >= 0 ? appleEnglish : appleRoman;
    if (win >= 0 && !(apple >= 0 && !english))
        return AsciiName(names.at(win).bytes, true);
    if (apple >= 0)
        return AsciiName(names.at(apple).bytes, false);
    if (unicode >= 0)
        return AsciiName(names.at(unicode).bytes, true);
    return QString();
}

// The family FreeType names the face by: the typographic family for a WWS face, else the WWS
// family first; the plain family last.
QString FreeTypeFamilyName(const QVector<SfntNameEntry> &names, quint16 fsSelection)
{
    static const QVector<quint16> wwsOrder = {NameIdTypographicFamily, NameIdFamily};
    static const QVector<quint16> otherOrder = {NameIdWwsFamily, NameIdTypographicFamily, NameIdFamily};
    for (const quint16 nameId : (fsSelection & 256) != 0 ? wwsOrder : otherOrder) {
        const QString name = FreeTypeName(names, nameId);
        if (!name.isNull())
            return name;
    }
    return QString();
}

std::optional<SfntFaceTables> ReadFace(const FileBytes &file, quint32 faceOffset, int faceIndex)
{
    TableDirectory tables;
    SfntFaceTables face;
    if (!ReadDirectory(file, faceOffset, tables) || !IsPlainFace(file, tables) || !ReadNames(file, tables, face.names))
        return std::nullopt;
    const quint16 fsSelection = file.U16(tables.value(TagOs2).offset + 62);
    face.faceIndex = faceIndex;
    face.italic = (fsSelection & (512 | 1)) != 0;
    face.bold = (fsSelection & 32) != 0;
    face.familyName = FreeTypeFamilyName(face.names, fsSelection);
    return face;
}

// Where each face starts: one face at the start, or each of a collection's.
bool ReadFaceOffsets(const FileBytes &file, QVector<quint32> &offsets)
{
    if (!file.Holds(0, 12))
        return false;
    if (file.U32(0) != TagCollection) {
        offsets = {0};
        return true;
    }
    const quint32 count = file.U32(8);
    if (count == 0 || count > file.size / 32 || !file.Holds(12, quint64(count) * 4))
        return false;
    for (quint32 i = 0; i < count; ++i)
        offsets.append(file.U32(12 + quint64(i) * 4));
    return true;
}

} // namespace

bool ReadSfntFaceTables(const QString &path, QVector<SfntFaceTables> &faces)
{
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly) || source.size() < 12)
        return false;
    FileBytes file;
    file.size = quint64(source.size());
    file.data = source.map(0, source.size());
    QVector<quint32> offsets;
    if (!file.data || !ReadFaceOffsets(file, offsets))
        return false;
    QVector<SfntFaceTables> read;
    for (int i = 0; i < offsets.size(); ++i) {
        const std::optional<SfntFaceTables> face = ReadFace(file, offsets.at(i), i);
        if (!face)
            return false;
        read.append(*face);
    }
    faces = read;
    return true;
}
