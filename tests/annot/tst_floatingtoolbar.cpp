#include "support/TestMain.h"

#include "annot/FloatingGroupButton.h"
#include "annot/FloatingSubToolPopup.h"
#include "annot/FloatingToolBar.h"
#include "annot/PopupCloseTracker.h"

#include <QGridLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QToolButton>
#include <QtTest>

namespace {
using Tool = FloatingToolBar::ToolType;

const int BarOnlyGroupsHeight = 296;
const int BarFullHeight = 457;

// A plain widget that counts the presses it receives.
class PressTarget : public QWidget
{
public:
    using QWidget::QWidget;
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        ++presses;
        QWidget::mousePressEvent(event);
    }
};

// A shown window holding a bar and a stand-in for the page beside it.
struct BarWindow
{
    QWidget host;
    FloatingToolBar *bar = new FloatingToolBar(&host);
    PressTarget *page = new PressTarget(&host);

    explicit BarWindow(const QSize &size = QSize(600, 700), const QPoint &barAt = QPoint(16, 16))
    {
        host.resize(size);
        page->setGeometry(200, 0, 300, 300);
        bar->move(barAt);
        host.show();
        PopupCloseTracker::ClearPopupHidden();
    }

    FloatingGroupButton *Group(int index) const { return bar->GetGroupButtons().at(index); }

    // Opens the group's list with a left click and picks the tool's row.
    void Pick(int group, Tool tool) const
    {
        QTest::mouseClick(Group(group), Qt::LeftButton);
        FloatingSubToolPopup *list = Group(group)->GetPopup();
        QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, list->ToolRect(tool).center());
        PopupCloseTracker::ClearPopupHidden();
    }

    QWidget *Popup(const char *name) const { return bar->findChild<QWidget *>(QLatin1String(name)); }
};

QColor SpyColor(const QSignalSpy &spy, int index = -1)
{
    return spy.at(index < 0 ? spy.size() - 1 : index).at(0).value<QColor>();
}

float SpyWidth(const QSignalSpy &spy)
{
    return spy.last().at(1).toFloat();
}

void SendMove(QWidget *widget, const QPoint &pos)
{
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}
} // namespace

