#include "support/CorpusFiles.h"
#include "support/MainWindowRig.h"
#include "support/StampPicker.h"
#include "support/TestMain.h"

#include "annot/AnnotPageLayer.h"
#include "annot/FloatingGroupButton.h"
#include "annot/FloatingSubToolPopup.h"
#include "annot/FloatingToolBar.h"
#include "annot/OfdGraphicsAnnotImage.h"
#include "annot/OfdGraphicsAnnotStrokes.h"
#include "annot/OfdGraphicsSignature.h"
#include "annot/PopupCloseTracker.h"
#include "app/MainWindow.h"
#include "core/DesktopCompositing.h"
#include "docwindow/FormOfdView.h"
#include "docwindow/SignatureFloatWidget.h"
#include "view/FormPageManage.h"
#include "view/MainToolbarAction.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QBitmap>
#include <QPainter>
#include <QTabBar>
#include <QToolButton>
#include <QtTest>

namespace {

using BarTool = FloatingToolBar::ToolType;

// Larger than the 200 x 80 a copy was once cut down to.
const QSize StampSize(240, 120);

SignatureFloatWidget *FloatWidget()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *picture = qobject_cast<SignatureFloatWidget *>(widget);
        if (picture && picture->isVisible())
            return picture;
    }
    return nullptr;
}

} // namespace

// The placing tools and the drawing tools end when the user says so, in the main window:
// Escape, the right button, "选择" on the floating bar, another tab, another tool.
class TestToolEndWindow : public QObject, MainWindowRig
{
    Q_OBJECT

    QString WriteStamp() const
    {
        QImage image(StampSize, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setBrush(QColor(200, 20, 20));
        painter.drawEllipse(QRect(QPoint(0, 0), StampSize));
        painter.end();
        const QString path = folder.filePath(QStringLiteral("stamp.png"));
        return image.save(path, "PNG") ? path : QString();
    }

    int StampCount() const
    {
        int count = 0;
        for (OfdGraphicsAnnot *annot : Scene()->GetAnnotItems())
            count += dynamic_cast<OfdGraphicsAnnotImage *>(annot) ? 1 : 0;
        return count;
    }

    FloatingToolBar *Bar() const { return view->GetFloatingToolBar(); }

    // Opens the tool's group list on the floating bar and clicks the tool's row.
    void Choose(BarTool tool) const
    {
        for (FloatingGroupButton *group : Bar()->GetGroupButtons()) {
            if (!group->HasTool(tool))
                continue;
            QTest::mouseClick(group, Qt::LeftButton);
            FloatingSubToolPopup *list = group->GetPopup();
            if (list && list->isVisible())
                QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, list->ToolRect(tool).center());
            PopupCloseTracker::ClearPopupHidden();
            return;
        }
        QFAIL("no group holds the tool");
    }

    void ClickTab(int tab) const
    {
        QTabBar *tabs = view->GetForm()->mainTabBar;
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(tab).center());
    }

    bool OpenInvoice()
    {
        return Open(CopyUnsigned(InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd")),
                                 QStringLiteral("invoice.ofd")))
            && QTest::qWaitFor([this] { return Bar() && Bar()->isVisible(); });
    }

