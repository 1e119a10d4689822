/*
 * Tests for FormEditPath, the panel that edits one selected path. PanelRig places a 40 x 20 mm
 * editor path at 30, 60 mm and gives it to a path manager that selects it. It then points a path
 * status at that manager and shows the panel. Once the status is shown and the guard has passed,
 * values typed in millimetres go out as EditActionEvent_Path messages in pixels, one value per
 * message. The alpha and rotation sliders change the path directly and send nothing. Messages are
 * read from a QSignalSpy, so the shared action pointer must be registered as a meta-type.
 */
#include "annot/AnnotColorSelector.h"
#include "annot/FormAnnotColor.h"
#include "core/OfdUnits.h"
#include "edit/EditActionEvent_Path.h"
#include "edit/EditGraphicsPath.h"
#include "edit/EditPathManage.h"
#include "edit/EditViewStatus_Path.h"
#include "edit/FormEditPath.h"
#include "edit/Ui_FormEditPath.h"
#include "render/EditPathInfo.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QToolButton>

// Needed so that QSignalSpy can keep the shared action pointer in a QVariant and LastAction can
// read it back.
Q_DECLARE_METATYPE(QSharedPointer<EditActionEvent>)

namespace {

// A 40 x 20 mm rectangle at 30, 60 mm on the page.
QSharedPointer<EditPathInfo> BoxRecord()
{
    // The pen width of 3 is what the line-width box later shows.
    auto info = QSharedPointer<EditPathInfo>::create();
    info->SetPathData(QStringLiteral("M 0 0 L 40 0 L 40 20 L 0 20 C"));
    info->SetPen(QSharedPointer<QPen>::create(QBrush(Qt::blue), 3));
    info->SetBrush(QSharedPointer<QBrush>::create(Qt::red));
    return info;
}

// A panel beside a path manager with a selected editor path; no edit page, so the manager
// changes the path and reports nothing.
struct PanelRig
{
    PanelRig()
    {
        // The offset is given in pixels: 30 mm and 60 mm times PixelsPerMm.
        path.SetPathInfo(BoxRecord(), 30 * PixelsPerMm(), 60 * PixelsPerMm());
        manage->SelectPath(&path);
        // The status reaches the path only through the manager's selection.
        status->pathManage = manage;
        panel.resize(300, 380);
        panel.show();
    }

    Ui_FormEditPath &Ui() const { return *panel.GetUi(); }

    // Shows the status, then waits until a change no longer counts as its echo.
    void ShowSettled()
    {
        panel.ShowEditStatus(status);
        // Polls IsActionValidate until the guard after a display has passed, so a later change is
        // taken as the user's.
        QTRY_VERIFY(panel.IsActionValidate());
    }

    // The one path message the last change sent.
    QSharedPointer<EditActionEvent_Path> LastAction(const QSignalSpy &spy) const
    {
        if (spy.isEmpty())
            return {};
        // Reads the first argument of the last emission; gives null when it is not a path message.
        return spy.last().at(0).value<QSharedPointer<EditActionEvent>>().dynamicCast<EditActionEvent_Path>();
    }

