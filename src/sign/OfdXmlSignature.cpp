/*
 * Reads one Signature.xml lazily and safely from any thread. EnsureParsed reads the file by its
 * path on first use. PasrseXml rebuilds the stamp list from the StampAnnot elements under
 * SignedInfo and resolves the SignedValue path. The page queries then filter those stamps by
 * PageRef.
 */
#include "OfdXmlSignature.h"

#include "core/OfdValueReaders.h"
#include "core/OfdXmlVocabulary.h"
#include "sign/SignLog.h"
#include "sign/StampAnnot.h"

#include <QMutexLocker>

namespace {

const QString SignedInfo = QStringLiteral("SignedInfo");
const QString SignedValue = QStringLiteral("SignedValue");
const QString StampAnnotName = QStringLiteral("StampAnnot");

} // namespace

OfdXmlSignature::OfdXmlSignature() = default;

OfdXmlSignature::~OfdXmlSignature() = default;

bool OfdXmlSignature::PasrseXml(const QByteArray &bytes)
{
    // Resetting first keeps a repeated parse from duplicating stamps or keeping an old path.
    stamps.clear();
    signedValuePath.clear();
    if (!OfdXml::PasrseXml(bytes)) {
        qCWarning(lcSign, "OfdXmlSignature::PasrseXml: failed to parse signature XML");
        // Leaving parsed false makes the next EnsureParsed try again.
        parsed.store(false, std::memory_order_release);
        return false;
    }
    // Only direct children of the root are examined; with several SignedValue elements, the last
    // one wins.
    for (const XmlNodePtr &child : ParsedRoot()->GetChildren()) {
        if (child->GetName() == SignedInfo)
            ParseSignedInfo(child);
        else if (child->GetName() == SignedValue)
            signedValuePath = ResolvePath(child->GetText());
    }
    // The release store follows the writes to stamps and signedValuePath, and pairs with the
    // acquire loads in EnsureParsed, so a reader that sees true also sees them.
    parsed.store(true, std::memory_order_release);
    return true;
}

void OfdXmlSignature::ParseSignedInfo(const XmlNodePtr &signedInfo)
{
    for (const XmlNodePtr &child : signedInfo->GetChildren()) {
        if (child->GetName() != StampAnnotName)
            continue;
        // The attributes are kept as text; PageRef is converted only when pages are compared.
        const auto stamp = QSharedPointer<StampAnnot>::create();
        stamp->Boundary = child->GetAttribute(OfdXmlVocabulary::Boundary);
        stamp->PageRef = child->GetAttribute(OfdXmlVocabulary::PageRef);
        stamp->ID = child->GetAttribute(OfdXmlVocabulary::ID);
        stamp->Clip = child->GetAttribute(OfdXmlVocabulary::Clip);
        stamps.append(stamp);
    }
}

bool OfdXmlSignature::EnsureParsed()
{
    // The first check avoids the mutex once parsed. The second repeats it under the lock, because
    // another thread may have finished parsing while this one waited.
    if (parsed.load(std::memory_order_acquire))
        return true;
    QMutexLocker locker(&parseMutex);
    if (parsed.load(std::memory_order_acquire))
        return true;
    if (GetPath().isEmpty())
        return false;
    const QByteArray bytes = ReadFile(GetPath());
    // An empty read is treated as failure without parsing.
    return !bytes.isEmpty() && PasrseXml(bytes);
}

QString OfdXmlSignature::GetSignedValuePath()
{
    return EnsureParsed() ? signedValuePath : QString();
}

int OfdXmlSignature::GetStampAnnots(int pageId, StampAnnotList &list)
{
    if (!EnsureParsed())
        return 0;
    int appended = 0;
    for (const QSharedPointer<StampAnnot> &stamp : stamps) {
        // For page ID 3, a stamp with PageRef "3" is kept and one with "5" is skipped. A page ID
        // of 0 or less keeps every stamp.
        if (pageId > 0 && TextToInt(stamp->PageRef) != pageId)
            continue;
        list.append(stamp);
        ++appended;
    }
    return appended;
}

bool OfdXmlSignature::HasStampOnPage(int pageId)
{
    // The list is needed only for the count and is discarded.
    StampAnnotList scratch;
    return GetStampAnnots(pageId, scratch) > 0;
}
