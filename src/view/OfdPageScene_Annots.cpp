#include "view/OfdPageScene.h"

#include "annot/AnnotSelectItem.h"
#include "annot/OfdAnnotOpers.h"
#include "annot/OfdAnnotAddCmd.h"
#include "annot/OfdAnnotDeleteCmd.h"
#include "annot/OfdAnnotMoveCmd.h"
#include "view/OfdCommandStack.h"
#include "model/OfdFileManage.h"
#include "view/AnnotItemChangeInfo.h"
#include "view/GraphicsItemLayerManage.h"
#include "view/OfdViewStatus.h"
#include "view/PageAnnotSummary.h"
#include "view/ViewLog.h"

#include <QDebug>
#include <QGraphicsSceneMouseEvent>
#include <QTimer>

#include <algorithm>

void OfdPageScene::LoadAnnotations()
{
    const QSharedPointer<OfdAnnotationList> files =
        _fileManage ? _fileManage->GetPageAnnotations(GetPageIdFromModel()) : nullptr;
    if (!files)
        return;
    for (const QSharedPointer<OfdXmlAnnotation> &file : qAsConst(*files))
        _layerManage->ParseAnnot(file);
}

void OfdPageScene::ForgetAnnot(OfdGraphicsAnnot *annot)
{
    if (!annot || !_layerManage)
        return;
    if (_drawingAnnot == annot)
        _drawingAnnot = nullptr;
    // By the item itself: annotations read without an ID share one.
    _layerManage->RetireAnnotItem(annot);
    DropRemovedFromSelection();
    emit SignalAnnotChanged(this);
}

void OfdPageScene::DealAnnotItemChanged(const QSharedPointer<AnnotItemChangeInfo> &change)
{
    _layerManage->DealAnnotItemChanged(change);
    DropRemovedFromSelection();
    RequestRepaint();
}

void OfdPageScene::DropRemovedFromSelection()
{
    OfdAnnotOpers *opers = GetAnnotOpers();
    bool dropped = false;
    for (OfdGraphicsAnnot *annot : opers->GetSelectedAnnots()) {
        if (annot->scene() != this && annot->GetPageScene() == this)
            dropped = opers->select(annot, true) || dropped;
    }
    if (dropped || (_annotSelectItem && !_annotSelectItem->GetAnnot()))
        UpdateAnnotSelectFrame();
}

OfdGraphicsAnnot *OfdPageScene::FindAnnotItemById(int annotId) const
{
    const QList<QGraphicsItem *> all = items(Qt::DescendingOrder);
    for (QGraphicsItem *item : all) {
        auto *annot = dynamic_cast<OfdGraphicsAnnot *>(item);
        if (annot && annot->GetAnnotId() == annotId)
            return annot;
    }
    return nullptr;
}

void OfdPageScene::SetCommandStack(OfdCommandStack *commandStack)
{
    _commandStack = commandStack;
}

OfdCommandStack *OfdPageScene::GetCommandStack() const
{
    return _commandStack.data();
}

void OfdPageScene::AddAnnotItem(OfdGraphicsAnnot *annot)
{
    if (!annot || !_layerManage)
        return;
    _layerManage->AddNewAnnot(annot);
    SetFileModified();
    emit SignalAnnotChanged(this);
    update();
}

void OfdPageScene::RemoveAnnotItem(OfdGraphicsAnnot *annot)
{
    if (!annot)
        return;
    if (_drawingAnnot == annot)
        _drawingAnnot = nullptr;
    if (_layerManage)
        _layerManage->ForgetAnnotItem(annot);
    annot->update();
    RemoveItemIfOwned(annot);
    emit SignalSceneNeedsRepaint(this);
    emit SignalAnnotChanged(this);
}


void OfdPageScene::SetAnnotOpers(OfdAnnotOpers *annotOpers)
{
    _annotOpers = annotOpers;
}

AnnotSelectItem *OfdPageScene::GetAnnotSelectItem() const
{
    return _annotSelectItem.data();
}

// A scene without the window's manager (print and image pages, tests) keeps one of its own.
OfdAnnotOpers *OfdPageScene::GetAnnotOpers()
{
    if (_annotOpers)
        return _annotOpers.data();
    if (!_ownAnnotOpers)
        _ownAnnotOpers = new OfdAnnotOpers(this);
    return _ownAnnotOpers;
}

