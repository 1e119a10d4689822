#include "docwindow/HostedDocumentWindow.h"
#include "support/BlankPagesPackage.h"
#include "support/TestMain.h"

#include "core/OfdCommon.h"
#include "core/OfdUnits.h"
#include "docwindow/FormOfdView.h"
#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QDir>
#include <QScrollBar>
#include <QThreadPool>
#include <QtTest>

// A long document laid out before its pages are read, in the window as the user sees it:
// pages take the document's default size until read, then their own, and the page the
// user looks at stays in place meanwhile.
namespace {

// Past the length sized from every page's own area at open.
const int PageCount = 140;
const int OpenTimeoutMs = 30000;
const QSizeF DefaultSize(210, 297);
const QSizeF WideSize(230, 150);
const QSizeF TallSize(160, 400);

QSizeF OwnSize(int page)
{
    if (page >= 20 && page < 25)
        return WideSize;
    return page == 26 ? TallSize : DefaultSize;
}

QSize PixelSize(const QSizeF &mm, double zoom)
{
    return QSize(RoundPixels(mm.width() * PixelsPerMm() * zoom), RoundPixels(mm.height() * PixelsPerMm() * zoom));
}

bool Near(int a, int b)
{
    return qAbs(a - b) <= 1;
}

struct LongDocumentWindow : HostedDocumentWindow
{
    bool Open()
    {
        QVector<QSizeF> sizes;
        for (int page = 0; page < PageCount; ++page)
            sizes.append(OwnSize(page));
        const QString path = QDir::tempPath() + QStringLiteral("/mixed_sizes.ofd");
        return exposed && WriteFileBytes(path, BlankPagesPackage(sizes, 100, 200)) && window->OpenFile(path)
            && WaitOpenReady(OpenTimeoutMs);
    }
    FormPageManage *Pages() const { return window->GetPageManage(); }
    OfdDocumentView *View() const { return Pages()->findChild<OfdDocumentView *>(); }
    double Zoom() const { return window->GetViewStatus()->GetZoom(); }
    QRect RectOf(int page) const { return Pages()->GetPageAt(page)->GetPageRect(); }
    bool IsRead(int page) const
    {
        const FormOfdPage *formPage = Pages()->GetPageAt(page);
        return formPage->GetPageScene() && formPage->GetPageScene()->GetPageWidth() > 0;
    }
    // Every page follows the one before it at the same gap, each read page at its own size.
    bool LaidOutRight() const
    {
        const int gap = RectOf(1).top() - RectOf(0).bottom();
        for (int page = 0; page < PageCount; ++page) {
            const QRect rect = RectOf(page);
            const QSize expected = PixelSize(IsRead(page) ? OwnSize(page) : DefaultSize, Zoom());
            if (!Near(rect.width(), expected.width()) || !Near(rect.height(), expected.height()))
                return false;
            if (page > 0 && !Near(rect.top() - RectOf(page - 1).bottom(), gap))
                return false;
        }
        return true;
    }
    int BuiltPageCount() const
    {
        int built = 0;
        for (int page = 0; page < PageCount; ++page)
            built += Pages()->GetBuiltPageAt(page) ? 1 : 0;
        return built;
    }
    // Where the current page's top is in the viewport, in view pixels.
    int CurrentPageOffset() const
    {
        return RectOf(Pages()->GetCurrentPageIndex()).top() - View()->verticalScrollBar()->value();
    }
    bool TurnTo(int page)
    {
        QTest::keyClick(View(), page > Pages()->GetCurrentPageIndex() ? Qt::Key_PageDown : Qt::Key_PageUp);
        return QTest::qWaitFor([&] { return Pages()->GetCurrentPageIndex() == page && IsRead(page); }, OpenTimeoutMs);
    }
};

// Blank paper is pure white; the view around the pages is a light grey.
bool IsPaper(QRgb pixel)
{
    return (pixel & RGB_MASK) == (qRgb(255, 255, 255) & RGB_MASK);
}

} // namespace

