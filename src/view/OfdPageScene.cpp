#include "OfdPageScene.h"

#include "core/OfdUnits.h"
#include "core/PoolJobCancel.h"
#include "view/OfdCommandStack.h"
#include "model/OfdFileManage.h"
#include "model/OfdPageItem.h"
#include "model/OfdPageItemText.h"
#include "model/OfdTypeTextCodeList.h"
#include "model/OfdPageTemplate.h"
#include "model/OfdPageTemplateList.h"
#include "model/OfdXmlPage.h"
#include "render/OfdGraphicsBatchLayer.h"
#include "render/OfdGraphicsImage.h"
#include "render/OfdGraphicsItem.h"
#include "render/OfdGraphicsPath.h"
#include "render/OfdGraphicsText.h"
#include "view/GraphicsItemLayerManage.h"
#include "view/OfdGraphicsCover.h"
#include "view/OfdPageTool.h"
#include "view/OfdViewStatus.h"
#include "view/ViewLog.h"

#include <QDebug>
#include <QKeyEvent>

#include <cmath>
#include <limits>

namespace {
const double coverZ = 12000;
// Qt deepens the item index with the item count, and an item covering the page is listed in
// every leaf: thousands of page-wide annotations would cost memory and time by the square of
// their number. 256 leaves keep lookups quick on the busiest pages.
const int IndexTreeDepth = 8;
// A picture covering more than this share of the page is a scanned page or a
// backdrop: it sinks below the text built just before it, never below an earlier
// drawing or picture, which would hide it.
const double fullPageImageShare = 0.8;
const double fullPageImageSink = 500;
const double noSinkBoundaryWidth = 9999;

double DrawnArea(const OfdPageItem &object)
{
    if (object.CTM.Numbers) {
        const auto &n = *object.CTM.Numbers;
        const double determinant = std::abs(n[0] * n[3] - n[1] * n[2]);
        if (determinant > 0)
            return determinant;
    }
    return std::abs(object.Boundary.width() * object.Boundary.height());
}

// Beyond these, painting the items takes a good part of a second.
const int denseItemCount = 5000;
const qint64 denseGlyphCount = 40000;

bool IsDenseContent(const QList<OfdGraphicsItem *> &items)
{
    if (items.size() > denseItemCount)
        return true;
    qint64 glyphs = 0;
    for (const OfdGraphicsItem *item : items) {
        const auto *text = dynamic_cast<const OfdPageItemText *>(item->GetPageItem().data());
        if (text && text->TextCodes && (glyphs += text->TextCodes->GetCharCount()) > denseGlyphCount)
            return true;
    }
    return false;
}

bool IsLayerContent(const OfdGraphicsItem &item)
{
    return item.GetItemKind() == 0 || item.GetItemKind() == 1;
}
} // namespace

OfdPageScene::OfdPageScene()
    : _layerManage(QSharedPointer<GraphicsItemLayerManage>::create())
    , _cover(new OfdGraphicsCover)
    , _textPaintCounter(QSharedPointer<TextPaintCounter>::create())
    , _tileScheduler(new PageTileScheduler(this))
    , _textMeasure(new TextMeasureQueue(this))
    , _search(*this)
{
    _layerManage->SetScene(this);
    _cover->setZValue(coverZ);
    SetItemIndexed(true);
    ConnectTileScheduler();
    connect(_textMeasure, &TextMeasureQueue::SignalMeasured, this, [this] { SetItemIndexed(true); });
}

OfdPageScene::~OfdPageScene()
{
    if (!_coverShown)
        delete _cover;
    const QList<QGraphicsObject *> retired = _retiredItems;
    _retiredItems.clear();
    qDeleteAll(retired);
}

void OfdPageScene::SetOfdFileManage(const QSharedPointer<OfdFileManage> &fileManage)
{
    _fileManage = fileManage;
    _layerManage->SetOfdFileManage(fileManage);
}

// A null view status keeps the one the scene has.
void OfdPageScene::SetViewStatus(const QSharedPointer<OfdViewStatus> &viewStatus)
{
    if (viewStatus)
        _viewStatus = viewStatus;
}

