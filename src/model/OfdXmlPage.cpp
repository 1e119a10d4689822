#include "OfdXmlPage.h"

#include "core/OfdContentCrypto.h"
#include "core/OfdFileReader.h"
#include "core/OfdPackageNames.h"
#include "core/OfdValueReaders.h"
#include "core/OfdXmlVocabulary.h"
#include "core/XmlParseWrite.h"
#include "model/OfdFileManageBase.h"
#include "model/OfdPageArea.h"
#include "model/OfdPageContentBlock.h"
#include "model/OfdPageEntry.h"
#include "model/OfdPageItem.h"
#include "model/OfdPageLayer.h"
#include "model/OfdPageTemplate.h"
#include "model/OfdPageTemplateList.h"
#include "model/PageBudget.h"

#include <QBuffer>
#include <QHash>
#include <QXmlStreamReader>

namespace Vocabulary = OfdXmlVocabulary;

namespace {
// An estimate on the high side (a parsed blank page holds about 4 KiB): the part with its
// block and layer records, and the objects' text codes and path commands against the XML
// they were read from.
constexpr qint64 PagePartOverheadBytes = 8 * 1024;
constexpr qint64 ParsedBytesPerContentByte = 3;
// An object written without an ID must still be named by the page editor's edits: it gets
// -(n + 1), n its place among the page's objects of its kind that have none, which is also
// its place among those elements of the page content (a composite unit's objects are not
// in the page content and keep 0).
void NameObjectsWithoutId(const OfdPageContentBlock &block)
{
    QHash<int, int> counts;
    const QSharedPointer<OfdPageObjectList> items = block.CollectPageItems();
    for (const QSharedPointer<OfdPageItem> &item : *items) {
        if (item && item->ID <= 0 && !item->GetItemParent())
            item->ID = -(++counts[item->GetType()]);
    }
}

} // namespace

OfdXmlPage::OfdXmlPage() = default;

OfdXmlPage::~OfdXmlPage() = default;

void OfdXmlPage::SetWeakSelf(const QSharedPointer<OfdXmlPage> &page)
{
    self = page;
}

QSharedPointer<OfdXmlPage> OfdXmlPage::GetSelf() const
{
    return self.toStrongRef();
}

void OfdXmlPage::SetPageEntry(const QSharedPointer<OfdPageEntry> &entry, const QByteArray &bytes)
{
    pageEntry = entry;
    rawBytes = bytes;
    std::lock_guard<std::mutex> lock(cacheMutex);
    pageBoxCache.clear();
    areaTemplates.reset();
}

int OfdXmlPage::GetPageKind() const
{
    return pageEntry ? pageEntry->PageKind : OfdPageEntry::Page;
}

int OfdXmlPage::GetPageIndex() const
{
    return pageEntry ? pageEntry->PageIndex : -1;
}

int OfdXmlPage::GetPageId() const
{
    return pageEntry ? TextToInt(pageEntry->ID) : 0;
}

void OfdXmlPage::LoadContent()
{
    if (!rawBytes.isEmpty() || !pageEntry)
        return;
    const QSharedPointer<OfdFileManageBase> document = GetFileManage();
    if (!document)
        return;
    const QSharedPointer<OfdFileReader> reader = document->GetFileReader();
    if (!reader)
        return;
    rawBytes = document->ReadFile(pageEntry->BaseLoc);
    // Only page content is stored encrypted; template pages stay plain.
    if (reader->hasEncryptIni() && GetPageKind() == OfdPageEntry::Page)
        rawBytes = DecryptContent(rawBytes);
    contentBytes.store(rawBytes.size(), std::memory_order_relaxed);
}

qint64 OfdXmlPage::GetCostBytes() const
{
    return PagePartOverheadBytes + ParsedBytesPerContentByte * contentBytes.load(std::memory_order_relaxed);
}

void OfdXmlPage::DropReaderCopy() const
{
    if (!pageEntry || GetPageKind() != OfdPageEntry::Page)
        return;
    const QSharedPointer<OfdFileManageBase> document = GetFileManage();
    const QSharedPointer<OfdFileReader> reader = document ? document->GetFileReader() : nullptr;
    if (reader)
        reader->DropCachedPart(pageEntry->BaseLoc);
}

XmlNodePtr OfdXmlPage::ParseArea() const
{
    // Area and Template stand before or after Content (producers write both orders); the
    // objects are passed over unbuilt, and a break inside them keeps the head already read.
    return ParseXmlHead(rawBytes, {Vocabulary::Area, Vocabulary::Template}, Vocabulary::Content);
}