class TestLongDocumentLayout : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QVERIFY(QThreadPool::globalInstance()->waitForDone(OpenTimeoutMs)); }

    // Unread pages keep the default size; pages read on the way are laid out at their own,
    // those after them moved, and the page turned to keeps its place when its neighbours
    // above are read after it.
    void PagesTakeTheirOwnSizeOnceRead()
    {
        LongDocumentWindow window;
        QVERIFY(window.Open());
        window.View()->setFocus();
        QCOMPARE(window.Pages()->GetPageCount(), PageCount);
        QVERIFY(!window.IsRead(22));
        QCOMPARE(window.RectOf(22).size(), PixelSize(DefaultSize, window.Zoom()));
        QTRY_VERIFY(window.LaidOutRight());

        QVERIFY(window.TurnTo(1));
        QTRY_VERIFY(window.LaidOutRight());
        const int turnedOffset = window.CurrentPageOffset();
        for (int page = 2; page <= 27; ++page) {
            QVERIFY2(window.TurnTo(page), qPrintable(QString::number(page)));
            QTRY_VERIFY2(window.LaidOutRight(), qPrintable(QString::number(page)));
            QCOMPARE(window.Pages()->GetCurrentPageIndex(), page);
            QCOMPARE(window.CurrentPageOffset(), turnedOffset);
        }
        for (int page = 20; page <= 26; ++page)
            QVERIFY(window.IsRead(page));
        QCOMPARE(window.RectOf(26).size(), PixelSize(TallSize, window.Zoom()));
    }

    // A page read at its own size is drawn at that size: paper up to its own right and
    // bottom edges, past where a default page would end across, and no further down.
    void ReadPageIsDrawnAtItsOwnSize()
    {
        LongDocumentWindow window;
        QVERIFY(window.Open());
        window.View()->setFocus();
        for (int page = 1; page <= 21; ++page)
            QVERIFY2(window.TurnTo(page), qPrintable(QString::number(page)));
        QTRY_VERIFY(window.LaidOutRight());
        OfdDocumentView *view = window.View();
        const QRect shownRect = window.RectOf(21);
        const QRectF rect(QPointF(shownRect.topLeft()) / window.Zoom(), QSizeF(shownRect.size()) / window.Zoom());
        const QPoint right = view->mapFromScene(QPointF(rect.right() - 3, rect.center().y()));
        const QPoint bottom = view->mapFromScene(QPointF(rect.center().x(), rect.bottom() - 3));
        const QPoint below = view->mapFromScene(QPointF(rect.center().x(), rect.bottom() + 8));
        const QPoint defaultRight = view->mapFromScene(rect.topLeft() + QPointF(PixelSize(DefaultSize, 1).width(), 0));
        QVERIFY2(right.x() > defaultRight.x() && view->viewport()->rect().contains(right),
                 qPrintable(QStringLiteral("%1 %2").arg(right.x()).arg(view->viewport()->width())));
        QVERIFY(view->viewport()->rect().contains(below));
        QTRY_VERIFY(IsPaper(view->viewport()->grab().toImage().pixel(right)));
        const QImage shown = view->viewport()->grab().toImage();
        QVERIFY(IsPaper(shown.pixel(bottom)));
        QVERIFY(!IsPaper(shown.pixel(below)));
    }

    // A page's controller is made only as the view comes near it: the open makes a few at
    // the top, the End key a few at the bottom and none in between, and the last page
    // paints where the layout placed it.
    void PagesAreBuiltOnlyNearTheView()
    {
        LongDocumentWindow window;
        QVERIFY(window.Open());
        window.View()->setFocus();
        QVERIFY(window.Pages()->GetBuiltPageAt(0));
        QVERIFY2(window.BuiltPageCount() < PageCount / 4, qPrintable(QString::number(window.BuiltPageCount())));
        const int last = PageCount - 1;
        QTest::keyClick(window.View(), Qt::Key_End);
        QTRY_VERIFY(window.Pages()->GetCurrentPageIndex() == last && window.IsRead(last));
        QVERIFY(!window.Pages()->GetBuiltPageAt(PageCount / 2));
        QVERIFY2(window.BuiltPageCount() < PageCount / 2, qPrintable(QString::number(window.BuiltPageCount())));
        OfdDocumentView *view = window.View();
        const QRect shownRect = window.RectOf(last);
        const QPointF centre = QPointF(shownRect.center()) / window.Zoom();
        const QPoint inside = view->mapFromScene(centre);
        const QPoint below = view->mapFromScene(QPointF(centre.x(), (shownRect.bottom() + 8) / window.Zoom()));
        QVERIFY(view->viewport()->rect().contains(inside));
        QTRY_VERIFY(IsPaper(view->viewport()->grab().toImage().pixel(inside)));
        if (view->viewport()->rect().contains(below))
            QVERIFY(!IsPaper(view->viewport()->grab().toImage().pixel(below)));
    }
};

OFD_TEST_MAIN(TestLongDocumentLayout)
#include "tst_longdocumentlayout.moc"
