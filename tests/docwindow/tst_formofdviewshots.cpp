#include "docwindow/HostedDocumentWindow.h"
#include "support/CorpusFiles.h"
#include "support/ImageDump.h"
#include "support/TestMain.h"
#include "support/WindowShots.h"

#include "annot/FloatingToolBar.h"
#include "docwindow/FormOfdView.h"
#include "view/FormPageManage.h"
#include "view/MainToolbarAction.h"
#include "view/OfdDocumentView.h"
#include "view/OfdViewStatus.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QThreadPool>
#include <QtTest>

namespace {
const int OpenTimeoutMs = 30000;
const int SettleTimeoutMs = 10000;
// A picture unchanged this long has taken every deferred zoom, tile and page-turn step.
const int SettledMs = 400;
// Far below what any view of the invoice shows; a page without its content shows none.
const int LeastInkPixels = 200;

QString InvoicePath()
{
    return InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd"));
}

bool IsPaper(QRgb pixel)
{
    return qRed(pixel) >= 254 && qGreen(pixel) >= 254 && qBlue(pixel) >= 254;
}

bool IsInk(QRgb pixel)
{
    return qMin(qMin(qRed(pixel), qGreen(pixel)), qBlue(pixel)) < 160;
}

bool IsBlack(QRgb pixel)
{
    return qMax(qMax(qRed(pixel), qGreen(pixel)), qBlue(pixel)) < 80;
}

int Count(const QImage &image, const QRect &rect, bool (*test)(QRgb))
{
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            count += test(image.pixel(x, y));
    return count;
}

// What the page view shows inside its viewport: the box of the white page, the dark
// pixels on it, and the black ones in its top corners (a quarter of each side).
struct PageProbe
{
    QRect viewport;
    QRect paper;
    int ink = 0;
    int blackTopLeft = 0;
    int blackTopRight = 0;
};

PageProbe ProbePage(const QImage &image, const QRect &viewport)
{
    PageProbe probe;
    probe.viewport = viewport;
    const QRect inside = viewport.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (IsPaper(image.pixel(x, y)))
                probe.paper |= QRect(x, y, 1, 1);
    probe.ink = Count(image, probe.paper, IsInk);
    const QSize corner = probe.paper.size() / 4;
    probe.blackTopLeft = Count(image, QRect(probe.paper.topLeft(), corner), IsBlack);
    probe.blackTopRight =
        Count(image, QRect(QPoint(probe.paper.right() - corner.width() + 1, probe.paper.top()), corner), IsBlack);
    return probe;
}

QByteArray Describe(const PageProbe &probe)
{
    return QStringLiteral("page %1,%2 %3x%4 in viewport %5x%6: %7 ink pixels, black %8 top left, %9 top right")
        .arg(probe.paper.x())
        .arg(probe.paper.y())
        .arg(probe.paper.width())
        .arg(probe.paper.height())
        .arg(probe.viewport.width())
        .arg(probe.viewport.height())
        .arg(probe.ink)
        .arg(probe.blackTopLeft)
        .arg(probe.blackTopRight)
        .toLatin1();
}

struct ShotWindow : HostedDocumentWindow
{
    FormPageManage *Pages() const { return window->GetPageManage(); }

    // The page view's viewport in the host's coordinates.
    QRect Viewport() const
    {
        const QWidget *viewport = Pages()->findChild<OfdDocumentView *>()->viewport();
        return QRect(viewport->mapTo(&host, QPoint(0, 0)), viewport->size());
    }

    void Run(int actionId, double value = 0)
    {
        auto action = QSharedPointer<MainToolbarAction>::create(actionId);
        action->value = value;
        window->DealMainToolbarAction(action);
    }

    // Grabs the settled window, keeps it under name and probes its page.
    PageProbe Shoot(const QString &name, bool *settled)
    {
        const QImage image = WindowShots::SettledGrab(&host, settled, SettledMs, SettleTimeoutMs);
        [&] { QVERIFY(ImageDump::Keep(image, name)); }();
        return ProbePage(image, Viewport());
    }
};
} // namespace

