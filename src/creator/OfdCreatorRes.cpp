/*
 * Builds the resource part and the font and media files it refers to. Fonts, colour spaces and
 * multimedia are looked up among the elements already written before a new one is made, so equal
 * input returns the existing ID; draw parameters and composite units always get a new one.
 * Embedded font bytes and media bytes are kept as package entries in fontFiles and mediaFiles,
 * their paths resolved through the part's BaseLoc. GetFiles returns the XML part first, then the
 * media files, then the font files.
 */
#include "creator/OfdCreatorRes.h"

#include "core/OfdCommon.h"
#include "core/OfdPackageNames.h"
#include "creator/OfdCreator.h"
#include "creator/OfdPageImporter.h"
#include "model/OfdTypeColor.h"
#include "model/OfdTypeColorSpace.h"
#include "model/OfdTypeDrawParam.h"
#include "model/OfdTypeFont.h"
#include "model/OfdTypeMultiMedia.h"

namespace {
const QString IdName = QStringLiteral("ID");
const QString FontFileName = QStringLiteral("FontFile");
const int DefaultBitsPerComponent = 8;
const int OpaqueAlpha = 255;
} // namespace

OfdCreatorRes::~OfdCreatorRes() = default;

void OfdCreatorRes::Init()
{
    root->SetName(QStringLiteral("Res"));
    // BaseLoc is set before any file is named, since ResolveResPath reads it back from this
    // attribute.
    root->AddAttribute(QStringLiteral("BaseLoc"), OfdPackageNames::ResFolder);
    SetOfdNamespace(root);
    root->AssignNodeIdsFromRoot();
}

int OfdCreatorRes::NextId() const
{
    return owner->NextId();
}

int OfdCreatorRes::AddFont(const QSharedPointer<OfdTypeFont> &font, bool renumber)
{
    const int found = FindFont(*font);
    // A missing ID attribute reads as 0 and so counts as no match.
    if (found > 0)
        return found;
    // A font keeps its own positive ID only when renumber is false; otherwise, or when it has no
    // ID, it takes the owner's next one.
    const int id = renumber || font->ID <= 0 ? NextId() : font->ID;
    WriteFont(id, *font);
    return id;
}

int OfdCreatorRes::FindFont(const OfdTypeFont &font) const
{
    const XmlNodePtr fonts = root->GetChild(QStringLiteral("Fonts"));
    if (!fonts)
        return 0;
    const bool embedded = !font.FontBytes.isEmpty();
    for (const XmlNodePtr &child : fonts->GetChildren()) {
        const XmlNodePtr file = child->GetChild(FontFileName);
        // Embedded fonts match only embedded ones with the same bytes, so a face never
        // stands in for a subset of itself, nor a subset for the whole face.
        const bool matches = embedded ? file && FindFontFileData(ResolveResPath(file->GetText())) == font.FontBytes
                                      : !file && IsSameFont(child, font);
        if (matches)
            return child->GetAttributeInt(IdName, 0);
    }
    return 0;
}

QByteArray OfdCreatorRes::FindFontFileData(const QString &filePath) const
{
    // This is a linear scan over every embedded font file, compared by resolved path.
    for (const PackageEntryPtr &entry : fontFiles) {
        if (entry->Path == filePath)
            return entry->Data;
    }
    return QByteArray();
}

void OfdCreatorRes::WriteFont(int id, const OfdTypeFont &font)
{
    const QString idText = QString::number(id);
    const XmlNodePtr node = AddFontNode(idText, font.FamilyName, font.FontName);
    // Embedded fonts return before the style flags, so Bold, Italic and Serif are written only for
    // fonts without a file.
    if (!font.FontBytes.isEmpty()) {
        // The element and the file are always named alike, so they stay together.
        const QString name = MakeResFileName(idText, font.FontFile);
        node->CreateChildWithText(FontFileName, name);
        auto entry = PackageEntryPtr::create();
        // This is the same resolution FindFontFileData later compares against when matching
        // embedded bytes.
        entry->Path = ResolveResPath(name);
        entry->Data = font.FontBytes;
        fontFiles.append(entry);
        return;
    }
    if (font.Bold)
        node->AddAttribute(QStringLiteral("Bold"), QStringLiteral("true"));
    if (font.Italic)
        node->AddAttribute(QStringLiteral("Italic"), QStringLiteral("true"));
    if (font.Serif)
        node->AddAttribute(QStringLiteral("Serif"), QStringLiteral("true"));
}

