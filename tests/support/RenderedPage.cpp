/*
 * Paints one page of an OFD document off-screen the way a picture export does, so tests can
 * compare pixels. The package overload opens the bytes first and delegates to the document
 * overload.
 */
#include "RenderedPage.h"

#include "support/OpenedDocument.h"

#include "model/OfdFileManage.h"
#include "view/OfdPageRenderer.h"
#include "view/OfdPageScene.h"

QImage RenderedPage(const QSharedPointer<OfdFileManage> &document, int pageIndex)
{
    // A null document or an index outside 0 to the page count minus one gives a null image before
    // any scene is built.
    if (!document || pageIndex < 0 || pageIndex >= document->GetPageCount())
        return QImage();
    const QSharedPointer<OfdPageScene> scene = OfdPageRenderer::BuildPageScene(
        document, document->GetPageIdAt(pageIndex), OfdPageSceneContext::ImageRenderPage);
    if (!scene)
        return QImage();
    QImage image;
    OfdPageRenderer renderer(*scene);
    // The image takes the renderer's own page rectangle size, so it is not scaled to any chosen
    // output size.
    const QSize size = renderer.PageRect().size().toSize();
    // A failed paint gives a null image rather than a half-painted one.
    return renderer.PaintImage(image, size, OfdPageRenderer::Purpose::Image) ? image : QImage();
}

QImage RenderedPage(const QByteArray &package, int pageIndex)
{
    bool opened = false;
    const QSharedPointer<OfdFileManage> document = OpenOfdDocument(package, 0, &opened);
    // A package that fails to open gives a null image, whatever document pointer came back.
    return opened ? RenderedPage(document, pageIndex) : QImage();
}
