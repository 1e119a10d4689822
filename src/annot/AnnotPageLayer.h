#ifndef ANNOTPAGELAYER_H
#define ANNOTPAGELAYER_H

#include "model/OfdXmlPageBlock.h"
#include "view/OfdPageAnnotLayer.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QSharedPointer>
#include <QVector>

#include <memory>

class AnnotSummary;
class AnnotationStore;
class GraphicsItemLayerManage;
class OfdGraphicsSignature;
class OfdPageScene;
class OfdXmlAnnot;
class QGraphicsItem;
class QGraphicsSceneMouseEvent;

// The annotations of one page: the items read from the page's annotation files (editable
// items, review marks, and appearance objects under their annotation contexts) and those
// drawn since, the selection frame, the annotation being drawn and the drag of the
// selection. The annotation tool acts on the page through it. GUI thread only.
class AnnotPageLayer : public OfdPageAnnotLayer
{
public:
    explicit AnnotPageLayer(GraphicsItemLayerManage *layers);
    ~AnnotPageLayer() override;
    AnnotPageLayer(const AnnotPageLayer &) = delete;
    AnnotPageLayer &operator=(const AnnotPageLayer &) = delete;

    // The annotation layer of the scene; null without one.
    static AnnotPageLayer *Of(const OfdPageScene *scene);
    // The selection of the scene's annotation layer; null without one.
    static OfdAnnotOpers *OpersOf(const OfdPageScene *scene);

    // The layer on the page.
    void BuildPage(const QSharedPointer<OfdXmlPage> &page) override;
    bool HasItemsOn(const QSharedPointer<OfdXmlPage> &page) const override;
    void PageUnloading() override;
    void PageUnloaded() override;
    PageAnnotations CollectNodes() const override;
    bool IsItemShown(int key) const override;
    void RefreshSelectionFrame() override;
    // The contexts shown by their appearance (links left out), then the items by ID.
    void AddSummaries(const QSharedPointer<PageAnnotSummary> &summary) const override;
    void DealItemChange(const QSharedPointer<AnnotItemChangeInfo> &change) override;
    // Review marks follow the shown flag of the annotations.
    void ApplyLayerDisplay(const PageLayerSelectInfo &display) override;
    // An open polygon or polyline is finished by the tool change, not extended by the next tool.
    void ToolChanged(int oldType, int newType) override;

    // The items and their selection.
    const QList<OfdGraphicsAnnot *> &GetAnnotItems() const override { return _annotItems; }
    OfdGraphicsAnnot *FindAnnotItemById(int annotId) const override;
    void AddNewAnnot(OfdGraphicsAnnot *annot) override;
    void ParseAnnot(const QSharedPointer<OfdXmlAnnotation> &annotations) override;
    QSharedPointer<OfdGraphicsItemParentAnnot> FindAnnotParent(int annotKey) const override;
    QList<QSharedPointer<OfdGraphicsItemParentAnnot>> RemoveWatermarkAnnots(const QString &watermarkId) override;
    void RestoreRemovedContext(const QSharedPointer<OfdGraphicsItemParentAnnot> &context) override;
    bool HoldsTransientWork() const override;
    void AdoptSaved() override;
    void AddAnnotItem(OfdGraphicsAnnot *annot) override;
    void RemoveAnnotItem(OfdGraphicsAnnot *annot) override;
    void ForgetAnnot(OfdGraphicsAnnot *annot) override;
    void SetAnnotOpers(OfdAnnotOpers *annotOpers) override;
    OfdAnnotOpers *GetAnnotOpers() override;
    AnnotSelectItem *GetAnnotSelectItem() const override;
    QGraphicsItem *GetSelectionFrame() const override;
    OfdGraphicsAnnot *GetDrawingAnnot() const override;
    void ClearAnnotSelection() override;
    void UpdateAnnotSelectFrame() override;
    void DeleteSelectedAnnots() override;

