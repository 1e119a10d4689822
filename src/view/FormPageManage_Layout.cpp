#include "view/FormPageManage.h"

#include "core/FileReplace.h"
#include "core/OfdCommon.h"
#include "model/OfdFileManage.h"
#include "view/DocPageList.h"
#include "view/FormOfdPage.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageCanvasItem.h"
#include "view/OfdPageId.h"
#include "view/OfdPagePreloader.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewLifecycle.h"
#include "view/OfdViewStatus.h"
#include "view/PageOrderMap.h"
#include "view/ViewLog.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QTimer>

#include <algorithm>

namespace {
// View pixels; the layout divides them by the zoom because it works in zoom-1 units.
const int PageGapInRow = 20;
const int PageTopMargin = 20;
const int PageGapBetweenRows = 20;
// Up to this many pages a document is sized from its pages' own areas at open, which costs
// little and never moves the layout; a longer one from the area known without reading them.
const int PagesSizedAtOpen = 100;

bool SamePosition(const QPointF &a, const QPointF &b)
{
    return qFuzzyCompare(1 + a.x(), 1 + b.x()) && qFuzzyCompare(1 + a.y(), 1 + b.y());
}

bool SameLength(double a, double b)
{
    return qFuzzyCompare(1 + a, 1 + b);
}
} // namespace

void FormPageManage::ShowPages(bool rebuild)
{
    _firstPageReady = false;
    _renderedCount = 0;
    _renderedPages.clear();
    _lifecycle->Reset();
    _lifecycle->SetState(OfdLoadingState::Initializing);
    _preloader->Reset();
    _preloader->Pause();
    if (rebuild) {
        _init = false;
        _layoutPagesPerRow = 0;
        // Pool tasks may still hold pages of the old list.
        _preloader->WaitForRunningTasks();
        ClearPages();
    }
    BuildPageList();
}

void FormPageManage::ClearPages()
{
    ClearSelections();
    for (OfdPageCanvasItem *item : qAsConst(_canvasItems)) {
        if (item && item->scene() == _docView->scene())
            _docView->scene()->removeItem(item);
        delete item;
    }
    _canvasItems.clear();
    ClearPagesLayout();
    _listPages.clear();
    _pageIndexCache.clear();
    ClearLayoutTables();
    _pageById.clear();
    _knownPageIndex = 0;
    _knownPageValid = false;
}

void FormPageManage::BuildPageList()
{
    if (_init)
        return;
    _init = true;
    LoadPageList();
    RebuildPageIndexCache();
    RebuildPageIdIndex();
    SetPagesPerRow(1);
    emit SignalPageViewChanged(this);
}

void FormPageManage::LoadPageList()
{
    int total = 0;
    const QVector<QSharedPointer<DocPageList>> lists = _docPageLists ? *_docPageLists : QVector<QSharedPointer<DocPageList>>();
    for (const QSharedPointer<DocPageList> &list : lists) {
        if (list && list->GetPageOrder())
            total += list->GetPageOrder()->GetMappings().size();
    }
    _lifecycle->SetTotalPages(total);
    _listPages.reserve(total);
    _canvasItems.reserve(total);
    for (const QSharedPointer<DocPageList> &list : lists)
        CreatePages(list);
    std::sort(_listPages.begin(), _listPages.end(),
              [](FormOfdPage *a, FormOfdPage *b) { return a->GetPageIndex() < b->GetPageIndex(); });
    _lifecycle->SetState(OfdLoadingState::StructureLoaded);
    _preloader->SetTotalPages(total);
    _preloader->Resume();
    if (total < 1) {
        qCWarning(lcView) << "FormPageManage: totalPages is 0 or negative, skip preloading";
        return;
    }
    _preloader->OnCurrentPageChanged(0);
}

void FormPageManage::CreatePages(const QSharedPointer<DocPageList> &docPageList)
{
    if (!docPageList || !docPageList->GetPageOrder())
        return;
    const QSharedPointer<OfdFileManage> document = docPageList->GetDocument();
    const int pageCount = document ? document->GetPageCount() : 0;
    for (const PageOrderMap::Mapping &mapping : docPageList->GetPageOrder()->GetMappings()) {
        const int source = mapping->sourceIndex;
        const int position = mapping->position;
        const int pageId = source >= 0 && source < pageCount ? document->GetPageIdAt(source) : -1;
        const QSharedPointer<OfdPageScene> scene = docPageList->FindScene(pageId);
        auto *page = new FormOfdPage(this);
        page->SetPageUsage(OfdPageSceneContext::DocumentViewPage);
        page->SetPageManage(this);
        page->SetOfdFileManage(document);
        page->SetViewStatus(_ofdViewStatus);
        page->SetPageId(pageId);
        if (scene) {
            page->SetPageScene(scene);
            scene->SetFormOfdPage(page);
        }
        page->SetPageIndex(position);
        if (pageCount > PagesSizedAtOpen)
            page->InitKnownViewSize();
        else
            page->InitViewSize();
        _listPages.append(page);
        _canvasItems.append(nullptr);
        _lifecycle->MarkPageStructureLoaded(position);
    }
}

