#ifndef FAKEPAGELAYER_H
#define FAKEPAGELAYER_H

#include "view/OfdPageLayerProvider.h"

#include <QStringList>

class GraphicsItemLayerManage;

// A layer provider that records what its scene tells and asks it. It hides the item group
// with key HiddenKey and adds one summary of type "Fake" to the annotation list.
class FakePageLayer : public OfdPageLayerProvider
{
public:
    static constexpr int HiddenKey = 7;

    explicit FakePageLayer(GraphicsItemLayerManage *layers, OfdPageLayerKind kind);
    // The layer a factory made last; null before.
    static FakePageLayer *Last();
    // The factory to register under the kind.
    static Factory FactoryOf(OfdPageLayerKind kind);

    GraphicsItemLayerManage *Layers() const { return layers; }
    // Every call in order: "build <page id>", "built", "unloading", "unloaded", "frame",
    // "change <kind>", "display <shown>", "tool <old> <new>", "pointer <phase>".
    QStringList calls;
    // What RoutePointer answers.
    PointerRoute route = PointerRouteNone;

    OfdPageLayerKind GetKind() const override { return kind; }
    void BuildPage(const QSharedPointer<OfdXmlPage> &page) override;
    void PageBuilt() override;
    void PageUnloading() override;
    void PageUnloaded() override;
    bool IsItemShown(int key) const override;
    void RefreshSelectionFrame() override;
    void AddSummaries(const QSharedPointer<PageAnnotSummary> &summary) const override;
    void DealItemChange(const QSharedPointer<AnnotItemChangeInfo> &change) override;
    void ApplyLayerDisplay(const PageLayerSelectInfo &display) override;
    PointerRoute RoutePointer(QGraphicsSceneMouseEvent *event, PointerPhase phase) override;
    void ToolChanged(int oldType, int newType) override;

private:
    GraphicsItemLayerManage *layers;
    OfdPageLayerKind kind;
};

#endif // FAKEPAGELAYER_H
