/*
 * Searches the text of a page view's pages and finds the assistant's citations on one page. A
 * search walks on from its current page and hit index. It builds an unshown page's scene only to
 * read that page's hits, then releases it. A page whose text has not painted stops the walk until
 * that page's SignalAllTextPaintOver reaches RetryPendingWork. After a hit is shown, the other
 * pages' hit counts are filled in a few pages per event-loop turn, and SignalSearchState reports
 * the place and, once every page is counted, the total. A citation lookup drops the running
 * search, tries the quote and then shorter tails of it on one page, and stays pending while that
 * page paints.
 */
#include "view/DocumentSearch.h"

#include "view/FormPageManage.h"

#include "view/FormOfdPage.h"
#include "view/OfdPageScene.h"
#include "view/PageRotation.h"
#include "view/ViewLog.h"

#include <QDebug>
#include <QRegularExpression>
#include <QTimer>

namespace {
// Space left above a hit scrolled to the top of the viewport.
const int HitTopMargin = 8;
// The summary length passed to the page for each hit's text, the shortest locator kept, how many
// locators a failure message lists and how long each listed one may be, and how many unread pages
// one turn of the event loop counts.
const int SummaryLength = 14;
const int LocatorMinLength = 4;
const int LocatorShownMax = 3;
const int LocatorShownLength = 12;
const int PagesCountedPerTurn = 2;

// Only painted text items know their characters.
bool TextPainted(const FormOfdPage *page)
{
    // A null page or a page without a scene counts as not painted, so callers build the scene or
    // wait.
    const QSharedPointer<OfdPageScene> scene = page ? page->GetPageScene() : nullptr;
    return scene && scene->IsAllTextPainted();
}

// The top of a hit rectangle of the page scene as the page shows it: turned and zoomed.
double HitTopInView(const FormOfdPage *page, const QRectF &hitRect)
{
    // The transform is built with the page's width and height exchanged on a quarter turn, the
    // same way MapToPage builds it, and the top is then scaled by the page's zoom.
    const QSharedPointer<OfdPageScene> scene = page->GetPageScene();
    const int degrees = NormalizedDegrees(page->GetRotation());
    const bool quarterTurn = degrees == 90 || degrees == 270;
    const double width = scene ? scene->GetPageWidth() : 0;
    const double height = scene ? scene->GetPageHeight() : 0;
    const QTransform display =
        PageToDisplayTransform(degrees, quarterTurn ? height : width, quarterTurn ? width : height);
    return display.mapRect(hitRect).top() * page->GetZoom();
}

// The quote without white space and without quotation marks, brackets and
// punctuation at either end.
QString NormalizeQuote(const QString &quote)
{
    // The patterns are static, so they are compiled once. Only runs of marks touching either end
    // are removed, while every white space character is removed everywhere. For example, "(see
    // page 4)" in double quotes first loses its spaces, then the leading quote and bracket, then
    // the trailing bracket and quote, leaving seepage4.
    static const QRegularExpression space(QStringLiteral("\\s+"));
    static const QString marks = QStringLiteral("[\"“”'‘’【】\\[\\]（）()《》<>，,。！？；;：:]+");
    static const QRegularExpression leading(QStringLiteral("^") + marks);
    static const QRegularExpression trailing(marks + QStringLiteral("$"));
    QString text = quote;
    text.remove(space);
    text.remove(leading);
    text.remove(trailing);
    return text.trimmed();
}

// The whole quote, then shorter and shorter tails of it: an answer may cite the
// end of a sentence whose beginning reads differently on the page.
QStringList CitationLocators(const QString &quote)
{
    // Worked case: a normalized quote of 30 characters gives five locators (the whole text, then
    // its last 20, 16, 12 and 8). One of 10 characters gives the whole text and its last 8. One of
    // 3 characters gives an empty list, as every locator needs LocatorMinLength characters.
    const QString text = NormalizeQuote(quote);
    QStringList locators;
    const auto add = [&locators](const QString &locator) {
        if (locator.size() >= LocatorMinLength && !locators.contains(locator))
            locators.append(locator);
    };
    add(text);
    // A tail is taken only when the text is longer than it, so a 20-character text skips the 20
    // tail, which would only repeat the whole text.
    for (int tail : {20, 16, 12, 8}) {
        if (text.size() > tail)
            add(text.right(tail));
    }
    return locators;
}

// At most LocatorShownMax entries, each cut to LocatorShownLength characters plus "...", joined by
// " / ". Two locators that read the same after cutting are listed once.
QString ShownLocators(const QStringList &locators)
{
    QStringList shown;
    for (const QString &locator : locators) {
        if (shown.size() >= LocatorShownMax)
            break;
        QString text = locator.trimmed();
        if (text.size() > LocatorShownLength)
            text = text.left(LocatorShownLength).trimmed() + QStringLiteral("...");
        if (!shown.contains(text))
            shown.append(text);
    }
    return shown.join(QStringLiteral(" / "));
}
} // namespace