XmlNodePtr OfdCreatorRes::AddFontNode(const QString &idText, const QString &familyName, const QString &fontName)
{
    const XmlNodePtr node = root->GetOrCreateChild(QStringLiteral("Fonts"))->CreateChild(QStringLiteral("Font"));
    node->AddAttribute(IdName, idText);
    node->AddAttribute(QStringLiteral("FamilyName"), familyName);
    node->AddAttribute(QStringLiteral("FontName"), fontName);
    return node;
}

bool IsSameFont(const XmlNodePtr &node, const OfdTypeFont &font)
{
    // Style attributes absent from the element read as false, which agrees with WriteFont writing
    // only the true ones.
    return node->GetAttribute(QStringLiteral("FamilyName")) == font.FamilyName
           && node->GetAttribute(QStringLiteral("FontName")) == font.FontName
           && node->GetAttributeBool(QStringLiteral("Bold"), false) == font.Bold
           && node->GetAttributeBool(QStringLiteral("Italic"), false) == font.Italic
           && node->GetAttributeBool(QStringLiteral("Serif"), false) == font.Serif;
}

int OfdCreatorRes::AddColorSpace(const QSharedPointer<OfdTypeColorSpace> &colorSpace)
{
    const XmlNodePtr container = root->GetOrCreateChild(QStringLiteral("ColorSpaces"));
    for (const XmlNodePtr &child : container->GetChildren()) {
        // Two colour spaces match on Type and bit depth only; a missing BitsPerComponent reads as
        // 8, and 8 is never written, so the default matches itself.
        if (child->GetAttribute(QStringLiteral("Type")) == colorSpace->Type
            && child->GetAttributeInt(QStringLiteral("BitsPerComponent"), DefaultBitsPerComponent)
                   == colorSpace->BitsPerComponent)
            return child->GetAttributeInt(IdName, 0);
    }
    const int id = NextId();
    const XmlNodePtr node = container->CreateChild(QStringLiteral("ColorSpace"));
    node->SetAttribute(IdName, QString::number(id));
    node->SetAttribute(QStringLiteral("Type"), colorSpace->Type);
    if (colorSpace->BitsPerComponent != DefaultBitsPerComponent)
        node->SetAttribute(QStringLiteral("BitsPerComponent"), QString::number(colorSpace->BitsPerComponent));
    return id;
}

int OfdCreatorRes::AddDrawParam(const QSharedPointer<OfdTypeDrawParam> &drawParam, OfdPageImporter *importer)
{
    // No lookup is done, so equal draw parameters each get their own element and ID.
    const XmlNodePtr node = root->GetOrCreateChild(QStringLiteral("DrawParams"))->CreateChild(QStringLiteral("DrawParam"));
    const int id = NextId();
    node->AddAttribute(IdName, QString::number(id));
    for (const XmlAttribute &attribute : drawParam->Attributes) {
        // The source ID is skipped because the new one was already added.
        if (attribute.first != IdName)
            node->AddAttribute(attribute.first, attribute.second);
    }
    const auto writeColor = [&](const QString &name, const QSharedPointer<OfdTypeColor> &color) {
        if (!color)
            return;
        // Each colour's colour space is looked up through the importer; without an importer the ID
        // is 0.
        const int colorSpaceId = importer ? importer->ImportColorSpaceById(color->ColorSpace) : 0;
        WriteColor(node->CreateChild(name), *color, colorSpaceId);
    };
    writeColor(QStringLiteral("FillColor"), drawParam->FillColor);
    writeColor(QStringLiteral("StrokeColor"), drawParam->StrokeColor);
    return id;
}