void OfdPageScene::TryCreateScene(bool build)
{
    if (!_fileManage)
        return;
    if (_pageAreaPx.width() <= 0 || _pageAreaPx.height() <= 0)
        ReadPageArea();
    if (!build || _sceneBuilt)
        return;
    // Set first: a build that stops early is not retried until the page unloads.
    _sceneBuilt = true;
    BuildSceneItems();
    // A page without text has nothing to wait for.
    if (_textPaintCounter->expected == 0)
        OnAllTextPainted();
}

bool OfdPageScene::IsAllTextPainted() const
{
    return _sceneBuilt && _textPaintCounter->painted >= _textPaintCounter->expected;
}

void OfdPageScene::OnAllTextPainted()
{
    const bool first = !_textPaintCounter->allPaintedSignalled;
    _textPaintCounter->allPaintedSignalled = true;
    _search.AllTextPainted();
    if (first)
        emit SignalAllTextPaintOver(this);
}

void OfdPageScene::ReadPageArea()
{
    _pageAreaMm = _fileManage->GetPageArea(_pageId, 0);
    const double factor = PixelsPerMm();
    _pageAreaPx = QRectF(_pageAreaMm.x() * factor, _pageAreaMm.y() * factor, _pageAreaMm.width() * factor,
                         _pageAreaMm.height() * factor);
    if (_pageAreaPx.width() <= 0 || _pageAreaPx.height() <= 0)
        qCWarning(lcView) << "[OfdPageScene] empty page area, page" << _fileManage->GetPageIndexById(_pageId);
    emit SignalPageAreaRead();
}

void OfdPageScene::BuildSceneItems()
{
    const double width = GetPageWidth();
    const double height = GetPageHeight();
    _cover->SetWidth(width);
    _cover->SetHeight(height);
    setSceneRect(0, 0, width, height);
    setBackgroundBrush(QBrush(Qt::white, Qt::SolidPattern));
    // A page without an area has nowhere to show its content.
    if (width <= 0 || height <= 0)
        return;

    const QSharedPointer<OfdXmlPage> page = GetPageRecord();
    if (!page) {
        qCWarning(lcView) << "[OfdPageScene] no page part, page id" << _pageId;
        return;
    }
    _layerManage->BuildPageLayers(page, false);
    BuildTemplates(page);
    if (!_featureLayersSkipped)
        _layerManage->BuildProviderLayers(page);

    const QList<OfdGraphicsItem *> items = StackItems();
    _dense = IsDenseContent(items);
    AddItemsToScene(items);
    _layerManage->PageBuilt();
    IndexTextItemsById(items);
    // Only a page the document view shows is ever tiled.
    if (_pageUsage == DocumentViewPage && !IsTileModeActive())
        _tileScheduler->PostTileRender();
}

// Templates in the order the page lists them; a missing template page is skipped.
void OfdPageScene::BuildTemplates(const QSharedPointer<OfdXmlPage> &page)
{
    const QSharedPointer<OfdPageTemplateList> templates = page->GetTemplates();
    if (!templates)
        return;
    for (const QSharedPointer<OfdPageTemplate> &pageTemplate : templates->GetItems()) {
        const QSharedPointer<OfdXmlPage> templatePage = _fileManage->GetTemplatePage(pageTemplate->GetTemplateID());
        if (templatePage)
            _layerManage->BuildPageLayers(templatePage, true);
    }
}

QList<OfdGraphicsItem *> OfdPageScene::StackItems()
{
    QList<OfdGraphicsItem *> items;
    _layerManage->GetAllItemsByLayer(items);
    const double pageAreaMm2 = GetPageWidthMm() * GetPageHeightMm();
    QHash<int, double> floorByGroup;
    for (int i = 0; i < items.size(); ++i) {
        OfdGraphicsItem *item = items.at(i);
        const bool isText = item->GetObjectType() == OfdPageItem::TypeText;
        if (isText) {
            ++_textPaintCounter->expected;
            connect(item, &OfdGraphicsItem::signalFirstPaintOver, this, &OfdPageScene::OnTextItemFirstPainted);
        }
        const int group = item->GetLayerGroup();
        const double z =
            StackValue(item, i, pageAreaMm2, floorByGroup.value(group, -std::numeric_limits<double>::infinity()));
        item->setZValue(z);
        if (!isText && IsLayerContent(*item))
            floorByGroup.insert(group, z);
    }
    return items;
}

