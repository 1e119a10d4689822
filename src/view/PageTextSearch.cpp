/*
 * Runs one page's text search and marks its hits on the page's text items. SearchText stores the
 * text and runs SearchNow at once when the scene reports all text painted; otherwise
 * AllTextPainted runs it later. SearchNow first clears the previous marks. It builds the
 * reading-order index from the scene's text items on first use, asks the index for matches and
 * hands each hit's characters to their items. In tile mode, items with hits that were hidden under
 * the tile are shown and recorded in _tileSearchTexts, so that the tile scheduler leaves them
 * visible. Item references are QPointers, so destroyed items read as null and are pruned instead
 * of dereferenced.
 */
#include "view/PageTextSearch.h"

#include "view/OfdPageScene.h"

#include "render/OfdGraphicsText.h"
#include "view/ViewLog.h"

#include <QDebug>
#include <QHash>
#include <QSet>

namespace {

// The tolerance that SearchHitCentres hands to HitMergedCentres for every hit.
const float mergeTolerance = 50.0f;

} // namespace

PageTextSearch::PageTextSearch(OfdPageScene &scene)
    : _scene(scene)
{
}

void PageTextSearch::SearchText(const QString &text)
{
    // Stored even when the search must wait, so that AllTextPainted can run it later.
    _searchText = text;
    // The current hit is dropped at once, even when the scene has not painted yet and no SearchNow
    // follows.
    if (text.isEmpty())
        _currentHit = -1;
    // Otherwise AllTextPainted runs it: only painted items know their characters.
    if (_scene.IsAllTextPainted())
        SearchNow(text);
}

void PageTextSearch::AllTextPainted()
{
    // Forget, or a search for empty text, leaves nothing stored, so nothing runs.
    if (!_searchText.isEmpty())
        SearchNow(_searchText);
}

void PageTextSearch::Forget()
{
    // Only the text is cleared; the hits, the marks and the index stay until the next SearchNow or
    // ResetSearchState.
    _searchText.clear();
}

void PageTextSearch::ReleaseTileSearchTexts()
{
    // Entries may point to destroyed items; those are skipped.
    for (const QPointer<OfdGraphicsText> &text : qAsConst(_tileSearchTexts)) {
        if (text)
            text->SetTileSearchShown(false);
    }
    // Once the map is empty, IsTileSearchText answers false for every item, so SetContentVisible
    // hides them with the other content.
    _tileSearchTexts.clear();
}

void PageTextSearch::SearchNow(const QString &text)
{
    // Pruning comes first because the loop below dereferences every entry without a null check.
    const int staleVisual = OfdPageScene::PruneDeadTextRefs(_searchVisualTexts);
    const int staleTile = PruneDeadTileTexts();
    if (staleVisual > 0 || staleTile > 0)
        qCWarning(lcView) << "[PageTextSearch::SearchNow] page" << _scene.GetPageId()
                   << "pruned stale text caches, lastSearchVisual=" << staleVisual << "tileSearch=" << staleTile;

    bool repaint = false;
    for (const QPointer<OfdGraphicsText> &item : qAsConst(_searchVisualTexts)) {
        // An item that also carries a selection over the tile stays shown.
        if (IsTileSearchText(item)) {
            // The item goes back to being a plain item; while tile mode is still on it is hidden
            // again, unless a tile selection keeps it shown.
            item->SetTileSearchShown(false);
            if (_scene.IsTileModeActive() && !item->IsTileSelected())
                item->hide();
        }
        // Only an item that actually lost marks is repainted.
        if (item->ClearSearchHits()) {
            item->update();
            repaint = true;
        }
    }
    // Both lists are rebuilt by ShowSearchItem from the new hits.
    _searchVisualTexts.clear();
    _tileSearchTexts.clear();
    _currentHit = -1;

    if (text.isEmpty()) {
        _searchHits.reset();
    } else {
        // The index is built once and reused for later searches; ResetSearchState drops it so that
        // a rebuilt page gets a new one.
        if (!_searchIndex)
            BuildSearchIndex();
        _searchHits = _searchIndex->FindMatches(text);
        // HighlightSearchHits stands before the || so that it runs even when clearing the old
        // marks already asked for a repaint.
        if (_searchHits && !_searchHits->isEmpty())
            repaint = HighlightSearchHits() || repaint;
    }
    if (repaint)
        _scene.RequestRepaint();
}

