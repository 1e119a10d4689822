#ifndef OFDGRAPHICSITEM_H
#define OFDGRAPHICSITEM_H

#include "model/OfdBoundary.h"
#include "model/OfdPatternCellItem.h"

#include <QGraphicsObject>
#include <QPainterPath>
#include <QRectF>
#include <QSharedPointer>
#include <QString>
#include <QVector>

class OfdActionCallback;
class OfdActionTrigger;
class OfdGraphicsItemParent;
class OfdPageItem;
class OfdPageSceneContext;
class OfdTypeColor;
class OfdTypeColorSpace;
class PageLayerSelectInfo;
class QBrush;
class QPainter;
class QPen;
struct OfdPaintOptions;

// The scene item of one page object (or of annotation, seal and seal-tip content).
// Subclasses draw in object pixels with the origin at the Boundary's top-left: their
// paint runs IsPaintable, saves the painter, PrepareParentPainters, ApplyPlacement,
// draws and restores. Items live on the GUI thread only.
class OfdGraphicsItem : public QGraphicsObject, public OfdPatternCellItem
{
    Q_OBJECT
public:
    explicit OfdGraphicsItem(QGraphicsItem *parent = nullptr);
    ~OfdGraphicsItem() override;

    // One-time preparation after binding: applies the parent contexts to the item and
    // moves the item transform to the Boundary origin. Text, path, image and video
    // items override it and are placed at each paint instead.
    virtual void Setup();
    // Visibility under the layer selection of the item's scene; true without one.
    virtual bool IsVisibleInView() const;
    // Paints the content into the painter outside the scene's paint pass.
    virtual void DrawContent(QPainter *painter);

    // As a cell item of a tiling pattern: bound as page content is, drawn by DrawContent.
    void BindCellObject(const QSharedPointer<OfdPageItem> &object) override;
    bool IsAnnotationCell() const override { return IsAnnotationKind(); }
    void DrawCell(QPainter *painter) override { DrawContent(painter); }
    void ReleaseCell() override;

    // Binding and identity.
    void SetPageItem(const QSharedPointer<OfdPageItem> &item);
    const QSharedPointer<OfdPageItem> &GetPageItem() const { return pageItem; }
    // 0 page content, 1 template content, 2 annotation appearance, 3 new annotation,
    // 4 watermark annotation, 5 seal.
    enum ItemKind : int { PageContentKind = 0, TemplateContentKind = 1 };
    void SetItemKind(int kind) { itemKind = kind; }
    int GetItemKind() const { return itemKind; }
    bool IsAnnotationKind() const;
    bool IsTemplateContent() const { return itemKind == TemplateContentKind; }
    // 1 text, 3 image, 4 video; 0 for every other item.
    int GetObjectType() const { return objectType; }
    void SetObjectId(int id) { objectId = id; }
    int GetObjectId() const { return objectId; }
    void SetLayerGroup(int group) { layerGroup = group; }
    int GetLayerGroup() const { return layerGroup; }
    void SetHighlighted(bool on) { highlighted = on; }
    bool IsHighlighted() const { return highlighted; }
    // 0 without a page object.
    int GetPageItemId() const;
    // Empty without a page object.
    QString GetPageItemAttribute(const QString &name) const;
    // The page (or template page) that holds the object; 0 when it is gone.
    int GetOwnerPageId() const;

    // Actions of the page object; nothing without one.
    bool HasAction(const QSharedPointer<OfdActionTrigger> &trigger) const;
    void ExecuteAction(const QSharedPointer<OfdActionTrigger> &trigger, OfdActionCallback *callback) const;

    // The page scene the item is in; null outside one.
    OfdPageSceneContext *GetSceneContext() const;
    // The layer selection of the item's scene; null outside a scene or before one is applied.
    QSharedPointer<PageLayerSelectInfo> GetLayerSelectInfo() const;

    // The Boundary in pixels as written, computed once per DPI; false when missing or not
    // finite. Its origin places the object whatever its extents.
    bool GetWrittenBoundary(OfdBoundary &boundary) const;
    // The Boundary's box in pixels with positive extents; false when missing, not finite or
    // of zero extent.
    bool GetBoundary(QRectF &boundary) const;
    // The same box in object pixels, relative to the Boundary's origin.
    bool GetObjectBox(QRectF &box) const;
    // Overrides the Boundary in pixels at the current DPI; non-finite numbers are ignored.
    void SetBoundaryCache(const QRectF &boundary);
    // The Boundary's box as a path in item coordinates (grown by 2 pixels when grown is 1),
    // through the inverse CTM; cached from the first call. Null without a box.
    QSharedPointer<QPainterPath> GetBoundaryShape(int grown) const;
    // The Boundary mapped to device coordinates at the last placement step.
    QRectF GetPaintedRect() const { return paintedRect; }

    // Parent contexts, outermost first; null contexts are ignored.
    void AddParentContext(const QSharedPointer<OfdGraphicsItemParent> &context);
    void InsertParentContext(int position, const QSharedPointer<OfdGraphicsItemParent> &context);
    bool HasParentContext(const QSharedPointer<OfdGraphicsItemParent> &context) const;
    // The key of the first annotation context; -1 without one.
    int GetAnnotParentKey() const;

    // Pens and brushes from OFD colours.
    static QSharedPointer<QPen> CreateAlphaPen(int alpha);
    // With alpha 255 the colour keeps its own Alpha; otherwise alpha scales it.
    static QSharedPointer<QPen> CreateColorPen(const OfdTypeColor &color, const OfdTypeColorSpace &colorSpace,
                                               int alpha);
    static QSharedPointer<QBrush> CreateColorBrush(const OfdTypeColor &color, const OfdTypeColorSpace &colorSpace);

    // The paint gate: layer selection of the item's scene, the annotation's shown flag
    // and the object's own visibility.
    bool IsPaintable() const;
    // The same gate under the given page scene: a batch layer holds its items outside
    // the scene and asks this for each of them with its own scene's context. Null
    // context means no selection.
    bool IsPaintableUnder(const OfdPageSceneContext *context) const;

    // Painting steps for subclasses.
    void PrepareParentPainters(QPainter *painter) const;
    // Parent contexts, Boundary translation, clips and CTM; null options mean the defaults.
    void ApplyPlacement(QPainter *painter, const OfdPaintOptions *options);
    // Clips of the object whose TransFlag equals transFlag.
    void ApplyClips(QPainter *painter, bool transFlag) const;
    void ApplyAllClips(QPainter *painter) const;

signals:
    void signalFirstPaintOver(OfdGraphicsItem *item);

protected:
    void SetObjectType(int type) { objectType = type; }

private:
    // Kind rules of the layer selection; true without a selection.
    bool IsShownBySelection(const PageLayerSelectInfo *selection) const;
    bool IsAnnotShown(const OfdPageSceneContext *context) const;
    bool IsObjectVisible() const;
    void PlaceFromBoundary();
    void ApplyOwnPlacement(QPainter *painter, const OfdPaintOptions &options);

    int objectType = 0;
    int itemKind = 0;
    int layerGroup = 3;
    QSharedPointer<OfdPageItem> pageItem;
    mutable QSharedPointer<QPainterPath> boundaryShape;
    int objectId = 0;
    bool setupDone = false;
    bool highlighted = false;
    QVector<QSharedPointer<OfdGraphicsItemParent>> parentContexts;
    mutable OfdBoundary boundaryCache;
    mutable double boundaryDpi = 0;
    QRectF paintedRect;
};

#endif // OFDGRAPHICSITEM_H