    // What the annotation tool does on the page.
    // The frame's resize handles (of a resizable annotation) and its delete button.
    bool IsOnFrameControl(const QPointF &scenePos) const;
    void PressAnnotSelect(QGraphicsSceneMouseEvent *event) override;
    // In reading mode a press on an annotation selects it; elsewhere it clears the selection.
    void PressTextSelect(QGraphicsSceneMouseEvent *event);
    bool IsDraggingSelection() const { return _annotDragActive; }
    void DragSelectedAnnots(QGraphicsSceneMouseEvent *event) override;
    // The end of a drag: the moved annotations go on the undo stack as one move.
    void MoveSelectedAnnots(QGraphicsSceneMouseEvent *event) override;
    void BeginDrawAnnot(QGraphicsSceneMouseEvent *event) override;
    void UpdateDrawAnnot(QGraphicsSceneMouseEvent *event) override;
    void ReleaseDrawAnnot(QGraphicsSceneMouseEvent *event) override;
    void DoubleClickDrawAnnot(QGraphicsSceneMouseEvent *event) override;
    void FinishDrawAnnot() override;
    void EraseAnnotsAt(const QPointF &scenePos) override;
    // A press of the eraser starts a stroke: what it erases until the next press is one step.
    void BeginEraseStroke();
    QSharedPointer<AnnotLinkParam> FindLinkAt(const QPointF &scenePos) const override;
    // A markup annotation of the tool's kind over the selected text.
    void CreateAnnotFromSelection(int viewType);

    // A stored annotation shown by its appearance leaves the page and its file, or comes back.
    void RemoveAnnotContext(const QSharedPointer<OfdGraphicsItemParentAnnot> &context);
    void RestoreAnnotContext(const QSharedPointer<OfdGraphicsItemParentAnnot> &context);

    // Review marks (AnnotPageLayer_Review.cpp).
    bool SetReviewMarksShown(bool shown) override;
    bool DeleteReviewMarks() override;
    QRectF FindReviewMarkRect(int annotId) const override;

    // Signature and mark pictures placed on the page and saved as stamp pictures
    // (AnnotPageLayer_Signature.cpp).
    // The picture of the view status's tool text, centred on the point, active; the tool
    // goes back to text selection. False when the file is no picture.
    bool PlaceSignaturePicture(const QPointF &scenePos);
    bool EmbedSealPicture(const SealPlacement &placement, const QRectF &sceneRect) override;
    void RemovePendingSignature(OfdGraphicsSignature *item);
    QList<OfdGraphicsSignature *> GetPendingSignatures() const;
    // The topmost waiting picture under the point; null without one.
    OfdGraphicsSignature *PendingSignatureAt(const QPointF &scenePos) const;
    void DeactivateSignatures();

private:
    OfdPageScene *Scene() const;
    static bool IsLinkAnnot(const QString &type, const QString &subtype);

    // Reading the page's annotation files.
    void ParseOneAnnot(const QSharedPointer<OfdXmlAnnot> &annot);
    // Items drawn from the appearance's page objects under a new annotation context.
    void AddAppearanceItems(const QSharedPointer<OfdXmlAnnot> &annot, const OfdPageObjectList &objects, bool isLink);
    OfdGraphicsAnnot *CreateMarkupItem(const QSharedPointer<OfdXmlAnnot> &annot) const;
    OfdGraphicsAnnot *CreateEllipseItem(const QSharedPointer<OfdXmlAnnot> &annot) const;
    // The target of a stored link's first click action; null without one.
    QSharedPointer<AnnotLinkParam> StoredLinkTarget(const QSharedPointer<OfdXmlAnnot> &annot) const;
    // A review mark of the kind from the saved geometry; null when it is not readable.
    OfdGraphicsAnnot *ParseReview(int kind, const QSharedPointer<OfdXmlAnnot> &annot) const;
    // Whether review marks read from the document are shown now.
    bool AreReviewMarksShown() const;
    QList<OfdGraphicsAnnot *> ReviewMarks() const;

    // Saving: an edited read item replaces its element; a drawn one is added.
    void CollectItemNode(OfdGraphicsAnnot *annot, PageAnnotations &annotations) const;
    // A stored annotation shown or hidden from the list keeps its element with the new flag.
    void CollectVisibility(const QSharedPointer<OfdGraphicsItemParentAnnot> &context,
                           PageAnnotations &annotations) const;

