#include "view/FormPageManage.h"

#include "core/DpiScope.h"
#include "core/StartupFrameTrace.h"
#include "view/FormOfdPage.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageCanvasItem.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"
#include "view/OpeningPagePicture.h"
#include "view/PageRotation.h"
#include "view/PageTurnPictures.h"
#include "view/PageTurnProbe.h"
#include "view/PageTileScheduler.h"

#include <QImage>
#include <QStyle>

#include <algorithm>
#include <utility>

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
    // Before the first page is drawn the pool would only paint it a second time.
    if (!_ofdViewStatus || _ofdViewStatus->IsEditModel() || !_firstPageReady)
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

void FormPageManage::SetOpeningPicture(const QSharedPointer<const OpeningPagePicture> &opening)
{
    _openingPicture = opening;
    ShowOpeningPicture();
}

// Shown as soon as the viewport holds the page at the picture's zoom, which is before the view's
// first paint: until the page's scene is built the picture is all the page shows, and the scene
// takes it as its tile.
void FormPageManage::ShowOpeningPicture()
{
    if (!_openingPicture || _firstPageReady || !_docView || !_docView->viewport()->isVisible())
        return;
    FormOfdPage *first = _pageSlots.isEmpty() ? nullptr : GetPageAt(0);
    // With room for a scroll bar to come: a page this narrow is never fitted to the width.
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (!first || first->GetPageRect().width() + scrollBar > GetViewportWidth())
        return;
    const QSharedPointer<const OpeningPagePicture> opening = std::exchange(_openingPicture, {});
    if (!OpeningPictureFits(*opening, *first))
        return;
    OnTurnPictureReady(0, opening->picture.image, opening->picture.fallback);
    _openingPictureShown = true;
    StartupFrameTrace::MarkFramePainted(_docView->viewport(), QStringLiteral("first_page_on_screen"));
}

// Drawn from the first page as the view shows it now: same document and page, zoom and
// resolution, no page rotation, layer choice or editing, and the view on that page.
bool FormPageManage::OpeningPictureFits(const OpeningPagePicture &opening, const FormOfdPage &first) const
{
    const QImage &image = opening.picture.image;
    if (image.isNull() || IsBuilt(&first) || !_ofdViewStatus || _ofdViewStatus->IsEditModel()
        || (_knownPageValid && _knownPageIndex != 0))
        return false;
    if (first.GetOfdFileManage() != opening.page.document || first.GetPageId() != opening.page.pageId
        || first.GetLayerDisplay() || NormalizedDegrees(first.GetRotation()) != 0)
        return false;
    if (!qFuzzyCompare(LayoutZoom(), opening.zoom) || !qFuzzyCompare(DpiScope::CurrentDpi(), opening.page.dpi))
        return false;
    return qAbs(first.GetViewWidth() - image.width()) <= 1 && qAbs(first.GetViewHeight() - image.height()) <= 1;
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
