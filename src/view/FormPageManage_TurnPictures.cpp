#include "view/FormPageManage.h"

#include "core/DpiScope.h"
#include "view/FormOfdPage.h"
#include "view/OfdPageCanvasItem.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"
#include "view/PageRotation.h"
#include "view/PageTurnPictures.h"
#include "view/PageTurnProbe.h"
#include "view/PageTileScheduler.h"

#include <QImage>

#include <algorithm>

namespace {
// Keys repeat faster than this; a page is built once no key has come for so long.
const qint64 TurnBurstMs = 50;

// A built page gets its tile the usual way.
bool IsBuilt(const FormOfdPage *page)
{
    const QSharedPointer<OfdPageScene> scene = page->GetPageScene();
    return scene && scene->IsSceneBuilt();
}
} // namespace

void FormPageManage::SetupTurnPictures()
{
    _turnPictures = new PageTurnPictures(this);
    _turnPictures->SetPageSource([this](int index, OfdPageRenderer::OffscreenPage &offscreen) {
        FormOfdPage *page = GetPageAt(index);
        if (!page || !page->GetOfdFileManage() || NormalizedDegrees(page->GetRotation()) != 0 || IsBuilt(page))
            return false;
        offscreen.document = page->GetOfdFileManage();
        offscreen.pageId = page->GetPageId();
        offscreen.viewStatus = page->GetViewStatus();
        offscreen.layerDisplay = page->GetLayerDisplay();
        offscreen.dpi = DpiScope::CurrentDpi();
        return true;
    });
    connect(_turnPictures, &PageTurnPictures::SignalPictureReady, this, &FormPageManage::OnTurnPictureReady);
    connect(_turnPictures, &PageTurnPictures::SignalDraftReady, this, &FormPageManage::OnTurnDraftReady);
}

void FormPageManage::WantTurnPictures(int page)
{
    // Before the first page is on the screen the pool would only paint it a second time.
    if (!_ofdViewStatus || _ofdViewStatus->IsEditModel() || !_ofdViewStatus->IsFirstPageShown())
        return;
    // Pictures the items let go of (the page changed) are made again when wanted.
    for (auto it = _picturedPages.begin(); it != _picturedPages.end();) {
        OfdPageCanvasItem *item = *it < _canvasItems.size() ? _canvasItems[*it] : nullptr;
        if (item && !item->GetTurnPicture().isNull()) {
            ++it;
            continue;
        }
        _turnPictures->Forget(*it);
        it = _picturedPages.erase(it);
    }
    for (auto it = _draftedPages.begin(); it != _draftedPages.end();) {
        OfdPageCanvasItem *item = *it < _canvasItems.size() ? _canvasItems[*it] : nullptr;
        if (item && !item->GetTurnDraft().isNull()) {
            ++it;
            continue;
        }
        _turnPictures->ForgetDraft(*it);
        it = _draftedPages.erase(it);
    }
    const int direction = _turnDirection < 0 ? -1 : 1;
    QList<int> pages;
    for (int step = 0; step < PageTurnPictures::MaxPictures; ++step) {
        const int index = page + direction * step;
        if (index < 0 || index >= GetPageCount())
            break;
        if (!IsBuilt(GetPageAt(index)))
            pages.append(index);
    }
    const double zoom = _ofdViewStatus->GetZoom() > 0 ? _ofdViewStatus->GetZoom() : 1.0;
    _turnPictures->Want(pages, zoom);
}

void FormPageManage::OnTurnPictureReady(int index, const QImage &picture, const QImage &fallback)
{
    OfdPageCanvasItem *item = GetCanvasItem(index);
    if (!item)
        return;
    item->SetTurnPicture(picture, fallback);
    OfferTurnPicture(index);
    _picturedPages.removeAll(index);
    _picturedPages.append(index);
    if (_picturedPages.size() <= PageTurnPictures::MaxPictures)
        return;
    // A picture just made for a page ahead is not let go to be made again at the next turn.
    const int farthest = _picturedPages.takeAt(FarthestTurnPage(_picturedPages, index));
    if (OfdPageCanvasItem *dropped = farthest < _canvasItems.size() ? _canvasItems[farthest] : nullptr)
        dropped->SetTurnPicture(QImage());
    _turnPictures->Forget(farthest);
}

void FormPageManage::OnTurnDraftReady(int index, const QImage &draft)
{
    OfdPageCanvasItem *item = GetCanvasItem(index);
    // A draft that comes after the picture or the tile would never be shown.
    const QSharedPointer<OfdPageScene> scene = GetPageScene(index);
    if (!item || !item->GetTurnPicture().isNull() || (scene && scene->IsSceneBuilt() && !scene->IsTileComing()))
        return;
    item->SetTurnDraft(draft);
    _draftedPages.removeAll(index);
    _draftedPages.append(index);
    if (_draftedPages.size() <= PageTurnPictures::MaxPictures)
        return;
    const int farthest = _draftedPages.takeAt(FarthestTurnPage(_draftedPages, index));
    if (OfdPageCanvasItem *dropped = farthest < _canvasItems.size() ? _canvasItems[farthest] : nullptr)
        dropped->SetTurnDraft(QImage());
    _turnPictures->ForgetDraft(farthest);
}

int FormPageManage::FarthestTurnPage(const QList<int> &pages, int index) const
{
    const int current = _knownPageValid ? _knownPageIndex : index;
    const int direction = _turnDirection < 0 ? -1 : 1;
    const auto remoteness = [current, direction](int page) {
        const int ahead = (page - current) * direction;
        return ahead < 0 ? PageTurnPictures::MaxPictures - ahead : ahead;
    };
    const auto farthest = std::max_element(pages.begin(), pages.end(),
                                           [&](int a, int b) { return remoteness(a) < remoteness(b); });
    return int(farthest - pages.begin());
}

void FormPageManage::OfferTurnPicture(int index)
{
    OfdPageCanvasItem *item = index >= 0 && index < _canvasItems.size() ? _canvasItems[index] : nullptr;
    if (!item || item->GetTurnPicture().isNull())
        return;
    const QSharedPointer<OfdPageScene> scene = GetPageScene(index);
    if (scene && scene->IsSceneBuilt() && !scene->IsTileSharp())
        scene->GetTileScheduler()->OfferTile(item->GetTurnPicture(), item->GetTurnFallback());
}

int FormPageManage::TurnPictureHold(int index) const
{
    const PageTurnProbe &probe = PageTurnProbe::Instance();
    const qint64 since = probe.clickTimer.isValid() ? probe.clickTimer.elapsed() : TurnBurstMs;
    const OfdPageCanvasItem *item = index >= 0 && index < _canvasItems.size() ? _canvasItems[index] : nullptr;
    // A picture on its way holds the build too: the GUI thread stays free for the keys.
    const bool pictured = item && !item->GetTurnPicture().isNull();
    if (since >= TurnBurstMs || (!pictured && !_turnPictures->IsComing(index)))
        return 0;
    return int(TurnBurstMs - since);
}