    // Members are destroyed in reverse order, so the path outlives the manager that was given its
    // address.
    EditGraphicsPath path;
    QSharedPointer<EditPathManage> manage = QSharedPointer<EditPathManage>::create();
    QSharedPointer<EditViewStatus_Path> status = QSharedPointer<EditViewStatus_Path>::create();
    FormEditPath panel;
};

// Types a value into a spin box as a user does: select all, type, Enter.
void TypeInto(QDoubleSpinBox *box, const QString &text)
{
    // Ctrl+A selects the box's whole text so the typed value replaces it, and Return commits it as
    // the value.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

} // namespace

class TestFormEditPath : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Registered under the same name that Q_DECLARE_METATYPE declared.
        qRegisterMetaType<QSharedPointer<EditActionEvent>>("QSharedPointer<EditActionEvent>");
    }

    void StatusShowsThePathWithoutSendingAnything_data()
    {
        QTest::addColumn<double>("alpha");
        QTest::addColumn<double>("rotation");
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("slider");
        QTest::addColumn<QString>("rotationText");
        // Alpha is shown as a rounded percent: 0.504 shows 50, 1.2 is capped at 100 and -0.1 at 0.
        // The rotation slider takes whole degrees (45.5 gives 45), while the label keeps 45.5.
        QTest::newRow("rounded") << 0.504 << 45.5 << 50 << 45 << QStringLiteral("45.5度");
        QTest::newRow("beyond one") << 1.2 << 0.0 << 100 << 0 << QStringLiteral("0度");
        QTest::newRow("below zero") << -0.1 << 270.0 << 0 << 270 << QStringLiteral("270度");
    }
    void StatusShowsThePathWithoutSendingAnything()
    {
        QFETCH(double, alpha);
        QFETCH(double, rotation);
        QFETCH(int, percent);
        QFETCH(int, slider);
        QFETCH(QString, rotationText);
        PanelRig rig;
        rig.path.SetAlpha(alpha);
        rig.path.SetRotation(rotation);
        rig.path.SetColor(Qt::green);
        QSignalSpy sent(&rig.panel, &FormEditPath::SignalEditAction);
        // Taken before the display, to prove that showing does not move the path.
        const QRectF frame = rig.path.GetPathRect();

        rig.ShowSettled();
        QCOMPARE(rig.Ui().horizontalSliderAlpha->value(), percent);
        QCOMPARE(rig.Ui().labelAlpha->text(), QStringLiteral("%1%").arg(percent));
        QCOMPARE(rig.Ui().horizontalSliderRotation->value(), slider);
        QCOMPARE(rig.Ui().labelRotationDegree->text(), rotationText);
        QCOMPARE(rig.Ui().doubleSpinBoxLineWidth->value(), 3.0);
        // Expected in millimetres, rounded to two decimals: pixels times MmPerPixel, times 100,
        // rounded, divided by 100.
        QCOMPARE(rig.Ui().doubleSpinBoxPathX->value(), qRound(frame.x() * MmPerPixel() * 100) / 100.0);
        QCOMPARE(rig.Ui().doubleSpinBoxPathWidth->value(), qRound(frame.width() * MmPerPixel() * 100) / 100.0);
        // An editor path keeps its colour in the pen: the panel shows black.
        QCOMPARE(rig.panel.GetColor(), QColor(Qt::black));
        // Nothing went out and the path kept its exact values.
        QCOMPARE(sent.size(), 0);
        // Showing does not clamp or round the path's own values, so alpha 1.2 stays 1.2.
        QCOMPARE(rig.path.GetAlpha(), alpha);
        QCOMPARE(rig.path.GetRotation(), rotation);
        QCOMPARE(rig.path.GetPathRect(), frame);
    }

    void PositionsAndSizesCoverThePage_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("millimetres");
        // The rows reach beyond 10 cm, below zero and up to A0 height, so the boxes must accept
        // page-sized values in both directions.
        QTest::newRow("x 50 mm") << "doubleSpinBoxPathX" << "50" << 50.0;
        QTest::newRow("x beyond 10 cm") << "doubleSpinBoxPathX" << "150" << 150.0;
        QTest::newRow("x left of the page") << "doubleSpinBoxPathX" << "-20.5" << -20.5;
        QTest::newRow("y near the bottom of A4") << "doubleSpinBoxPathY" << "280.25" << 280.25;
        QTest::newRow("width of A3") << "doubleSpinBoxPathWidth" << "420" << 420.0;
        QTest::newRow("height of A0") << "doubleSpinBoxPathHeight" << "1189" << 1189.0;
    }
    void PositionsAndSizesCoverThePage()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(double, millimetres);
        PanelRig rig;
        rig.ShowSettled();
        QSignalSpy sent(&rig.panel, &FormEditPath::SignalEditAction);
        auto *spin = rig.panel.findChild<QDoubleSpinBox *>(box);
        QVERIFY(spin);
        TypeInto(spin, typed);
        QCOMPARE(spin->value(), millimetres);
        const QSharedPointer<EditActionEvent_Path> action = rig.LastAction(sent);
        QVERIFY(action);
        // The expected message value is the typed millimetres times PixelsPerMm.
        const double pixels = millimetres * PixelsPerMm();
        // The getter is chosen from the end of the box's object name.
        const QSharedPointer<double> value = box.endsWith("X") ? action->GetX()
            : box.endsWith("Y")                                ? action->GetY()
            : box.endsWith("Width")                            ? action->GetWidth()
                                                               : action->GetHeight();
        QVERIFY(value);
        // Checked against an absolute tolerance, with the sent value printed on failure.
        QVERIFY2(qAbs(*value - pixels) < 1e-9, qPrintable(QString::number(*value)));
        // One value per message.
        const int filled = bool(action->GetX()) + bool(action->GetY()) + bool(action->GetWidth())
            + bool(action->GetHeight()) + bool(action->GetLineWidth()) + bool(action->GetColor());
        QCOMPARE(filled, 1);
    }

    void SizeChangesCarryTheRatioLock_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::newRow("locked") << true;
        QTest::newRow("free") << false;
    }
    void SizeChangesCarryTheRatioLock()
    {
        QFETCH(bool, locked);
        PanelRig rig;
        rig.ShowSettled();
        if (locked) {
            QCheckBox *lock = rig.Ui().checkBoxPathSizeRateFixed;
            // Clicked near the left edge, where the check indicator sits; the lock has to be on
            // before the spy starts.
            QTest::mouseClick(lock, Qt::LeftButton, Qt::NoModifier, QPoint(8, lock->height() / 2));
            QVERIFY(lock->isChecked());
        }
        QSignalSpy sent(&rig.panel, &FormEditPath::SignalEditAction);
        TypeInto(rig.Ui().doubleSpinBoxPathWidth, QStringLiteral("60"));
        QSharedPointer<EditActionEvent_Path> action = rig.LastAction(sent);
        QVERIFY(action && action->GetWidth());
        // The lock state travels with both width and height changes.
        QCOMPARE(action->IsKeepRatio(), locked);
        TypeInto(rig.Ui().doubleSpinBoxPathHeight, QStringLiteral("15"));
        action = rig.LastAction(sent);
        QVERIFY(action && action->GetHeight());
        QCOMPARE(action->IsKeepRatio(), locked);
    }

    void LineWidthIsSentInPixels()
    {
        PanelRig rig;
        rig.ShowSettled();
        QSignalSpy sent(&rig.panel, &FormEditPath::SignalEditAction);
        TypeInto(rig.Ui().doubleSpinBoxLineWidth, QStringLiteral("120.5"));
        const QSharedPointer<EditActionEvent_Path> action = rig.LastAction(sent);
        QVERIFY(action && action->GetLineWidth());
        // The typed number goes out unchanged, with no millimetre conversion.
        QCOMPARE(*action->GetLineWidth(), 120.5);
    }

    void AChangeRightAfterAStatusIsDropped()
    {
        PanelRig rig;
        QSignalSpy sent(&rig.panel, &FormEditPath::SignalEditAction);
        // Measures how long the display and the first change take, to compare with the guard
        // length.
        QElapsedTimer clock;
        clock.start();
        rig.panel.ShowEditStatus(rig.status);
        // A change made by code right after the display looks the same as the display's own echo.
        rig.Ui().doubleSpinBoxPathX->setValue(77);
        // Only a quick machine shows the echo inside the guard for sure.
        if (clock.elapsed() < FormEditPath::ActionGuardMs)
            QCOMPARE(sent.size(), 0);
        QTRY_VERIFY(rig.panel.IsActionValidate());
        rig.Ui().doubleSpinBoxPathX->setValue(78);
        // After the guard, the next change is sent.
        QCOMPARE(sent.size(), 1);
    }

    void WithoutASelectedPathNothingIsEdited()
    {
        PanelRig rig;
        rig.ShowSettled();
        const double shownX = rig.Ui().doubleSpinBoxPathX->value();
        // With no selected path, showing the status must leave the boxes as they were.
        rig.manage->SelectPath(nullptr);
        rig.panel.ShowEditStatus(rig.status);
        QTRY_VERIFY(rig.panel.IsActionValidate());
        QCOMPARE(rig.Ui().doubleSpinBoxPathX->value(), shownX);

        QSignalSpy sent(&rig.panel, &FormEditPath::SignalEditAction);
        TypeInto(rig.Ui().doubleSpinBoxPathX, QStringLiteral("90"));
        // Neither a typed value nor the colour button sends anything while no path is selected.
        QTest::mouseClick(rig.Ui().btnFontColor, Qt::LeftButton);
        QCOMPARE(sent.size(), 0);
        // The slider still moves its label.
        rig.Ui().horizontalSliderAlpha->setFocus();
        QTest::keyClick(rig.Ui().horizontalSliderAlpha, Qt::Key_Home);
        QCOMPARE(rig.Ui().labelAlpha->text(), QStringLiteral("0%"));
        // Home moved the slider to 0, but the path keeps its alpha.
        QCOMPARE(rig.path.GetAlpha(), 1.0);
        // A fresh status with the path makes the panel work again.
        rig.manage->SelectPath(&rig.path);
        rig.ShowSettled();
        TypeInto(rig.Ui().doubleSpinBoxPathX, QStringLiteral("90"));
        QVERIFY(rig.LastAction(sent));
    }

    void SlidersEditThePathLiveWithoutMessages()
    {
        PanelRig rig;
        rig.ShowSettled();
        QSignalSpy sent(&rig.panel, &FormEditPath::SignalEditAction);
        rig.Ui().horizontalSliderAlpha->setFocus();
        // PageDown lowers the slider by its page step.
        QTest::keyClick(rig.Ui().horizontalSliderAlpha, Qt::Key_PageDown);
        const int percent = rig.Ui().horizontalSliderAlpha->value();
        QVERIFY(percent < 100);
        // The path's alpha follows the slider as percent divided by 100.
        QCOMPARE(rig.path.GetAlpha(), percent / 100.0);
        QCOMPARE(rig.Ui().labelAlpha->text(), QStringLiteral("%1%").arg(percent));
        rig.Ui().horizontalSliderRotation->setFocus();
        // End moves the rotation slider to its maximum, which the path takes as 360 degrees.
        QTest::keyClick(rig.Ui().horizontalSliderRotation, Qt::Key_End);
        QCOMPARE(rig.path.GetRotation(), 360.0);
        QCOMPARE(rig.Ui().labelRotationDegree->text(), QStringLiteral("360度"));
        QCOMPARE(sent.size(), 0);
    }

    void ColourIsPickedAndSent()
    {
        PanelRig rig;
        rig.panel.ShowEditStatus(rig.status);
        QSignalSpy sent(&rig.panel, &FormEditPath::SignalEditAction);
        QTest::mouseClick(rig.Ui().btnFontColorPulldwon, Qt::LeftButton);
        FormAnnotColor *popup = rig.panel.GetColorPopup();
        QVERIFY(popup);
        QTRY_VERIFY(popup->isVisible());
        // Takes the second standard swatch and clicks its centre, mapped from the popup's scene to
        // view coordinates.
        AnnotColorSelector *swatch = popup->StandardSwatches().at(1);
        const QPoint at = popup->StandardView()->mapFromScene(swatch->sceneBoundingRect().center());
        QTest::mouseClick(popup->StandardView()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        // Picking a swatch hides the popup.
        QTRY_VERIFY(!popup->isVisible());
        const QSharedPointer<EditActionEvent_Path> action = rig.LastAction(sent);
        QVERIFY(action && action->GetColor());
        QCOMPARE(*action->GetColor(), swatch->GetColor());
        QCOMPARE(rig.panel.GetColor(), swatch->GetColor());
        // After a pick, the pulldown button's style sheet contains this rgb value.
        QVERIFY(rig.Ui().btnFontColorPulldwon->styleSheet().contains("rgb(238, 238, 238)"));
        // The colour button sends the panel's colour again.
        QTest::mouseClick(rig.Ui().btnFontColor, Qt::LeftButton);
        QCOMPARE(sent.size(), 2);
        QCOMPARE(*rig.LastAction(sent)->GetColor(), swatch->GetColor());
    }

    void ColourPopupOpensUnderThePulldownButton()
    {
        QWidget window;
        window.resize(900, 700);
        window.move(120, 80);
        auto *panel = new FormEditPath(&window);
        panel->SetEmbedded(true);
        // The panel sits well inside a larger window, so the popup's place can be checked against
        // the window edges.
        panel->setGeometry(500, 40, 300, 380);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QToolButton *pulldown = panel->GetUi()->btnFontColorPulldwon;
        QTest::mouseClick(pulldown, Qt::LeftButton);
        FormAnnotColor *popup = panel->GetColorPopup();
        QVERIFY(popup);
        QTRY_VERIFY(popup->isVisible());
        // The popup is parented to the top-level window, not to the panel.
        QCOMPARE(popup->parentWidget(), &window);
        // The expected corner is a quarter of the way across the pulldown and 3 pixels above its
        // bottom, in window coordinates.
        const QPoint inWindow = pulldown->mapTo(&window, QPoint(pulldown->width() / 4, pulldown->height() - 3));
        // The corner is capped so that the popup fits inside the window.
        const QPoint capped(qMin(inWindow.x(), window.width() - popup->width()),
                            qMin(inWindow.y(), window.height() - popup->height()));
        // A popup is a window of its own: its place is on the screen, not in the main window.
        // The offscreen platform gives every window a 2-pixel frame.
        const QPoint offset = popup->pos() - window.mapToGlobal(capped);
        QVERIFY2(qAbs(offset.x()) <= 2 && qAbs(offset.y()) <= 2, qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
    }

    void CloseHidesAndAnnounces()
    {
        PanelRig rig;
        QSignalSpy hidden(&rig.panel, &FormEditPath::SignalClickHide);
        // The close button hides the panel and emits SignalClickHide once, with the panel itself
        // as argument.
        QTest::mouseClick(rig.Ui().pushButtonClose, Qt::LeftButton);
        QVERIFY(!rig.panel.isVisible());
        QCOMPARE(hidden.size(), 1);
        QCOMPARE(hidden.first().at(0).value<FormEditPath *>(), &rig.panel);
    }

    void EmbeddedPanelIsAPlainChildWithoutTitle()
    {
        QWidget host;
        auto *panel = new FormEditPath(&host);
        // Constructed with a parent, the panel is already frameless before SetEmbedded.
        QVERIFY(panel->windowFlags() & Qt::FramelessWindowHint);
        panel->SetEmbedded(true);
        host.show();
        QVERIFY(panel->IsEmbedded());
        QCOMPARE(panel->property("embedded").toBool(), true);
        // Once embedded, the panel is a child widget, not a window of its own: its title is
        // hidden, its content is shown and its minimum width is 0.
        QVERIFY(!panel->isWindow());
        QVERIFY(!panel->GetUi()->widgetTitle->isVisible());
        QVERIFY(panel->GetUi()->widgetContent->isVisible());
        QCOMPARE(panel->minimumWidth(), 0);
    }
};

OFD_TEST_MAIN(TestFormEditPath)
#include "tst_formeditpath.moc"
