#ifndef OFDXMLPAGEBLOCK_H
#define OFDXMLPAGEBLOCK_H

#include <QSharedPointer>
#include <QString>
#include <QStringView>
#include <QVector>
#include <QWeakPointer>

class OfdFileManageBase;
class OfdGraphicsItemParent;
class OfdPageItem;
class OfdPageLayer;
class OfdXmlAnnotAppearance;
class QXmlStreamReader;
class XmlNode;

using OfdPageObjectList = QVector<QSharedPointer<OfdPageItem>>;

// The page objects of one layer, annotation appearance or pattern cell, flat and in
// document order: nested PageBlocks and the content of composite units add to the
// same list. Filled on one thread, read-only afterwards.
class OfdXmlPageBlock
{
public:
    OfdXmlPageBlock();
    ~OfdXmlPageBlock();
    OfdXmlPageBlock(const OfdXmlPageBlock &) = delete;
    OfdXmlPageBlock &operator=(const OfdXmlPageBlock &) = delete;

    // A new block already wrapped in its shared pointer, with its weak self link.
    static QSharedPointer<OfdXmlPageBlock> Create();
    void SetWeakSelf(const QSharedPointer<OfdXmlPageBlock> &self);

    void SetOwnerLayer(const QSharedPointer<OfdPageLayer> &layer);
    QSharedPointer<OfdPageLayer> GetOwnerLayer() const;
    void SetOwnerAppearance(const QSharedPointer<OfdXmlAnnotAppearance> &appearance);
    // A document given directly, for blocks without a layer (pattern cells).
    void SetFileManage(const QSharedPointer<OfdFileManageBase> &document);
    QSharedPointer<OfdFileManageBase> GetFileManage() const;
    int GetPageId() const;
    QString GetLayerDrawParam() const;

    QSharedPointer<OfdPageObjectList> GetPageItems() const { return pageItems; }
    void AddPageItem(const QSharedPointer<OfdPageItem> &item);

    // Reads the children of the element; the context is empty at every top-level call.
    void ParseXml(const QSharedPointer<XmlNode> &element, const QSharedPointer<OfdGraphicsItemParent> &context);
    // Reads one element of page content, the reader standing on its start element,
    // up to and including its end element.
    void ParseStreamElement(QXmlStreamReader &reader, QStringView localName);

private:
    void ParseChildren(const QSharedPointer<XmlNode> &element, const QSharedPointer<OfdGraphicsItemParent> &context,
                       const QSharedPointer<OfdFileManageBase> &document, int blockDepth);
    void ExpandComposite(const QSharedPointer<XmlNode> &composite, const QSharedPointer<OfdGraphicsItemParent> &context,
                         const QSharedPointer<OfdFileManageBase> &document, int blockDepth);
    void AddTreeObject(const QSharedPointer<XmlNode> &child, const QSharedPointer<OfdGraphicsItemParent> &context,
                       const QSharedPointer<OfdFileManageBase> &document);
    void ParseStreamElementAt(QXmlStreamReader &reader, QStringView localName, int blockDepth);
    void ParseStreamBlock(QXmlStreamReader &reader, int blockDepth);

    QWeakPointer<OfdXmlPageBlock> weakSelf;
    QWeakPointer<OfdPageLayer> ownerLayer;
    QWeakPointer<OfdXmlAnnotAppearance> ownerAppearance;
    // Weak: the document owns its pages and blocks, so a strong link would keep it alive forever.
    QWeakPointer<OfdFileManageBase> fileManage;
    QWeakPointer<OfdFileManageBase> streamFileManage;
    QSharedPointer<OfdPageObjectList> pageItems;
};

#endif // OFDXMLPAGEBLOCK_H
