#ifndef OFDPAGELAYERPROVIDER_H
#define OFDPAGELAYERPROVIDER_H

#include "core/XmlNode.h"

#include <QList>
#include <QSharedPointer>

#include <functional>
#include <memory>
#include <vector>

class GraphicsItemLayerManage;
class OfdXmlPage;
class PageAnnotSummary;
class PageLayerSelectInfo;
class QGraphicsSceneMouseEvent;
struct AnnotItemChangeInfo;

// The layers features add to a page, built in this order after the page's content and templates.
enum OfdPageLayerKind { PageLayerSeals = 0, PageLayerAnnots = 1, PageLayerWatermarks = 2, PageLayerKindCount = 3 };

// One feature's layer on one page (seals, annotations, watermarks; later pictures, the page
// editor's overlays). It builds the layer's items for the page, answers what the scene asks
// of the layer and forgets its items when the page unloads. The composition root registers
// one factory per kind for the whole process, so every scene, wherever it is built, has the
// same layers. GUI thread only.
class OfdPageLayerProvider
{
public:
    // Where a pointer event goes that a layer's own items take before the page tool.
    enum PointerRoute { PointerRouteNone = 0, PointerRouteTaken = 1, PointerRouteItems = 2 };
    enum PointerPhase { PointerPress = 0, PointerMove = 1, PointerRelease = 2 };
    using Factory = std::function<std::unique_ptr<OfdPageLayerProvider>(GraphicsItemLayerManage *layers)>;

    // Replaces the factory of the kind for the layer managers made from now on.
    static void Register(OfdPageLayerKind kind, const Factory &factory);
    // One provider of every registered kind for a new layer manager, in kind order.
    static std::vector<std::unique_ptr<OfdPageLayerProvider>> CreateRegistered(GraphicsItemLayerManage *layers);

    virtual ~OfdPageLayerProvider();

    virtual OfdPageLayerKind GetKind() const = 0;
    // Builds the layer's items of the page: filed with the layer manager or put into its scene.
    virtual void BuildPage(const QSharedPointer<OfdXmlPage> &page) = 0;
    // Whether BuildPage would build items for the page; asked on any thread, as a page without
    // them may be built off the GUI thread. A layer that cannot tell says true.
    virtual bool HasItemsOn(const QSharedPointer<OfdXmlPage> &page) const;
    // The page's items are in the scene, feature layers skipped or not: a layer whose items
    // outlive unloads puts them back above the page.
    virtual void PageBuilt() {}
    // The page is about to unload: what points at the layer's items in the scene lets go, and
    // items that outlive the unload leave the scene.
    virtual void PageUnloading() {}
    // The scene deleted the items it held: the layer forgets them.
    virtual void PageUnloaded() {}
    // The scene goes to another page: the layer drops everything, items that outlive unloads too.
    virtual void PageForgotten() {}
    // Work of the layer that lives only in the scene until a save, which unloading would lose.
    virtual bool HoldsUnsavedWork() const { return false; }
    // Annotations the layer adds to the page when it is saved, also for a page never built.
    virtual XmlNodeList CollectAddedAnnotations() { return {}; }
    // Whether the layer's items draw annotations it would add (the store then leaves them out).
    virtual bool DrawsAddedAnnotations() const { return false; }
    // A save wrote the added annotations into the opened file: the items that stood for them go.
    virtual void AddedAnnotationsSaved() {}
    // A left-button press, a move or a release, in every tool and model: Taken when the layer
    // dealt with it, Items when its items take it through the scene, None for the page tool.
    virtual PointerRoute RoutePointer(QGraphicsSceneMouseEvent *, PointerPhase) { return PointerRouteNone; }
    // The window's tool changed from one view type to another.
    virtual void ToolChanged(int, int) {}

    // What the scene asks of the layer; a layer without such items keeps these answers.
    // The shown flag of the layer's item group with this key; true for a key it does not know.
    virtual bool IsItemShown(int key) const;
    // The selection frame follows the selection and the tool again.
    virtual void RefreshSelectionFrame() {}
    // Adds the summaries the annotation list shows of the layer's items.
    virtual void AddSummaries(const QSharedPointer<PageAnnotSummary> &summary) const;
    // A change made in the annotation list: visibility, deletion or modification.
    virtual void DealItemChange(const QSharedPointer<AnnotItemChangeInfo> &change);
    // The user chose which layers of the page are shown.
    virtual void ApplyLayerDisplay(const PageLayerSelectInfo &display);
};

#endif // OFDPAGELAYERPROVIDER_H
