#ifndef OFDPAGESCENECONTEXT_H
#define OFDPAGESCENECONTEXT_H

#include <QSharedPointer>

class OfdFileManage;
class OfdViewStatus;
class PageLayerSelectInfo;
class QGraphicsItem;

// What page-object items ask of the page scene they are in. The page scene implements
// it next to QGraphicsScene; items reach it through their scene, so rendering does not
// depend on the view.
class OfdPageSceneContext
{
public:
    // What the page is shown for; preloaded glyph lists are made for document view pages.
    enum PageUsage : int {
        UnsetUsage = 0,
        DocumentViewPage = 1,
        ImageRenderPage = 2,
        // Printing, PDF export and the watermark designer's preview.
        OffScreenPage = 4,
    };

    virtual ~OfdPageSceneContext() = default;

    // The scene of the item as a page scene; null when the item is in no scene or the
    // scene is not a page scene (items held by a batch layer are in no scene).
    static OfdPageSceneContext *Of(const QGraphicsItem *item);

    // The scene's document; null when none.
    virtual QSharedPointer<OfdFileManage> GetOfdFileManage() const = 0;
    // The document's view status; null when none.
    virtual QSharedPointer<OfdViewStatus> GetViewStatus() const = 0;
    // Whether the view status draws annotations (text selection marks are not painted
    // then); false without a view status.
    virtual bool IsAnnotDrawView() const = 0;
    // The page is painted as a picture of the document (print, export): the marks of the
    // user's text selection and search are left out.
    virtual bool IsMarksHidden() const = 0;
    // The page size in pixels at zoom 1.
    virtual double GetPageWidth() const = 0;
    virtual double GetPageHeight() const = 0;
    // The page's layer selection; null until the page view has applied one.
    virtual QSharedPointer<PageLayerSelectInfo> GetLayerSelectInfo() const = 0;
    // The layer manager's shown flag of the annotation with this key; true for an
    // unknown key.
    virtual bool IsAnnotShown(int annotKey) const = 0;
    // A PageUsage.
    virtual int GetPageUsage() const = 0;
};

#endif // OFDPAGESCENECONTEXT_H
