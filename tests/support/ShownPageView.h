#ifndef SHOWNPAGEVIEW_H
#define SHOWNPAGEVIEW_H

#include "model/OfdFileManage.h"
#include "view/FormPageManage.h"
#include "view/OfdViewStatus.h"
#include "view/PageOrderMap.h"

#include <QSharedPointer>
#include <QSize>

class OfdDocumentView;
class OfdViewLifecycle;
class QScrollBar;

// A page view over a document, set up as the document window does it: in a window
// of the given size when the size is valid, otherwise never shown.
class ShownPageView
{
public:
    explicit ShownPageView(const QSharedPointer<OfdFileManage> &doc, const QSize &size = QSize(),
                           const QSharedPointer<PageOrderMap> &order = {});

    // The document's page list in the given order (identity when null), as the view takes it.
    static FormPageManage::DocPageLists ListsOf(const QSharedPointer<OfdFileManage> &document,
                                                QSharedPointer<PageOrderMap> order = {});
    // The document over the package bytes; null when it does not open.
    static QSharedPointer<OfdFileManage> Open(const QByteArray &package);

    OfdDocumentView *DocView() const;
    OfdViewLifecycle *Lifecycle() const;
    QScrollBar *Bar() const;
    // Waits until the first page is on screen and its zoom settled: pointer tests then hit
    // the page points they aim at.
    bool WaitFirstPage();
    // Builds every page's scene.
    void PaintAll();
    // The window as shown, kept to look at when asked (ImageDump).
    QImage Grab(const QString &name);

    QSharedPointer<OfdFileManage> document;
    QSharedPointer<OfdViewStatus> status = QSharedPointer<OfdViewStatus>::create();
    FormPageManage view;
    bool exposed = false;
    bool firstPageReady = false;
};

#endif // SHOWNPAGEVIEW_H
