/*
 * Tests AnimationWidget's width and move animations and IconHelper's icon font. Each animation
 * test puts the widget under a shown parent and waits with QTRY_* until the animation settles.
 * MoveWatcher is an event filter that passes each new x to a callback, so the move test can start
 * a second move from inside a Move event while the first move is still running.
 */
#include "app/AnimationWidget.h"
#include "app/IconHelper.h"
#include "support/TestMain.h"

#include <QPushButton>
#include <QRawFont>

#include <functional>

namespace {
// Reports each new x of the watched widget.
class MoveWatcher : public QObject
{
public:
    explicit MoveWatcher(std::function<void(int)> onMove)
        : onMove(std::move(onMove))
    {
    }

protected:
    // Returning false lets every event go on to the widget; the filter only observes. The x passed
    // on is the widget's position after the move.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Move)
            onMove(static_cast<QWidget *>(watched)->x());
        return false;
    }

private:
    std::function<void(int)> onMove;
};
}

class TestAnimationWidget : public QObject
{
    Q_OBJECT
private slots:
    // A width set without animation takes effect at once and leaves a running animation alone.
    void WidthWithAndWithoutAnimation()
    {
        QWidget parent;
        AnimationWidget widget(&parent);
        parent.show();
        widget.SetWidgetWidth(100);
        QCOMPARE(widget.property("widgetwidth").toInt(), 100);
        QCOMPARE(widget.minimumWidth(), 100);
        QCOMPARE(widget.maximumWidth(), 100);

        // The animated call to 300 is left running. The unanimated call to 150 sets the maximum at
        // once, and the running animation still finishes at 300.
        widget.AnimateWidth(300, true);
        widget.AnimateWidth(150, false);
        QCOMPARE(widget.maximumWidth(), 150);
        QTRY_COMPARE(widget.GetWidgetWidth(), 300);
        QCOMPARE(widget.width(), 300);
    }

    // A second move starts where the widget is, not where the first move started.
    void MoveRestartsFromThePresentPosition()
    {
        QWidget parent;
        AnimationWidget widget(&parent);
        parent.show();
        widget.move(0, 7);
        int present = 0;
        int afterRestart = 0;
        MoveWatcher watcher([&](int x) {
            // Acts only once, on the first x strictly between the start 0 and the goal 400, so the
            // restart happens while the first move is under way.
            if (present != 0 || x <= 0 || x >= 400)
                return;
            present = x;
            // If afterRestart equals present, the second animation began at the current x and not
            // back at 0.
            widget.AnimateMove(-100);
            afterRestart = widget.x();
        });
        widget.installEventFilter(&watcher);
        widget.AnimateMove(400);
        QTRY_VERIFY(present != 0);
        QCOMPARE(afterRestart, present);
        QTRY_COMPARE(widget.x(), -100);
        QCOMPARE(widget.y(), 7);
        QCOMPARE(widget.property("widgetmove").toInt(), -100);
    }

    // The tab strip's arrows are glyphs of the icon font.
    void IconFontGlyphs()
    {
        IconHelper *icons = IconHelper::Instance();
        QVERIFY(icons);
        QCOMPARE(IconHelper::Instance(), icons);
        QPushButton button;
        icons->SetIcon(&button, QChar(IconHelper::AngleRight), 16);
        QCOMPARE(button.text(), QString(QChar(0xF105)));
        QCOMPARE(button.font().pixelSize(), 16);
        // Checks that the font set on the button really holds the arrow glyph.
        QVERIFY(QRawFont::fromFont(button.font()).supportsCharacter(QChar(IconHelper::AngleLeft)));

        const QImage glyph =
            icons->GlyphPixmap(Qt::black, QChar(IconHelper::AngleLeft), 20, 24, 24, Qt::AlignCenter).toImage();
        QCOMPARE(glyph.size(), QSize(24, 24));
        // The corner is transparent, and more than ten pixels are over half alpha, so the glyph
        // was inked onto a clear background.
        QCOMPARE(glyph.pixelColor(0, 0).alpha(), 0);
        int inked = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                inked += glyph.pixelColor(x, y).alpha() > 128;
        QVERIFY(inked > 10);
    }
};

OFD_TEST_MAIN(TestAnimationWidget)
#include "tst_animationwidget.moc"
