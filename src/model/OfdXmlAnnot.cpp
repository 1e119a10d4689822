/*
 * Wraps one annotation element. Attributes are read from the stored node on each call, and parsing
 * builds the Appearance and Parameters children. The annotation holds its children strongly, while
 * they link back to it weakly, and it links weakly to its file. SetSelf and SetOwner must
 * therefore be called before ParseXml, or the children get no owner and no object ID is noted.
 */
#include "OfdXmlAnnot.h"

#include "core/OfdValueReaders.h"
#include "core/OfdXmlVocabulary.h"
#include "model/OfdFileManageBase.h"
#include "model/OfdXmlAnnotAppearance.h"
#include "model/OfdXmlAnnotParameters.h"
#include "model/OfdXmlAnnotation.h"

namespace {
const QString ParametersName = QStringLiteral("Parameters");
const QString VisibleName = QStringLiteral("Visible");
const QString ReadOnlyName = QStringLiteral("ReadOnly");
} // namespace

QSharedPointer<OfdFileManageBase> OfdXmlAnnot::GetFileManage() const
{
    const QSharedPointer<OfdXmlAnnotation> file = GetOwner();
    // Goes through the owning file, so it is null once that file is gone.
    return file ? file->GetFileManage() : QSharedPointer<OfdFileManageBase>();
}

QString OfdXmlAnnot::Attribute(const QString &name) const
{
    return node ? node->GetAttribute(name) : QString();
}

QString OfdXmlAnnot::GetID() const
{
    return Attribute(OfdXmlVocabulary::ID);
}

QString OfdXmlAnnot::GetType() const
{
    return Attribute(OfdXmlVocabulary::Type);
}

QString OfdXmlAnnot::GetSubtype() const
{
    return Attribute(OfdXmlVocabulary::Subtype);
}

QString OfdXmlAnnot::GetLastModDate() const
{
    return Attribute(OfdXmlVocabulary::LastModDate);
}

QString OfdXmlAnnot::GetCreator() const
{
    return Attribute(OfdXmlVocabulary::Creator);
}

bool OfdXmlAnnot::IsVisible() const
{
    // Without an element, an annotation counts as visible and not read-only.
    return node ? node->GetAttributeBool(VisibleName, true) : true;
}

bool OfdXmlAnnot::IsReadOnly() const
{
    return node ? node->GetAttributeBool(ReadOnlyName, false) : false;
}

bool OfdXmlAnnot::IsTypeOrSubtype(const QString &kind) const
{
    // Either attribute matches, so Type or Subtype equal to the kind both count.
    return GetType() == kind || GetSubtype() == kind;
}

bool OfdXmlAnnot::IsHighlight() const
{
    return IsTypeOrSubtype(OfdXmlVocabulary::Highlight);
}

bool OfdXmlAnnot::IsWatermark() const
{
    return IsTypeOrSubtype(OfdXmlVocabulary::Watermark);
}

int OfdXmlAnnot::ParseXml(const XmlNodePtr &element)
{
    if (!element)
        return -1;
    node = element;
    // New annotations must not take an ID the file already uses.
    if (const QSharedPointer<OfdFileManageBase> document = GetFileManage())
        document->NoteObjectId(TextToInt(GetID()));
    // Only Appearance and Parameters children are used; a second child of the same kind replaces
    // the first.
    for (const XmlNodePtr &child : element->GetChildren()) {
        if (child->GetName() == OfdXmlVocabulary::Appearance)
            CreateAppearance(child);
        else if (child->GetName() == ParametersName)
            CreateParameters(child);
    }
    return 0;
}

void OfdXmlAnnot::CreateAppearance(const XmlNodePtr &element)
{
    appearance = QSharedPointer<OfdXmlAnnotAppearance>::create();
    // The appearance needs its own weak self to hand to its page block, and this annotation's self
    // as its owner.
    appearance->SetSelf(appearance);
    appearance->SetAnnot(self);
    appearance->ParseXml(element);
}

void OfdXmlAnnot::CreateParameters(const XmlNodePtr &element)
{
    parameters = QSharedPointer<OfdXmlAnnotParameters>::create();
    parameters->SetAnnot(self);
    parameters->ParseXml(element);
}
