/*
 * Unit tests for OfdViewStatus, the state object of one document view. Each test builds a fresh
 * instance, drives it through setters or toolbar actions, and checks getters, emitted signals or
 * the cursor set on a plain QWidget. Data-driven tests pair a _data function, which adds typed
 * columns and named rows, with a body that fetches them, so the body runs once per row. Actions
 * come from a local helper, and drawn cursors are checked pixel by pixel with a colour tolerance.
 */
#include "support/TestMain.h"

#include "core/SharedCursors.h"
#include "view/FormPageManage.h"
#include "view/MainToolbarAction.h"
#include "view/OfdViewStatus.h"

#include <QSignalSpy>
#include <QWidget>

#include <cmath>
#include <limits>

namespace {

// Builds a shared toolbar action of the given kind and value; the constructor takes only those
// two, so the extra integer that rotation actions read is assigned afterwards and defaults to 0.
QSharedPointer<MainToolbarAction> Action(int type, double value = 0, int param = 0)
{
    auto action = QSharedPointer<MainToolbarAction>::create(type, value);
    action->param = param;
    return action;
}

// True when the pixel is nearly opaque (alpha above 200) and each channel lies within 39 of the
// colour, so antialiased pixels of a drawn cursor still count as that colour.
bool IsNear(QRgb pixel, const QColor &color)
{
    return qAlpha(pixel) > 200 && qAbs(qRed(pixel) - color.red()) < 40 && qAbs(qGreen(pixel) - color.green()) < 40
        && qAbs(qBlue(pixel) - color.blue()) < 40;
}

} // namespace

