/*
 * Implements text selection on a page scene in two modes. In normal mode the scene's own selection
 * area finds the text items. In tile mode the content items are hidden under a tile image, so each
 * text item is tested directly, and the hits are shown above the tile and kept as guarded pointers
 * in _tileSelectedTexts. Every selection pass is bracketed by _textSelect.StartSelect and
 * EndSelect, and its count then goes to UpdateTextDragState. ReleaseTileSelectedTexts unmarks the
 * kept items, optionally clears and hides them, and empties the list; the collectors walk the
 * scene's items to gather page text, character infos and character rectangles.
 */
#include "view/OfdPageScene.h"

#include "render/OfdCopyTextChar.h"
#include "render/OfdGraphicsText.h"
#include "render/OfdGraphicsTextInfo.h"
#include "view/OfdCopyTextCollector.h"
#include "view/OfdViewStatus.h"
#include "view/TextFlowSelection.h"
#include "view/ViewLog.h"

#include <QDebug>
#include <QGraphicsSceneMouseEvent>
#include <QPainterPath>

// Walks backward so that removeAt never shifts an entry not yet visited; for example [a, null, b,
// null] becomes [a, b] and the call returns 2.
int OfdPageScene::PruneDeadTextRefs(QList<QPointer<OfdGraphicsText>> &refs)
{
    int removed = 0;
    for (int i = refs.size() - 1; i >= 0; --i) {
        if (refs.at(i).isNull()) {
            refs.removeAt(i);
            ++removed;
        }
    }
    return removed;
}

// In tile mode the result counts the tile-selected texts; otherwise it counts every selected scene
// item, text or not. The rect is kept in _selectionRect.
int OfdPageScene::SelectTextByRect(const QRectF &rect)
{
    _selectionRect = rect;
    if (IsTileModeActive()) {
        // The former tile selection is unmarked and hidden but keeps its selection marks
        // (clearSelection false); the loop below shows again the items hit this time.
        ReleaseTileSelectedTexts("OfdPageScene::SelectTextByRect - page", false, true);
        _textSelect.StartSelect();
        // Content items are hidden under the tile image, so the scene's selection area
        // cannot reach them: the text items are tested one by one and shown above the tile.
        for (QGraphicsItem *item : items(Qt::DescendingOrder)) {
            auto *text = dynamic_cast<OfdGraphicsText *>(item);
            if (!text || !text->boundingRect().intersects(rect))
                continue;
            _textSelect.AddSelectText(text, rect);
            text->SetTileSelected(true);
            text->show();
            _tileSelectedTexts.append(text);
        }
        _textSelect.EndSelect();
        UpdateTextDragState(_textSelect.SelectedTextCount());
        return _tileSelectedTexts.size();
    }
    QPainterPath area;
    area.addRect(rect);
    // ReplaceSelection drops any earlier item selection, and IntersectsItemShape picks every item
    // whose shape touches the rect.
    setSelectionArea(area, Qt::ReplaceSelection, Qt::IntersectsItemShape, QTransform());
    const QList<QGraphicsItem *> selected = selectedItems();
    _textSelect.StartSelect();
    for (QGraphicsItem *item : selected) {
        if (auto *text = dynamic_cast<OfdGraphicsText *>(item))
            _textSelect.AddSelectText(text, rect);
    }
    _textSelect.EndSelect();
    UpdateTextDragState(_textSelect.SelectedTextCount());
    return selected.size();
}

