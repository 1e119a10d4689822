#ifndef PAGEPAINTING_H
#define PAGEPAINTING_H

#include "FakePageScene.h"
#include "TileCompare.h"

#include "core/OfdFileReader.h"
#include "core/OfdUnits.h"
#include "model/OfdFileManage.h"
#include "model/OfdPageContentBlock.h"
#include "model/OfdPageItem.h"
#include "model/OfdPageItemText.h"
#include "model/OfdPageLayer.h"
#include "model/OfdPageTemplate.h"
#include "model/OfdPageTemplateList.h"
#include "model/OfdTypeTextCodeList.h"
#include "model/OfdXmlPage.h"
#include "render/CreateGraphicsItem.h"
#include "render/OfdGraphicsBatchLayer.h"
#include "render/OfdGraphicsItem.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QThreadPool>

#include <algorithm>

// Pages of opened documents turned into items of a page scene and painted offscreen:
// directly, through batch layers, or recorded and rasterised as a tile.
namespace PagePainting {

inline QSharedPointer<OfdFileManage> OpenDocument(const QSharedPointer<OfdFileReader> &reader)
{
    auto document = QSharedPointer<OfdFileManage>::create();
    document->SetWeakSelf(document);
    if (!document->SetFileReader(reader) || !document->ParseFile())
        return {};
    return document;
}

inline QSharedPointer<OfdFileManage> OpenPackage(const QByteArray &package)
{
    const auto reader = QSharedPointer<OfdFileReader>::create();
    return reader->Open(package) ? OpenDocument(reader) : QSharedPointer<OfdFileManage>();
}

inline QSharedPointer<OfdFileManage> OpenFile(const QString &path)
{
    const auto reader = QSharedPointer<OfdFileReader>::create();
    return reader->Open(path) ? OpenDocument(reader) : QSharedPointer<OfdFileManage>();
}

// The page's size in scene pixels, at least 1 x 1.
inline QSize PageSize(OfdFileManage &document, int pageId)
{
    QRectF box = document.GetPageArea(pageId, 0);
    RectMmToPxInPlace(box);
    return QSize(qMax(1, qRound(box.width())), qMax(1, qRound(box.height()))).boundedTo(QSize(4000, 4000));
}

struct Layer
{
    OfdPageObjectList objects;
    int kind = 0;
};

inline void AppendLayers(const QSharedPointer<OfdXmlPage> &page, int kind, QVector<Layer> &layers)
{
    if (!page)
        return;
    page->EnsureParsed();
    for (const QSharedPointer<OfdPageContentBlock> &block : page->GetLayers()) {
        for (const QSharedPointer<OfdPageLayer> &layer : block->GetLayers()) {
            if (const QSharedPointer<OfdPageObjectList> objects = layer->GetPageItems())
                layers.append({*objects, kind});
        }
    }
}

// The layers of the page's templates (kind 1), then the page's own layers (kind 0).
inline QVector<Layer> PageLayers(OfdFileManage &document, int pageId)
{
    QVector<Layer> layers;
    if (const QSharedPointer<OfdPageTemplateList> templates = document.GetPageTemplates(pageId)) {
        for (const QSharedPointer<OfdPageTemplate> &pageTemplate : templates->GetItems())
            AppendLayers(document.GetTemplatePage(pageTemplate->GetTemplateID()), 1, layers);
    }
    AppendLayers(document.GetPage(pageId), 0, layers);
    return layers;
}

// Pages are painted without their text unless asked: the corpus text test paints text
// item by item.
inline bool IsPainted(const QSharedPointer<OfdPageItem> &object, bool withText)
{
    return object && (withText || object->GetType() != OfdPageItem::TypeText);
}

inline bool HasVisibleCharacter(OfdPageItemText &text)
{
    const int count = text.TextCodes ? text.TextCodes->GetCharCount() : 0;
    for (int i = 0; i < count; ++i) {
        uint code = 0;
        double x = 0;
        double y = 0;
        if (text.TextCodes->GetCharInfo(i, code, x, y) && code > 32 && !QChar::isSpace(code))
            return true;
    }
    return false;
}

// Text that must leave ink: shown, filled, at least 1 mm high, not clipped and not faded
// by a low Alpha (0 to 9 count as opaque).
inline bool ShouldShow(OfdPageItemText &text)
{
    const int alpha = text.GetAttribute(QStringLiteral("Alpha")).isEmpty()
        ? 255
        : text.GetAttribute(QStringLiteral("Alpha")).toInt();
    return text.Visible && text.Fill && qAbs(text.Size) >= 1 && !text.Clips && (alpha < 10 || alpha >= 40)
        && text.Boundary.width() > 0 && text.Boundary.height() > 0 && HasVisibleCharacter(text);
}

// A layer goes into a batch when it has no text and nothing inside a composite object.
inline bool IsBatchable(const OfdPageObjectList &objects)
{
    return std::none_of(objects.cbegin(), objects.cend(), [](const QSharedPointer<OfdPageItem> &object) {
        return object->GetType() == OfdPageItem::TypeText || object->GetItemParent();
    });
}

inline OfdGraphicsItem *MakeItem(const QSharedPointer<OfdPageItem> &object, int kind, bool withText)
{
    OfdGraphicsItem *item = IsPainted(object, withText) ? CreateGraphicsItem(object->GetType()) : nullptr;
    if (!item)
        return nullptr;
    item->SetPageItem(object);
    item->AddParentContext(object->GetItemParent());
    item->SetItemKind(kind);
    return item;
}

// Adds the layers' items to the scene in drawing order, each on its own or batched by
// layer, text only when asked; returns how many items were made.
inline int AddPageItems(QGraphicsScene &scene, const QVector<Layer> &layers, bool batched, bool withText = false)
{
    int made = 0;
    for (const Layer &layer : layers) {
        const bool batch = batched && IsBatchable(layer.objects);
        auto *batchLayer = batch ? new OfdGraphicsBatchLayer : nullptr;
        for (const QSharedPointer<OfdPageItem> &object : layer.objects) {
            OfdGraphicsItem *item = MakeItem(object, layer.kind, withText);
            if (!item)
                continue;
            ++made;
            if (batchLayer) {
                batchLayer->AddItem(item);
                continue;
            }
            scene.addItem(item);
            item->Setup();
        }
        if (!batchLayer)
            continue;
        batchLayer->SetupItems();
        if (batchLayer->GetItemCount() == 0)
            delete batchLayer;
        else
            scene.addItem(batchLayer);
    }
    return made;
}

inline void RenderScene(QGraphicsScene &scene, QPainter &painter, const QSize &size)
{
    const QRectF page(QPointF(0, 0), QSizeF(size));
    scene.setSceneRect(page);
    scene.render(&painter, page, page);
}

// Painted as a view paints it, with the rasteriser's render hints.
inline QImage PaintDirect(QGraphicsScene &scene, const QSize &size)
{
    return TileCompare::PaintDirect(size, [&scene, size](QPainter &painter) { RenderScene(scene, painter, size); });
}

// Lets items finish what their first paint starts (measuring, image scaling on the
// global pool), so every later paint draws the same.
inline void Settle(QGraphicsScene &scene, const QSize &size)
{
    PaintDirect(scene, size);
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
}

inline TileRenderCmdBuffer Record(QGraphicsScene &scene, const QSize &size)
{
    return TileCompare::Record(size, [&scene, size](QPainter &painter) { RenderScene(scene, painter, size); });
}

inline QImage PaintThroughTile(QGraphicsScene &scene, const QSize &size)
{
    return TileCompare::Rasterize(Record(scene, size));
}

} // namespace PagePainting

#endif // PAGEPAINTING_H
