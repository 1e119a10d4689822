/*
 * Reads one resource part into an immutable Content snapshot: fonts, drawing parameters,
 * multimedia and colour spaces are keyed by ID, and the composite-unit list is kept as an XML
 * node. PasrseXml clears the snapshot, reads the root's children through ReadContent, rewrites
 * file names in ResolveFiles and only then publishes the result with an atomic store. Every lookup
 * goes through ParsedContent. If nothing is published yet, EnsureParsed rereads the file from
 * GetPath under parseMutex, using a double check so that only one thread parses. Each ID read is
 * also reported to the owning file manage through NoteObjectId.
 */
#include "OfdXmlRes.h"

#include "core/OfdXmlVocabulary.h"
#include "model/OfdFileManageBase.h"
#include "model/OfdTypeColorSpace.h"
#include "model/OfdTypeDrawParam.h"
#include "model/OfdTypeFont.h"
#include "model/OfdTypeMultiMedia.h"

#include <QMutexLocker>

namespace {

// These two names are matched directly instead of through OfdXmlVocabulary.
const QString CompositeGraphicUnits = QStringLiteral("CompositeGraphicUnits");
const QString CompositeGraphicUnit = QStringLiteral("CompositeGraphicUnit");

// Reads the children of one list element (all of them when childName is empty) into
// records keyed by ID; a later element with the same ID replaces the earlier one.
template<typename T>
void ReadRecords(const XmlNode &list, const QString &childName, QHash<int, QSharedPointer<T>> &records,
                 OfdFileManageBase *document)
{
    for (const XmlNodePtr &child : list.GetChildren()) {
        // Null children are skipped. Fonts pass an empty childName, so every child of Fonts is
        // parsed as a font whatever its name.
        if (!child || (!childName.isEmpty() && child->GetName() != childName))
            continue;
        QSharedPointer<T> record = QSharedPointer<T>::create();
        record->Parse(child);
        records.insert(record->ID, record);
        if (document)
            document->NoteObjectId(record->ID);
    }
}

// Composite units stay unparsed, but their IDs are taken all the same.
void NoteUnitIds(const XmlNode &units, OfdFileManageBase *document)
{
    if (!document)
        return;
    for (const XmlNodePtr &unit : units.GetChildren()) {
        if (unit && unit->GetName() == CompositeGraphicUnit)
            document->NoteObjectId(unit->GetAttributeInt(OfdXmlVocabulary::ID, 0));
    }
}

} // namespace

OfdXmlRes::OfdXmlRes() = default;

OfdXmlRes::~OfdXmlRes() = default;

void OfdXmlRes::SetKind(int value)
{
    kind = value;
}

bool OfdXmlRes::PasrseXml(const QByteArray &bytes)
{
    // Cleared first so that a failed parse leaves no stale content; the next lookup then tries
    // EnsureParsed again.
    std::atomic_store(&content, ContentPtr());
    if (!OfdXml::PasrseXml(bytes))
        return false;
    std::shared_ptr<Content> parsed = ReadContent(GetRootNode());
    // File names are resolved before publishing, because the published Content is const to
    // readers.
    ResolveFiles(*parsed);
    std::atomic_store(&content, ContentPtr(std::move(parsed)));
    return true;
}

