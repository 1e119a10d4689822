/*
 * Records each notification and question the page scene sends a layer provider as a line in calls,
 * so a test can check their order. The constructor also stores itself in a file-level pointer that
 * Last reads, which lets a test reach a layer that a factory built inside the scene. FactoryOf
 * captures the kind and makes a fresh layer on each call, and each new layer replaces the one Last
 * answers.
 */
#include "FakePageLayer.h"

#include "model/OfdXmlPage.h"
#include "render/PageLayerSelectInfo.h"
#include "view/AnnotItemChangeInfo.h"
#include "view/AnnotSummary.h"
#include "view/PageAnnotSummary.h"

namespace {

// Not cleared when a layer is destroyed, so Last is only meaningful while the most recently made
// layer still lives.
FakePageLayer *last = nullptr;

} // namespace

FakePageLayer::FakePageLayer(GraphicsItemLayerManage *layers, OfdPageLayerKind kind)
    : layers(layers)
    , kind(kind)
{
    last = this;
}

FakePageLayer *FakePageLayer::Last()
{
    return last;
}

OfdPageLayerProvider::Factory FakePageLayer::FactoryOf(OfdPageLayerKind kind)
{
    return [kind](GraphicsItemLayerManage *layers) {
        return std::make_unique<FakePageLayer>(layers, kind);
    };
}

void FakePageLayer::BuildPage(const QSharedPointer<OfdXmlPage> &page)
{
    // A null page is recorded as "build -1".
    calls << QStringLiteral("build %1").arg(page ? page->GetPageId() : -1);
}

void FakePageLayer::PageBuilt()
{
    calls << QStringLiteral("built");
}

void FakePageLayer::PageUnloading()
{
    calls << QStringLiteral("unloading");
}

void FakePageLayer::PageUnloaded()
{
    calls << QStringLiteral("unloaded");
}

bool FakePageLayer::IsItemShown(int key) const
{
    // Every key other than HiddenKey counts as shown: key 7 is hidden and key 6 is shown.
    return key != HiddenKey;
}

void FakePageLayer::RefreshSelectionFrame()
{
    calls << QStringLiteral("frame");
}

void FakePageLayer::AddSummaries(const QSharedPointer<PageAnnotSummary> &summary) const
{
    // Each call adds a new summary, so calling twice puts two "Fake" entries into the same list.
    auto fake = QSharedPointer<AnnotSummary>::create();
    fake->SetType(QStringLiteral("Fake"));
    summary->AddAnnot(fake);
}

void FakePageLayer::DealItemChange(const QSharedPointer<AnnotItemChangeInfo> &change)
{
    calls << QStringLiteral("change %1").arg(change->kind);
}

void FakePageLayer::ApplyLayerDisplay(const PageLayerSelectInfo &display)
{
    calls << QStringLiteral("display %1").arg(display.annotVisible);
}

OfdPageLayerProvider::PointerRoute FakePageLayer::RoutePointer(QGraphicsSceneMouseEvent *, PointerPhase phase)
{
    calls << QStringLiteral("pointer %1").arg(phase);
    // Answers whatever the test stored in route before the event; it is PointerRouteNone until a
    // test changes it.
    return route;
}

void FakePageLayer::ToolChanged(int oldType, int newType)
{
    calls << QStringLiteral("tool %1 %2").arg(oldType).arg(newType);
}
