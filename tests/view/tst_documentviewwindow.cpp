/*
 * Opens the in-tree invoice sample in a real OfdDocumentView window and checks grabs of the
 * window. ShownDocument opens the file and builds one FormOfdPage per page, all sharing one view
 * status. It wraps each page's scene in an OfdPageCanvasItem and stacks the canvases down the
 * view's scene. Show sets the rotation on the status before any page is built, and the rotated
 * test expects the invoice's canvas to turn portrait. Each grab is passed to ImageDump::Keep
 * before any pixel is checked.
 */
#include "support/CorpusFiles.h"
#include "support/ImageDump.h"
#include "support/OpenedDocument.h"
#include "support/TestMain.h"
#include "support/WindowShots.h"

#include "core/OfdCommon.h"
#include "view/FormOfdPage.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageCanvasItem.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QtTest>

namespace {
// Scene units left above the first canvas and between canvases. With a single page, only the top
// gap is used.
const int pageGap = 10;

// The pages of a document as the page view lays them out: one canvas per page, one
// below the other, each painting its own page scene.
struct ShownDocument
{
    QSharedPointer<OfdFileManage> document;
    QSharedPointer<OfdViewStatus> status = QSharedPointer<OfdViewStatus>::create();
    QList<QSharedPointer<FormOfdPage>> pages;
    QList<OfdPageCanvasItem *> canvases;

    // Success is read from the flag OpenOfdDocument sets. The document pointer is stored whether
    // or not it opened.
    bool Open(const QString &path)
    {
        bool opened = false;
        document = OpenOfdDocument(ReadFileBytes(path), 0, &opened);
        return opened;
    }

    // Each page is set up as usage 1, file, shared status, id and index, then sized by
    // InitViewSize and shown by ShowViewReal, and only then is its scene attached to a canvas of
    // the page's view size. top grows by each page height plus pageGap: a first page 500 high puts
    // the next canvas at 10 + 500 + 10 = 520. The canvas gets a raw pointer to the page, and pages
    // keeps every page alive.
    void Show(OfdDocumentView &view, int rotation)
    {
        status->SetRotation(rotation);
        double top = pageGap;
        for (int index = 0; index < document->GetPageCount(); ++index) {
            auto page = QSharedPointer<FormOfdPage>::create();
            page->SetPageUsage(1);
            page->SetOfdFileManage(document);
            page->SetViewStatus(status);
            page->SetPageId(document->GetPageIdAt(index));
            page->SetPageIndex(index);
            page->InitViewSize();
            page->ShowViewReal();
            auto *canvas = new OfdPageCanvasItem;
            canvas->SetFormOfdPage(page.data());
            canvas->SetPageScene(page->GetPageScene());
            canvas->SetSize(page->GetViewWidth(), page->GetViewHeight());
            canvas->setPos(0, top);
            view.scene()->addItem(canvas);
            top += page->GetViewHeight() + pageGap;
            pages.append(page);
            canvases.append(canvas);
        }
    }
};

QString InvoicePath()
{
    return InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd"));
}

} // namespace

class TestDocumentViewWindow : public QObject
{
    Q_OBJECT

private slots:
    void InvoiceShowsInTheWindow_data()
    {
        QTest::addColumn<int>("rotation");
        QTest::newRow("upright") << 0;
        QTest::newRow("rotated 90") << 90;
    }

    // The real window: the invoice's page drawn through its canvas, grey around it.
    void InvoiceShowsInTheWindow()
    {
        QFETCH(int, rotation);
        ShownDocument shown;
        QVERIFY2(shown.Open(InvoicePath()), qPrintable(InvoicePath()));

        OfdDocumentView view;
        view.resize(1000, 800);
        shown.Show(view, rotation);
        QCOMPARE(shown.canvases.size(), 1);
        OfdPageCanvasItem *canvas = shown.canvases.first();
        const QRectF page = canvas->boundingRect();
        QCOMPARE(page.width() > page.height(), rotation == 0);  // the invoice is landscape

        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QImage shot = view.grab().toImage();
        QVERIFY(ImageDump::Keep(shot, QStringLiteral("invoice_rot%1.png").arg(rotation)));

        // The canvas rect is mapped from item to scene to viewport to find the page's pixels in
        // the grab. Two pixels are trimmed at each edge, so border pixels do not count.
        const QRect onScreen = view.mapFromScene(canvas->mapToScene(page)).boundingRect();
        QVERIFY2(WindowShots::DarkPixels(shot, onScreen.adjusted(2, 2, -2, -2)) > 500, "no text or lines on the page");
        // A point 3 pixels inside the page's top-left corner must be plain white page.
        QCOMPARE(shot.pixelColor(onScreen.left() + 3, onScreen.top() + 3), QColor(Qt::white));
        // The window background is probed 5 pixels below the page and 5 to its left, or to its
        // right when the page starts within 5 pixels of the left edge. It must be the grey 248,
        // 248, 248.
        QCOMPARE(shot.pixelColor(onScreen.left() - 5 > 0 ? onScreen.left() - 5 : onScreen.right() + 5,
                                 onScreen.bottom() + 5),
                 QColor(248, 248, 248));
    }

    void ZoomScalesThePageOnScreen()
    {
        ShownDocument shown;
        QVERIFY2(shown.Open(InvoicePath()), qPrintable(InvoicePath()));
        OfdDocumentView view;
        view.resize(800, 600);
        shown.Show(view, 0);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        OfdPageCanvasItem *canvas = shown.canvases.first();
        // Widths are measured in viewport pixels before and after SetZoomFactor(0.5). The second
        // must be half the first within 2 pixels, so a width of 900 before allows 448 to 452
        // after.
        const int before = view.mapFromScene(canvas->sceneBoundingRect()).boundingRect().width();
        view.SetZoomFactor(0.5);
        const int after = view.mapFromScene(canvas->sceneBoundingRect()).boundingRect().width();
        QVERIFY(qAbs(after - before / 2) <= 2);
        const QImage shot = view.grab().toImage();
        QVERIFY(ImageDump::Keep(shot, QStringLiteral("invoice_zoom50.png")));
        const QRect onScreen = view.mapFromScene(canvas->sceneBoundingRect()).boundingRect();
        // At half size fewer dark pixels fall inside the page, so only 200 are required here,
        // against 500 in the upright test.
        QVERIFY(WindowShots::DarkPixels(shot, onScreen.adjusted(2, 2, -2, -2)) > 200);
    }
};

OFD_TEST_MAIN(TestDocumentViewWindow)
#include "tst_documentviewwindow.moc"
