/*
 * Gathers the page objects of all layers into one new list, in layer order; a layer that returns
 * no item list adds nothing.
 */
#include "OfdPageContentBlock.h"

#include "model/OfdPageLayer.h"

QSharedPointer<OfdPageObjectList> OfdPageContentBlock::CollectPageItems() const
{
    const auto items = QSharedPointer<OfdPageObjectList>::create();
    items->reserve(64 * layers.size());
    for (const QSharedPointer<OfdPageLayer> &layer : layers) {
        if (const QSharedPointer<OfdPageObjectList> layerItems = layer->GetPageItems())
            *items += *layerItems;
    }
    return items;
}