OfdGraphicsAnnot *OfdPageScene::PickAnnotAt(const QPointF &scenePos) const
{
    const double pickDistance = 8.0;
    OfdGraphicsAnnot *nearest = nullptr;
    double best = 1e10;
    for (OfdGraphicsAnnot *annot : GetAnnotItems()) {
        const double distance = annot->DistanceTo(scenePos);
        if (distance < best) {
            best = distance;
            nearest = annot;
        }
    }
    if (nearest && best <= pickDistance)
        return nearest;
    return dynamic_cast<OfdGraphicsAnnot *>(itemAt(scenePos, QTransform()));
}

void OfdPageScene::PressAnnotSelect(QGraphicsSceneMouseEvent *event)
{
    OfdAnnotOpers *opers = GetAnnotOpers();
    const QPointF point = event->scenePos();
    OfdGraphicsAnnot *candidate = PickAnnotAt(point);
    if (event->modifiers() & Qt::ControlModifier) {
        _annotDragActive = false;
        if (opers->select(candidate, true))
            update();
        UpdateAnnotSelectFrame();
        return;
    }
    if (!opers->IsSelected(candidate) && opers->select(candidate, false))
        update();
    _annotDragActive = true;
    _annotDragOrigin = point;
    opers->StartMove(this, sceneRect());
    UpdateAnnotSelectFrame();
}

void OfdPageScene::UpdateAnnotSelectFrame()
{
    OfdAnnotOpers *opers = GetAnnotOpers();
    if (!opers->HasSelection()) {
        HideAnnotSelectItem();
        return;
    }
    const QList<OfdGraphicsAnnot *> selected = opers->GetSelectedAnnots();
    OfdGraphicsAnnot *first = selected.isEmpty() ? nullptr : selected.first();
    if (!_annotSelectItem) {
        _annotSelectItem = new AnnotSelectItem;
        addItem(_annotSelectItem);
        connect(_annotSelectItem.data(), &AnnotSelectItem::sigDeleteClicked, this,
                [this](OfdGraphicsAnnot *) { DeleteSelectedAnnots(); }, Qt::DirectConnection);
    }
    _annotSelectItem->SetAnnot(first);
    const int kind = first ? first->GetAnnotKind() : AnnotKindNone;
    // Text markups are never framed.
    if (first && (kind < AnnotKindHighlight || kind > AnnotKindStrikeout)) {
        _annotSelectItem->setZValue(first->zValue() + 1);
        _annotSelectItem->show();
    } else {
        _annotSelectItem->hide();
    }
}

void OfdPageScene::HideAnnotSelectItem()
{
    if (_annotSelectItem)
        _annotSelectItem->hide();
}

void OfdPageScene::RefreshAnnotSelectItem()
{
    UpdateAnnotSelectFrame();
    if (_annotSelectItem && _annotSelectItem->isVisible())
        _annotSelectItem->UpdateGeometry();
}

void OfdPageScene::ClearAnnotSelection()
{
    GetAnnotOpers()->clearSelect();
    if (_annotSelectItem)
        _annotSelectItem->SetAnnot(nullptr);
}

void OfdPageScene::BeginDrawAnnot(QGraphicsSceneMouseEvent *event)
{
    const int kind = _viewStatus ? AnnotKindFromToolType(_viewStatus->GetViewType()) : AnnotKindNone;
    if (_drawingAnnot && _drawingAnnot->GetAnnotKind() == kind) {
        _drawingAnnot->BeginDraw(event->scenePos());
        return;
    }
    // A point list left open when the tool changed ends as it stands; the press belongs
    // to the new tool.
    if (_drawingAnnot) {
        _drawingAnnot->CloseDraw(event->scenePos());
        FinishDrawAnnot();
    }
    OfdGraphicsAnnot *annot = CreateAnnotItem(kind);
    // A tool without an annotation kind draws nothing.
    if (!annot)
        return;
    GetAnnotOpers()->clearSelect();
    ClearSelectText();
    HideAnnotSelectItem();
    annot->SetColor(_viewStatus->GetAnnotColor());
    annot->SetLineWidth(_viewStatus->GetLineWidth());
    annot->SetAnnotText(_viewStatus->GetAnnotText());
    if (_fileManage)
        annot->SetAnnotId(_fileManage->NewObjectId());
    annot->BeginDraw(event->scenePos());
    _drawingAnnot = annot;
    _layerManage->AddNewAnnot(annot);
    annot->SetPageScene(this);
    SetFileModified();
    emit SignalAnnotChanged(this);
}

