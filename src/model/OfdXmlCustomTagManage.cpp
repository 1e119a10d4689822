/*
 * Reads the custom-tags index. For each CustomTag element it loads and parses the tag file named
 * by its FileLoc, keeping in document order only those that parse. Each tag file inherits this
 * part's file manager and document index.
 */
#include "OfdXmlCustomTagManage.h"

#include "core/OfdXmlVocabulary.h"
#include "model/OfdXmlCustomTag.h"

namespace {
const QString CustomTagName = QStringLiteral("CustomTag");
} // namespace

OfdXmlCustomTagManage::OfdXmlCustomTagManage() = default;

OfdXmlCustomTagManage::~OfdXmlCustomTagManage() = default;

bool OfdXmlCustomTagManage::PasrseXml(const QByteArray &bytes)
{
    // Cleared first, so a failed parse leaves no tags.
    tags.clear();
    if (!OfdXml::PasrseXml(bytes))
        return false;
    for (const XmlNodePtr &customTag : ParsedRoot()->GetChildrenByName(CustomTagName)) {
        if (const QSharedPointer<OfdXmlCustomTag> tag = LoadTag(customTag))
            tags.append(tag);
    }
    return true;
}

QSharedPointer<OfdXmlCustomTag> OfdXmlCustomTagManage::LoadTag(const XmlNodePtr &customTag)
{
    const XmlNodePtr fileLoc = customTag ? customTag->GetChild(OfdXmlVocabulary::FileLoc) : XmlNodePtr();
    if (!fileLoc)
        return {};
    const QString tagPath = ResolvePath(fileLoc->GetText());
    const QByteArray bytes = ReadFile(tagPath);
    // Only a null read counts as unreadable; an empty but non-null read still goes to the parser.
    if (bytes.isNull())
        return {};
    const auto tag = QSharedPointer<OfdXmlCustomTag>::create();
    tag->SetFileManage(GetFileManage());
    tag->SetPath(tagPath);
    tag->SetDocIndex(GetDocIndex());
    // On a parse failure this returns null, and PasrseXml skips that element.
    return tag->PasrseXml(bytes) ? tag : QSharedPointer<OfdXmlCustomTag>();
}

QSharedPointer<OfdXmlCustomTag> OfdXmlCustomTagManage::GetFirstTag() const
{
    // value(0) gives a null pointer when no tag file was kept.
    return tags.value(0);
}