// The object is made as a direct child of the page view, so the next call finds it again instead
// of making a second one. A null view gives null.
DocumentSearch *DocumentSearch::Of(FormPageManage *pages)
{
    if (!pages)
        return nullptr;
    if (auto *search = pages->findChild<DocumentSearch *>(QString(), Qt::FindDirectChildrenOnly))
        return search;
    return new DocumentSearch(pages);
}

DocumentSearch::DocumentSearch(FormPageManage *pages)
    : QObject(pages)
    , _pages(pages)
{
}

void DocumentSearch::SearchText(const QString &text)
{
    // Pages added since the last search also get the text-ready connection.
    ConnectTextReadyRetry();
    // A new text or a changed page count restarts the walk at the first page and marks every page
    // unread (-1). Repeating the same text keeps the page and hit index, so the call shows the
    // next hit.
    if (text != _searchText || _searchHitCounts.size() != _pages->GetPageCount()) {
        _searchText = text;
        _searchPageIndex = 0;
        _searchHitIndex = 0;
        _searchMissCount = 0;
        _searchHitCounts.fill(-1, _pages->GetPageCount());
    }
    // Every page gets the text so its own highlights follow the search; an empty text clears them.
    for (FormOfdPage *page : _pages->GetPageList())
        page->SearchText(text);
    if (_searchText.isEmpty()) {
        _searchWaiting = false;
        emit SignalSearchState(QString(), 0, 0);
        return;
    }
    // Only a non-empty text reaches the walk.
    FindNextSearchHit();
}

// The walk reads the pages' text where it lies and never moves the view: only a hit
// found scrolls, and a search without one leaves the view as it was.
void DocumentSearch::FindNextSearchHit()
{
    // A cleared search must not wake up when a page it waited for paints.
    if (_searchText.isEmpty()) {
        _searchWaiting = false;
        return;
    }
    // The loop runs while the view has pages.
    while (!_pages->GetPageCount() == 0) {
        _searchWaiting = false;
        FormOfdPage *page = _pages->GetPageAt(_searchPageIndex);
        // Running past the last page wraps to the first.
        if (!page) {
            _searchPageIndex = 0;
            _searchHitIndex = 0;
            page = _pages->GetPageAt(0);
            if (!page)
                return;
        }
        _searchPage = page;
        // The page whose text is not ready is kept in _searchPage, and RetryPendingWork resumes
        // the walk only when that page paints.
        if (!ReadSearchHits(_searchPageIndex)) {
            _searchWaiting = true;
            return;
        }
        // After a hit, _searchHitIndex points one past it, which EmitSearchState reads as the
        // 1-based place.
        if (ShowSearchHit()) {
            ++_searchHitIndex;
            _searchMissCount = 0;
            EmitSearchState();
            PostSearchCount();
            return;
        }
        // The scene built only to read the hits is dropped again. ReleaseUnshownScene leaves a
        // scene alone while its view is shown.
        page->ReleaseUnshownScene();
        ++_searchPageIndex;
        _searchHitIndex = 0;
        ++_searchMissCount;
        // Misses in a row end the walk once it has gone round every page: with 3 pages, the fourth
        // miss in a row stops it.
        if (_pages->GetPageCount() < _searchMissCount) {
            qCDebug(lcView) << "[DocumentSearch::FindNextSearchHit] no hit on any page:" << _searchText;
            emit SignalSearchState(_searchText, 0, 0);
            return;
        }
    }
}

