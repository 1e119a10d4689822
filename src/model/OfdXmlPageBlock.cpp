/*
 * Fills one block's flat object list from page content, either from an element tree (ParseXml) or
 * from a stream reader standing on an element (ParseStreamElement). Both paths recurse into nested
 * PageBlocks with a depth count bounded by XmlMaxDepth. Both replace a CompositeObject with the
 * Content of the composite graphic unit the document returns for its ResourceID, parsed under a
 * new context chained to the enclosing one. Every object read takes one unit of the PageBudget and
 * is linked to the document, this block's weak self and its context. A block must therefore come
 * from Create, or have SetWeakSelf called, before parsing; otherwise its objects get a null owner
 * block.
 */
#include "OfdXmlPageBlock.h"

#include "OfdXmlAnnotAppearance.h"
#include "model/ModelLog.h"

#include "core/OfdValueReaders.h"
#include "core/OfdXmlVocabulary.h"
#include "core/XmlNode.h"
#include "core/XmlParseWrite.h"
#include "model/OfdFileManageBase.h"
#include "model/OfdGraphicsItemParentCompositeObject.h"
#include "model/OfdPageItemImage.h"
#include "model/OfdPageItemPath.h"
#include "model/OfdPageItemText.h"
#include "model/OfdPageLayer.h"
#include "model/OfdTypeCTM.h"
#include "model/PageBudget.h"

#include <QDebug>
#include <QXmlStreamReader>

namespace {

const QString CompositeObjectName = QStringLiteral("CompositeObject");

// Composite objects expand at most seven deep: one whose context has more than
// this many contexts above it is skipped.
constexpr int MaxContextsAbove = 5;

// Counts only the links above the given context, not the context itself; a null context gives 0.
// Worked example: the first composite sees a null context (0); the second sees c1, which has no
// outer (0); the third sees c2 (1). The k-th nested composite sees k-2 contexts, so it is skipped
// once k-2 > 5, that is from the eighth on.
int ContextsAbove(const QSharedPointer<OfdGraphicsItemParent> &context)
{
    int count = 0;
    for (QSharedPointer<OfdGraphicsItemParent> outer = context ? context->GetOuter() : nullptr; outer;
         outer = outer->GetOuter())
        ++count;
    return count;
}

// A unit that contains itself, directly or through other units, is expanded once.
bool IsUnitOnChain(const QSharedPointer<OfdGraphicsItemParent> &context, const XmlNodePtr &unit)
{
    // A unit matches by node identity or by an equal non-empty ID, so the same unit reached again
    // as a different node is still caught. A unit with an empty ID matches only by identity.
    const QString unitId = unit->GetId();
    for (QSharedPointer<OfdGraphicsItemParent> current = context; current; current = current->GetOuter()) {
        const auto composite = current.dynamicCast<OfdGraphicsItemParentCompositeObject>();
        const XmlNodePtr chainUnit = composite ? composite->GetUnitNode() : XmlNodePtr();
        if (chainUnit && (chainUnit == unit || (!unitId.isEmpty() && chainUnit->GetId() == unitId)))
            return true;
    }
    return false;
}

// A CTM that collapses or loses the unit's content would paint it nowhere or at
// undefined places: the composite object is left out. A CTM without numbers is none.
bool HasUsableCtm(const XmlNodePtr &composite)
{
    // An absent CTM, or one ParseDoubleList rejects, passes as if none were given; only a parsed
    // CTM that IsInvertible rejects leaves the composite out.
    const QString text = composite->GetAttribute(OfdXmlVocabulary::CTM);
    OfdTypeCTM ctm;
    if (text.isEmpty() || !ParseDoubleList(text, ctm) || ctm.IsInvertible())
        return true;
    qCWarning(lcModel) << "[OfdXmlPageBlock::ParseXml] CompositeObject" << composite->GetAttributeInt(OfdXmlVocabulary::ID, 0)
               << "left out, its CTM cannot be inverted:" << text;
    return false;
}

void NoteObjectId(const QSharedPointer<OfdFileManageBase> &document, const QString &idText)
{
    // Without a document the ID is not recorded anywhere.
    if (document)
        document->NoteObjectId(TextToInt(idText));
}

void LinkObject(const QSharedPointer<OfdPageItem> &item, const QSharedPointer<OfdFileManageBase> &document,
                const QSharedPointer<OfdXmlPageBlock> &block, const QSharedPointer<OfdGraphicsItemParent> &context)
{
    item->SetWeakSelf(item);
    item->SetFileManage(document);
    item->SetOwnerBlock(block);
    item->SetItemParent(context);
}

template <typename Item>
QSharedPointer<OfdPageItem> ReadStreamObject(QXmlStreamReader &reader, const QSharedPointer<OfdFileManageBase> &document,
                                             const QSharedPointer<OfdXmlPageBlock> &block)
{
    const auto item = QSharedPointer<Item>::create();
    LinkObject(item, document, block, {});
    item->ParseStream(reader, document);
    return item;
}

} // namespace