void FormPageManage::SetPagesPerRow(int pagesPerRow)
{
    pagesPerRow = std::max(pagesPerRow, 1);
    if (pagesPerRow == _layoutPagesPerRow)
        return;
    _layoutPagesPerRow = pagesPerRow;
    ClearPagesLayout();
    LayoutPages(pagesPerRow);
    PostDeferredTask(DeferredViewTask::UpdateCurrentPage, 10, QString());
    PostDeferredTask(DeferredViewTask::UpdateCurrentPage, GetLayoutSettleDelay(0), QString());
}

double FormPageManage::LayoutZoom() const
{
    const double zoom = _ofdViewStatus ? _ofdViewStatus->GetZoom() : 1.0;
    return zoom > 0 ? zoom : 1.0;
}

double FormPageManage::RowWidth(int first, int end, double zoom) const
{
    double width = 0;
    for (int index = first; index < end; ++index)
        width += _listPages[index]->GetViewWidth() + (index > first ? PageGapInRow / zoom : 0);
    return width;
}

double FormPageManage::RowHeight(int first, int end) const
{
    double height = 0;
    for (int index = first; index < end; ++index)
        height = std::max(height, _listPages[index]->GetViewHeight());
    return height;
}

QSizeF FormPageManage::ContentSizeAt(double zoom) const
{
    const int perRow = std::max(GetPagesPerRow(), 1);
    const int count = _listPages.size();
    QSizeF size(0, PageTopMargin);
    for (int first = 0; first < count; first += perRow) {
        const int end = std::min(first + perRow, count);
        size.setWidth(std::max(size.width(), RowWidth(first, end, zoom) * zoom));
        size.rheight() += RowHeight(first, end) * zoom + PageGapBetweenRows;
    }
    return size;
}

void FormPageManage::PlaceCanvasItem(OfdPageCanvasItem *item, double x, double y, double width, double height)
{
    item->SetSize(width, height);
    if (!SamePosition(item->pos(), QPointF(x, y)))
        item->setPos(x, y);
    QGraphicsScene *viewScene = _docView->scene();
    if (item->scene() == viewScene)
        return;
    if (item->scene())
        item->scene()->removeItem(item);
    viewScene->addItem(item);
}

void FormPageManage::LayoutPages(int pagesPerRow)
{
    if (!_docView || _listPages.isEmpty() || !_docView->scene())
        return;
    const double z = LayoutZoom();
    const int perRow = std::max(pagesPerRow, 1);
    const int count = _listPages.size();
    for (int index = 0; index < std::min(count, _canvasItems.size()); ++index) {
        OfdPageCanvasItem *item = _canvasItems[index];
        if (item && !item->GetPageScene() && _listPages[index]->GetPageScene())
            item->SetPageScene(_listPages[index]->GetPageScene());
    }
    double widest = 0;
    for (int first = 0; first < count; first += perRow)
        widest = std::max(widest, RowWidth(first, std::min(first + perRow, count), z));
    if (widest <= 0)
        widest = 1;

    QVector<LayoutRow> rows;
    QVector<QRectF> rects(count);
    double y = PageTopMargin / z;
    double heightBefore = 0;
    for (int first = 0; first < count; first += perRow) {
        const int end = std::min(first + perRow, count);
        const double rowHeight = RowHeight(first, end);
        double x = std::max((widest - RowWidth(first, end, z)) * 0.5, 0.0);
        const int top = qRound(z * y);
        for (int index = first; index < end; ++index) {
            FormOfdPage *page = _listPages[index];
            const double w = page->GetViewWidth();
            const double h = page->GetViewHeight();
            page->SetPageRect(QRect(qRound(z * x), top, qRound(z * w), qRound(z * h)));
            if (index < _canvasItems.size() && _canvasItems[index])
                PlaceCanvasItem(_canvasItems[index], x, y, w, h);
            rects[index] = QRectF(x, y, w, h);
            x += w + PageGapInRow / z;
        }
        rows.append({first, end, top, qRound(z * (y + rowHeight)), rowHeight, heightBefore});
        heightBefore += rowHeight;
        y += rowHeight + PageGapBetweenRows / z;
    }
    const QRectF sceneRect(0, 0, widest, y);
    if (_docView->scene()->sceneRect() != sceneRect)
        _docView->scene()->setSceneRect(sceneRect);
    _rowIndex = rows;
    _pageRects = rects;
    _docView->SetZoomFactor(z);
}

void FormPageManage::PostPageSizeCheck()
{
    if (_pageSizeCheckPosted)
        return;
    _pageSizeCheckPosted = true;
    QTimer::singleShot(0, this, &FormPageManage::CorrectPageSizes);
}

