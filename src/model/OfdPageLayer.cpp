/*
 * Fills one page layer either from an element tree (ParseXml) or from an XML stream
 * (ReadAttributes, then ReadElement for each child), and answers document and page questions
 * through the page it holds weakly. Both readers set id, DrawParam and Type, report the id to the
 * document, and make a new page block that receives the layer's objects. SetWeakSelf and SetPage
 * must come first: the block is handed the layer through the weak self, and the id is noted only
 * when the page leads to a document.
 */
#include "OfdPageLayer.h"
#include "OfdXmlPage.h"

#include "core/OfdPackageNames.h"
#include "core/OfdValueReaders.h"
#include "core/OfdXmlVocabulary.h"
#include "model/OfdFileManageBase.h"
#include "model/OfdXml.h"

#include <QXmlStreamAttributes>
#include <QXmlStreamReader>

#include <limits>

namespace Vocabulary = OfdXmlVocabulary;

namespace {

// The first attribute with that local name; null when there is none.
QStringRef AttributeByLocalName(const QXmlStreamAttributes &attributes, const QString &name)
{
    // QXmlStreamAttribute::name is the local name, so a prefixed attribute matches as well.
    for (const QXmlStreamAttribute &attribute : attributes) {
        if (attribute.name() == name)
            return attribute.value();
    }
    // A null ref lets the caller tell an absent attribute from an empty one, which the Type
    // default depends on.
    return QStringRef();
}

// Leading blanks, an optional "-", then digits up to the first other character;
// anything else before the digits gives 0.
int LeadingInt(const QStringRef &text)
{
    // For example, " -12px" gives -12 and "x5" gives 0.
    int position = 0;
    while (position < text.size() && text.at(position).isSpace())
        ++position;
    const bool negative = position < text.size() && text.at(position) == QLatin1Char('-');
    if (negative)
        ++position;
    qint64 value = 0;
    // The ASCII check is needed because isDigit accepts digits of other scripts, and for those
    // unicode() minus '0' is not the digit's value.
    for (; position < text.size() && text.at(position).isDigit() && text.at(position).unicode() < 128; ++position) {
        value = value * 10 + (text.at(position).unicode() - '0');
        // Clamps once the value passes int's range, so "99999999999" gives INT_MAX. The qint64
        // cannot overflow before this check fires.
        if (value > std::numeric_limits<int>::max())
            return negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    }
    return int(negative ? -value : value);
}

} // namespace

void OfdPageLayer::SetPage(const QSharedPointer<OfdXml> &ownerPage)
{
    page = ownerPage;
}

void OfdPageLayer::ParseXml(const XmlNodePtr &element)
{
    node = element;
    if (!element)
        return;
    id = TextToInt(element->GetId());
    drawParam = element->GetAttribute(Vocabulary::DrawParam);
    type = element->GetAttributeOr(Vocabulary::Type, OfdPackageNames::LayerBody);
    NoteId();
    CreateBlock();
    block->ParseXml(element, {});
}

void OfdPageLayer::ReadAttributes(const QXmlStreamAttributes &attributes)
{
    id = LeadingInt(AttributeByLocalName(attributes, Vocabulary::ID));
    drawParam = AttributeByLocalName(attributes, Vocabulary::DrawParam).toString();
    const QStringRef typeValue = AttributeByLocalName(attributes, Vocabulary::Type);
    // Only an absent Type falls back to the body layer name; an empty one stays empty.
    type = typeValue.isNull() ? OfdPackageNames::LayerBody : typeValue.toString();
    NoteId();
    CreateBlock();
}

void OfdPageLayer::ReadElement(QXmlStreamReader &reader, QStringView localName)
{
    // Before ReadAttributes there is no block, so the child is skipped whole and the reader ends
    // on its end element.
    if (block)
        block->ParseStreamElement(reader, localName);
    else
        reader.skipCurrentElement();
}

QSharedPointer<OfdFileManageBase> OfdPageLayer::GetFileManage() const
{
    const QSharedPointer<OfdXml> ownerPage = page.toStrongRef();
    return ownerPage ? ownerPage->GetFileManage() : QSharedPointer<OfdFileManageBase>();
}

int OfdPageLayer::GetPageId() const
{
    // A page that is not an OfdXmlPage also gives 0.
    const QSharedPointer<OfdXmlPage> ownerPage = qSharedPointerDynamicCast<OfdXmlPage>(page.toStrongRef());
    return ownerPage ? ownerPage->GetPageId() : 0;
}

int OfdPageLayer::GetPageKind() const
{
    const QSharedPointer<OfdXmlPage> ownerPage = qSharedPointerDynamicCast<OfdXmlPage>(page.toStrongRef());
    return ownerPage ? ownerPage->GetPageKind() : 0;
}

QSharedPointer<OfdPageObjectList> OfdPageLayer::GetPageItems() const
{
    return block ? block->GetPageItems() : QSharedPointer<OfdPageObjectList>();
}

void OfdPageLayer::CreateBlock()
{
    block = OfdXmlPageBlock::Create();
    // Null when SetWeakSelf was not called or the layer has no strong owner left.
    block->SetOwnerLayer(self.toStrongRef());
}

void OfdPageLayer::NoteId() const
{
    // Nothing is noted while the page is gone or has no document.
    if (const QSharedPointer<OfdFileManageBase> document = GetFileManage())
        document->NoteObjectId(id);
}