OfdXmlPageBlock::OfdXmlPageBlock() : pageItems(QSharedPointer<OfdPageObjectList>::create())
{
    pageItems->reserve(64);
}

OfdXmlPageBlock::~OfdXmlPageBlock() = default;

QSharedPointer<OfdXmlPageBlock> OfdXmlPageBlock::Create()
{
    const auto block = QSharedPointer<OfdXmlPageBlock>::create();
    block->SetWeakSelf(block);
    return block;
}

void OfdXmlPageBlock::SetWeakSelf(const QSharedPointer<OfdXmlPageBlock> &self)
{
    weakSelf = self;
}

void OfdXmlPageBlock::SetOwnerLayer(const QSharedPointer<OfdPageLayer> &layer)
{
    ownerLayer = layer;
}

QSharedPointer<OfdPageLayer> OfdXmlPageBlock::GetOwnerLayer() const
{
    return ownerLayer.toStrongRef();
}

void OfdXmlPageBlock::SetOwnerAppearance(const QSharedPointer<OfdXmlAnnotAppearance> &appearance)
{
    ownerAppearance = appearance;
}

void OfdXmlPageBlock::SetFileManage(const QSharedPointer<OfdFileManageBase> &document)
{
    fileManage = document;
}

QSharedPointer<OfdFileManageBase> OfdXmlPageBlock::GetFileManage() const
{
    // The direct link wins, then the owner layer's document, then the annotation appearance's;
    // null when all three are gone.
    if (const QSharedPointer<OfdFileManageBase> document = fileManage.toStrongRef())
        return document;
    if (const QSharedPointer<OfdPageLayer> layer = GetOwnerLayer())
        return layer->GetFileManage();
    if (const QSharedPointer<OfdXmlAnnotAppearance> appearance = ownerAppearance.toStrongRef())
        return appearance->GetFileManage();
    return QSharedPointer<OfdFileManageBase>();
}

int OfdXmlPageBlock::GetPageId() const
{
    const QSharedPointer<OfdPageLayer> layer = GetOwnerLayer();
    return layer ? layer->GetPageId() : 0;
}

QString OfdXmlPageBlock::GetLayerDrawParam() const
{
    const QSharedPointer<OfdPageLayer> layer = GetOwnerLayer();
    return layer ? layer->GetDrawParam() : QString();
}

void OfdXmlPageBlock::AddPageItem(const QSharedPointer<OfdPageItem> &item)
{
    pageItems->append(item);
}

void OfdXmlPageBlock::ParseXml(const XmlNodePtr &element, const QSharedPointer<OfdGraphicsItemParent> &context)
{
    ParseChildren(element, context, GetFileManage(), 0);
}

void OfdXmlPageBlock::ParseChildren(const XmlNodePtr &element, const QSharedPointer<OfdGraphicsItemParent> &context,
                                    const QSharedPointer<OfdFileManageBase> &document, int blockDepth)
{
    // A null element or a depth at the limit adds nothing; the depth counts nested blocks and
    // composite expansions together.
    if (!element || blockDepth >= XmlMaxDepth)
        return;
    const XmlNodeList children = element->GetChildren();
    for (const XmlNodePtr &child : children) {
        const QString &name = child->GetName();
        if (name == OfdXmlVocabulary::PageBlock) {
            // A nested block keeps the enclosing composite's context, so its objects are
            // placed by that composite and the nesting depth carries on.
            NoteObjectId(document, child->GetId());
            ParseChildren(child, context, document, blockDepth + 1);
        } else if (name == CompositeObjectName) {
            ExpandComposite(child, context, document, blockDepth);
        } else {
            AddTreeObject(child, context, document);
        }
    }
}

