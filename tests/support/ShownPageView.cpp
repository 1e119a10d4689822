/*
 * Sets up a FormPageManage over an opened document the way the document window does, so tests can
 * drive and inspect it. The constructor wires status, document and page lists, optionally shows
 * and waits for exposure, then starts ShowPages. WaitFirstPage then waits on the first-page signal
 * connected there. The accessors find child widgets of the view, and Grab captures the window for
 * ImageDump.
 */
#include "support/ShownPageView.h"

#include "support/EventWait.h"
#include "support/ImageDump.h"
#include "support/OpenedDocument.h"
#include "view/DocPageList.h"
#include "view/FormOfdPage.h"
#include "view/OfdDocumentView.h"
#include "view/OfdViewLifecycle.h"

#include <QScrollBar>
#include <QtTest>

ShownPageView::ShownPageView(const QSharedPointer<OfdFileManage> &doc, const QSize &size,
                             const QSharedPointer<PageOrderMap> &order)
    : document(doc)
{
    // An invalid size leaves the view at its default size and never shows it, so exposed stays
    // false.
    if (size.isValid())
        view.resize(size);
    view.SetViewStatus(status);
    view.SetOfdFileManage(document);
    view.SetDocPageLists(ListsOf(document, order));
    if (size.isValid()) {
        view.show();
        exposed = EventWait::Exposed(&view);
    }
    // Connected before ShowPages so a first-page signal emitted during it is not missed; the
    // lambda writes into this object, which must outlive the view's signals.
    QObject::connect(&view, &FormPageManage::SignalFirstPageReady, [this] { firstPageReady = true; });
    view.ShowPages(false);
}

bool ShownPageView::WaitFirstPage()
{
    // False when the wait gives up before the first page is reported.
    if (!EventWait::Until([this] { return firstPageReady; }))
        return false;
    // The fit that follows the first page is queued.
    QCoreApplication::processEvents();
    return true;
}

FormPageManage::DocPageLists ShownPageView::ListsOf(const QSharedPointer<OfdFileManage> &document,
                                                    QSharedPointer<PageOrderMap> order)
{
    // A null order becomes the identity over the document's page count, so page i shows page i.
    if (!order)
        order = PageOrderMap::CreateIdentity(document->GetPageCount());
    auto lists = FormPageManage::DocPageLists::create();
    lists->append(QSharedPointer<DocPageList>::create(document, order));
    return lists;
}

QSharedPointer<OfdFileManage> ShownPageView::Open(const QByteArray &package)
{
    bool opened = false;
    auto document = OpenOfdDocument(package, 0, &opened);
    // A null document when opening fails, rather than a partly loaded one.
    return opened ? document : QSharedPointer<OfdFileManage>();
}

OfdDocumentView *ShownPageView::DocView() const
{
    // Null when the view has no such child; Bar dereferences this result without checking.
    return view.findChild<OfdDocumentView *>();
}

OfdViewLifecycle *ShownPageView::Lifecycle() const
{
    return view.findChild<OfdViewLifecycle *>();
}

QScrollBar *ShownPageView::Bar() const
{
    return DocView()->verticalScrollBar();
}

void ShownPageView::PaintAll()
{
    for (int i = 0; i < view.GetPageCount(); ++i)
        view.GetPageAt(i)->ShowViewReal();
}

QImage ShownPageView::Grab(const QString &name)
{
    const QImage image = view.grab().toImage();
    // The image is also handed to ImageDump::Keep under the given name.
    ImageDump::Keep(image, name);
    return image;
}
