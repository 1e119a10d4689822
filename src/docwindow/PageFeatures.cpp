/*
 * Registers the seal, annotation and watermark layer factories with OfdPageLayerProvider, sets an
 * AnnotPageTool keeping its selection per scene as the fallback page tool, and hands
 * DialogAnnotLink::Ask to AnnotLinkAsker.
 */
#include "docwindow/PageFeatures.h"

#include "annot/AnnotPageLayer.h"
#include "annot/AnnotPageTool.h"
#include "annot/DialogAnnotLink.h"
#include "sign/SealPageLayer.h"
#include "view/AnnotLinkAsker.h"
#include "watermark/WatermarkPageLayer.h"

void PageFeatures::Install()
{
    // The first call does the work and sets this; later calls return at once.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    OfdPageLayerProvider::Register(PageLayerSeals, [](GraphicsItemLayerManage *layers) {
        return std::make_unique<SealPageLayer>(layers);
    });
    OfdPageLayerProvider::Register(PageLayerAnnots, [](GraphicsItemLayerManage *layers) {
        return std::make_unique<AnnotPageLayer>(layers);
    });
    OfdPageLayerProvider::Register(PageLayerWatermarks, [](GraphicsItemLayerManage *layers) {
        return std::make_unique<WatermarkPageLayer>(layers);
    });
    OfdPageTool::SetFallback(new AnnotPageTool(AnnotSelectionPerScene));
    AnnotLinkAsker::Install(&DialogAnnotLink::Ask);
}
