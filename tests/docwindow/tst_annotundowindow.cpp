#include "annot/AnnotPageLayer.h"
#include "docwindow/HostedDocumentWindow.h"
#include "support/ColouredPagesPackage.h"
#include "support/CorpusFiles.h"
#include "support/DragOnPage.h"
#include "support/StampPicker.h"
#include "support/TestMain.h"

#include "annot/AnnotColorSelector.h"
#include "annot/AnnotEditToolbar.h"
#include "annot/AnnotSelectItem.h"
#include "annot/AnnotSelectionToolbars.h"
#include "annot/FormAnnotColor.h"
#include "annot/OfdGraphicsAnnot.h"
#include "core/OfdCommon.h"
#include "docwindow/FormOfdView.h"
#include "docwindow/SignatureFloatWidget.h"
#include "model/OfdFileManage.h"
#include "model/OfdXmlAnnotation.h"
#include "print/OfdToImage.h"
#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"
#include "view/MainToolbarAction.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageScene.h"

#include <QFile>
#include <QTabBar>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QToolButton>
#include <QtTest>

namespace {

const int OpenTimeoutMs = 30000;

// What one rectangle annotation looks like after each action: in the scene or not, where it
// stands, how wide it is and its colour.
struct RectState
{
    bool shown = false;
    QPointF position;
    double width = 0;
    QColor color;
};

// The invoice window driven as a user does: the mouse on its first page, the undo and redo
// keys wherever the focus is.
struct UndoWindow : HostedDocumentWindow
{
    OfdDocumentView *View() const { return window->GetPageManage()->findChild<OfdDocumentView *>(); }
    OfdPageScene *Scene() const { return window->GetPageManage()->GetPageAt(0)->GetPageScene().data(); }
    AnnotSelectionToolbars *Bars() const
    {
        return dynamic_cast<AnnotSelectionToolbars *>(window->GetPageManage()->GetSelectionToolbars());
    }
    void Tool(int viewType) const { window->DealMainToolbarAction(MainToolbarAction::CreateViewType(viewType)); }
    void Drag(const QPointF &from, const QPointF &to) const { DragOnPage(View(), Scene(), from, to); }

    // The key goes where the user's keyboard is: the focused widget, else the page view.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers) const
    {
        QWidget *target = QApplication::focusWidget();
        QTest::keyClick(target ? target : View()->viewport(), key, modifiers);
    }

    static RectState StateOf(const OfdGraphicsAnnot *rect, const OfdPageScene *scene)
    {
        return {rect->scene() == scene, rect->pos(), rect->GetBoundaryRect().width(), rect->GetColor()};
    }
};

// A rectangle out of the scene has no look to compare.
bool SameState(const RectState &a, const RectState &b)
{
    if (!a.shown || !b.shown)
        return a.shown == b.shown;
    return a.shown == b.shown && (a.position - b.position).manhattanLength() < 0.5 && qAbs(a.width - b.width) < 0.5
        && a.color == b.color;
}

QString Describe(const RectState &s)
{
    return QStringLiteral("shown=%1 pos=(%2,%3) width=%4 color=%5")
        .arg(s.shown)
        .arg(s.position.x())
        .arg(s.position.y())
        .arg(s.width)
        .arg(s.color.name());
}

// The copy of a picture being placed, shown following the pointer.
bool FollowingCopyShown()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<SignatureFloatWidget *>(widget) && widget->isVisible())
            return true;
    }
    return false;
}

// The annotations of the first page of the file as another reading of it finds them.
int AnnotsOnFirstPage(const QString &path)
{
    OfdToImage reader;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !reader.ParseOfdData(file.readAll(), 0))
        return -1;
    const QSharedPointer<OfdFileManage> document = reader.GetFileManage();
    const QSharedPointer<OfdAnnotationList> files = document->GetPageAnnotations(document->GetPageIdAt(0));
    int count = 0;
    for (int i = 0; files && i < files->size(); ++i)
        count += files->at(i) ? files->at(i)->GetAnnots().size() : 0;
    return count;
}

} // namespace

