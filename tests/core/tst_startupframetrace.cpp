#include "core/OfdCommon.h"
#include "core/StartupFrameTrace.h"
#include "core/StartupTrace.h"
#include "support/TestMain.h"

#include <QPainter>
#include <QWidget>

namespace {
QString TraceFile()
{
    return QDir::tempPath() + "/frame_trace.log";
}

// Counts its paints, and asks for a mark from inside one when told to.
class PaintedWidget : public QWidget
{
public:
    int paints = 0;
    int paintsAtMark = 0;
    QString markWhilePainting;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        ++paints;
        if (markWhilePainting.isEmpty())
            return;
        paintsAtMark = paints;
        StartupFrameTrace::MarkFramePainted(this, std::exchange(markWhilePainting, QString()));
    }
};
} // namespace

// A frame mark comes once a frame showing the widget as it is has been painted.
class TestStartupFrameTrace : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qputenv("OFD_STARTUP_TRACE", "1");
        qputenv("OFD_STARTUP_TRACE_FILE", TraceFile().toLocal8Bit());
        InitStartupTrace();
        QVERIFY(IsStartupTraceEnabled());
    }

    void MarksAfterTheNextPaint()
    {
        PaintedWidget widget;
        widget.resize(100, 80);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QTRY_VERIFY(widget.paints > 0);
        QCoreApplication::processEvents();
        const int paintsBefore = widget.paints;
        StartupFrameTrace::MarkFramePainted(&widget, QStringLiteral("next_frame_shown"));
        QCoreApplication::processEvents();
        QVERIFY(!ReadFileText(TraceFile()).contains("next_frame_shown"));
        widget.update();
        QTRY_VERIFY(ReadFileText(TraceFile()).contains("next_frame_shown"));
        QVERIFY(widget.paints > paintsBefore);
    }

    // Asked while the widget paints, the frame under way is the one: no other paint is needed.
    void MarksTheFrameUnderWay()
    {
        PaintedWidget widget;
        widget.resize(100, 80);
        widget.markWhilePainting = QStringLiteral("frame_under_way_shown");
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QTRY_VERIFY(ReadFileText(TraceFile()).contains("frame_under_way_shown"));
        QCOMPARE(ReadFileText(TraceFile()).count("frame_under_way_shown"), 1);
        QCOMPARE(widget.paints, widget.paintsAtMark);
    }
};

OFD_TEST_MAIN(TestStartupFrameTrace)
#include "tst_startupframetrace.moc"