// A corpus invoice in the window, looked at as the user sees it: fitted to the width, at
// 200 %, at 100 % and turned a quarter clockwise. With PELMORA_TEST_DUMP_DIR set the pictures are kept.
class TestFormOfdViewShots : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QVERIFY(QThreadPool::globalInstance()->waitForDone(OpenTimeoutMs)); }

    void InvoiceShowsItsPageAtEveryZoomAndTurn()
    {
        ShotWindow shot;
        shot.host.resize(1280, 900);
        QVERIFY(shot.exposed);
        QVERIFY(shot.window->OpenFile(InvoicePath()));
        QVERIFY(shot.WaitOpenReady(OpenTimeoutMs));
        shot.Pages()->findChild<OfdDocumentView *>()->setFocus();
        // The floating tool bar's white panel over the page area would count as paper.
        QTRY_VERIFY(shot.window->GetFloatingToolBar());
        shot.window->GetFloatingToolBar()->hide();
        const FormOfdView::Form *form = shot.window->GetForm();
        const QList<QWidget *> parts = {form->widgetTopBar, form->mainTabBar, form->leftBarEnum,
                                        form->lineEditRightCurrentPage, form->btnRightPageDown};
        for (QWidget *part : parts)
            QVERIFY2(part->isVisible() && !part->visibleRegion().isEmpty(), qPrintable(part->objectName()));

        bool settled = false;
        shot.Run(ToolbarAction_FitWidth);
        const PageProbe fitWidth = shot.Shoot(QStringLiteral("fit_width"), &settled);
        QVERIFY2(settled, "the window kept changing");
        QVERIFY2(fitWidth.ink >= LeastInkPixels, Describe(fitWidth));
        QVERIFY2(fitWidth.paper.width() >= fitWidth.viewport.width() * 0.85, Describe(fitWidth));

        shot.Run(ToolbarAction_ZoomTo, 2.0);
        QTRY_COMPARE(shot.window->GetViewStatus()->GetZoom(), 2.0);
        const PageProbe zoomed = shot.Shoot(QStringLiteral("zoom_200"), &settled);
        QVERIFY2(settled, "the window kept changing");
        QVERIFY2(zoomed.ink >= LeastInkPixels, Describe(zoomed));
        // At 200 % the page is larger than the view both ways and fills it, give or take the
        // pixel that rounding of the scroll position leaves at an edge.
        QVERIFY2(qAbs(zoomed.paper.width() - zoomed.viewport.width()) <= 1
                     && qAbs(zoomed.paper.height() - zoomed.viewport.height()) <= 1,
                 Describe(zoomed));

        // At 100 % the whole page fits the view upright and turned, so their shapes compare.
        shot.Run(ToolbarAction_ZoomActual);
        const PageProbe upright = shot.Shoot(QStringLiteral("actual_size"), &settled);
        QVERIFY2(settled, "the window kept changing");
        QVERIFY2(upright.ink >= LeastInkPixels, Describe(upright));
        QVERIFY2(upright.paper.width() != upright.paper.height(), Describe(upright));
        // The invoice's QR code stands in its top left corner.
        QVERIFY2(upright.blackTopLeft > 2 * upright.blackTopRight, Describe(upright));

        shot.Run(ToolbarAction_RotateRight);
        QTRY_COMPARE(shot.window->GetViewStatus()->GetRotation(), 90);
        const PageProbe turned = shot.Shoot(QStringLiteral("rotated"), &settled);
        QVERIFY2(settled, "the window kept changing");
        QVERIFY2(turned.ink >= LeastInkPixels, Describe(turned));
        // A quarter turn swaps the page's sides, a landscape page standing upright and the other way round.
        QVERIFY2((turned.paper.width() > turned.paper.height()) != (upright.paper.width() > upright.paper.height()),
                 Describe(turned));
        const double uprightShape = double(upright.paper.height()) / upright.paper.width();
        const double turnedShape = double(turned.paper.width()) / turned.paper.height();
        QVERIFY2(qAbs(uprightShape - turnedShape) < 0.05,
                 qPrintable(QStringLiteral("upright %1, turned %2").arg(uprightShape).arg(turnedShape)));
        // Turned clockwise, the top left corner goes to the top right.
        QVERIFY2(turned.blackTopRight > 2 * turned.blackTopLeft, Describe(turned));
    }
};

OFD_TEST_MAIN(TestFormOfdViewShots)
#include "tst_formofdviewshots.moc"
