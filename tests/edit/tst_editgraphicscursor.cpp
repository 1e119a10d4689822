/*
 * Tests the caret item and the layer that draws newly typed characters. The caret tests drive an
 * EditBlockRig by clicks, typing and events sent straight to the caret item. They read the blink
 * state two ways: through IsBlinkOn, and by counting red pixels in a small render around the
 * caret. The layer test adds three characters to an EditNewCharLayer that is tied to a page scene.
 * It checks that one item covers all their drawn rectangles, shows ink, and stays in the scene
 * after the layer lets go of it.
 */
#include "edit/EditCharInfo.h"
#include "edit/EditCharInfoNew.h"
#include "edit/EditCursorInfo.h"
#include "edit/EditGraphicsBlock.h"
#include "edit/EditGraphicsCursor.h"
#include "edit/EditGraphicsNewChar.h"
#include "edit/EditNewCharLayer.h"
#include "edit/EditTextBlock.h"
#include "support/EditBlockRig.h"
#include "support/TestMain.h"
#include "support/WindowShots.h"
#include "view/OfdPageScene.h"

#include <QGraphicsSceneContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>

namespace {

// The scene around the caret, painted at zoom 1.
QImage RenderAround(QGraphicsScene &scene, const QPointF &point)
{
    // Source and target rectangles are both 20 x 60, so the render maps one scene unit to one
    // pixel.
    QImage image(20, 60, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The source starts 10 units left of and 5 above the caret position, so the 2-unit-wide caret
    // lands at columns 10 and 11 of the image.
    scene.render(&painter, QRectF(0, 0, 20, 60), QRectF(point - QPointF(10, 5), QSizeF(20, 60)));
    return image;
}

QSharedPointer<EditCharInfo> NewChar(char32_t code, const QPointF &at)
{
    // Each character gets its own cursor record with a 20-point font placed at the given point;
    // the empty braces are passed on to Create unchanged.
    auto caret = QSharedPointer<EditCursorInfo>::create();
    caret->SetFont(QFont(QStringLiteral("DejaVu Sans"), 20));
    caret->SetPos(at.x(), at.y());
    return EditCharInfoNew::Create(caret, {}, code);
}

} // namespace

class TestEditGraphicsCursor : public QObject
{
    Q_OBJECT

private slots:
    // Blink is checked both as state and as pixels: red near the caret (tolerance 60) while on,
    // none while off.
    void TheCaretBlinksAndShowsAtOnceAfterAMove()
    {
        EditBlockRig rig;
        rig.ClickAt(0, 0);
        EditGraphicsCursor *caret = rig.Frame()->GetCaretItem();
        QVERIFY(caret->isVisible());
        const QColor red(Qt::red);
        QVERIFY(caret->IsBlinkOn());
        QVERIFY(WindowShots::PixelsNear(RenderAround(*rig.scene, caret->pos()), red, 60) > 0);
        // The macro spins the event loop so the blink timer can fire; the test fails if the caret
        // is still on after 3000 ms.
        QTRY_VERIFY_WITH_TIMEOUT(!caret->IsBlinkOn(), 3000);
        QCOMPARE(WindowShots::PixelsNear(RenderAround(*rig.scene, caret->pos()), red, 60), 0);
        // Typing moves the caret, and it must be back in its visible phase at once, without
        // waiting for the timer.
        rig.Type(QStringLiteral("a"));
        QVERIFY(caret->IsBlinkOn());
        QVERIFY(WindowShots::PixelsNear(RenderAround(*rig.scene, caret->pos()), red, 60) > 0);
    }

    void TheHeightIsTruncated()
    {
        EditGraphicsCursor caret;
        // 40.9 becomes 40, not 41: the height is truncated rather than rounded, and the bounding
        // rectangle is 2 wide at the origin.
        caret.SetHeight(40.9);
        QCOMPARE(caret.GetHeight(), 40);
        QCOMPARE(caret.boundingRect(), QRectF(0, 0, 2, 40));
        caret.SetHeight(40);
        QCOMPARE(caret.GetHeight(), 40);
    }