// Pages are laid out at the size known without reading them; a page read since at another
// size moves the pages after it, while the current page stays where the user sees it.
void FormPageManage::CorrectPageSizes()
{
    _pageSizeCheckPosted = false;
    if (!_docView || _pageRects.size() != _listPages.size() || !HasResizedPage())
        return;
    const ViewAnchor anchor = CaptureCurrentPageAnchor();
    LayoutPages(std::max(_layoutPagesPerRow, 1));
    KeepViewAnchor(anchor);
}

bool FormPageManage::HasResizedPage() const
{
    for (int index = 0; index < _listPages.size(); ++index) {
        const QRectF &laidOut = _pageRects.at(index);
        const FormOfdPage *page = _listPages.at(index);
        if (!SameLength(laidOut.width(), page->GetViewWidth()) || !SameLength(laidOut.height(), page->GetViewHeight()))
            return true;
    }
    return false;
}

// The current page's top-left corner and the viewport's, as a point of that page.
FormPageManage::ViewAnchor FormPageManage::CaptureCurrentPageAnchor() const
{
    ViewAnchor anchor;
    const int page = GetCurrentPageIndex();
    if (page < 0 || page >= _pageRects.size())
        return anchor;
    anchor.page = page;
    anchor.viewportPos = QPoint(0, 0);
    anchor.offset = _docView->mapToScene(QPoint(0, 0)) - _pageRects.at(page).topLeft();
    return anchor;
}

void FormPageManage::ClearLayoutTables()
{
    _rowIndex.clear();
    _pageRects.clear();
}

int FormPageManage::IndexOfPage(FormOfdPage *page)
{
    const auto cached = _pageIndexCache.constFind(page);
    if (cached != _pageIndexCache.constEnd())
        return cached.value();
    const int index = _listPages.indexOf(page);
    if (index >= 0)
        _pageIndexCache.insert(page, index);
    return index;
}

int FormPageManage::IndexOfScene(const QSharedPointer<OfdPageScene> &scene) const
{
    for (int index = 0; scene && index < _listPages.size(); ++index) {
        if (_listPages[index]->GetPageScene() == scene)
            return index;
    }
    return -1;
}

int FormPageManage::FindPageIndex(const QSharedPointer<OfdPageId> &pageId) const
{
    for (int index = 0; pageId && index < _listPages.size(); ++index) {
        FormOfdPage *page = _listPages[index];
        if (page->GetOfdFileManage() == pageId->_ofdFileManage && page->GetPageId() == pageId->_pageId)
            return index;
    }
    return -1;
}

FormOfdPage *FormPageManage::FindPageByRef(const QSharedPointer<OfdPageId> &pageId)
{
    if (!pageId)
        return nullptr;
    const QPair<OfdFileManage *, int> key(pageId->_ofdFileManage.data(), pageId->_pageId);
    if (FormOfdPage *page = _pageById.value(key))
        return page;
    const int index = FindPageIndex(pageId);
    if (index < 0)
        return nullptr;
    _pageById.insert(key, _listPages[index]);
    return _listPages[index];
}

QSharedPointer<OfdPageScene> FormPageManage::GetCreatorPage(int fileManageId, int pageId)
{
    for (FormOfdPage *page : qAsConst(_listPages)) {
        if (page->GetFileManageId() == fileManageId && page->GetPageId() == pageId)
            return page->GetPageScene();
    }
    return {};
}

QVector<QSharedPointer<OfdPageScene>> FormPageManage::GetAllPageScenes() const
{
    QVector<QSharedPointer<OfdPageScene>> scenes;
    scenes.reserve(_listPages.size());
    for (FormOfdPage *page : _listPages)
        scenes.append(page->GetOrCreatePageScene());
    return scenes;
}

void FormPageManage::ForceInitPaint()
{
    QElapsedTimer timer;
    timer.start();
    // The first show builds the scene items, which FormOfdPage::EnsureSceneItems would repeat.
    for (FormOfdPage *page : qAsConst(_listPages))
        page->ShowViewReal();
    qCDebug(lcView) << "ForceInitPaint:" << timer.elapsed() / 1000;
}

int FormPageManage::ExportSvg(QString &path)
{
    QVector<FormOfdPage *> unshown;
    for (FormOfdPage *page : qAsConst(_listPages)) {
        if (!page->IsViewShown())
            unshown.append(page);
    }
    ForceInitPaint();
    // Only a dot of the file name starts an extension, not one of a folder name.
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot > path.lastIndexOf(QLatin1Char('/')))
        path.truncate(dot);
    for (int index = 0; index < _listPages.size(); ++index) {
        QByteArray bytes;
        _listPages[index]->RenderToSvg(&bytes);
        const QString file = path + QString::number(index + 1) + QStringLiteral(".svg");
        QString error;
        if (!bytes.isEmpty() && !WriteFileThroughTemp(file, bytes, &error, MissingFolder::Refuse)) {
            qCWarning(lcView) << "[FormPageManage::ExportSvg] write FAILED:" << file << error;
            emit SignalExportWriteFailed(file);
        }
    }
    // Pages shown only to be written are unloaded as the view unloads pages.
    for (FormOfdPage *page : qAsConst(unshown))
        page->ClearSceneCache();
    return _listPages.size();
}