class TestFloatingToolBar : public QObject
{
    Q_OBJECT

private slots:
    void FirstUseStyle_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<float>("width");
        QTest::addColumn<bool>("lineShown");
        QTest::addColumn<bool>("fillShown");
        QTest::addColumn<bool>("widthShown");
        QTest::addColumn<int>("height");
        const QColor red(255, 0, 0);
        const QColor green(0, 175, 80);
        QTest::newRow("text box") << int(Tool::ToolTextBox) << red << 1.0f << true << false << false << 353;
        QTest::newRow("highlight") << int(Tool::ToolHighlight) << QColor(255, 255, 0) << 12.0f << true << false
                                   << false << 353;
        QTest::newRow("underline") << int(Tool::ToolUnderline) << green << 1.0f << true << false << false << 353;
        QTest::newRow("squiggly") << int(Tool::ToolSquiggly) << green << 1.0f << true << false << false << 353;
        QTest::newRow("strike-out") << int(Tool::ToolStrikeOut) << red << 1.0f << true << false << false << 353;
        QTest::newRow("pen") << int(Tool::ToolPen) << red << 2.0f << true << false << true << 405;
        QTest::newRow("highlighter") << int(Tool::ToolHighlighterPen) << QColor(255, 235, 0) << 12.0f << true
                                     << false << true << 405;
        QTest::newRow("rectangle") << int(Tool::ToolRectangle) << red << 2.0f << true << true << true
                                   << BarFullHeight;
        QTest::newRow("cloud") << int(Tool::ToolCloud) << red << 2.0f << true << true << true << BarFullHeight;
        // No style: no signal, only the groups.
        QTest::newRow("select") << int(Tool::ToolSelect) << QColor() << 0.0f << false << false << false
                                << BarOnlyGroupsHeight;
        QTest::newRow("hand") << int(Tool::ToolHand) << QColor() << 0.0f << false << false << false
                              << BarOnlyGroupsHeight;
        QTest::newRow("cross mark") << int(Tool::ToolCrossMark) << QColor() << 0.0f << false << false << false
                                    << BarOnlyGroupsHeight;
        QTest::newRow("link") << int(Tool::ToolLink) << QColor() << 0.0f << false << false << false
                              << BarOnlyGroupsHeight;
    }

    // A tool's first use sends its own colour and width, shows its style buttons and fits the bar.
    void FirstUseStyle()
    {
        QFETCH(int, tool);
        QFETCH(QColor, color);
        QFETCH(float, width);
        FloatingToolBar bar;
        // A tool before it, so that the tool under test is a change.
        bar.SetCurrentTool(Tool::ToolHand);
        QSignalSpy changed(&bar, &FloatingToolBar::toolChanged);
        QSignalSpy style(&bar, &FloatingToolBar::colorWidthChanged);
        QSignalSpy fill(&bar, &FloatingToolBar::fillColorChanged);
        bar.SetCurrentTool(Tool(tool));
        QCOMPARE(bar.GetCurrentTool(), Tool(tool));
        QCOMPARE(changed.size(), 0);
        QCOMPARE(style.size(), color.isValid() ? 1 : 0);
        QCOMPARE(fill.size(), style.size());
        if (color.isValid()) {
            QCOMPARE(SpyColor(style), color);
            QCOMPARE(SpyWidth(style), width);
            QCOMPARE(SpyColor(fill).alpha(), 0);
        }
        QTEST(!bar.GetLineColorButton()->isHidden(), "lineShown");
        QTEST(!bar.GetFillButton()->isHidden(), "fillShown");
        QTEST(!bar.GetWidthButton()->isHidden(), "widthShown");
        QTEST(bar.height(), "height");
        QCOMPARE(bar.width(), 88);
    }

    // The colour picked for a tool comes back with it; other tools keep theirs.
    void StoresKeepColourPerTool()
    {
        BarWindow shot;
        shot.bar->SetCurrentTool(Tool::ToolHighlight);
        QSignalSpy style(shot.bar, &FloatingToolBar::colorWidthChanged);
        QTest::mouseClick(shot.bar->GetLineColorButton(), Qt::LeftButton);
        QWidget *popup = shot.Popup("ColorPopup");
        QVERIFY(popup && popup->isVisible());
        QTest::mouseClick(popup->findChild<QToolButton *>(QStringLiteral("colorCell_#1179EE")), Qt::LeftButton);
        QCOMPARE(SpyColor(style), QColor(QStringLiteral("#1179EE")));
        QTRY_VERIFY(!shot.Popup("ColorPopup"));

        shot.bar->SetCurrentTool(Tool::ToolPen);
        QCOMPARE(SpyColor(style), QColor(255, 0, 0));
        shot.bar->SetCurrentTool(Tool::ToolHighlight);
        QCOMPARE(SpyColor(style), QColor(QStringLiteral("#1179EE")));
        QCOMPARE(SpyWidth(style), 12.0f);
    }

    // The eraser sends the colour and fill of the tool before it with its own width.
    void EraserKeepsColourOfToolBefore()
    {
        FloatingToolBar bar;
        bar.SetCurrentTool(Tool::ToolRectangle);
        QSignalSpy style(&bar, &FloatingToolBar::colorWidthChanged);
        QSignalSpy fill(&bar, &FloatingToolBar::fillColorChanged);
        bar.SetCurrentTool(Tool::ToolEraser);
        QCOMPARE(SpyColor(style), QColor(255, 0, 0));
        QCOMPARE(SpyWidth(style), 10.0f);
        QCOMPARE(fill.size(), 1);
        QVERIFY(bar.GetLineColorButton()->isHidden());
        QVERIFY(bar.GetFillButton()->isHidden());
        QVERIFY(!bar.GetWidthButton()->isHidden());
    }

    // The slider offers 1 to 24 pt from the current width; a change is kept for the tool.
    void WidthSlider()
    {
        BarWindow shot;
        shot.bar->SetCurrentTool(Tool::ToolHighlighterPen);
        QSignalSpy style(shot.bar, &FloatingToolBar::colorWidthChanged);
        QTest::mouseClick(shot.bar->GetWidthButton(), Qt::LeftButton);
        QWidget *popup = shot.Popup("ThicknessPopup");
        QVERIFY(popup && popup->isVisible());
        auto *slider = popup->findChild<QSlider *>();
        QCOMPARE(slider->minimum(), 1);
        QCOMPARE(slider->maximum(), 24);
        QCOMPARE(slider->value(), 12);
        slider->setValue(5);
        QVERIFY(popup->isVisible());
        QVERIFY(!popup->findChildren<QLabel *>().isEmpty());
        QCOMPARE(popup->findChildren<QLabel *>().last()->text(), QStringLiteral("5 pt"));
        QCOMPARE(SpyWidth(style), 5.0f);
        popup->close();
        shot.bar->SetCurrentTool(Tool::ToolPen);
        QCOMPARE(SpyWidth(style), 2.0f);
        shot.bar->SetCurrentTool(Tool::ToolHighlighterPen);
        QCOMPARE(SpyWidth(style), 5.0f);
    }

    // The line colour has no transparent cell, its place left empty; the current colour is ticked.
    void ColourPopupCells()
    {
        BarWindow shot;
        shot.bar->SetCurrentTool(Tool::ToolRectangle);
        shot.bar->ShowColorPopup(false);
        QWidget *line = shot.Popup("ColorPopup");
        QVERIFY(!line->findChild<QToolButton *>(QStringLiteral("colorCell_none")));
        auto *grid = line->findChild<QGridLayout *>();
        QVERIFY(!grid->itemAtPosition(2, 0));
        QVERIFY(grid->itemAtPosition(2, 1));
        QTest::mouseClick(line->findChild<QToolButton *>(QStringLiteral("colorCell_#008A1B")), Qt::LeftButton);
        QTRY_VERIFY(!shot.Popup("ColorPopup"));

        shot.bar->ShowColorPopup(false);
        line = shot.Popup("ColorPopup");
        // The white tick is the only white in a coloured cell.
        const auto whitePixels = [line](const char *cell) {
            const QToolButton *button = line->findChild<QToolButton *>(QLatin1String(cell));
            const QImage image = button->icon().pixmap(32, 32).toImage();
            int count = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QColor pixel = image.pixelColor(x, y);
                    count += pixel.alpha() > 200 && pixel.red() > 220 && pixel.green() > 220 && pixel.blue() > 220;
                }
            }
            return count;
        };
        QVERIFY(whitePixels("colorCell_#008A1B") > 3);
        QCOMPARE(whitePixels("colorCell_#1179EE"), 0);
        line->close();
        QTRY_VERIFY(!shot.Popup("ColorPopup"));

        QSignalSpy fill(shot.bar, &FloatingToolBar::fillColorChanged);
        shot.bar->ShowColorPopup(true);
        QWidget *fillPopup = shot.Popup("ColorPopup");
        QTest::mouseClick(fillPopup->findChild<QToolButton *>(QStringLiteral("colorCell_none")), Qt::LeftButton);
        QCOMPARE(fill.size(), 1);
        QCOMPARE(SpyColor(fill).alpha(), 0);
    }

    // A left click opens the list and chooses nothing; a row chooses its tool; the current tool
    // again sends only its style; a right press chooses the group's tool at once.
    void GroupListChoosesTools()
    {
        BarWindow shot;
        QSignalSpy changed(shot.bar, &FloatingToolBar::toolChanged);
        QSignalSpy style(shot.bar, &FloatingToolBar::colorWidthChanged);
        QTest::mouseClick(shot.Group(2), Qt::LeftButton);
        QVERIFY(shot.Group(2)->GetPopup()->isVisible());
        QCOMPARE(changed.size(), 0);
        QVERIFY(!shot.Group(2)->isChecked());
        QTest::keyClick(shot.Group(2)->GetPopup(), Qt::Key_Escape);
        QVERIFY(!shot.Group(2)->GetPopup()->isVisible());
        QVERIFY(PopupCloseTracker::LastPopupHideTime() > 0);

        shot.Pick(2, Tool::ToolHighlighterPen);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.last().at(0).value<Tool>(), Tool::ToolHighlighterPen);
        QVERIFY(shot.Group(2)->isChecked());
        QCOMPARE(shot.Group(2)->CurrentTool(), Tool::ToolHighlighterPen);
        QCOMPARE(shot.Group(2)->toolTip(), QStringLiteral("荧光笔"));
        const int styleBefore = style.size();
        shot.Pick(2, Tool::ToolHighlighterPen);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(style.size(), styleBefore + 1);

        QTest::mousePress(shot.Group(3), Qt::RightButton);
        QCOMPARE(changed.last().at(0).value<Tool>(), Tool::ToolRectangle);
        QVERIFY(!shot.Group(3)->GetPopup()->isVisible());
        QVERIFY(shot.Group(3)->isChecked());
        QVERIFY(!shot.Group(2)->isChecked());
    }

    // A left press outside an open list only closes it; a right press closes it and arrives.
    void PressOutsideListClosesIt()
    {
        BarWindow shot;
        QSignalSpy changed(shot.bar, &FloatingToolBar::toolChanged);
        QTest::mouseClick(shot.Group(3), Qt::LeftButton);
        QTest::mousePress(shot.page, Qt::LeftButton, Qt::NoModifier, QPoint(150, 150));
        QVERIFY(!shot.Group(3)->GetPopup()->isVisible());
        QCOMPARE(shot.page->presses, 0);
        QCOMPARE(changed.size(), 0);
        PopupCloseTracker::ClearPopupHidden();

        QTest::mouseClick(shot.Group(3), Qt::LeftButton);
        QTest::mousePress(shot.page, Qt::RightButton, Qt::NoModifier, QPoint(150, 150));
        QVERIFY(!shot.Group(3)->GetPopup()->isVisible());
        QCOMPARE(shot.page->presses, 1);
        PopupCloseTracker::ClearPopupHidden();

        // Another group's button closes the list and opens its own.
        QTest::mouseClick(shot.Group(3), Qt::LeftButton);
        QTest::mouseClick(shot.Group(1), Qt::LeftButton);
        QVERIFY(!shot.Group(3)->GetPopup()->isVisible());
        QVERIFY(shot.Group(1)->GetPopup()->isVisible());
    }

    void ListStaysInsideWindow()
    {
        BarWindow shot(QSize(400, 420), QPoint(300, 100));
        FloatingGroupButton *shapes = shot.Group(3);
        QTest::mouseClick(shapes, Qt::LeftButton);
        FloatingSubToolPopup *list = shapes->GetPopup();
        QCOMPARE(list->parentWidget(), &shot.host);
        // No room on the right: the list opens on the left of the button.
        const QRect button(shapes->mapTo(&shot.host, QPoint(0, 0)), shapes->size());
        QVERIFY(list->geometry().right() < button.left());
        // Six rows do not fit below the button: the list moves up to end inside the window.
        QVERIFY(list->geometry().bottom() <= shot.host.height() - 1);
        QVERIFY(list->geometry().top() < button.top());
    }

    void ReplayWindow()
    {
        PopupCloseTracker::MarkPopupHidden();
        const qint64 hidden = PopupCloseTracker::LastPopupHideTime();
        QVERIFY(hidden > 0);
        QVERIFY(PopupCloseTracker::IsWithinPopupReplayWindow(hidden + 149));
        QVERIFY(!PopupCloseTracker::IsWithinPopupReplayWindow(hidden + 150));
        PopupCloseTracker::ClearPopupHidden();
        QVERIFY(!PopupCloseTracker::IsWithinPopupReplayWindow(hidden));
    }

    // Right after a popup hid, the first left press outside the bar is dropped, the next one
    // arrives, and a press on the bar always arrives.
    void SwallowsOneReplayedPress()
    {
        BarWindow shot;
        PopupCloseTracker::MarkPopupHidden();
        QTest::mousePress(shot.page, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        QCOMPARE(shot.page->presses, 0);
        QTest::mousePress(shot.page, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        QCOMPARE(shot.page->presses, 1);

        PopupCloseTracker::MarkPopupHidden();
        QTest::mouseClick(shot.Group(1), Qt::LeftButton);
        QVERIFY(shot.Group(1)->GetPopup()->isVisible());
    }

    // The bar's white panel reaches its bottom margin whatever height the chosen tool gives it,
    // and only its margin lets the page beneath show.
    void PanelFollowsTheBarHeight()
    {
        FloatingToolBar bar;
        bar.SetCurrentTool(Tool::ToolHand);
        QCOMPARE(bar.height(), BarOnlyGroupsHeight);
        const auto panelAt = [&bar](int fromBottom) {
            QImage shown(bar.size(), QImage::Format_ARGB32_Premultiplied);
            shown.fill(Qt::black);
            bar.render(&shown, QPoint(), QRegion(), QWidget::RenderFlags());
            return shown.pixelColor(bar.width() / 2, bar.height() - fromBottom);
        };
        QCOMPARE(panelAt(19), QColor(Qt::white));
        QCOMPARE(panelAt(2), QColor(Qt::black));
        bar.SetCurrentTool(Tool::ToolRectangle);
        QCOMPARE(bar.height(), BarFullHeight);
        QCOMPARE(panelAt(19), QColor(Qt::white));
        QCOMPARE(panelAt(2), QColor(Qt::black));
        bar.SetCurrentTool(Tool::ToolHand);
        QCOMPARE(panelAt(19), QColor(Qt::white));
    }

    // Dragged by its margin, the bar stays inside its parent; in a smaller parent it stays at 0.
    void DragKeepsInsideParent()
    {
        BarWindow shot(QSize(300, 600), QPoint(10, 10));
        QTest::mousePress(shot.bar, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        SendMove(shot.bar, QPoint(5 + 40, 5 + 30));
        QCOMPARE(shot.bar->pos(), QPoint(50, 40));
        SendMove(shot.bar, QPoint(2000, 2000));
        QCOMPARE(shot.bar->pos(), QPoint(300 - shot.bar->width(), 600 - shot.bar->height()));
        QTest::mouseRelease(shot.bar, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));

        BarWindow tiny(QSize(50, 50), QPoint(0, 0));
        QTest::mousePress(tiny.bar, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        SendMove(tiny.bar, QPoint(40, 40));
        QCOMPARE(tiny.bar->pos(), QPoint(0, 0));
    }
};

OFD_TEST_MAIN(TestFloatingToolBar)
#include "tst_floatingtoolbar.moc"
