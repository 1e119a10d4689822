/*
 * Checks that InitSharedCursors gives each shared cursor its expected Qt shape and sets the three
 * background colours, with the cover colour fully opaque.
 */
#include "core/SharedCursors.h"
#include "support/TestMain.h"

class TestSharedCursors : public QObject
{
    Q_OBJECT
private slots:
    void InitFillsCursorsAndColours()
    {
        InitSharedCursors();
        QCOMPARE(CursorClosedHand.shape(), Qt::ClosedHandCursor);
        QCOMPARE(CursorArrow.shape(), Qt::ArrowCursor);
        QCOMPARE(CursorIBeam.shape(), Qt::IBeamCursor);
        // CursorArrowAlt is expected to have the same plain arrow shape as CursorArrow.
        QCOMPARE(CursorArrowAlt.shape(), Qt::ArrowCursor);
        QCOMPARE(CursorCross.shape(), Qt::CrossCursor);
        QCOMPARE(CursorPointingHand.shape(), Qt::PointingHandCursor);
        QCOMPARE(CoverBackgroundColor, QColor(243, 243, 243));
        QCOMPARE(PageBackgroundColor, QColor(Qt::white));
        QCOMPARE(SceneBackgroundColor, QColor(Qt::white));
        QCOMPARE(CoverBackgroundColor.alpha(), 255);
    }
};

OFD_TEST_MAIN(TestSharedCursors)
#include "tst_sharedcursors.moc"