    // Bookkeeping.
    // Removes the annotation from its file in the document, or puts it back; one drawn from the
    // store that stands for a stored one takes the stored one along.
    void KeepSourceInModel(const QSharedPointer<OfdXmlAnnot> &annot, bool present) const;
    // A stored annotation of a file the document no longer reads (an earlier save's).
    bool IsStale(const QSharedPointer<OfdXmlAnnot> &annot) const;
    // The document's annotation store; null without a document.
    QSharedPointer<AnnotationStore> Store() const;
    // Whether the annotation was drawn from the store's unsaved ones rather than from a file.
    static bool IsFromStore(const QSharedPointer<OfdXmlAnnot> &annot);
    // A stored annotation the store has a newer element for: drawn from the store instead.
    bool IsSuperseded(const QSharedPointer<OfdXmlAnnot> &annot);
    // The element of an annotation drawn from the store, as what it stands for.
    void CollectFromStore(const QSharedPointer<OfdXmlAnnot> &source, const XmlNodePtr &node,
                          PageAnnotations &annotations) const;
    // Unlists the item without retiring it: whoever took it out owns it.
    void ForgetAnnotItem(OfdGraphicsAnnot *annot);
    OfdGraphicsAnnot *FindListedAnnot(int annotId) const;
    // Takes a listed item out of the scene and keeps it until the layer ends: undo commands
    // may still refer to it.
    void RetireAnnotItem(OfdGraphicsAnnot *annot);
    void RetireItem(QGraphicsItem *item);
    // Retires the appearance items of the annotation and takes it out of the document.
    void RemoveParentAnnot(const QSharedPointer<OfdGraphicsItemParentAnnot> &context);
    void ListParentAnnot(const QSharedPointer<OfdGraphicsItemParentAnnot> &context);
    bool SetAnnotVisible(const QSharedPointer<AnnotSummary> &summary, int visible);
    // The list's delete, one undo step: the named annotation, or every one of the page but links.
    void DeleteFromList(const QSharedPointer<AnnotItemChangeInfo> &change);
    void DealAnnotItemChanged(const QSharedPointer<AnnotItemChangeInfo> &change);
    QSharedPointer<AnnotSummary> MakeAnnotSummary(const QSharedPointer<OfdGraphicsItemParentAnnot> &context) const;

    // Each waiting picture as the stamp picture annotation it is saved as.
    void CollectSignatureNodes(PageAnnotations &annotations) const;

    // The selection.
    // The selection manager in use, without making one.
    OfdAnnotOpers *CurrentOpers() const;
    // The annotation nearest the point within 8 units, else the top annotation under it.
    OfdGraphicsAnnot *PickAnnotAt(const QPointF &scenePos) const;
    void HideAnnotSelectItem();
    // Annotations that left the scene leave the selection and its frame.
    void DropRemovedFromSelection();

    GraphicsItemLayerManage *_layers;
    QList<OfdGraphicsAnnot *> _annotItems;
    QVector<QSharedPointer<OfdGraphicsItemParentAnnot>> _annotParents;
    QHash<int, QSharedPointer<OfdGraphicsItemParentAnnot>> _parentsByKey;
    QList<QGraphicsItem *> _retiredItems;
    // Stored annotations drawn from the store's newer element instead, by their element.
    QHash<const XmlNode *, QSharedPointer<OfdXmlAnnot>> _superseded;
    // The store's unsaved annotations the page was built with.
    QSharedPointer<OfdXmlAnnotation> _pendingFile;
    QPointer<OfdAnnotOpers> _annotOpers;
    std::unique_ptr<OfdAnnotOpers> _ownAnnotOpers;
    QPointer<AnnotSelectItem> _annotSelectItem;
    bool _annotDragActive = false;
    int _eraseStroke = 0;
    // Annotations of the page read into items, against the page's budget.
    int _annotsTaken = 0;
    QPointF _annotDragOrigin;
    QPointer<OfdGraphicsAnnot> _drawingAnnot;
    // In placing order; a picture deleted with the scene's items drops out by itself.
    QList<QPointer<OfdGraphicsSignature>> _pendingSignatures;
};

#endif // ANNOTPAGELAYER_H