void OfdXmlPageBlock::ExpandComposite(const XmlNodePtr &composite, const QSharedPointer<OfdGraphicsItemParent> &context,
                                      const QSharedPointer<OfdFileManageBase> &document, int blockDepth)
{
    // The ID is recorded even when the composite is then skipped, and even when the document is
    // missing, in which case NoteObjectId does nothing.
    NoteObjectId(document, composite->GetId());
    if (ContextsAbove(context) > MaxContextsAbove || !document)
        return;
    // A missing ResourceID is passed on as 0; the unit is looked up with this block's page ID,
    // which is 0 without an owner layer.
    const int resourceId = composite->GetAttributeInt(OfdXmlVocabulary::ResourceID, 0);
    const XmlNodePtr unit = document->GetCompositeGraphicUnit(resourceId, GetPageId());
    const XmlNodePtr content = unit ? unit->GetChild(OfdXmlVocabulary::Content) : XmlNodePtr();
    // The CTM is checked last, so its warning is logged only for a composite that would otherwise
    // have expanded.
    if (!content || IsUnitOnChain(context, unit) || !HasUsableCtm(composite))
        return;
    // The new context's outer link is what ContextsAbove and IsUnitOnChain follow on the next
    // level down.
    const auto compositeContext = QSharedPointer<OfdGraphicsItemParentCompositeObject>::create();
    compositeContext->SetOuter(context);
    compositeContext->SetCompositeObject(composite, unit);
    ParseChildren(content, compositeContext, document, blockDepth + 1);
}

void OfdXmlPageBlock::AddTreeObject(const XmlNodePtr &child, const QSharedPointer<OfdGraphicsItemParent> &context,
                                    const QSharedPointer<OfdFileManageBase> &document)
{
    const QSharedPointer<OfdPageItem> item = OfdPageItem::CreatePageItemByName(child->GetName());
    // Unknown elements are dropped before the budget is touched, so they cost nothing.
    if (!item) {
        qCWarning(lcModel) << "[OfdXmlPageBlock::ParseXml] Unknown element type:" << child->GetName();
        return;
    }
    // Past the budget the object is dropped without a log, after its element was already built
    // into the tree.
    if (!PageBudget::TakeObject())
        return;
    LinkObject(item, document, weakSelf.toStrongRef(), context);
    item->ParseXml(child);
    AddPageItem(item);
}

void OfdXmlPageBlock::ParseStreamElement(QXmlStreamReader &reader, QStringView localName)
{
    // The document is looked up once, on the first streamed element, and kept as a weak link for
    // the rest of the stream.
    if (streamFileManage.isNull())
        streamFileManage = GetFileManage();
    ParseStreamElementAt(reader, localName, 0);
}

void OfdXmlPageBlock::ParseStreamElementAt(QXmlStreamReader &reader, QStringView localName, int blockDepth)
{
    const QSharedPointer<OfdXmlPageBlock> self = weakSelf.toStrongRef();
    const QSharedPointer<OfdFileManageBase> document = streamFileManage.toStrongRef();
    // Only these three kinds take from the budget; a PageBlock or CompositeObject costs nothing
    // itself, only the objects it yields.
    const bool object = localName == OfdXmlVocabulary::TextObject || localName == OfdXmlVocabulary::PathObject
        || localName == OfdXmlVocabulary::ImageObject;
    // Past the page's budget an object is skipped unread.
    if (object && !PageBudget::TakeObject())
        reader.skipCurrentElement();
    else if (localName == OfdXmlVocabulary::TextObject)
        AddPageItem(ReadStreamObject<OfdPageItemText>(reader, document, self));
    else if (localName == OfdXmlVocabulary::PathObject)
        AddPageItem(ReadStreamObject<OfdPageItemPath>(reader, document, self));
    else if (localName == OfdXmlVocabulary::ImageObject)
        AddPageItem(ReadStreamObject<OfdPageItemImage>(reader, document, self));
    else if (localName == OfdXmlVocabulary::PageBlock)
        ParseStreamBlock(reader, blockDepth);
    else if (localName == CompositeObjectName)
        ExpandComposite(OfdPageItem::ReadXmlNodeFromStream(reader), {}, document, blockDepth);
    else
        reader.skipCurrentElement();
}

void OfdXmlPageBlock::ParseStreamBlock(QXmlStreamReader &reader, int blockDepth)
{
    // The ID is recorded before the depth check, so a block too deep to read still counts.
    NoteObjectId(streamFileManage.toStrongRef(), reader.attributes().value(OfdXmlVocabulary::ID).toString());
    if (blockDepth + 1 >= XmlMaxDepth) {
        reader.skipCurrentElement();
        return;
    }
    // Every child is consumed whole, so the next end element is the block's own.
    while (!reader.atEnd()) {
        // Text, comments and other tokens are passed over. A read error makes atEnd true, which
        // ends the loop with the objects read so far.
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement)
            ParseStreamElementAt(reader, reader.name(), blockDepth + 1);
        else if (token == QXmlStreamReader::EndElement)
            return;
    }
}