// Selects in reading order from one point to the other over all page characters, annotation text
// included; the result maps each owning object to its chosen character indices. Normalizing makes
// a drag toward the upper left usable, e.g. from (100,80) to (20,10) gives the rect (20,10,
// 80x70).
int OfdPageScene::SelectTextBetween(const QPointF &from, const QPointF &to)
{
    _selectionRect = QRectF(from, to).normalized();
    const bool tileMode = IsTileModeActive();
    if (tileMode)
        ReleaseTileSelectedTexts("OfdPageScene::SelectTextBetween - page", false, true);
    // Drops the scene's own item selection, so only the flow-selected characters stay marked.
    clearSelection();
    QVector<QSharedPointer<OfdGraphicsTextInfo>> chars;
    const QHash<QObject *, QVector<int>> selected = TextFlowSelection(CollectPageChars(true, chars)).Select(from, to);
    _textSelect.StartSelect();
    for (auto it = selected.cbegin(); it != selected.cend(); ++it) {
        // Keys are plain QObjects: anything that is not a text item, or belongs to another scene,
        // is skipped.
        auto *text = qobject_cast<OfdGraphicsText *>(it.key());
        if (!text || text->scene() != this)
            continue;
        _textSelect.AddSelectText(text, _selectionRect);
        text->SetSelectedChars(it.value());
        if (tileMode) {
            // Content items are hidden under the tile image: the selected ones show above it.
            text->SetTileSelected(true);
            text->show();
            _tileSelectedTexts.append(text);
        }
    }
    _textSelect.EndSelect();
    const int count = _textSelect.SelectedTextCount();
    UpdateTextDragState(count);
    // Unlike SelectTextByRect, this returns the manager's count of selected texts.
    return count;
}

// The release of a markup drag turns a drag that selected text into a markup annotation.
void OfdPageScene::UpdateTextDragState(int selectedTextCount)
{
    // Acts only during a text drag in a markup view; the release of that drag then reads these
    // fields.
    if (!_viewStatus || !_viewStatus->IsTextMarkupView() || !_textDragActive)
        return;
    // An unchanged count on a drag that already has a selection changes nothing.
    if (_textDragHasSelection && selectedTextCount == _textDragItemCount)
        return;
    // The first call of a drag sets the flag whatever the count, including 0.
    _textDragHasSelection = true;
    _textDragItemCount = selectedTextCount;
}

// Each move reselects the whole span from the press point to the current point rather than
// extending the previous one; _dragInfo must already hold the press position.
void OfdPageScene::SelectTextByDrag(QGraphicsSceneMouseEvent *event)
{
    _dragInfo->lastScreenPos = event->screenPos();
    _dragInfo->lastScenePos = event->scenePos();
    _dragInfo->scenePos = event->scenePos();
    SelectTextBetween(_dragInfo->pressScenePos, _dragInfo->scenePos);
}

void OfdPageScene::ClearSelectText()
{
    clearSelection();
    // A pass with no texts added leaves the manager with an empty selection.
    _textSelect.StartSelect();
    _textSelect.EndSelect();
    _selectionRect = QRectF();
    // Kept tile items are unmarked, cleared and hidden.
    ReleaseTileSelectedTexts("OfdPageScene::ClearSelectText - page", true, true);
    // Items selected outside the manager's passes lose their marks too.
    for (QGraphicsItem *item : items(Qt::DescendingOrder)) {
        auto *text = dynamic_cast<OfdGraphicsText *>(item);
        if (text && text->HasSelection()) {
            text->SetSelection(false, QRectF());
            text->RepaintTextItem();
        }
    }
    // Repaints the whole scene, since the cleared marks may lie anywhere on it.
    update();
}

// The operation string only names the caller in the warning log.
void OfdPageScene::ReleaseTileSelectedTexts(const char *operation, bool clearSelection, bool hide)
{
    // A QPointer turns null once its item is deleted, so pruning first keeps the loop from
    // dereferencing a deleted text.
    const int pruned = PruneDeadTextRefs(_tileSelectedTexts);
    if (pruned > 0)
        qCWarning(lcView) << operation << _pageId << "pruned" << pruned << "stale tile-selected text pointers";
    for (const QPointer<OfdGraphicsText> &text : qAsConst(_tileSelectedTexts)) {
        text->SetTileSelected(false);
        if (clearSelection)
            text->SetSelection(false, QRectF());
        if (hide)
            text->hide();
    }
    // The list is emptied whatever the flags are.
    _tileSelectedTexts.clear();
}

// The kept items stay visible: leaving tile mode shows every content item anyway.
void OfdPageScene::ClearTileTextState()
{
    // The selection is cleared but the items are left visible.
    ReleaseTileSelectedTexts("OfdPageScene::DeactivateTileMode - page", true, false);
    _textSelect.StartSelect();
    _textSelect.EndSelect();
    _search.ReleaseTileSearchTexts();
}