bool DocumentSearch::ShowSearchHit()
{
    if (!_searchPage)
        return false;
    // A hit index at or past the page's count means this page has no more hits to show, and the
    // walk moves on.
    const int count = _searchPage->GetSearchHitCount();
    if (count <= 0 || _searchHitIndex >= count)
        return false;
    ScrollToSearchHit(_searchPageIndex, _searchPage, _searchHitIndex);
    return true;
}

// Builds the page's scene off the view when its text has not painted (its text items
// measure as the scene is built) and notes its hits; false while the text is not there.
bool DocumentSearch::ReadSearchHits(int index)
{
    // A page must be painted twice over: EnsureSceneItems may not paint the text at once, and then
    // the caller waits for SignalAllTextPaintOver.
    FormOfdPage *page = _pages->GetPageAt(index);
    if (!page)
        return false;
    if (!TextPainted(page))
        page->EnsureSceneItems();
    if (!TextPainted(page))
        return false;
    // The count for a known index is stored, and a page the view reports by an index past the
    // vector is read without being recorded.
    if (index < _searchHitCounts.size())
        _searchHitCounts[index] = page->GetSearchHitCount();
    return true;
}

// The hits of the pages after the one shown are counted a few pages per turn of the
// event loop, so a long document stays responsive while the total is made.
void DocumentSearch::PostSearchCount()
{
    // The flag keeps a single counting turn queued at a time, and counting stops once no page is
    // left at -1.
    if (_searchCountPosted || !_searchHitCounts.contains(-1))
        return;
    _searchCountPosted = true;
    QTimer::singleShot(0, this, &DocumentSearch::CountSearchHits);
}

void DocumentSearch::CountSearchHits()
{
    _searchCountPosted = false;
    if (_searchText.isEmpty())
        return;
    // At most PagesCountedPerTurn unread pages are read per turn. Pages already counted are
    // skipped without using up that allowance.
    int counted = 0;
    for (int i = 0; i < _searchHitCounts.size() && counted < PagesCountedPerTurn; ++i) {
        if (_searchHitCounts.at(i) >= 0)
            continue;
        if (!ReadSearchHits(i))
            return; // RetryPendingWork goes on once the page has painted.
        // The page showing the current hit keeps its scene, and every other page counted here is
        // unloaded again.
        if (_pages->GetPageAt(i) != _searchPage)
            _pages->GetPageAt(i)->ReleaseUnshownScene();
        ++counted;
    }
    if (_searchHitCounts.contains(-1))
        PostSearchCount();
    else
        EmitSearchState();
}

// The hit shown last as its place among all hits (1-based), with the total once every
// page is counted (0 until then).
void DocumentSearch::EmitSearchState()
{
    // Worked case: counts [2, -1, 3], showing page index 2 with _searchHitIndex 1 gives place 2 +
    // 0 + 1 = 3. The -1 is clamped to 0 in the sum before the hit, and the total goes out as 0
    // while any page is still -1.
    int before = 0;
    for (int i = 0; i < _searchPageIndex && i < _searchHitCounts.size(); ++i)
        before += qMax(_searchHitCounts.at(i), 0);
    int total = 0;
    for (int count : qAsConst(_searchHitCounts))
        total += count;
    const bool counted = !_searchHitCounts.isEmpty() && !_searchHitCounts.contains(-1);
    emit SignalSearchState(_searchText, before + _searchHitIndex, counted ? total : 0);
}