private slots:
    void init()
    {
        DesktopCompositing::SetForTests(-1);
        QVERIFY(Show());
    }
    void cleanup()
    {
        DesktopCompositing::SetForTests(-1);
        QVERIFY(Close());
    }

    // "添加图章" places its stamp at every click until the user ends it; the copy that follows
    // the pointer is the stamp at its size on the page, where a click would put it.
    void StampToolEndsWhenTheUserSays_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("Escape") << QStringLiteral("escape");
        QTest::newRow("right button") << QStringLiteral("right");
        QTest::newRow("选择 on the bar") << QStringLiteral("select");
    }
    void StampToolEndsWhenTheUserSays()
    {
        QFETCH(QString, end);
        QVERIFY(OpenInvoice());
        const QString stamp = WriteStamp();
        QVERIFY(!PickStamp(view->findChild<QToolButton *>(QStringLiteral("btnAddAnnotImgSeal")), stamp).isEmpty());
        QCOMPARE(view->GetViewStatus()->GetViewType(), int(OfdViewType_Picture));
        QTRY_VERIFY(FloatWidget());
        const double zoom = view->GetViewStatus()->GetZoom();
        QVERIFY(qAbs(FloatWidget()->width() - StampSize.width() * zoom) <= 1);
        QVERIFY(qAbs(FloatWidget()->height() - StampSize.height() * zoom) <= 1);
        QCOMPARE(FloatWidget()->HotSpot(), QPoint());
        // Zoomed while placing, the copy follows the page's size.
        view->DealMainToolbarAction(MainToolbarAction::Create(ToolbarAction_ZoomTo, 2 * zoom));
        QTRY_COMPARE(double(view->GetViewStatus()->GetZoom()), 2 * zoom);
        QTRY_VERIFY(FloatWidget() && qAbs(FloatWidget()->width() - StampSize.width() * 2 * zoom) <= 1);
        view->DealMainToolbarAction(MainToolbarAction::Create(ToolbarAction_ZoomTo, zoom));
        QTRY_VERIFY(FloatWidget() && qAbs(FloatWidget()->width() - StampSize.width() * zoom) <= 1);

        Click(QPointF(150, 120));
        QCOMPARE(StampCount(), 1);
        if (end == QLatin1String("escape")) {
            // The copy following the pointer never took the window's keys.
            QCOMPARE(QApplication::activeWindow(), static_cast<QWidget *>(window.get()));
            QTest::keyClick(Viewport(), Qt::Key_Escape);
        }
        else if (end == QLatin1String("right"))
            QTest::mouseClick(Viewport(), Qt::RightButton, Qt::NoModifier, ViewportPoint(QPointF(300, 300)));
        else
            Choose(BarTool::ToolSelect);
        QVERIFY(view->GetViewStatus()->GetViewType() != int(OfdViewType_Picture));
        QTRY_VERIFY(!FloatWidget());
        Click(QPointF(400, 260));
        QCOMPARE(StampCount(), 1);
    }

    // The bar's tick follows the pointer until the tab is left; back on the tab a click places nothing.
    void MarkEndsWhenTheTabIsLeft()
    {
        QVERIFY(OpenInvoice());
        Choose(BarTool::ToolCheckMark);
        QCOMPARE(view->GetViewStatus()->GetViewType(), int(OfdViewType_Blank));
        QTRY_VERIFY(FloatWidget());
        ClickTab(FormOfdView::MainTab_OrganisePages);
        QTRY_VERIFY(!FloatWidget());
        QVERIFY(view->GetViewStatus()->GetViewType() != int(OfdViewType_Blank));
        ClickTab(FormOfdView::MainTab_AllTools);
        QTRY_VERIFY(Viewport()->isVisible());
        Click(QPointF(300, 200));
        QVERIFY(AnnotPageLayer::Of(Scene())->GetPendingSignatures().isEmpty());
        QVERIFY(!FloatWidget());
    }

    // Without a compositing manager the copy is cut to the mark's shape and opaque, which an
    // X11 desktop draws without a black square; with one it is translucent.
    void MarkCopyWithAndWithoutCompositor_data()
    {
        QTest::addColumn<int>("compositing");
        QTest::newRow("no compositor") << 0;
        QTest::newRow("compositor") << 1;
    }
    void MarkCopyWithAndWithoutCompositor()
    {
        QFETCH(int, compositing);
        DesktopCompositing::SetForTests(compositing);
        QVERIFY(OpenInvoice());
        Choose(BarTool::ToolCheckMark);
        QTRY_VERIFY(FloatWidget());
        SignatureFloatWidget *copy = FloatWidget();
        QCOMPARE(copy->testAttribute(Qt::WA_TranslucentBackground), compositing == 1);
        if (compositing) {
            QVERIFY(copy->windowOpacity() < 1);
        } else {
            QCOMPARE(copy->windowOpacity(), 1.0);
            const QRegion shape = copy->mask();
            QVERIFY(!shape.isEmpty());
            // The tick's clear corner is not part of the window.
            QVERIFY(shape != QRegion(copy->rect()));
        }
        // Centred on the pointer as the placed mark will be.
        const QPoint hot = copy->HotSpot();
        QVERIFY(qAbs(hot.x() - copy->width() / 2) <= 1);
        Click(QPointF(300, 200));
        const QList<OfdGraphicsSignature *> placed = AnnotPageLayer::Of(Scene())->GetPendingSignatures();
        QCOMPARE(placed.size(), 1);
        const QSizeF onPage = placed.first()->GetPictureSceneRect().size() * view->GetViewStatus()->GetZoom();
        QVERIFY(qAbs(onPage.width() - copy->width()) <= 1 && qAbs(onPage.height() - copy->height()) <= 1);
    }

    // Another tool finishes a polygon left open; the next clicks start a new one.
    void ToolChangeFinishesAnOpenPolygon()
    {
        QVERIFY(OpenInvoice());
        AnnotPageLayer *layer = AnnotPageLayer::Of(Scene());
        const int before = Scene()->GetAnnotItems().size();
        Choose(BarTool::ToolPolygon);
        for (const QPointF &vertex : {QPointF(100, 100), QPointF(200, 110), QPointF(160, 200)})
            Click(vertex);
        QVERIFY(layer->GetDrawingAnnot());
        auto *polygon = dynamic_cast<OfdGraphicsAnnotStrokes *>(layer->GetDrawingAnnot());
        QVERIFY(polygon);
        Choose(BarTool::ToolRectangle);
        QVERIFY(!layer->GetDrawingAnnot());
        QVERIFY(polygon->IsFinished());
        Choose(BarTool::ToolPolygon);
        Click(QPointF(300, 300));
        QCOMPARE(polygon->GetStrokes().constFirst()->points.size(), 3);
        QCOMPARE(Scene()->GetAnnotItems().size(), before + 2);
    }

    // A drag with the cloud tool draws a closed cloud round the rectangle; later clicks start another.
    void CloudDragIsClosed()
    {
        QVERIFY(OpenInvoice());
        AnnotPageLayer *layer = AnnotPageLayer::Of(Scene());
        const int before = Scene()->GetAnnotItems().size();
        Choose(BarTool::ToolCloud);
        Drag(QPointF(100, 100), QPointF(260, 180));
        QVERIFY(!layer->GetDrawingAnnot());
        QCOMPARE(Scene()->GetAnnotItems().size(), before + 1);
        auto *cloud = dynamic_cast<OfdGraphicsAnnotStrokes *>(Scene()->GetAnnotItems().last());
        QVERIFY(cloud && cloud->IsFinished());
        const QRectF outline = cloud->GetPath().boundingRect();
        QVERIFY(outline.contains(QRectF(QPointF(102, 102), QPointF(258, 178))));
        Click(QPointF(400, 300));
        QCOMPARE(cloud->GetStrokes().constFirst()->points.size(), 4);
        QCOMPARE(Scene()->GetAnnotItems().size(), before + 2);
    }
};

OFD_TEST_MAIN(TestToolEndWindow)
#include "tst_toolendwindow.moc"
