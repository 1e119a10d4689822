/*
 * Turns one Attachment element into its attribute list and a location resolved against the owning
 * attachments part, and formats both as a block of detail text.
 */
#include "OfdXmlAttachment.h"

#include "core/OfdCommon.h"
#include "core/OfdPathHelper.h"
#include "core/OfdValueReaders.h"
#include "core/OfdXmlVocabulary.h"
#include "model/OfdXmlAttachments.h"

namespace {
const QString LineEnd = QStringLiteral("\r\n");
} // namespace

bool OfdXmlAttachment::ParseXml(const XmlNodePtr &element)
{
    if (!element)
        return true;
    // Some producers write the location as the element's own text instead of a FileLoc child.
    const XmlNodePtr location = element->GetChild(OfdXmlVocabulary::FileLoc);
    const QString reference = location ? location->GetText() : element->GetText().trimmed();
    // A FileLoc child is resolved even when its text is empty. Element text is resolved only when
    // it is non-empty after trimming; otherwise fileLoc stays null.
    if (location || !reference.isEmpty()) {
        // Without an owner the location still resolves inside the package.
        fileLoc = owner ? owner->ResolvePath(reference) : OfdPathHelper::Resolve(QString(), reference);
    }
    // Appended, not replaced: a second element parsed into the same object keeps the first one's
    // attributes, and GetAttribute returns the earlier value.
    attributes += element->GetAttributes();
    return true;
}

int OfdXmlAttachment::GetID() const
{
    return TextToInt(GetAttribute(OfdXmlVocabulary::ID));
}

QString OfdXmlAttachment::GetAttribute(const QString &name) const
{
    for (const XmlAttribute &attribute : attributes) {
        if (attribute.first == name)
            return attribute.second;
    }
    return QString();
}

// A missing attribute leaves its label with an empty value. size is shown only through SizeText.
QString OfdXmlAttachment::GetDetailText(int size) const
{
    return QStringLiteral("格式: ") + GetAttribute(OfdXmlVocabulary::Format) + LineEnd
           + QStringLiteral("创建日期: ") + GetAttribute(OfdXmlVocabulary::CreationDate) + LineEnd
           + QStringLiteral("文件大小: %1\r\n").arg(SizeText(size))
           + QStringLiteral("文件路径: %1\r\n").arg(fileLoc);
}
