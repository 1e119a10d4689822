#ifndef OFDXMLPAGE_H
#define OFDXMLPAGE_H

#include "model/OfdXml.h"
#include "model/OfdXmlPageBlock.h"

#include <QByteArray>
#include <QHash>
#include <QRectF>
#include <QSharedPointer>
#include <QVector>
#include <QWeakPointer>

#include <atomic>
#include <functional>
#include <mutex>

class OfdPageContentBlock;
class OfdPageEntry;
class OfdPageTemplateList;
class QXmlStreamReader;

// One page's (or template page's) content part. Its bytes are read on first need and
// parsed at two depths, each once under the page mutex: the area parse (Area and
// Template only, for boxes and template lists) and the full parse (content block with
// area, templates and layers). Safe to share between threads once the creator has set
// the weak self and the page entry.
class OfdXmlPage : public OfdXml
{
public:
    OfdXmlPage();
    ~OfdXmlPage() override;

    void SetWeakSelf(const QSharedPointer<OfdXmlPage> &page);
    QSharedPointer<OfdXmlPage> GetSelf() const;
    // For the creator, before the page is shared: told of the part once its element tree
    // is built, outside the page mutex.
    using TreeBuiltHook = std::function<void(const QSharedPointer<OfdXmlPage> &)>;
    void SetTreeBuiltHook(const TreeBuiltHook &hook) { treeBuiltHook = hook; }

    // For the creator, before the page is shared: bytes already read (template pages)
    // or empty to read them through the entry's BaseLoc later.
    void SetPageEntry(const QSharedPointer<OfdPageEntry> &entry, const QByteArray &bytes);
    int GetPageKind() const;
    int GetPageIndex() const;
    int GetPageId() const;

    void EnsureAreaParsed();
    void EnsureParsed();

    // Box type 0 PhysicalBox .. 3 BleedBox from the page's own Area; zero when absent.
    QRectF GetPageBox(int boxType);
    // Empty before the full parse, one block after it.
    QVector<QSharedPointer<OfdPageContentBlock>> GetLayers() const;
    // Null before the full parse.
    QSharedPointer<OfdPageObjectList> GetAllPageItems() const;
    // After the full parse a new list of every template reference; before it the list
    // read from the area tree (null when the area parse has not run or found none).
    QSharedPointer<OfdPageTemplateList> GetTemplates();
    // The complete element tree, built on demand for editing and saving.
    XmlNodePtr GetRootNode() override;
    // Whether that tree was built; such a part may hold changes not written anywhere else.
    // Never waits for a parse.
    bool HasRootTree() const;
    // What keeping the part costs: a fixed share for the part and its records, and the
    // parsed content in proportion to the bytes it was read from. Safe from any thread.
    qint64 GetCostBytes() const;

private:
    void LoadContent();
    void DropReaderCopy() const;
    XmlNodePtr ParseArea() const;
    void ReadAreaAndTemplates(OfdPageContentBlock &block) const;
    void ReadContentStream(OfdPageContentBlock &block);
    void ReadContent(QXmlStreamReader &reader, OfdPageContentBlock &block);
    QSharedPointer<OfdPageTemplateList> GetAreaTemplates();

    QWeakPointer<OfdXmlPage> self;
    QSharedPointer<OfdPageEntry> pageEntry;
    TreeBuiltHook treeBuiltHook;

    std::mutex pageMutex; // guards the raw bytes, the two parses and the root tree
    QByteArray rawBytes;
    XmlNodePtr areaRoot;
    std::atomic<bool> areaParsed{false};
    std::atomic<bool> fullyParsed{false};
    std::atomic<qint64> contentBytes{0};
    std::atomic<bool> rootTreeBuilt{false};
    QVector<QSharedPointer<OfdPageContentBlock>> contentBlocks;

    // Separate from the page mutex so box questions never wait for a full parse.
    std::mutex cacheMutex;
    QHash<int, QRectF> pageBoxCache;
    QSharedPointer<OfdPageTemplateList> areaTemplates;
};

#endif // OFDXMLPAGE_H