double OfdPageScene::StackValue(OfdGraphicsItem *item, int index, double pageAreaMm2, double floor) const
{
    if (item->GetItemKind() == 2)
        return 20000 + index;
    if (item->GetItemKind() == 4)
        return 13000 + index;
    double z = (10 - item->GetLayerGroup()) * 1000 + index;
    const QSharedPointer<OfdPageItem> &object = item->GetPageItem();
    if (item->GetObjectType() == OfdPageItem::TypeImage && object
        && object->Boundary.width() < noSinkBoundaryWidth
        && DrawnArea(*object) > fullPageImageShare * pageAreaMm2)
        z = qMax(z - fullPageImageSink, floor + 0.5);
    return z;
}

// One bulk insertion with the index off; the BSP tree is built once afterwards.
void OfdPageScene::AddItemsToScene(const QList<OfdGraphicsItem *> &items)
{
    SetItemIndexed(false);
    for (OfdGraphicsItem *item : items)
        addItem(item);
    QList<OfdGraphicsBatchLayer *> batchLayers;
    _layerManage->GetBatchLayers(batchLayers);
    for (OfdGraphicsBatchLayer *batchLayer : qAsConst(batchLayers))
        addItem(batchLayer);
    // The text of a dense page the view shows is measured after the build, a slice at a time.
    const bool measureLater = _dense && _pageUsage == DocumentViewPage;
    QList<OfdGraphicsText *> unmeasured;
    for (OfdGraphicsItem *item : items) {
        if (PoolJobCancel::IsCancelled())
            break;
        auto *text = measureLater ? qobject_cast<OfdGraphicsText *>(item) : nullptr;
        if (text) {
            text->SetupUnmeasured();
            unmeasured.append(text);
        } else {
            item->Setup();
        }
    }
    // Each measured item would move in the index: it is built once they all are.
    if (unmeasured.isEmpty())
        SetItemIndexed(true);
    _textMeasure->Start(unmeasured);
}

void OfdPageScene::ExpandBatchLayers()
{
    _itemsEdited = true;
    QList<OfdGraphicsBatchLayer *> batchLayers;
    const QList<OfdGraphicsItem *> items = _layerManage->ReleaseBatchLayers(batchLayers);
    for (OfdGraphicsBatchLayer *batchLayer : qAsConst(batchLayers)) {
        removeItem(batchLayer);
        delete batchLayer;
    }
    QHash<int, int> countByGroup;
    for (const OfdGraphicsItem *item : items)
        ++countByGroup[item->GetLayerGroup()];
    // Within the half unit below the group's own items, where the batches were.
    QHash<int, int> placedByGroup;
    for (OfdGraphicsItem *item : items) {
        const int group = item->GetLayerGroup();
        const int place = placedByGroup[group]++;
        item->setZValue((10 - group) * 1000 - 0.5 + 0.45 * place / countByGroup.value(group));
        addItem(item);
    }
}

void OfdPageScene::ResetSceneState()
{
    _tileScheduler->ResetTileState();
    _textMeasure->Stop();
    _sceneBuilt = false;
    _itemsEdited = false;
    _dense = false;
    _textItemsById.clear();
    *_textPaintCounter = TextPaintCounter();
    // The scene's items are gone: commands pointing at them must go too.
    if (_commandStack)
        _commandStack->RemoveCommandsOfScene(this);
    _search.ResetSearchState();
    ResetTextSelectState();
    _layerManage->ClearAll();
}

void OfdPageScene::ClearForReuse()
{
    PrepareUnload();
    ForgetTileItem();
    _layerManage->PageForgotten();
    clear();
    ResetSceneState();
    _pageId = -1;
    _pageUsage = DocumentViewPage;
    SetOfdFileManage(nullptr);
    _viewStatus.reset();
    _layerDisplay.reset();
    _pageAreaMm = QRectF();
    _pageAreaPx = QRectF();
    _backgroundSkipped = false;
    _featureLayersSkipped = false;
    _search.Forget();
    setBackgroundBrush(QBrush());
    setSceneRect(QRectF());
}

