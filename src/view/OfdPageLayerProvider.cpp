/*
 * Keeps one factory slot per layer kind for the whole process and makes a provider from each
 * filled slot; the base class's defaults say a page may have items and unknown groups are shown,
 * and ignore list changes.
 */
#include "view/OfdPageLayerProvider.h"

#include <array>

namespace {

std::array<OfdPageLayerProvider::Factory, PageLayerKindCount> &Factories()
{
    // Made on first use, so a registration from any file's static setup finds it ready.
    static std::array<OfdPageLayerProvider::Factory, PageLayerKindCount> factories;
    return factories;
}

} // namespace

void OfdPageLayerProvider::Register(OfdPageLayerKind kind, const Factory &factory)
{
    Factories().at(kind) = factory;
}

std::vector<std::unique_ptr<OfdPageLayerProvider>> OfdPageLayerProvider::CreateRegistered(GraphicsItemLayerManage *layers)
{
    std::vector<std::unique_ptr<OfdPageLayerProvider>> providers;
    for (const Factory &factory : Factories()) {
        // A kind never registered gives no provider.
        if (factory)
            providers.push_back(factory(layers));
    }
    return providers;
}

OfdPageLayerProvider::~OfdPageLayerProvider() = default;

bool OfdPageLayerProvider::HasItemsOn(const QSharedPointer<OfdXmlPage> &) const
{
    return true;
}

bool OfdPageLayerProvider::IsItemShown(int) const
{
    return true;
}

void OfdPageLayerProvider::AddSummaries(const QSharedPointer<PageAnnotSummary> &) const {}

void OfdPageLayerProvider::DealItemChange(const QSharedPointer<AnnotItemChangeInfo> &) {}

void OfdPageLayerProvider::ApplyLayerDisplay(const PageLayerSelectInfo &) {}