void DocumentSearch::ScrollToSearchHit(int pageIndex, FormOfdPage *page, int hit)
{
    const QRectF rect = page->GetSearchHitRect(hit);
    // The scroll puts the hit HitTopMargin pixels below the top of the viewport.
    _pages->ScrollToPage(pageIndex, 0, int(HitTopInView(page, rect) - HitTopMargin));
    page->SetCurrentSearchHit(hit);
}

void DocumentSearch::LocateAiCitation(int pageIndex, const QString &quote, const QString &key)
{
    if (_pages->GetPageCount() == 0)
        return;
    ConnectTextReadyRetry();
    const int index = _pages->ClampPageIndex(pageIndex);
    // A null key falls back to the quote as the key of the state sent out.
    const QString statusKey = key.isNull() ? quote : key;
    // Any earlier pending citation and the running document search are dropped. This keeps a later
    // paint from resuming either of them, and clears their highlights from every built page.
    _pendingCitationPage = -1;
    _pendingCitationQuote.clear();
    _pendingCitationKey.clear();
    _searchText.clear();
    _searchPageIndex = 0;
    _searchHitIndex = 0;
    _searchMissCount = 0;
    _searchWaiting = false;
    _searchPage = nullptr;
    _searchHitCounts.clear();
    ClearAllSearch();
    _pages->ScrollToPage(index, 0, 0);

    const QStringList locators = CitationLocators(quote);
    if (locators.isEmpty()) {
        EmitCitationState(index + 1, statusKey, 2,
                          QStringLiteral("当前引用里没有足够长的定位词，所以先只跳到了这一页。"));
        return;
    }
    FormOfdPage *page = _pages->GetPageAt(index);
    if (!page) {
        EmitCitationState(index + 1, statusKey, 2,
                          QStringLiteral("目标页还没准备好，已先跳页，稍后可以再试一次定位。"));
        return;
    }
    // The request is kept as it came in, raw quote and raw key included, and RetryPendingWork
    // calls this method again when this page's text has painted.
    if (!TextPainted(page)) {
        _pendingCitationPage = index;
        _pendingCitationQuote = quote;
        _pendingCitationKey = key;
        EmitCitationState(index + 1, statusKey, 1, QStringLiteral("该页文字还在绘制，绘制完成后会自动重试定位。"));
        return;
    }
    // Locators are tried longest first, and the first one with any hit on the page wins.
    for (const QString &locator : locators) {
        page->SearchText(locator);
        const int count = page->GetSearchHitCount();
        if (count < 1)
            continue;
        ScrollToSearchHit(index, page, 0);
        // The state is set so CycleAiCitation takes hit 0 as current: _searchHitIndex stays one
        // past the shown hit.
        _searchText = locator;
        _searchHitIndex = 1;
        _searchPageIndex = index;
        _searchPage = page;
        const QString detail = count == 1 ? QStringLiteral("已根据引用里的定位词精确命中这一处原文。")
                                          : QStringLiteral("该页命中了 %1 处相近文本，已先定位到第一处。").arg(count);
        EmitCitationState(index + 1, statusKey, 0, detail, page, 0, count);
        return;
    }
    // Each failed locator left its search on the page, so the highlight is cleared before
    // reporting.
    page->ClearSearch();
    EmitCitationState(index + 1, statusKey, 3,
                      QStringLiteral("已尝试 %1 组定位词（%2），但这一页里没有直接命中。")
                          .arg(locators.size())
                          .arg(ShownLocators(locators)));
}