class TestAnnotUndoWindow : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QVERIFY(QThreadPool::globalInstance()->waitForDone(OpenTimeoutMs)); }

    // Add, two moves, a resize, a recolour and a delete of one rectangle: each is exactly one
    // Ctrl+Z, and Ctrl+Shift+Z and Ctrl+Y walk forward again through the same states.
    void EachActionIsOneStep()
    {
        UndoWindow shot;
        QVERIFY(shot.exposed);
        QVERIFY(shot.window->OpenFile(InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd"))));
        QVERIFY(shot.WaitOpenReady(OpenTimeoutMs));
        QTRY_VERIFY(shot.window->GetPageManage()->GetPageAt(0)->GetPageScene());
        OfdPageScene *scene = shot.Scene();

        QList<RectState> states;
        states.append(RectState());
        shot.Tool(OfdViewType_Rect);
        shot.Drag(QPointF(100, 120), QPointF(260, 200));
        OfdGraphicsAnnot *rect = scene->GetAnnotItems().last();
        QCOMPARE(rect->GetAnnotKind(), int(AnnotKindRect));
        states.append(UndoWindow::StateOf(rect, scene));

        shot.Tool(OfdViewType_AnnotSelect);
        shot.Drag(QPointF(130, 120), QPointF(180, 170));
        states.append(UndoWindow::StateOf(rect, scene));
        shot.Drag(QPointF(200, 170), QPointF(230, 260));
        states.append(UndoWindow::StateOf(rect, scene));
        QCOMPARE(states.last().position, QPointF(80, 140));

        QTRY_VERIFY(AnnotPageLayer::Of(scene)->GetAnnotSelectItem() && AnnotPageLayer::Of(scene)->GetAnnotSelectItem()->isVisible());
        const QPointF corner = AnnotPageLayer::Of(scene)->GetAnnotSelectItem()->OuterRect().bottomRight();
        shot.Drag(corner, corner + QPointF(60, 30));
        states.append(UndoWindow::StateOf(rect, scene));
        QVERIFY(qAbs(states.last().width - 220) < 2);

        // Recolour from the edit bar's palette, as the user does after selecting.
        shot.Drag(QPointF(200, 260), QPointF(200, 260));
        QTRY_VERIFY(shot.Bars() && shot.Bars()->GetAnnotEditToolbar());
        AnnotEditToolbar *bar = shot.Bars()->GetAnnotEditToolbar();
        QTRY_VERIFY(bar->isVisible());
        QTest::mouseClick(bar->ColorButton(), Qt::LeftButton);
        FormAnnotColor *palette = bar->ColorPopup();
        QVERIFY(palette && palette->isVisible());
        AnnotColorSelector *swatch = palette->StandardSwatches().at(7);
        QTest::mouseClick(palette->StandardView()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          palette->StandardView()->mapFromScene(swatch->sceneBoundingRect().center()));
        QCOMPARE(rect->GetColor(), QColor(1, 112, 192));
        states.append(UndoWindow::StateOf(rect, scene));

        shot.Drag(QPointF(200, 260), QPointF(200, 260));
        shot.Key(Qt::Key_Delete, Qt::NoModifier);
        QVERIFY(rect->scene() == nullptr);
        states.append(UndoWindow::StateOf(rect, scene));

        for (int i = states.size() - 2; i >= 0; --i) {
            shot.Key(Qt::Key_Z, Qt::ControlModifier);
            const RectState now = UndoWindow::StateOf(rect, scene);
            const QString expected = Describe(states.at(i));
            QVERIFY2(SameState(now, states.at(i)),
                     qPrintable(QStringLiteral("undo to %1: %2, expected %3").arg(i).arg(Describe(now), expected)));
        }
        for (int i = 1; i < states.size(); ++i) {
            shot.Key(i % 2 ? Qt::Key_Z : Qt::Key_Y, i % 2 ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
            const RectState now = UndoWindow::StateOf(rect, scene);
            QVERIFY2(SameState(now, states.at(i)),
                     qPrintable(QStringLiteral("redo to %1: %2, expected %3").arg(i).arg(Describe(now), Describe(states.at(i)))));
        }
    }

    // One stroke of the eraser over two rectangles is one step: one Ctrl+Z brings both back, the
    // next takes away the last one drawn, Ctrl+Y erases both again.
    void OneEraserStrokeIsOneStep()
    {
        UndoWindow shot;
        QVERIFY(shot.exposed);
        QVERIFY(shot.window->OpenFile(InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd"))));
        QVERIFY(shot.WaitOpenReady(OpenTimeoutMs));
        QTRY_VERIFY(shot.window->GetPageManage()->GetPageAt(0)->GetPageScene());
        OfdPageScene *scene = shot.Scene();
        shot.Tool(OfdViewType_Rect);
        shot.Drag(QPointF(100, 300), QPointF(260, 360));
        OfdGraphicsAnnot *first = scene->GetAnnotItems().last();
        shot.Drag(QPointF(100, 400), QPointF(260, 460));
        OfdGraphicsAnnot *second = scene->GetAnnotItems().last();
        QVERIFY(first != second);

        shot.Tool(OfdViewType_Eraser);
        shot.Drag(QPointF(180, 330), QPointF(180, 430));
        QVERIFY(first->scene() == nullptr && second->scene() == nullptr);
        QVERIFY(!scene->GetAnnotItems().contains(first) && !scene->GetAnnotItems().contains(second));

        shot.Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(first->scene(), scene);
        QCOMPARE(second->scene(), scene);
        shot.Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(first->scene(), scene);
        QVERIFY(second->scene() == nullptr);
        shot.Key(Qt::Key_Y, Qt::ControlModifier);
        shot.Key(Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(first->scene() == nullptr && second->scene() == nullptr);
    }

    // Visiting "编辑" and "整理页面" without changing anything there keeps the reading steps:
    // back on the first tab, Ctrl+Z takes back the move, then the rectangle; redone, Ctrl+S writes it.
    void StepsOutliveAVisitToTheOtherModes()
    {
        // An unsigned document: the save has nothing to ask.
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("pages.ofd"));
        QVERIFY(WriteFileBytes(path, ColouredPagesPackage::Build({QSizeF(210, 297)})));
        QCOMPARE(AnnotsOnFirstPage(path), 0);
        UndoWindow shot;
        QVERIFY(shot.exposed);
        QVERIFY(shot.window->OpenFile(path));
        QVERIFY(shot.WaitOpenReady(OpenTimeoutMs));
        QTRY_VERIFY(shot.window->GetPageManage()->GetPageAt(0)->GetPageScene());
        OfdPageScene *scene = shot.Scene();
        shot.Tool(OfdViewType_Rect);
        shot.Drag(QPointF(100, 120), QPointF(260, 200));
        OfdGraphicsAnnot *rect = scene->GetAnnotItems().last();
        shot.Tool(OfdViewType_AnnotSelect);
        shot.Drag(QPointF(130, 120), QPointF(180, 170));
        QCOMPARE(rect->pos(), QPointF(50, 50));

        QTabBar *tabs = shot.window->GetForm()->mainTabBar;
        for (int tab : {int(FormOfdView::MainTab_Edit), int(FormOfdView::MainTab_OrganisePages),
                        int(FormOfdView::MainTab_AllTools)}) {
            QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(tab).center());
            QTRY_COMPARE(tabs->currentIndex(), tab);
        }
        QVERIFY(shot.window->GetViewStatus()->IsFileModified());
        QVERIFY(shot.window->GetForm()->btnUndo->isEnabled());
        QCOMPARE(shot.Scene(), scene);
        shot.Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(rect->pos(), QPointF(0, 0));
        QCOMPARE(rect->scene(), scene);
        shot.Key(Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(rect->scene() == nullptr);

        shot.Key(Qt::Key_Y, Qt::ControlModifier);
        shot.Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(rect->scene(), scene);
        QCOMPARE(rect->pos(), QPointF(50, 50));
        QWidget *focus = QApplication::focusWidget();
        QTest::keySequence(focus ? focus : shot.window.data(), QKeySequence::Save);
        QTRY_VERIFY(!shot.window->GetViewStatus()->IsFileModified());
        QCOMPARE(AnnotsOnFirstPage(path), 1);
    }

    // A picture stamp takes its steps like any shape: placed, then moved twice, each one Ctrl+Z.
    void StampStepsOneByOne()
    {
        UndoWindow shot;
        QVERIFY(shot.exposed);
        QVERIFY(shot.window->OpenFile(InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd"))));
        QVERIFY(shot.WaitOpenReady(OpenTimeoutMs));
        QTRY_VERIFY(shot.window->GetPageManage()->GetPageAt(0)->GetPageScene());
        OfdPageScene *scene = shot.Scene();
        QTemporaryDir folder;
        const QString picture = folder.filePath(QStringLiteral("stamp.png"));
        QImage ink(60, 40, QImage::Format_ARGB32);
        ink.fill(QColor(200, 0, 0));
        QVERIFY(ink.save(picture));
        auto *button = shot.window->findChild<QToolButton *>(QStringLiteral("btnAddAnnotImgSeal"));
        QVERIFY(button && button->isVisible() && button->isEnabled());
        QVERIFY(!PickStamp(button, picture).isEmpty());
        QCOMPARE(shot.window->GetViewStatus()->GetViewType(), int(OfdViewType_Picture));
        const int before = scene->GetAnnotItems().size();
        shot.Drag(QPointF(150, 120), QPointF(150, 120));
        QCOMPARE(scene->GetAnnotItems().size(), before + 1);
        OfdGraphicsAnnot *stamp = scene->GetAnnotItems().last();
        QCOMPARE(stamp->GetAnnotKind(), int(AnnotKindImage));
        shot.Tool(OfdViewType_AnnotSelect);
        // The copy that followed the pointer is gone and the window has the keys again, as a
        // window manager gives them back (the off-screen platform activates every shown window).
        QTRY_VERIFY(!FollowingCopyShown());
        shot.host.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&shot.host));
        QList<QPointF> positions{stamp->pos()};
        const QPointF centre = stamp->mapToScene(stamp->GetBoundaryRect().center());
        shot.Drag(centre, centre + QPointF(40, 30));
        positions.append(stamp->pos());
        shot.Drag(centre + QPointF(40, 30), centre + QPointF(100, 90));
        positions.append(stamp->pos());
        QCOMPARE(positions.last() - positions.first(), QPointF(100, 90));

        shot.Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(stamp->pos(), positions.at(1));
        shot.Key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(stamp->pos(), positions.at(0));
        QCOMPARE(stamp->scene(), scene);
        shot.Key(Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(stamp->scene() == nullptr);
    }
};

OFD_TEST_MAIN(TestAnnotUndoWindow)
#include "tst_annotundowindow.moc"