// -1 means that no drag count has been recorded yet; the list of tile items is dropped without
// unmarking them.
void OfdPageScene::ResetTextSelectState()
{
    _textSelect.ClearSelectionRefs(QStringLiteral("OfdPageScene::ResetSceneState"));
    _selectionRect = QRectF();
    _textDragActive = false;
    _textDragHasSelection = false;
    _textDragItemCount = -1;
    _tileSelectedTexts.clear();
}

bool OfdPageScene::HasSelectedText()
{
    return !_textSelect.IsEmptyText();
}

QString OfdPageScene::GetSelectedText()
{
    return _textSelect.GetCopyText();
}

QList<int> OfdPageScene::GetSelectedTextIds()
{
    return _textSelect.GetCopyTextID();
}

// Every character of every text item goes to the collector, which builds the page text; items that
// yield no characters are skipped.
QString OfdPageScene::GetPageText() const
{
    OfdCopyTextCollector collector;
    for (QGraphicsItem *item : items(Qt::DescendingOrder)) {
        auto *text = dynamic_cast<OfdGraphicsText *>(item);
        QVector<QSharedPointer<OfdCopyTextChar>> chars;
        if (text && text->CollectAllCopyChars(chars) > 0)
            collector.AddAll(chars);
    }
    return collector.BuildText();
}

// Appends to the caller's list and never clears it.
void OfdPageScene::CollectTextItems(QList<OfdGraphicsText *> &textItems) const
{
    for (QGraphicsItem *item : items(Qt::DescendingOrder)) {
        if (auto *text = dynamic_cast<OfdGraphicsText *>(item))
            textItems.append(text);
    }
}

// Under the tile image the content items are hidden, where the scene's area query does not
// reach them: then every text item is tested by its bounds.
void OfdPageScene::CollectCharRectsInRect(const QRectF &rect, QList<QRectF> &charRects) const
{
    const bool tileMode = IsTileModeActive();
    // In normal mode the scene's query is already limited to the rect.
    const QList<QGraphicsItem *> candidates = tileMode ? items(Qt::DescendingOrder)
                                                       : items(rect, Qt::IntersectsItemShape, Qt::DescendingOrder, QTransform());
    for (QGraphicsItem *item : candidates) {
        auto *text = dynamic_cast<OfdGraphicsText *>(item);
        // Rectangles are appended to charRects, which is not cleared first.
        if (text && (!tileMode || text->sceneBoundingRect().intersects(rect)))
            text->CollectSelectedRects(rect, charRects);
    }
}

// Only items that report a selection and yield selected characters contribute. Rectangles are
// normalized, so (10,10, -4x6) becomes (6,10, 4x6) and is kept; one of zero width or height is
// dropped.
void OfdPageScene::CollectSelectedCharRects(QList<QRectF> &charRects) const
{
    for (QGraphicsItem *item : items(Qt::DescendingOrder)) {
        auto *text = dynamic_cast<OfdGraphicsText *>(item);
        QVector<QSharedPointer<OfdCopyTextChar>> chars;
        if (!text || !text->HasSelection() || text->CollectSelectedCopyChars(chars) == 0)
            continue;
        for (const QSharedPointer<OfdCopyTextChar> &copy : qAsConst(chars)) {
            const QRectF rect = copy->rect.normalized();
            if (rect.width() > 0 && rect.height() > 0)
                charRects.append(rect);
        }
    }
}

// Appends to chars and returns that same vector, so the call can feed TextFlowSelection directly.
// With includeAnnotationText false, annotation-kind items are left out.
QVector<QSharedPointer<OfdGraphicsTextInfo>> &OfdPageScene::CollectPageChars(
    bool includeAnnotationText, QVector<QSharedPointer<OfdGraphicsTextInfo>> &chars) const
{
    for (QGraphicsItem *item : items(Qt::DescendingOrder)) {
        auto *text = dynamic_cast<OfdGraphicsText *>(item);
        if (text && (includeAnnotationText || !text->IsAnnotationKind()))
            text->GetCharInfos(chars);
    }
    return chars;
}
