#ifndef OFDGRAPHICSITEM_H
#define OFDGRAPHICSITEM_H

#include <QGraphicsObject>
#include <QSharedPointer>
#include <QVector>

class OfdGraphicsItemParent;
class OfdPageItem;
class QPainter;

// The scene item of one page object. Items live on the GUI thread; a pattern cell
// holds its items outside any scene and paints them through DrawContent.
class OfdGraphicsItem : public QGraphicsObject
{
    Q_OBJECT
public:
    explicit OfdGraphicsItem(QGraphicsItem *parent = nullptr);
    ~OfdGraphicsItem() override;

    // One-time preparation after binding. Text items bind their fonts here; the base
    // placement of annotation and seal items arrives with those items.
    virtual void Setup();
    // Paints the content in the item's own coordinates, outside a scene's paint pass.
    virtual void DrawContent(QPainter *painter);

    // Replaces an earlier object; the item keeps the object alive.
    void SetPageItem(const QSharedPointer<OfdPageItem> &item);
    const QSharedPointer<OfdPageItem> &GetPageItem() const { return pageItem; }

    // 0 page content, 1 template content, 2 annotation appearance, 3 new annotation,
    // 4 watermark annotation, 5 seal.
    void SetItemKind(int kind) { itemKind = kind; }
    int GetItemKind() const { return itemKind; }
    bool IsAnnotationKind() const;

    // Appends an enclosing context (outermost first); a null context is ignored.
    void AddParentContext(const QSharedPointer<OfdGraphicsItemParent> &context);

private:
    int itemKind = 0;
    QSharedPointer<OfdPageItem> pageItem;
    QVector<QSharedPointer<OfdGraphicsItemParent>> parentContexts;
};

#endif // OFDGRAPHICSITEM_H