void OfdPageScene::UpdateDrawAnnot(QGraphicsSceneMouseEvent *event)
{
    if (!_drawingAnnot)
        return;
    const int kind = _drawingAnnot->GetAnnotKind();
    if ((kind >= AnnotKindHighlight && kind <= AnnotKindStrikeout)
        || (kind >= AnnotKindReviewFirst && kind <= AnnotKindReviewLast)) {
        _dragInfo->scenePos = event->scenePos();
        QList<QRectF> rects;
        CollectCharRectsInRect(QRectF(_dragInfo->pressScenePos, _dragInfo->scenePos).normalized(), rects);
        _drawingAnnot->SetTextRect(rects);
    }
    _drawingAnnot->UpdateDraw(_dragInfo->pressed, event->scenePos());
    update();
}

void OfdPageScene::EraseAnnotsAt(const QPointF &scenePos)
{
    bool erased = false;
    for (QGraphicsItem *item : items(scenePos, Qt::IntersectsItemShape, Qt::DescendingOrder, QTransform())) {
        if (auto *annot = dynamic_cast<OfdGraphicsAnnot *>(item)) {
            annot->SetPageScene(this);
            annot->DeleteFromScene();
            erased = true;
        }
    }
    if (!erased)
        return;
    SetFileModified();
    update();
}

void OfdPageScene::DragSelectedAnnots(QGraphicsSceneMouseEvent *event)
{
    if (!_annotDragActive)
        return;
    const QPointF offset = event->scenePos() - _annotDragOrigin;
    GetAnnotOpers()->Move(this, offset.x(), offset.y());
    if (_annotSelectItem && _annotSelectItem->isVisible())
        _annotSelectItem->UpdateGeometry();
}

void OfdPageScene::MoveSelectedAnnots(QGraphicsSceneMouseEvent *event)
{
    OfdAnnotOpers *opers = GetAnnotOpers();
    if (_annotDragActive && opers->HasSelection()) {
        QList<OfdAnnotMoveEntry> moved;
        for (OfdGraphicsAnnot *annot : opers->GetSelectedAnnots()) {
            const QPointF origin = annot->DragOrigin();
            if (!qFuzzyCompare(origin.x() + 1, annot->pos().x() + 1)
                || !qFuzzyCompare(origin.y() + 1, annot->pos().y() + 1))
                moved.append({annot, origin, annot->pos()});
        }
        if (!moved.isEmpty() && _commandStack)
            _commandStack->Push(new OfdAnnotMoveCmd(this, moved));
    }
    _annotDragActive = false;
    if (_annotSelectItem && _annotSelectItem->isVisible())
        _annotSelectItem->UpdateGeometry();
    const QList<OfdGraphicsAnnot *> selected = opers->GetSelectedAnnots();
    if (selected.size() != 1)
        return;
    const int kind = selected.first()->GetAnnotKind();
    if ((kind >= AnnotKindHighlight && kind <= AnnotKindStrikeout)
        || (kind >= AnnotKindReviewFirst && kind <= AnnotKindReviewLast))
        emit SignalShowAnnotEditMenu(selected.first(), event->screenPos());
}

void OfdPageScene::DeleteSelectedAnnots()
{
    OfdAnnotOpers *opers = GetAnnotOpers();
    const QList<OfdGraphicsAnnot *> selected = opers->GetSelectedAnnots();
    if (selected.isEmpty())
        return;
    opers->clearSelect();
    if (_commandStack) {
        _commandStack->Push(new OfdAnnotDeleteCmd(this, selected));
    } else {
        for (OfdGraphicsAnnot *annot : selected)
            ForgetAnnot(annot);
        SetFileModified();
    }
    HideAnnotSelectItem();
    update();
}

void OfdPageScene::ReleaseDrawAnnot(QGraphicsSceneMouseEvent *event)
{
    if (!_drawingAnnot)
        return;
    if (_drawingAnnot->IsEmpty()) {
        OfdGraphicsAnnot *annot = _drawingAnnot.data();
        _drawingAnnot = nullptr;
        _layerManage->ForgetAnnotItem(annot);
        RemoveItemIfOwned(annot);
        delete annot;
        return;
    }
    _drawingAnnot->FinishDraw(event->scenePos());
    if (_drawingAnnot->IsFinished()) {
        FinishDrawAnnot();
        update();
    }
}

