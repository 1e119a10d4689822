#ifndef OFDGRAPHICSBATCHLAYER_H
#define OFDGRAPHICSBATCHLAYER_H

#include <QGraphicsItem>
#include <QList>
#include <QRectF>

#include <memory>
#include <vector>

class OfdGraphicsItem;

// One scene item that holds and paints the path and image items of a text-free page
// layer, so the scene's index and paint pass see one item instead of thousands. The
// held items are in no scene; the batch owns them and keeps their drawing order.
class OfdGraphicsBatchLayer : public QGraphicsItem
{
public:
    OfdGraphicsBatchLayer();
    ~OfdGraphicsBatchLayer() override;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // Takes ownership; neither sets the item up nor updates the bounds.
    void AddItem(OfdGraphicsItem *item);
    int GetItemCount() const { return int(entries.size()); }
    // Sets up every held item once, then computes the bounds.
    void SetupItems();
    // After a change of scale: drops the items' device caches and measures again.
    void ResetItemCaches();
    void UpdateBounds(bool resetCaches);
    void SetItemKind(int kind);
    // Gives up every held item, in drawing order; the caller owns them afterwards.
    QList<OfdGraphicsItem *> TakeItems();

private:
    struct Entry
    {
        std::unique_ptr<OfdGraphicsItem> item;
        // The item's bounds through its own transform; empty until measured.
        QRectF bounds;
    };

    bool IsCulled(const Entry &entry, const QRectF &cullRect) const;

    std::vector<Entry> entries;
    QRectF bounds;
};

#endif // OFDGRAPHICSBATCHLAYER_H
