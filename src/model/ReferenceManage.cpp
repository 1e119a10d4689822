/*
 * Reads a signature's References element into a check method and a list of resolved file paths
 * with their check values, and tells whether the method names SM3.
 */
#include "model/ReferenceManage.h"

#include "model/OfdXmlSignature.h"
#include "model/SignatureReference.h"

namespace {

const QString CheckMethodName = QStringLiteral("CheckMethod");
const QString ReferenceName = QStringLiteral("Reference");
const QString FileRefName = QStringLiteral("FileRef");
const QString CheckValueName = QStringLiteral("CheckValue");

} // namespace

void ReferenceManage::ParseXml(const XmlNodePtr &element)
{
    checkMethod = element->GetAttribute(CheckMethodName);
    // Cleared first, so parsing again replaces the list instead of adding to it.
    references.clear();
    for (const XmlNodePtr &child : element->GetChildren()) {
        if (child->GetName() != ReferenceName)
            continue;
        const auto reference = QSharedPointer<SignatureReference>::create();
        reference->path = owner->ResolvePath(child->GetAttribute(FileRefName));
        // A Reference with no CheckValue child still joins the list, with its checkValue left
        // unset here.
        if (const XmlNodePtr checkValue = child->GetChild(CheckValueName))
            reference->checkValue = checkValue->GetText();
        references.append(reference);
    }
}

bool ReferenceManage::IsSm3CheckMethod() const
{
    return checkMethod.toLower() == QLatin1String("sm3") || checkMethod == QLatin1String("1.2.156.10197.1.401");
}
