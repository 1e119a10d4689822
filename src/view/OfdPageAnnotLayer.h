#ifndef OFDPAGEANNOTLAYER_H
#define OFDPAGEANNOTLAYER_H

#include "view/OfdPageLayerProvider.h"
#include "model/PageAnnotations.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSharedPointer>
#include <QString>

class AnnotSelectItem;
struct AnnotLinkParam;
class OfdAnnotOpers;
class OfdGraphicsAnnot;
class OfdGraphicsItemParentAnnot;
class OfdXmlAnnotation;
class QGraphicsItem;
class QGraphicsSceneMouseEvent;
struct SealPlacement;

// The annotation layer of a page as the scene's and the layer manager's annotation
// operations reach it: those callers keep asking the scene, which forwards here.
class OfdPageAnnotLayer : public OfdPageLayerProvider
{
public:
    OfdPageLayerKind GetKind() const override { return PageLayerAnnots; }

    // Annotation items of the page, drawn or loaded.
    virtual const QList<OfdGraphicsAnnot *> &GetAnnotItems() const = 0;
    // What an annotate-only save writes of the page: the changed stored annotations and
    // the drawn ones; an annotation with nothing to draw is left out.
    virtual PageAnnotations CollectNodes() const = 0;
    // The topmost annotation item in the scene with that ID; null without one.
    virtual OfdGraphicsAnnot *FindAnnotItemById(int annotId) const = 0;
    // Lists the item and puts it into the scene above the page content; the scene owns it.
    virtual void AddNewAnnot(OfdGraphicsAnnot *annot) = 0;
    // Builds the items of every annotation of one annotation file of the page.
    virtual void ParseAnnot(const QSharedPointer<OfdXmlAnnotation> &annotations) = 0;
    virtual QSharedPointer<OfdGraphicsItemParentAnnot> FindAnnotParent(int annotKey) const = 0;
    // Takes the watermark annotations with that ID (all of them for an empty ID) off the page
    // and out of the document; the contexts taken, for RestoreAnnotContext.
    virtual QList<QSharedPointer<OfdGraphicsItemParentAnnot>> RemoveWatermarkAnnots(const QString &watermarkId) = 0;
    // Puts a stored annotation taken by RemoveWatermarkAnnots back into the document, and shows
    // it again while the layer still holds its items; after an unload the next build shows it.
    virtual void RestoreRemovedContext(const QSharedPointer<OfdGraphicsItemParentAnnot> &context) = 0;
    // A shape being drawn or a picture being placed: not data yet, so the page stays loaded.
    virtual bool HoldsTransientWork() const = 0;
    // After a save into the opened file, which the document has read anew: the items and the
    // annotations shown by their appearance take the saved annotations of their IDs as theirs,
    // and the saved ones the page shows nowhere yet get their items.
    virtual void AdoptSaved() = 0;
    // A new annotation put into the scene, which owns it then (undo and redo).
    virtual void AddAnnotItem(OfdGraphicsAnnot *annot) = 0;
    // Takes the item out of the scene without deleting it; the caller owns it then.
    virtual void RemoveAnnotItem(OfdGraphicsAnnot *annot) = 0;
    // An annotation deleted from its own menu: retired.
    virtual void ForgetAnnot(OfdGraphicsAnnot *annot) = 0;

    // The window's selection manager; without one the layer keeps its own.
    virtual void SetAnnotOpers(OfdAnnotOpers *annotOpers) = 0;
    virtual OfdAnnotOpers *GetAnnotOpers() = 0;
    virtual AnnotSelectItem *GetAnnotSelectItem() const = 0;
    // The same item as a scene item, for the renderer to leave out of pictures.
    virtual QGraphicsItem *GetSelectionFrame() const = 0;
    virtual OfdGraphicsAnnot *GetDrawingAnnot() const = 0;
    virtual void ClearAnnotSelection() = 0;
    virtual void UpdateAnnotSelectFrame() = 0;
    virtual void DeleteSelectedAnnots() = 0;
    // Picking, dragging, drawing and erasing as the annotation tool does them.
    virtual void PressAnnotSelect(QGraphicsSceneMouseEvent *event) = 0;
    virtual void DragSelectedAnnots(QGraphicsSceneMouseEvent *event) = 0;
    virtual void MoveSelectedAnnots(QGraphicsSceneMouseEvent *event) = 0;
    virtual void BeginDrawAnnot(QGraphicsSceneMouseEvent *event) = 0;
    virtual void UpdateDrawAnnot(QGraphicsSceneMouseEvent *event) = 0;
    virtual void ReleaseDrawAnnot(QGraphicsSceneMouseEvent *event) = 0;
    virtual void DoubleClickDrawAnnot(QGraphicsSceneMouseEvent *event) = 0;
    virtual void FinishDrawAnnot() = 0;
    virtual void EraseAnnotsAt(const QPointF &scenePos) = 0;
    // The target of the link at the point, drawn or stored; null where there is none.
    virtual QSharedPointer<AnnotLinkParam> FindLinkAt(const QPointF &scenePos) const
    {
        Q_UNUSED(scenePos)
        return nullptr;
    }

    // The seal's picture as an image stamp annotation over the scene rectangle; false when
    // the seal has no picture or the layer cannot make one.
    virtual bool EmbedSealPicture(const SealPlacement &placement, const QRectF &sceneRect)
    {
        Q_UNUSED(placement)
        Q_UNUSED(sceneRect)
        return false;
    }

    // Review marks.
    // Shows or hides every review mark; true when the page has any.
    virtual bool SetReviewMarksShown(bool shown) = 0;
    // Deletes every review mark as one undoable step; true when the page had any.
    virtual bool DeleteReviewMarks() = 0;
    // The marked area of the first review mark with that ID; null without one.
    virtual QRectF FindReviewMarkRect(int annotId) const = 0;
};

#endif // OFDPAGEANNOTLAYER_H