    void KeysAndCommittedTextGoToTheOwnerBlock()
    {
        EditBlockRig rig;
        rig.ClickAt(0, 0);
        EditGraphicsCursor *caret = rig.Frame()->GetCaretItem();
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        rig.scene->sendEvent(caret, &key);
        // A preedit string with no attributes is accepted but adds nothing to the line; only the
        // commit string below reaches the text.
        QInputMethodEvent preedit(QStringLiteral("zhong"), {});
        rig.scene->sendEvent(caret, &preedit);
        QVERIFY(preedit.isAccepted());
        QCOMPARE(rig.LineTexts(), QStringList{QStringLiteral("a")});
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("中文"));
        rig.scene->sendEvent(caret, &commit);
        QCOMPARE(rig.LineTexts(), QStringList{QStringLiteral("a中文")});
        // After the text grows, the caret item sits at the block caret's position mapped through
        // the frame into scene coordinates.
        QCOMPARE(caret->pos(), rig.Frame()->mapToScene(rig.Caret()->GetPos()));
        // The caret item keeps no text of its own.
        QVERIFY(caret->toPlainText().isEmpty());
    }

    void ACaretWithoutOwnerPassesNothingOn()
    {
        QGraphicsScene scene;
        // A caret made with no owner block has nowhere to send events.
        auto *caret = EditGraphicsCursor::CreateCaretItem(nullptr);
        scene.addItem(caret);
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        scene.sendEvent(caret, &key);
        // A QEvent starts out accepted, so a false result here means the caret's handler ignored
        // the key.
        QVERIFY(!key.isAccepted());
        QGraphicsSceneContextMenuEvent menu(QEvent::GraphicsSceneContextMenu);
        scene.sendEvent(caret, &menu);
        QVERIFY(!menu.isAccepted());
    }

    void TheLayerUnitesTheDrawnCharacters()
    {
        auto scene = QSharedPointer<OfdPageScene>::create();
        EditNewCharLayer layer;
        layer.SetPageScene(scene);
        layer.UpdateItem();
        QVERIFY(layer.GetItem());
        QVERIFY(layer.GetRect().isNull());

        const auto a = NewChar(U'A', QPointF(100, 100));
        // A zero-width space sits between the two glyphs, and the third character lies beyond
        // U+FFFF, so it needs a surrogate pair in UTF-16.
        const auto space = NewChar(U'\u200B', QPointF(150, 100));
        const auto b = NewChar(U'\U00020BB7', QPointF(200, 140));
        layer.AddChar(a);
        layer.AddChar(space);
        layer.AddChar(b);
        layer.UpdateItem();
        const QRectF aRect = a.dynamicCast<EditCharInfoNew>()->GetDrawnRect();
        const QRectF bRect = b.dynamicCast<EditCharInfoNew>()->GetDrawnRect();
        QVERIFY(!aRect.isEmpty() && !bRect.isEmpty());
        // The check is containment, not equality, so the layer rectangle may be larger than the
        // union of A and B.
        QVERIFY(layer.GetRect().contains(aRect.united(bRect)));
        QCOMPARE(layer.GetItem()->boundingRect(), layer.GetRect());
        QCOMPARE(layer.GetItem()->scene(), scene.data());

        QImage image(300, 200, QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            scene->render(&painter, QRectF(0, 0, 300, 200), QRectF(0, 0, 300, 200));
        }
        // toAlignedRect rounds A's drawn rectangle outward to whole pixels; more than 10 dark
        // pixels inside it shows the glyph was painted.
        QVERIFY(WindowShots::DarkPixels(image, aRect.toAlignedRect()) > 10);

        layer.ClearChars();
        layer.UpdateItem();
        QVERIFY(layer.GetRect().isNull());
        EditGraphicsNewChar *item = layer.GetItem();
        // After ReleaseItem the layer no longer holds the item, but the item stays in the scene,
        // which owns it from then on.
        layer.ReleaseItem();
        QVERIFY(!layer.GetItem());
        QCOMPARE(item->scene(), scene.data());
    }
};

OFD_TEST_MAIN(TestEditGraphicsCursor)
#include "tst_editgraphicscursor.moc"