std::shared_ptr<OfdXmlRes::Content> OfdXmlRes::ReadContent(const XmlNodePtr &root) const
{
    auto parsed = std::make_shared<Content>();
    parsed->baseLoc = root->GetAttribute(OfdXmlVocabulary::BaseLoc);
    const QSharedPointer<OfdFileManageBase> document = GetFileManage();
    for (const XmlNodePtr &child : root->GetChildren()) {
        if (!child)
            continue;
        const QString &name = child->GetName();
        if (name == OfdXmlVocabulary::Fonts) {
            // When the file manage is gone, data() gives null and ReadRecords notes no IDs.
            ReadRecords(*child, QString(), parsed->fonts, document.data());
        } else if (name == OfdXmlVocabulary::DrawParams) {
            ReadRecords(*child, OfdXmlVocabulary::DrawParam, parsed->drawParams, document.data());
        } else if (name == OfdXmlVocabulary::MultiMedias) {
            ReadRecords(*child, OfdXmlVocabulary::MultiMedia, parsed->multiMedias, document.data());
        } else if (name == OfdXmlVocabulary::ColorSpaces) {
            ReadRecords(*child, OfdXmlVocabulary::ColorSpace, parsed->colorSpaces, document.data());
        } else if (name == CompositeGraphicUnits) {
            // The node is kept as it is; each GetCompositeGraphicUnit searches it again by ID.
            parsed->compositeUnits = child;
            NoteUnitIds(*child, document.data());
        }
    }
    return parsed;
}

// Font and media files become package entry names, so the package reader opens them directly.
void OfdXmlRes::ResolveFiles(Content &parsed) const
{
    for (const QSharedPointer<OfdTypeFont> &font : qAsConst(parsed.fonts)) {
        // Only non-empty font files are resolved, whereas every media file is.
        if (!font->FontFile.isEmpty())
            font->FontFile = ResolveWithBaseLoc(parsed.baseLoc, font->FontFile);
    }
    for (const QSharedPointer<OfdTypeMultiMedia> &media : qAsConst(parsed.multiMedias))
        media->MediaFile = ResolveWithBaseLoc(parsed.baseLoc, media->MediaFile);
}

bool OfdXmlRes::EnsureParsed()
{
    if (std::atomic_load(&content))
        return true;
    QMutexLocker locker(&parseMutex);
    // Checked again under the mutex: another thread may have published while this one waited.
    if (std::atomic_load(&content))
        return true;
    const QString path = GetPath();
    if (path.isEmpty())
        return false;
    const QByteArray bytes = ReadFile(path);
    // An empty read counts as failure and publishes nothing, so a later lookup retries.
    if (bytes.isEmpty())
        return false;
    return PasrseXml(bytes);
}

OfdXmlRes::ContentPtr OfdXmlRes::ParsedContent()
{
    if (!EnsureParsed())
        return ContentPtr();
    // Loaded again atomically rather than read directly, since another thread's PasrseXml may
    // store a new snapshot at any time.
    return std::atomic_load(&content);
}

QSharedPointer<OfdTypeFont> OfdXmlRes::GetFont(int fontId)
{
    const ContentPtr parsed = ParsedContent();
    // QHash::value gives a null pointer for an unknown ID, as it does when parsing failed.
    return parsed ? parsed->fonts.value(fontId) : QSharedPointer<OfdTypeFont>();
}

QSharedPointer<OfdTypeDrawParam> OfdXmlRes::GetDrawParam(int id)
{
    const ContentPtr parsed = ParsedContent();
    return parsed ? parsed->drawParams.value(id) : QSharedPointer<OfdTypeDrawParam>();
}

QSharedPointer<OfdTypeMultiMedia> OfdXmlRes::GetMultiMedia(int id)
{
    const ContentPtr parsed = ParsedContent();
    return parsed ? parsed->multiMedias.value(id) : QSharedPointer<OfdTypeMultiMedia>();
}

QSharedPointer<OfdTypeColorSpace> OfdXmlRes::GetColorSpace(int id)
{
    const ContentPtr parsed = ParsedContent();
    return parsed ? parsed->colorSpaces.value(id) : QSharedPointer<OfdTypeColorSpace>();
}

XmlNodePtr OfdXmlRes::GetCompositeGraphicUnit(int id)
{
    const ContentPtr parsed = ParsedContent();
    if (!parsed || !parsed->compositeUnits)
        return XmlNodePtr();
    // The ID is passed as decimal text, for example 12 becomes "12", for FindChildById.
    return parsed->compositeUnits->FindChildById(CompositeGraphicUnit, QString::number(id));
}