// Hands the characters of every hit to their text items, one group per hit and item;
// answers whether an item was repainted.
bool PageTextSearch::HighlightSearchHits()
{
    // Makes ShowSearchItem run once per item across all hits, so each item appears once in
    // _searchVisualTexts.
    QSet<OfdGraphicsText *> given;
    int skipped = 0;
    for (const SearchHit &hit : qAsConst(*_searchHits)) {
        // QHash order is unspecified, so order records the items in first appearance; characters
        // A1 B1 A2 give item A [A1, A2], then item B [B1].
        QHash<OfdGraphicsText *, OfdTextInfoList> byItem;
        QList<OfdGraphicsText *> order;
        for (const OfdTextInfoPtr &record : qAsConst(*hit)) {
            // A record whose text item is gone counts as skipped and is logged once after the
            // loop.
            OfdGraphicsText *item = record ? record->GetGraphicsTextPtr() : nullptr;
            if (!item) {
                ++skipped;
                continue;
            }
            if (!byItem.contains(item))
                order.append(item);
            byItem[item].append(record);
        }
        for (OfdGraphicsText *item : qAsConst(order)) {
            item->AddSearchHit(byItem.value(item));
            if (!given.contains(item))
                ShowSearchItem(item);
            given.insert(item);
        }
    }
    if (skipped > 0)
        qCWarning(lcView) << "[PageTextSearch::SearchNow] page" << _scene.GetPageId() << "skip" << skipped
                   << "stale text refs while rebuilding search highlights";
    return !given.isEmpty();
}

// An item hidden under the tile comes above it for its marks; the tile keeps its glyphs.
void PageTextSearch::ShowSearchItem(OfdGraphicsText *item)
{
    // Only an item hidden under the tile is recorded; an item that is already visible only gets
    // repainted.
    if (_scene.IsTileModeActive() && !item->isVisible()) {
        item->SetTileSearchShown(true);
        item->show();
        // The map is keyed by address so that SetContentVisible can look up any scene item
        // quickly.
        _tileSearchTexts.insert(item, item);
    }
    item->update();
    _searchVisualTexts.append(item);
}

void PageTextSearch::BuildSearchIndex()
{
    // Always a fresh index; a previous one is released with its shared pointer.
    _searchIndex = QSharedPointer<TextSearchManage>::create();
    QList<OfdGraphicsText *> texts;
    _scene.CollectTextItems(texts);
    for (OfdGraphicsText *item : qAsConst(texts))
        _searchIndex->AddChars(item->GetCharInfos());
    // Runs after the characters of every item have been added.
    _searchIndex->BuildReadingOrder();
}

QRectF PageTextSearch::GetSearchHitRect(int index) const
{
    // No hits or an index out of range gives a null rectangle.
    if (!_searchHits || index < 0 || index >= _searchHits->size())
        return QRectF();
    return HitUnionRect(_searchHits->at(index));
}

void PageTextSearch::SetCurrentSearchHit(int index)
{
    if (!_searchHits || index < 0 || index >= _searchHits->size())
        return;
    // Exactly one hit is marked current and all others are cleared; with 3 hits and index 1, hits
    // 0 and 2 are cleared.
    for (int j = 0; j < _searchHits->size(); ++j)
        SetHitCurrent(_searchHits->at(j), j == index);
    _currentHit = index;
    _scene.RequestRepaint();
}

QList<QPointF> PageTextSearch::SearchHitCentres(const QString &text)
{
    // Searches at once, whether or not the scene has painted, and replaces the marks shown.
    SearchNow(text);
    QList<QPointF> centres;
    if (!_searchHits)
        return centres;
    for (const SearchHit &hit : qAsConst(*_searchHits))
        centres += HitMergedCentres(hit, mergeTolerance);
    return centres;
}

int PageTextSearch::GetSearchHitCount() const
{
    return _searchHits ? _searchHits->size() : 0;
}

QStringList PageTextSearch::GetSearchHitTexts(int length) const
{
    // Receives a null list when no search ran.
    return HitSnippets(_searchHits, length);
}

// Tile mode coming on after a search keeps the hits' items above the tile.
void PageTextSearch::KeepSearchTextsAboveTile()
{
    // Skips destroyed items and items already kept, so that no item is recorded twice.
    for (const QPointer<OfdGraphicsText> &item : qAsConst(_searchVisualTexts)) {
        if (!item || IsTileSearchText(item))
            continue;
        item->SetTileSearchShown(true);
        _tileSearchTexts.insert(item, item);
    }
}

// Live items only: a destroyed item's address may be another item's now.
bool PageTextSearch::IsTileSearchText(const QGraphicsItem *item) const
{
    const auto found = _tileSearchTexts.constFind(item);
    return found != _tileSearchTexts.constEnd() && !found.value().isNull();
}

int PageTextSearch::PruneDeadTileTexts()
{
    int removed = 0;
    // erase returns the next entry, so the iterator is advanced only when nothing was removed.
    for (auto it = _tileSearchTexts.begin(); it != _tileSearchTexts.end();) {
        if (it.value().isNull()) {
            it = _tileSearchTexts.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    return removed;
}

void PageTextSearch::ResetSearchState()
{
    _searchIndex.reset();
    // The count is read before the hits are reset so that the log shows what was dropped.
    const int count = GetSearchHitCount();
    if (count > 0 || _currentHit >= 0)
        qCWarning(lcView) << "[PageTextSearch::ResetSearchState] page" << _scene.GetPageId() << "clear stale search cache, count=" << count
                   << "currentIndex=" << _currentHit;
    _searchHits.reset();
    _currentHit = -1;
    _searchVisualTexts.clear();
    _tileSearchTexts.clear();
}