void OfdCreatorRes::WriteColor(const XmlNodePtr &element, const OfdTypeColor &color, int colorSpaceId)
{
    // Without a colour space of the new package the colour takes the default one.
    if (colorSpaceId > 0)
        element->AddAttribute(QStringLiteral("ColorSpace"), QString::number(colorSpaceId));
    // Alpha is left out when it equals OpaqueAlpha.
    if (color.Alpha != OpaqueAlpha)
        element->AddAttribute(QStringLiteral("Alpha"), QString::number(color.Alpha));
    QString value;
    for (int index = 0; index < color.Value.size(); ++index)
        value += (index == 0 ? QStringLiteral("%1") : QStringLiteral(" %1")).arg(double(color.Value.at(index)));
    if (!value.isEmpty())
        element->AddAttribute(QStringLiteral("Value"), value);
}

int OfdCreatorRes::AddMultiMedia(const QSharedPointer<OfdTypeMultiMedia> &media)
{
    const int found = FindMultiMedia(*media);
    // Equal Type, Format and bytes give the existing ID, so the same image added twice is stored
    // once.
    if (found != 0)
        return found;
    const XmlNodePtr node =
        root->GetOrCreateChild(QStringLiteral("MultiMedias"))->CreateChild(QStringLiteral("MultiMedia"));
    const int id = NextId();
    const QString idText = QString::number(id);
    node->AddAttribute(IdName, idText);
    node->AddAttribute(QStringLiteral("Type"), media->Type);
    if (!media->Format.isEmpty())
        node->AddAttribute(QStringLiteral("Format"), media->Format);
    const QString name = MakeResFileName(idText, FileNameOf(media->MediaFile));
    node->CreateChildWithText(QStringLiteral("MediaFile"), name);
    auto entry = PackageEntryPtr::create();
    entry->Path = ResolveResPath(name);
    entry->Data = media->MediaBytes;
    // The entry is keyed by ID so that IsSameMultiMedia can find the bytes from an element's ID
    // attribute.
    mediaFiles.insert(id, entry);
    return id;
}

int OfdCreatorRes::AddCompositeUnit(const XmlNodePtr &unit)
{
    const int id = NextId();
    // Any ID the unit already had is overwritten with the new one.
    unit->SetAttributeInt(IdName, id);
    root->GetOrCreateChild(QStringLiteral("CompositeGraphicUnits"))->AppendChild(unit, true);
    return id;
}

int OfdCreatorRes::FindMultiMedia(const OfdTypeMultiMedia &media) const
{
    const XmlNodePtr container = root->GetChild(QStringLiteral("MultiMedias"));
    if (!container)
        return 0;
    for (const XmlNodePtr &child : container->GetChildren()) {
        if (IsSameMultiMedia(child, media))
            return child->GetAttributeInt(IdName, 0);
    }
    return 0;
}

bool OfdCreatorRes::IsSameMultiMedia(const XmlNodePtr &child, const OfdTypeMultiMedia &media) const
{
    if (child->GetAttribute(QStringLiteral("Format")) != media.Format
        || child->GetAttribute(QStringLiteral("Type")) != media.Type)
        return false;
    // Bytes are compared only after the cheaper attribute checks pass.
    const PackageEntryPtr entry = mediaFiles.value(child->GetAttributeInt(IdName, 0));
    return entry && entry->Data == media.MediaBytes;
}

QString OfdCreatorRes::MakeResFileName(const QString &idText, const QString &reference)
{
    const QString name = FileNameOf(reference);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // The ID goes before the last extension: a.ttf with ID 12 gives a_12.ttf, a.tar.gz gives
    // a.tar_12.gz, and a name without a dot gives a_12.
    if (dot < 0)
        return QStringLiteral("%1_%2").arg(name, idText);
    return QStringLiteral("%1_%2%3").arg(name.left(dot), idText, name.mid(dot));
}

QString OfdCreatorRes::ResolveResPath(const QString &name) const
{
    const QString baseLoc = root->GetAttribute(QStringLiteral("BaseLoc"));
    // With a BaseLoc of Res in a part at /Doc_0/PublicRes.xml, a_12.ttf resolves to
    // /Doc_0/Res/a_12.ttf; without a BaseLoc, the name is resolved directly.
    return ResolvePath(baseLoc.isEmpty() ? name : JoinPath(baseLoc, name));
}

PackageEntryList OfdCreatorRes::GetFiles()
{
    PackageEntryList files = OfdCreatorFile::GetFiles();
    for (auto it = mediaFiles.cbegin(); it != mediaFiles.cend(); ++it)
        files.append(it.value());
    files.append(fontFiles);
    return files;
}