void OfdPageScene::DoubleClickDrawAnnot(QGraphicsSceneMouseEvent *event)
{
    if (!_drawingAnnot)
        return;
    _drawingAnnot->CloseDraw(event->scenePos());
    if (_drawingAnnot->IsFinished()) {
        FinishDrawAnnot();
        update();
    }
}

void OfdPageScene::FinishDrawAnnot()
{
    if (!_drawingAnnot)
        return;
    OfdGraphicsAnnot *annot = _drawingAnnot.data();
    annot->ClearPendingPoint();
    _drawingAnnot = nullptr;
    emit SignalDrawAnnotEnd(this, annot);
    if (_commandStack)
        _commandStack->Push(new OfdAnnotAddCmd(this, annot));
    OfdAnnotOpers *opers = GetAnnotOpers();
    opers->clearSelect();
    const int kind = annot->GetAnnotKind();
    if (kind < AnnotKindHighlight || kind > AnnotKindStrikeout) {
        opers->select(annot, false);
        QTimer::singleShot(0, this, &OfdPageScene::UpdateAnnotSelectFrame);
    }
    RequestRepaint();
}

void OfdPageScene::CreateAnnotFromSelection(int viewType)
{
    if (!HasSelectedText())
        return;
    if (_selectionRect.width() <= 0 || _selectionRect.height() <= 0) {
        ClearSelectText();
        return;
    }
    QList<QRectF> rects;
    CollectCharRectsInRect(_selectionRect, rects);
    if (rects.isEmpty()) {
        qCWarning(lcView) << "[OfdPageScene] CreateAnnotFromSelection skipped: empty text rect"
                          << "page:" << GetPageIndex() << "type:" << viewType << "selectRect:" << _selectionRect;
        ClearSelectText();
        return;
    }
    OfdGraphicsAnnot *annot = CreateAnnotItem(AnnotKindFromToolType(viewType));
    if (!annot) {
        qCWarning(lcView) << "[OfdPageScene] CreateAnnotFromSelection skipped: annot create failed"
                          << "page:" << GetPageIndex() << "type:" << viewType;
        ClearSelectText();
        return;
    }
    if (_viewStatus) {
        annot->SetColor(_viewStatus->GetAnnotColor());
        annot->SetLineWidth(_viewStatus->GetLineWidth());
        annot->SetAnnotText(_viewStatus->GetAnnotText());
    }
    if (_fileManage)
        annot->SetAnnotId(_fileManage->NewObjectId());
    annot->SetTextRect(rects);
    annot->BeginDraw(rects.constFirst().topLeft());
    annot->FinishDraw(rects.constLast().bottomRight());
    _layerManage->AddNewAnnot(annot);
    annot->SetPageScene(this);
    SetFileModified();
    emit SignalDrawAnnotEnd(this, annot);
    if (_commandStack)
        _commandStack->Push(new OfdAnnotAddCmd(this, annot));
    emit SignalAnnotChanged(this);
    RequestRepaint();
    qCInfo(lcView) << "[OfdPageScene] CreateAnnotFromSelection created"
                   << "page:" << GetPageIndex() << "type:" << annot->GetAnnotKind() << "annotId:" << annot->GetAnnotId()
                   << "rectCount:" << rects.size() << "selectRect:" << _selectionRect;
    ClearSelectText();
    update();
}

QSharedPointer<PageAnnotSummary> OfdPageScene::GetPageAnnotSummary()
{
    if (_fileManage && _fileManage->HasPageAnnotations(GetPageIdFromModel()))
        TryCreateScene(true);
    auto summary = QSharedPointer<PageAnnotSummary>::create();
    summary->document = _fileManage;
    summary->SetPageId(GetPageIdFromModel());
    _layerManage->BuildAnnotSummaries(summary);
    QList<OfdGraphicsAnnot *> annots = GetAnnotItems();
    std::stable_sort(annots.begin(), annots.end(),
                     [](const OfdGraphicsAnnot *a, const OfdGraphicsAnnot *b) { return a->GetAnnotId() < b->GetAnnotId(); });
    for (const OfdGraphicsAnnot *annot : qAsConst(annots))
        summary->AddAnnot(annot->GetAnnotInfo());
    return summary;
}