class TestOfdViewStatus : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this once before the first test function, so every test below starts with the
    // shared cursors already initialised.
    void initTestCase() { InitSharedCursors(); }

    // A fresh status: zoom 1 shown as "100%", view type 1 (text select), model type 0 (read), no
    // current page (-1), one continuous page per row, red annotations, line width 2 and full text
    // opacity.
    void Defaults()
    {
        OfdViewStatus status;
        QCOMPARE(status.GetZoom(), 1.0);
        QCOMPARE(status.GetViewType(), 1);
        QCOMPARE(status.GetModelType(), 0);
        QCOMPARE(status.GetCurrentPageIndex(), -1);
        QCOMPARE(status.GetPagesPerRow(), 1);
        QVERIFY(status.IsContinuous());
        QCOMPARE(status.GetAnnotColor(), QColor(255, 0, 0));
        QCOMPARE(status.GetLineWidth(), 2.0f);
        QCOMPARE(status.GetTextOpacityPercent(), 100);
        QCOMPARE(status.ZoomText(), QStringLiteral("100%"));
    }

    // Non-finite input falls back to 1.0, and finite input is held within [0.01, 4.0]; the "max"
    // row shows the upper end is inclusive.
    void ClampZoom_data()
    {
        QTest::addColumn<double>("input");
        QTest::addColumn<double>("expected");
        QTest::newRow("NaN") << std::nan("") << 1.0;
        QTest::newRow("+inf") << std::numeric_limits<double>::infinity() << 1.0;
        QTest::newRow("-inf") << -std::numeric_limits<double>::infinity() << 1.0;
        QTest::newRow("zero") << 0.0 << 0.01;
        QTest::newRow("negative") << -2.0 << 0.01;
        QTest::newRow("above max") << 4.5 << 4.0;
        QTest::newRow("max") << 4.0 << 4.0;
        QTest::newRow("inside") << 0.3 << 0.3;
    }
    // The static clamp and SetZoom must agree: SetZoom returns the value it stored, and GetZoom
    // reads the same value back.
    void ClampZoom()
    {
        QFETCH(double, input);
        QFETCH(double, expected);
        QCOMPARE(OfdViewStatus::ClampZoom(input), expected);
        OfdViewStatus status;
        QCOMPARE(status.SetZoom(input), expected);
        QCOMPARE(status.GetZoom(), expected);
    }

    // Steps move along the fixed ladder listed in ZoomLadderWalk. A value very close to a rung
    // counts as that rung, so 0.99995 and 1.00005 both step like 1.0. A value between rungs goes
    // to the next rung in the chosen direction: 0.3 lies between 0.25 and 0.3333. Values off the
    // ladder step as if clamped first: NaN steps like 1.0, zero like 0.01 and so reaches the
    // second rung 0.025, and 10 steps down to 3.0, one below the top. At either end the value
    // stays put.
    void NextZoomStep_data()
    {
        QTest::addColumn<bool>("up");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<double>("expected");
        QTest::newRow("up from 1") << true << 1.0 << 1.25;
        QTest::newRow("up from just above 1") << true << 1.00005 << 1.25;
        QTest::newRow("up from just below 1") << true << 0.99995 << 1.25;
        QTest::newRow("down from just above 1") << false << 1.00005 << 0.75;
        QTest::newRow("down from 1") << false << 1.0 << 0.75;
        QTest::newRow("up from max") << true << 4.0 << 4.0;
        QTest::newRow("down from min") << false << 0.01 << 0.01;
        QTest::newRow("up between steps") << true << 0.3 << 0.3333;
        QTest::newRow("down between steps") << false << 0.3 << 0.25;
        QTest::newRow("up from 3") << true << 3.0 << 4.0;
        QTest::newRow("up from NaN reads 1") << true << std::nan("") << 1.25;
        QTest::newRow("down from far above") << false << 10.0 << 3.0;
        QTest::newRow("up from zero") << true << 0.0 << 0.025;
    }
    void NextZoomStep()
    {
        QFETCH(bool, up);
        QFETCH(double, zoom);
        QFETCH(double, expected);
        QCOMPARE(OfdViewStatus::NextZoomStep(up, zoom), expected);
    }

    // Walks up from 0.01 until 4.0 is reached, then down from 4.0 by prepending, and requires both
    // lists to equal the ladder; a skipped or repeated rung in either direction makes a list
    // differ.
    void ZoomLadderWalk()
    {
        // Stepping visits the 16 ladder values in order, both ways.
        const QVector<double> ladder = {0.01, 0.025, 0.05, 0.0833, 0.125, 0.25, 0.3333, 0.5,
                                        0.6667, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};
        QVector<double> upward = {0.01};
        while (upward.last() < 4.0) {
            upward << OfdViewStatus::NextZoomStep(true, upward.last());
        }
        QCOMPARE(upward, ladder);
        QVector<double> downward = {4.0};
        while (downward.first() > 0.01) {
            downward.prepend(OfdViewStatus::NextZoomStep(false, downward.first()));
        }
        QCOMPARE(downward, ladder);
    }

    // ZoomText shows the zoom as a whole percentage and truncates rather than rounds: 0.6667 is
    // 66.67 percent, shown as "66%", and 0.0833 becomes "8%".
    void ZoomText_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QString>("text");
        QTest::newRow("0.0833") << 0.0833 << QStringLiteral("8%");
        QTest::newRow("0.3333 truncates") << 0.3333 << QStringLiteral("33%");
        QTest::newRow("0.6667 truncates") << 0.6667 << QStringLiteral("66%");
        QTest::newRow("1.25") << 1.25 << QStringLiteral("125%");
        QTest::newRow("4") << 4.0 << QStringLiteral("400%");
    }
    void ZoomText()
    {
        QFETCH(double, zoom);
        QFETCH(QString, text);
        OfdViewStatus status;
        status.SetZoom(zoom);
        QCOMPARE(status.ZoomText(), text);
    }

    // Kinds 3 and 4 step the zoom. Kind 5 passes the action value through the clamp, so 9.0
    // becomes 4.0 and NaN becomes 1.0. Kinds 6 to 8 select actual size, fit width and fit page,
    // and another kind, 9 here, keeps the current zoom. The last column is the mode after
    // SetZoomModeForAction: 0 actual size, 1 fit width, 2 fit page, and 3 the free mode the test
    // starts from.
    void ZoomForAction_data()
    {
        QTest::addColumn<double>("startZoom");
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expectedZoom");
        QTest::addColumn<int>("expectedMode");
        // The stored mode starts at 3 (free); the page view's stand-in cannot measure pages yet
        // and fits at 1.
        QTest::newRow("3 zoom in") << 1.0 << 3 << 0.0 << 1.25 << 3;
        QTest::newRow("4 zoom out") << 1.0 << 4 << 0.0 << 0.75 << 3;
        QTest::newRow("5 zoom to") << 1.0 << 5 << 2.5 << 2.5 << 3;
        QTest::newRow("5 zoom to, clamped") << 1.0 << 5 << 9.0 << 4.0 << 3;
        QTest::newRow("5 zoom to NaN") << 2.0 << 5 << std::nan("") << 1.0 << 3;
        QTest::newRow("6 actual size") << 2.0 << 6 << 0.0 << 1.0 << 0;
        QTest::newRow("7 fit width") << 2.0 << 7 << 0.0 << 1.0 << 1;
        QTest::newRow("8 fit page") << 2.0 << 8 << 0.0 << 1.0 << 2;
        QTest::newRow("9 other") << 2.0 << 9 << 0.5 << 2.0 << 3;
    }
    // A page manager is attached before the fit rows run; without one, the fit branch warns and
    // returns the current zoom instead, as FitZoomWithoutPageView shows.
    void ZoomForAction()
    {
        QFETCH(double, startZoom);
        QFETCH(int, kind);
        QFETCH(double, value);
        QFETCH(double, expectedZoom);
        QFETCH(int, expectedMode);
        FormPageManage pageManage;
        OfdViewStatus status;
        status.SetPageManage(&pageManage);
        status.SetZoom(startZoom);
        status.SetZoomMode(3);
        QCOMPARE(status.ZoomForAction(Action(kind, value)), expectedZoom);
        QCOMPARE(status.GetZoom(), startZoom); // not stored
        status.SetZoomModeForAction(kind);
        status.SetZoom(1.5); // away from 1.0, where the mode always reads as actual size
        QCOMPARE(status.GetEffectiveZoomMode(), expectedMode);
    }

    // With no page manager there is nothing to fit to, so fit width (7) returns the current zoom
    // 2.0 and logs a warning whose text starts with the method name. ignoreMessage also fails the
    // test if that warning is never emitted.
    void FitZoomWithoutPageView()
    {
        OfdViewStatus status;
        status.SetZoom(2.0);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[OfdViewStatus::ZoomForAction\\]"));
        QCOMPARE(status.ZoomForAction(Action(7)), 2.0);
    }

    // The stored mode here is fit width (1), yet at the default zoom 1.0 it reads as actual size
    // (0); at 1.5 the stored mode shows through.
    void EffectiveZoomMode()
    {
        OfdViewStatus status;
        status.SetZoomModeForAction(7);
        QCOMPARE(status.GetEffectiveZoomMode(), 0); // zoom 1.0 reads as actual size
        status.SetZoom(1.5);
        QCOMPARE(status.GetEffectiveZoomMode(), 1);
    }

    // Kind 10 turns right by 90, 11 turns left by 90, 12 takes the angle from the action's param,
    // and other kinds keep the current angle. Angles are brought into range: -450 gives 270, and
    // 2147483640, which is 5965232 × 360 + 120, gives 120. The rows pin the edges: a right turn
    // from 270 gives 360 rather than 0, 720 gives 360 while -360 gives 0, and a kept angle of -90
    // still reads as 270.
    void RotationForAction_data()
    {
        QTest::addColumn<int>("rotation");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("param");
        QTest::addColumn<int>("expected");
        QTest::newRow("right from 270 stays 360") << 270 << 10 << 0 << 360;
        QTest::newRow("right from 360") << 360 << 10 << 0 << 90;
        QTest::newRow("left from 0") << 0 << 11 << 0 << 270;
        QTest::newRow("left from 90") << 90 << 11 << 0 << 0;
        QTest::newRow("to -450") << 0 << 12 << -450 << 270;
        QTest::newRow("to 720") << 0 << 12 << 720 << 360;
        QTest::newRow("to 180") << 90 << 12 << 180 << 180;
        QTest::newRow("to -360") << 90 << 12 << -360 << 0;
        QTest::newRow("to 361") << 90 << 12 << 361 << 1;
        QTest::newRow("to a huge value") << 0 << 12 << 2147483640 << 120;
        QTest::newRow("other kind") << 90 << 13 << 0 << 90;
        QTest::newRow("other kind, out of range") << -90 << 3 << 0 << 270;
    }
    // SetRotation stores the out-of-range -90 as given, because GetRotation must return it
    // unchanged; the mapping to 270 happens only in the value RotationForAction returns.
    void RotationForAction()
    {
        QFETCH(int, rotation);
        QFETCH(int, kind);
        QFETCH(int, param);
        QFETCH(int, expected);
        OfdViewStatus status;
        status.SetRotation(rotation);
        QCOMPARE(status.RotationForAction(Action(kind, 0, param)), expected);
        QCOMPARE(status.GetRotation(), rotation); // not stored
    }

    // Kinds 13 to 16 choose one or two pages per row and whether pages scroll continuously.
    // Starting from 3 per row, a value no kind sets, makes an untouched layout distinguishable
    // from a changed one.
    void LayoutAction_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("pagesPerRow");
        QTest::addColumn<bool>("continuous");
        // Starting from 3 per row, continuous: a kind outside 13..16 leaves both as they are.
        QTest::newRow("13 single") << 13 << 1 << false;
        QTest::newRow("14 single continuous") << 14 << 1 << true;
        QTest::newRow("15 double") << 15 << 2 << false;
        QTest::newRow("16 double continuous") << 16 << 2 << true;
        QTest::newRow("12 other") << 12 << 3 << true;
        QTest::newRow("17 other") << 17 << 3 << true;
    }
    // The action path and the id path must produce the same layout for every kind, so both
    // instances start alike and are checked in one loop.
    void LayoutAction()
    {
        QFETCH(int, kind);
        QFETCH(int, pagesPerRow);
        QFETCH(bool, continuous);
        OfdViewStatus byAction;
        OfdViewStatus byId;
        for (OfdViewStatus *status : {&byAction, &byId}) {
            status->SetPagesPerRow(3);
            status->SetContinuous(true);
        }
        byAction.ApplyLayoutAction(Action(kind));
        byId.SetLayoutByActionId(kind);
        for (OfdViewStatus *status : {&byAction, &byId}) {
            QCOMPARE(status->GetPagesPerRow(), pagesPerRow);
            QCOMPARE(status->IsContinuous(), continuous);
        }
    }

    // Model type 1 is OfdModelType_PageEdit and 0 is OfdModelType_Read, as the signal arguments
    // show. The lambda records what a connected slot sees at emission time; its connection ends
    // when status is destroyed at the end of the function.
    void ModelTypeChange()
    {
        OfdViewStatus status;
        QSignalSpy spy(&status, &OfdViewStatus::SignalOfdModelTypeChange);
        int modelSeenBySlot = -1;
        connect(&status, &OfdViewStatus::SignalOfdModelTypeChange, this,
                [&] { modelSeenBySlot = status.GetModelType(); });

        status.SetEditModified(true);
        status.SetModelType(1);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.last().at(0).value<EN_OfdModelType>(), OfdModelType_Read);
        QCOMPARE(spy.last().at(1).value<EN_OfdModelType>(), OfdModelType_PageEdit);
        QCOMPARE(modelSeenBySlot, 0); // slots still read the old type
        QVERIFY(status.IsEditModel());
        QVERIFY(!status.IsEditModified());

        // The same editing model again: no signal, but the edit flag is still cleared.
        status.SetEditModified(true);
        status.SetModelType(1);
        QCOMPARE(spy.count(), 1);
        QVERIFY(!status.IsEditModified());

        // Back to reading: announced, the edit flag kept.
        status.SetEditModified(true);
        status.SetModelType(0);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.last().at(0).value<EN_OfdModelType>(), OfdModelType_PageEdit);
        QCOMPARE(spy.last().at(1).value<EN_OfdModelType>(), OfdModelType_Read);
        QVERIFY(status.IsEditModified());
        QVERIFY(!status.IsEditModel());
    }

    // Unlike the model type, the view type is announced on every set, even when it is unchanged:
    // setting 1 over the default 1 emits (TextSelect, TextSelect), then setting 9 emits
    // (TextSelect, Pen).
    void ViewTypeChangeAlwaysAnnounced()
    {
        OfdViewStatus status;
        QSignalSpy spy(&status, &OfdViewStatus::SignalOfdViewTypeChange);
        status.SetViewType(1);
        status.SetViewType(9);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(0).at(0).value<EN_OfdViewType>(), OfdViewType_TextSelect);
        QCOMPARE(spy.at(0).at(1).value<EN_OfdViewType>(), OfdViewType_TextSelect);
        QCOMPARE(spy.at(1).at(0).value<EN_OfdViewType>(), OfdViewType_TextSelect);
        QCOMPARE(spy.at(1).at(1).value<EN_OfdViewType>(), OfdViewType_Pen);
        QCOMPARE(status.GetViewType(), 9);
    }

    // SetFileModified emits only when the flag actually changes, and its argument is a pointer to
    // the emitting status.
    void FileModifiedAnnouncedOnChange()
    {
        OfdViewStatus status;
        QSignalSpy spy(&status, &OfdViewStatus::SignalFileModifyStat);
        status.SetFileModified(true);
        status.SetFileModified(true);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first().at(0).value<OfdViewStatus *>(), &status);
        status.SetFileModified(false);
        QCOMPARE(spy.count(), 2);
        QVERIFY(!status.IsFileModified());
    }

    // Each place a change is made in has its own flag; any of them marks the document, clearing
    // one keeps the others, and a save (false) clears them all.
    void PendingFlagsAreKeptApart()
    {
        OfdViewStatus status;
        QSignalSpy spy(&status, &OfdViewStatus::SignalFileModifyStat);
        status.SetFileModified(true);
        status.SetModelType(OfdModelType_PageEdit);
        status.SetEditModified(true);
        status.SetOrganiseModified(true);
        // Only the first set emits: setting the edit and organise flags while the document is
        // already marked adds no further signal.
        QCOMPARE(spy.count(), 1);
        status.SetEditModified(false);
        status.SetOrganiseModified(false);
        status.SetModelType(OfdModelType_Read);
        QVERIFY(status.IsFileModified());
        QVERIFY(status.IsDocumentModified());
        QCOMPARE(spy.count(), 1);

        status.SetOrganiseModified(true);
        // Saving with false clears the file flag and both pending flags in one call, and emits
        // once.
        status.SetFileModified(false);
        QVERIFY(!status.IsFileModified() && !status.IsOrganiseModified() && !status.IsEditModified());
        QCOMPARE(spy.count(), 2);
        status.SetEditModified(true);
        // The edit flag alone marks the file as modified, yet IsDocumentModified stays false: it
        // reflects the flag set through SetFileModified, which the save cleared.
        QVERIFY(status.IsFileModified() && !status.IsDocumentModified());
        QCOMPARE(spy.count(), 3);
    }

    // Each letter stands for one predicate, in the order given in the column comment, and '-'
    // stands for false. At most one predicate is true per row. Eraser (3), none (4) and unknown
    // type 30 match none. Squiggly, highlight, underline and strikeout are markup. Line, picture,
    // 16 and the review types 21 and 29 count as annotation drawing.
    void ViewTypePredicates_data()
    {
        QTest::addColumn<int>("viewType");
        QTest::addColumn<QString>("expected"); // hand, text select, annot select, markup, annot draw
        QTest::newRow("0 hand") << 0 << "H----";
        QTest::newRow("1 text select") << 1 << "-T---";
        QTest::newRow("2 annot select") << 2 << "--A--";
        QTest::newRow("3 eraser") << 3 << "-----";
        QTest::newRow("4 none") << 4 << "-----";
        QTest::newRow("5 line") << 5 << "----D";
        QTest::newRow("13 squiggly") << 13 << "---M-";
        QTest::newRow("15 picture") << 15 << "----D";
        QTest::newRow("16 no kind") << 16 << "----D";
        QTest::newRow("18 highlight") << 18 << "---M-";
        QTest::newRow("19 underline") << 19 << "---M-";
        QTest::newRow("20 strikeout") << 20 << "---M-";
        QTest::newRow("21 review") << 21 << "----D";
        QTest::newRow("29 review") << 29 << "----D";
        QTest::newRow("30 unknown") << 30 << "-----";
    }
    void ViewTypePredicates()
    {
        QFETCH(int, viewType);
        QFETCH(QString, expected);
        OfdViewStatus status;
        status.SetViewType(viewType);
        const QString actual = QString(status.IsHandView() ? "H" : "-") + (status.IsTextSelectView() ? "T" : "-")
            + (status.IsAnnotSelectView() ? "A" : "-") + (status.IsTextMarkupView() ? "M" : "-")
            + (status.IsAnnotDrawView() ? "D" : "-");
        QCOMPARE(actual, expected);
    }

    // Each flag setter returns whether it changed the flag: setting B twice returns true then
    // false, and clearing A, which is already false, returns false. In this sequence the
    // double-page flag follows B, and no extra page width is reported.
    void PageOffsetFlags()
    {
        OfdViewStatus status;
        QVERIFY(!status.IsDoublePageFlag());
        QVERIFY(status.SetPageOffsetFlagB(true));
        QVERIFY(!status.SetPageOffsetFlagB(true));
        QVERIFY(status.IsDoublePageFlag());
        QVERIFY(!status.SetPageOffsetFlagA(false));
        QVERIFY(status.SetPageOffsetFlagB(false));
        QVERIFY(!status.IsDoublePageFlag());
        QCOMPARE(status.GetExtraPageWidth(), 0.0);
    }

    // Hand view shows a closed hand, the two selection views an arrow, markup types an I-beam, and
    // pen (9) and eraser (3) a drawn bitmap; every other row, including unknown type 40, expects a
    // cross.
    void CursorShapes_data()
    {
        QTest::addColumn<int>("viewType");
        QTest::addColumn<int>("shape");
        QTest::newRow("0 hand") << 0 << int(Qt::ClosedHandCursor);
        QTest::newRow("1 text select") << 1 << int(Qt::ArrowCursor);
        QTest::newRow("2 annot select") << 2 << int(Qt::ArrowCursor);
        QTest::newRow("3 eraser") << 3 << int(Qt::BitmapCursor);
        QTest::newRow("4 none") << 4 << int(Qt::CrossCursor);
        QTest::newRow("7 rectangle") << 7 << int(Qt::CrossCursor);
        QTest::newRow("9 pen") << 9 << int(Qt::BitmapCursor);
        QTest::newRow("13 squiggly") << 13 << int(Qt::IBeamCursor);
        QTest::newRow("18 highlight") << 18 << int(Qt::IBeamCursor);
        QTest::newRow("20 strikeout") << 20 << int(Qt::IBeamCursor);
        QTest::newRow("25 review") << 25 << int(Qt::CrossCursor);
        QTest::newRow("40 unknown") << 40 << int(Qt::CrossCursor);
    }
    // Drawn cursors are 32 by 32 pixels with the hot spot at (8, 24), left of centre and near the
    // bottom.
    void CursorShapes()
    {
        QFETCH(int, viewType);
        QFETCH(int, shape);
        OfdViewStatus status;
        QWidget widget;
        status.SetViewType(viewType);
        status.ApplyCursor(&widget);
        QCOMPARE(int(widget.cursor().shape()), shape);
        if (shape == Qt::BitmapCursor) {
            QCOMPARE(widget.cursor().hotSpot(), QPoint(8, 24));
            QCOMPARE(widget.cursor().pixmap().size(), QSize(32, 32));
        }
    }

    // Each row names one pixel that must be drawn close to the expected colour and one that must
    // be fully transparent. The pen uses the annotation colour and falls back to dark grey (80,
    // 80, 80) when that colour is invalid; the eraser is drawn grey even when the annotation
    // colour is blue.
    void DrawnCursorPixels_data()
    {
        QTest::addColumn<int>("viewType");
        QTest::addColumn<QColor>("annotColor");
        QTest::addColumn<QPoint>("filled");
        QTest::addColumn<QPoint>("empty");
        QTest::addColumn<QColor>("expected");
        // Pen: body and nib along the 45° diagonal through the hot spot; eraser: only its
        // upper half is filled, the lower half is an outline.
        QTest::newRow("pen in annot colour") << 9 << QColor(0, 0, 255) << QPoint(13, 18) << QPoint(2, 2)
                                             << QColor(0, 0, 255);
        QTest::newRow("pen, invalid colour") << 9 << QColor() << QPoint(13, 18) << QPoint(2, 2) << QColor(80, 80, 80);
        QTest::newRow("eraser") << 3 << QColor(0, 0, 255) << QPoint(19, 12) << QPoint(12, 19) << QColor(80, 80, 80);
    }
    // The colour is set before the view type so ApplyCursor draws with it. The pixmap is converted
    // to ARGB32 so that pixel() returns plain ARGB values for the channel checks, and on failure
    // the message prints the colour actually found.
    void DrawnCursorPixels()
    {
        QFETCH(int, viewType);
        QFETCH(QColor, annotColor);
        QFETCH(QPoint, filled);
        QFETCH(QPoint, empty);
        QFETCH(QColor, expected);
        OfdViewStatus status;
        QWidget widget;
        status.SetAnnotColor(annotColor);
        status.SetViewType(viewType);
        status.ApplyCursor(&widget);
        const QImage image = widget.cursor().pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(IsNear(image.pixel(filled), expected), qPrintable(QColor(image.pixel(filled)).name()));
        QCOMPARE(qAlpha(image.pixel(empty)), 0);
    }
};

// The moc include that follows supplies the meta-object code for the Q_OBJECT class declared in
// this .cpp file.
OFD_TEST_MAIN(TestOfdViewStatus)
#include "tst_ofdviewstatus.moc"