void OfdXmlPage::EnsureAreaParsed()
{
    if (areaParsed.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> lock(pageMutex);
    if (areaParsed.load(std::memory_order_relaxed))
        return;
    LoadContent();
    areaRoot = ParseArea();
    areaParsed.store(true, std::memory_order_release);
}

void OfdXmlPage::EnsureParsed()
{
    if (fullyParsed.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> lock(pageMutex);
    if (fullyParsed.load(std::memory_order_relaxed))
        return;
    const PageBudget budget(GetPageId());
    LoadContent();
    const auto block = QSharedPointer<OfdPageContentBlock>::create();
    block->SetKind(0);
    block->SetType(OfdPackageNames::LayerBody);
    if (!areaParsed.load(std::memory_order_relaxed)) {
        areaRoot = ParseArea();
        areaParsed.store(true, std::memory_order_release);
    }
    ReadAreaAndTemplates(*block);
    ReadContentStream(*block);
    NameObjectsWithoutId(*block);
    contentBlocks.append(block);
    // Both parses have run: nothing needs the bytes any more, here or in the package reader.
    rawBytes = QByteArray();
    DropReaderCopy();
    fullyParsed.store(true, std::memory_order_release);
}

void OfdXmlPage::ReadAreaAndTemplates(OfdPageContentBlock &block) const
{
    if (!areaRoot)
        return;
    for (const XmlNodePtr &child : areaRoot->GetChildren()) {
        if (child->GetName() == Vocabulary::Area) {
            const auto area = QSharedPointer<OfdPageArea>::create();
            area->Parse(child);
            block.SetArea(area);
        } else if (child->GetName() == Vocabulary::Template) {
            const auto pageTemplate = QSharedPointer<OfdPageTemplate>::create();
            pageTemplate->Parse(child);
            block.AddTemplate(pageTemplate);
        }
    }
}

void OfdXmlPage::ReadContentStream(OfdPageContentBlock &block)
{
    QBuffer source;
    source.setData(rawBytes);
    QXmlStreamReader reader;
    InitOfdXmlReader(reader, source);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() == Vocabulary::Page)
            continue;
        if (reader.name() != Vocabulary::Content) {
            reader.skipCurrentElement();
            continue;
        }
        // Only the first Content is read.
        ReadContent(reader, block);
        return;
    }
}

void OfdXmlPage::ReadContent(QXmlStreamReader &reader, OfdPageContentBlock &block)
{
    // A read error ends both loops; the layer being read keeps the objects read so far.
    while (reader.readNextStartElement()) {
        if (reader.name() != Vocabulary::Layer) {
            reader.skipCurrentElement();
            continue;
        }
        const auto layer = QSharedPointer<OfdPageLayer>::create();
        layer->SetWeakSelf(layer);
        layer->SetPage(GetSelf());
        layer->ReadAttributes(reader.attributes());
        while (reader.readNextStartElement())
            layer->ReadElement(reader, reader.name());
        block.AddLayer(layer);
    }
}

QRectF OfdXmlPage::GetPageBox(int boxType)
{
    {
        std::lock_guard<std::mutex> lock(cacheMutex);
        const auto cached = pageBoxCache.constFind(boxType);
        if (cached != pageBoxCache.constEnd())
            return cached.value();
    }
    EnsureAreaParsed();
    QRectF box;
    if (areaRoot) {
        if (const XmlNodePtr node = areaRoot->FindDescendant(BoxTypeName(boxType), XmlSearchDepth::Any()))
            box = ParseRect(node->GetText());
    }
    std::lock_guard<std::mutex> lock(cacheMutex);
    pageBoxCache.insert(boxType, box);
    return box;
}

QVector<QSharedPointer<OfdPageContentBlock>> OfdXmlPage::GetLayers() const
{
    if (!fullyParsed.load(std::memory_order_acquire))
        return {};
    return contentBlocks;
}

QSharedPointer<OfdPageObjectList> OfdXmlPage::GetAllPageItems() const
{
    if (!fullyParsed.load(std::memory_order_acquire) || contentBlocks.isEmpty())
        return {};
    return contentBlocks.first()->CollectPageItems();
}

QSharedPointer<OfdPageTemplateList> OfdXmlPage::GetTemplates()
{
    if (!fullyParsed.load(std::memory_order_acquire))
        return GetAreaTemplates();
    const auto list = QSharedPointer<OfdPageTemplateList>::create();
    for (const QSharedPointer<OfdPageContentBlock> &block : contentBlocks)
        list->AppendAll(block->GetTemplates());
    return list;
}

QSharedPointer<OfdPageTemplateList> OfdXmlPage::GetAreaTemplates()
{
    std::lock_guard<std::mutex> lock(cacheMutex);
    if (areaTemplates || !areaParsed.load(std::memory_order_acquire) || !areaRoot)
        return areaTemplates;
    const XmlNodeList nodes = areaRoot->GetChildrenByName(Vocabulary::Template);
    if (nodes.isEmpty())
        return {};
    areaTemplates = QSharedPointer<OfdPageTemplateList>::create();
    for (const XmlNodePtr &node : nodes) {
        const auto pageTemplate = QSharedPointer<OfdPageTemplate>::create();
        pageTemplate->Parse(node);
        areaTemplates->AddTemplate(pageTemplate);
    }
    return areaTemplates;
}

bool OfdXmlPage::HasRootTree() const
{
    return rootTreeBuilt.load(std::memory_order_acquire);
}

XmlNodePtr OfdXmlPage::GetRootNode()
{
    XmlNodePtr root;
    {
        // Under the page mutex, so it never meets a parse loading or releasing the bytes.
        std::lock_guard<std::mutex> lock(pageMutex);
        if (ParsedRoot())
            return ParsedRoot();
        LoadContent();
        if (rawBytes.isEmpty())
            return {};
        PasrseXml(rawBytes);
        root = ParsedRoot();
        rootTreeBuilt.store(!root.isNull(), std::memory_order_release);
    }
    if (root && treeBuiltHook)
        treeBuiltHook(GetSelf());
    return root;
}