void DocumentSearch::CycleAiCitation(int pageIndex, const QString &key, int step)
{
    if (step == 0 || _pages->GetPageCount() == 0)
        return;
    const int index = _pages->ClampPageIndex(pageIndex);
    const int pageNumber = index + 1;
    FormOfdPage *page = _pages->GetPageAt(index);
    if (!page) {
        EmitCitationState(pageNumber, key, 2, QStringLiteral("目标页还没准备好，暂时无法切换候选。"));
        return;
    }
    if (!TextPainted(page)) {
        EmitCitationState(pageNumber, key, 1, QStringLiteral("该页文字还在绘制，绘制完成后再试切换候选。"));
        return;
    }
    // Cycling needs the page and search text that LocateAiCitation left. Any other page, or an
    // empty locator, is refused.
    if (page != _searchPage || index != _searchPageIndex || _searchText.trimmed().isEmpty()) {
        EmitCitationState(pageNumber, key, 3, QStringLiteral("当前没有可切换的页内候选，请先重新点击一次引用。"));
        return;
    }
    int count = page->GetSearchHitCount();
    // When the page reports no hits, the stored locator is searched on it again.
    if (count < 1) {
        page->SearchText(_searchText);
        count = page->GetSearchHitCount();
    }
    if (count < 2) {
        EmitCitationState(pageNumber, key, 0, QStringLiteral("当前这页只有 1 处匹配，不需要切换候选。"), page, 0, 1);
        return;
    }
    // Worked case with 3 hits after a locate (_searchHitIndex 1): current is 0, so step +1 shows
    // hit 1 and step -1 shows hit 2. The double modulo keeps negative steps in 0 to count-1.
    const int current = ((_searchHitIndex - 1) % count + count) % count;
    const int next = ((current + step) % count + count) % count;
    ScrollToSearchHit(index, page, next);
    _searchPageIndex = index;
    _searchPage = page;
    _searchWaiting = false;
    _searchMissCount = 0;
    // Storing one past the shown hit, wrapped to 0 after the last hit, lets the line computing
    // current recover it on the next cycle.
    _searchHitIndex = (next + 1) % count;
    EmitCitationState(pageNumber, key, 0,
                      QStringLiteral("该页命中了 %1 处相近文本，当前已切换到第 %2 处。").arg(count).arg(next + 1), page,
                      next, count);
}

void DocumentSearch::RetryPendingWork(QObject *page)
{
    // A waiting walk resumes only for the page it waits on; otherwise any painted page may let the
    // posted counting go on.
    if (_searchWaiting && page && page == _searchPage.data())
        FindNextSearchHit();
    else if (!_searchWaiting && !_searchText.isEmpty())
        PostSearchCount();
    auto *formPage = qobject_cast<FormOfdPage *>(page);
    if (_pendingCitationPage < 0 || !formPage || _pages->IndexOfPage(formPage) != _pendingCitationPage)
        return;
    // The pending values are copied out first, because LocateAiCitation takes references and
    // clears these very members before using them.
    const int index = _pendingCitationPage;
    const QString quote = _pendingCitationQuote;
    const QString key = _pendingCitationKey;
    _pendingCitationPage = -1;
    _pendingCitationQuote.clear();
    _pendingCitationKey.clear();
    LocateAiCitation(index, quote, key);
}

// Canvases exist only for pages that have rendered, so the search listens to the
// pages themselves, once per page.
void DocumentSearch::ConnectTextReadyRetry()
{
    // Qt::UniqueConnection keeps repeated calls from connecting a page twice.
    for (FormOfdPage *page : _pages->GetPageList())
        connect(page, &FormOfdPage::SignalAllTextPaintOver, this, &DocumentSearch::RetryPendingWork,
                Qt::UniqueConnection);
}

void DocumentSearch::EmitCitationState(int pageNumber, const QString &key, int status, const QString &detail,
                                       FormOfdPage *page, int currentIndex, int totalCount)
{
    // Summaries are asked of the page only when one is passed, so states without a page carry an
    // empty list.
    const QStringList summaries = page ? page->GetSearchHitTexts(SummaryLength) : QStringList();
    emit SignalAiCitationRevealState(pageNumber, key, status, detail, currentIndex, totalCount, summaries);
}

void DocumentSearch::ClearAllSearch()
{
    // Only pages GetBuiltPageAt returns are cleared.
    for (int index = 0; index < _pages->GetPageCount(); ++index) {
        if (FormOfdPage *page = _pages->GetBuiltPageAt(index))
            page->ClearSearch();
    }
}