bool OfdPageScene::HasFeatureItems() const
{
    return _layerManage->HasProviderItems(GetPageRecord());
}

void OfdPageScene::InvalidateRenderCaches()
{
    const ItemIndexMethod indexMethod = itemIndexMethod();
    if (indexMethod != QGraphicsScene::NoIndex)
        SetItemIndexed(false);
    for (QGraphicsItem *item : items())
        DropItemCaches(item);
    if (indexMethod != QGraphicsScene::NoIndex)
        SetItemIndexed(true);
    InvalidateTiles();
}

void OfdPageScene::DropItemCaches(QGraphicsItem *item)
{
    if (auto *batchLayer = dynamic_cast<OfdGraphicsBatchLayer *>(item))
        batchLayer->UpdateBounds(true);
    else if (auto *text = dynamic_cast<OfdGraphicsText *>(item))
        text->InvalidateLayout();
    else if (auto *image = dynamic_cast<OfdGraphicsImage *>(item))
        image->ResetRenderCache();
    else if (auto *path = dynamic_cast<OfdGraphicsPath *>(item))
        path->ResetRenderCache();
}

void OfdPageScene::ReleaseItemCaches()
{
    for (QGraphicsItem *item : items()) {
        if (auto *text = dynamic_cast<OfdGraphicsText *>(item))
            text->ReleaseRenderCaches();
        else if (auto *image = dynamic_cast<OfdGraphicsImage *>(item))
            image->ReleaseImages();
    }
}

void OfdPageScene::UpdateSceneRect()
{
    double width = GetPageWidth();
    const double height = GetPageHeight();
    if (_viewStatus && _viewStatus->GetRotation() == 0 && _viewStatus->IsDoublePageFlag())
        width += _viewStatus->GetExtraPageWidth();
    _cover->SetWidth(width);
    _cover->SetHeight(height);
    setSceneRect(0, 0, width, height);
}

void OfdPageScene::SetItemIndexed(bool indexed)
{
    setItemIndexMethod(indexed ? QGraphicsScene::BspTreeIndex : QGraphicsScene::NoIndex);
    if (!indexed)
        return;
    // A new index takes Qt's depth, which grows with the item count.
    setBspTreeDepth(IndexTreeDepth);
    // Qt files the items by a timer at the next event-loop pass. Scenes built in a row without
    // one (printing, export) piled those timers up, and every later index change or timer
    // scanned them all; a lookup files the items now and ends the timer.
    items(QRectF(0, 0, 1, 1), Qt::IntersectsItemBoundingRect);
}

const QList<OfdGraphicsAnnot *> &OfdPageScene::GetAnnotItems() const
{
    return _layerManage->GetAnnotItems();
}

void OfdPageScene::keyPressEvent(QKeyEvent *event)
{
    HandleCanvasKeyPress(event);
    if (!event->isAccepted())
        QGraphicsScene::keyPressEvent(event);
}

// In the edit models the page editor takes the keys.
void OfdPageScene::HandleCanvasKeyPress(QKeyEvent *event)
{
    if (OfdPageTool *tool = GetPageTool())
        tool->KeyPress(this, event);
    if (_viewStatus && _viewStatus->IsEditModel()) {
        emit SignalKeyPressEvent(this, event);
        event->accept();
        return;
    }
    event->ignore();
}

QSharedPointer<OfdXmlPage> OfdPageScene::GetPageRecord() const
{
    return _fileManage ? _fileManage->GetPage(_pageId) : nullptr;
}

void OfdPageScene::RequestRepaint()
{
    update(sceneRect());
    emit SignalSceneNeedsRepaint(this);
}

bool OfdPageScene::IsAnnotShown(int annotKey) const
{
    return _layerManage->IsAnnotVisible(annotKey);
}

bool OfdPageScene::IsAnnotDrawView() const
{
    return _viewStatus && _viewStatus->IsAnnotDrawView();
}

// Late first paints after completion run the stored search again.
void OfdPageScene::OnTextItemFirstPainted(OfdGraphicsItem *)
{
    ++_textPaintCounter->painted;
    if (_textPaintCounter->painted >= _textPaintCounter->expected)
        OnAllTextPainted();
}
