/*
 * Tests for the two floating bars: the text-mark bar shown over a text selection and the edit bar
 * bound to one annotation. The text-mark bar is checked for how it renders with and without a
 * compositor, where it is placed, its size, and the signal each button sends. The edit bar is
 * checked for what it does once its annotation is deleted or taken off the scene while the bar is
 * hidden, and for its Delete key. DesktopCompositing::SetForTests forces the compositor state
 * before each bar is built, and cleanup resets it afterwards.
 */
#include "support/TestMain.h"

#include "annot/AnnotColorSelector.h"
#include "annot/AnnotEditToolbar.h"
#include "annot/FormAnnotColor.h"
#include "annot/OfdGraphicsAnnot.h"
#include "annot/TextMarkToolbar.h"
#include "core/DesktopCompositing.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

class TestSelectionBars : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test function and passes -1, so a compositing value forced by one test does
    // not carry into the next.
    void cleanup() { DesktopCompositing::SetForTests(-1); }

    // With a compositor the bar has its soft shadow round a white body; without one its
    // clear pixels would show black, so it is a white framed bar, opaque to its corners.
    void BarsWithAndWithoutCompositor_data()
    {
        QTest::addColumn<int>("compositing");
        QTest::newRow("compositor") << 1;
        QTest::newRow("no compositor") << 0;
    }
    void BarsWithAndWithoutCompositor()
    {
        QFETCH(int, compositing);
        // Forced before the bars are built, because the translucency attribute is checked straight
        // after construction.
        DesktopCompositing::SetForTests(compositing);
        TextMarkToolbar textBar;
        AnnotEditToolbar annotBar;
        for (QWidget *bar : {static_cast<QWidget *>(&textBar), static_cast<QWidget *>(&annotBar)}) {
            QCOMPARE(bar->testAttribute(Qt::WA_TranslucentBackground), compositing == 1);
            bar->adjustSize();
            // The image starts fully transparent, so any pixel the bar does not paint keeps alpha
            // 0 and the corner pixel shows only what the bar itself drew.
            QImage picture(bar->size(), QImage::Format_ARGB32);
            picture.fill(Qt::transparent);
            bar->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
            const QColor corner = picture.pixelColor(1, 1);
            if (compositing) {
                // A faint shadow at most: alpha stays below 40 of 255 at the corner.
                QVERIFY(corner.alpha() < 40);
            } else {
                QCOMPARE(corner.alpha(), 255);
                // Opaque and light, with a grey level above 150 of 255, so it cannot be the black
                // that unpainted pixels show without a compositor.
                QVERIFY(qGray(corner.rgb()) > 150);
            }
        }
    }

    void TextBarPlacementAndSize()
    {
        DesktopCompositing::SetForTests(1);
        TextMarkToolbar bar;
        QVERIFY(!bar.isVisible());
        bar.ShowAt(QPoint(100, 200));
        QVERIFY(bar.isVisible());
        // The bar lands 5 pixels right of and 5 pixels below the requested point: (100, 200)
        // becomes (105, 205).
        QCOMPARE(bar.pos(), QPoint(105, 205));
        QCOMPARE(bar.height(), 64);
        QCOMPARE(bar.width(), 268);
        bar.HideBar();
        QVERIFY(!bar.isVisible());
        // Hiding parks the bar far off screen as well as making it invisible.
        QCOMPARE(bar.pos(), QPoint(-32000, -32000));
        bar.move(10, 10);
        // A second HideBar on a bar that is already hidden leaves the position from move() alone.
        bar.HideBar();
        QCOMPARE(bar.pos(), QPoint(10, 10));
    }

    void TextBarButtonsAnnounce_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QByteArray>("signal");
        QTest::newRow("highlight") << 0 << QByteArray(SIGNAL(signalHighlight()));
        QTest::newRow("underline") << 1 << QByteArray(SIGNAL(signalUnderline()));
        QTest::newRow("strike-out") << 2 << QByteArray(SIGNAL(signalStrikeOut()));
        QTest::newRow("squiggly") << 3 << QByteArray(SIGNAL(signalSquiggly()));
        QTest::newRow("ai") << 4 << QByteArray(SIGNAL(signalAskAi()));
        QTest::newRow("copy") << 5 << QByteArray(SIGNAL(signalCopy()));
    }

    void TextBarButtonsAnnounce()
    {
        QFETCH(int, button);
        QFETCH(QByteArray, signal);
        TextMarkToolbar bar;
        bar.ShowAt(QPoint(0, 0));
        // The list order matches the row numbers 0 to 5 in the data, so each row clicks its own
        // button.
        const QList<QToolButton *> buttons{bar.HighlightButton(), bar.UnderlineButton(), bar.StrikeOutButton(),
                                           bar.SquigglyButton(),  bar.AiButton(),        bar.CopyButton()};
        // The spy is built from the SIGNAL() string stored in the row and counts that one signal
        // only.
        QSignalSpy spy(&bar, signal.constData());
        QTest::mouseClick(buttons.at(button), Qt::LeftButton);
        QCOMPARE(spy.size(), 1);
    }

    // The bar keeps no pointer to an annotation that was destroyed or taken off its page
    // while it was hidden: shown again, it names none.
    void EditBarForgetsDeletedAnnotation_data()
    {
        QTest::addColumn<bool>("destroy");
        QTest::newRow("destroyed") << true;
        QTest::newRow("taken off the page") << false;
    }

    void EditBarForgetsDeletedAnnotation()
    {
        QFETCH(bool, destroy);
        QGraphicsScene scene;
        OfdGraphicsAnnot *annot = CreateAnnotItem(AnnotKindRect);
        QVERIFY(annot);
        scene.addItem(annot);
        AnnotEditToolbar bar;
        // Binds the rectangle annotation and shows the bar at the point.
        bar.SetAnnot(QPoint(50, 50), annot, QColor(Qt::red));
        QVERIFY(bar.isVisible());
        QCOMPARE(bar.GetAnnot(), annot);
        // A rectangle gets the line-width button and not the text style panel, while a highlight
        // gets no line-width button.
        QVERIFY(bar.LineWidthButton()->isVisibleTo(&bar));
        QVERIFY(!bar.TextStylePanel()->isVisibleTo(&bar));
        // The bar is hidden before the annotation goes, so it has to notice the loss while it is
        // hidden.
        bar.hide();
        if (destroy) {
            delete annot;
        } else {
            scene.removeItem(annot);
        }
        bar.show();
        QVERIFY(!bar.GetAnnot());
        QList<OfdGraphicsAnnot *> deleted;
        QList<OfdGraphicsAnnot *> recoloured;
        connect(&bar, &AnnotEditToolbar::signalDeleteAnnot, this, [&deleted](OfdGraphicsAnnot *a) { deleted << a; });
        connect(&bar, &AnnotEditToolbar::signalChangeColor, this,
                [&recoloured](OfdGraphicsAnnot *a, QColor) { recoloured << a; });
        QTest::mouseClick(bar.DeleteButton(), Qt::LeftButton);
        // The delete button still fires, but with a null pointer instead of the stale one.
        QCOMPARE(deleted, QList<OfdGraphicsAnnot *>{nullptr});
        // The Delete key test shows that the delete path hides the bar, so it is shown again
        // before the colour button is used.
        bar.show();
        QTest::mouseClick(bar.ColorButton(), Qt::LeftButton);
        QVERIFY(bar.ColorPopup() && bar.ColorPopup()->isVisible());
        QGraphicsView *view = bar.ColorPopup()->StandardView();
        // Clicks the centre of the first standard swatch, mapped from scene coordinates into the
        // popup view's viewport.
        const QPoint at = view->mapFromScene(bar.ColorPopup()->StandardSwatches().first()->sceneBoundingRect().center());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QCOMPARE(recoloured, QList<OfdGraphicsAnnot *>{nullptr});
        // An item that was only removed from its scene is still owned here and must be freed; the
        // destroyed case has already freed it.
        if (!destroy)
            delete annot;
    }

    void EditBarDeleteKeyClearsTheBinding()
    {
        QGraphicsScene scene;
        OfdGraphicsAnnot *annot = CreateAnnotItem(AnnotKindHighlight);
        scene.addItem(annot);
        AnnotEditToolbar bar;
        bar.SetAnnot(QPoint(0, 0), annot, QColor(Qt::yellow));
        QVERIFY(!bar.LineWidthButton()->isVisibleTo(&bar));
        QList<OfdGraphicsAnnot *> deleted;
        connect(&bar, &AnnotEditToolbar::signalDeleteAnnot, this, [&deleted](OfdGraphicsAnnot *a) { deleted << a; });
        // The key press sends the bound annotation with the delete signal, then hides the bar and
        // drops the binding.
        QTest::keyClick(&bar, Qt::Key_Delete);
        QCOMPARE(deleted, QList<OfdGraphicsAnnot *>{annot});
        QVERIFY(!bar.isVisible());
        QVERIFY(!bar.GetAnnot());
    }
};

OFD_TEST_MAIN(TestSelectionBars)
#include "tst_selectionbars.moc"
