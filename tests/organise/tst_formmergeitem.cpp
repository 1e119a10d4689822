/*
 * Tests the merge page card, a widget that shows one page of an opened document through a
 * MergePageView at a scale and rotation. The card offers a hover bar and a context menu whose
 * choices it reports through signals, starts page drags, and shows drop lines at its sides.
 * ShownCard builds a card in a shown host with both drop lines, an owner and a source whose scene
 * is not yet built, so paints first show the grey placeholder. Pictures are checked by probing
 * pixels at fractions of the page, turned with the card's rotation, against the page colour or the
 * black corner square. CardReports records each signal with its sender, and DropTarget counts the
 * drags the card lets through to its parent.
 */
#include "model/OfdFileManage.h"
#include "organise/FormDropLine.h"
#include "organise/FormMergeItem.h"
#include "organise/MergePageView.h"
#include "organise/PageCardOwner.h"
#include "organise/PageDragData.h"
#include "organise/PageMenuInfo.h"
#include "organise/PageSource.h"
#include "support/ColouredPagesPackage.h"
#include "support/DragOnPage.h"
#include "support/OpenedDocument.h"
#include "support/TestMain.h"
#include "view/OfdPageScene.h"

#include <QDrag>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QToolButton>
#include <QtTest>

namespace {
// Page 0 (ID 11) is 595 x 842 px at 96 dpi; page 1 (ID 12) is 100 x 50 mm. Each is filled
// with its colour and has a black square of a fifth of its width in its top-left corner.
const int TallPageId = 11;
const int WidePageId = 12;
const QColor WideColour = ColouredPagesPackage::PageColour(1);

QSharedPointer<OfdFileManage> OpenPages()
{
    // 157.428 x 222.78 mm is 595 x 842 px at 96 dpi, since 157.428 / 25.4 x 96 = 595.
    return OpenOfdDocument(ColouredPagesPackage::Build({QSizeF(157.428, 222.78), QSizeF(100, 50)}));
}

// A scene of the page whose items are not built yet, as the page view hands them over.
QSharedPointer<PageSource> SourceOf(const QSharedPointer<OfdFileManage> &document, int pageId, int index)
{
    auto scene = QSharedPointer<OfdPageScene>::create();
    scene->SetOfdFileManage(document);
    scene->SetPageId(pageId);
    scene->SetPageUsage(OfdPageSceneContext::ImageRenderPage);
    auto source = QSharedPointer<PageSource>::create();
    // Checked back through GetDocKey when the source is replaced.
    source->docKey = 7;
    source->path = QStringLiteral("a.ofd");
    source->doc = document;
    source->scene = scene;
    // Page IDs start at 11, so ID 11 is index 0 and ID 12 index 1; index is the card's place,
    // shown one-based in its label.
    source->pageIndex = pageId - TallPageId;
    source->index = index;
    return source;
}

// Lets a test decide whether the owner reports copied pages, which adds the paste entries to the
// menu.
class FakeOwner : public PageCardOwner
{
public:
    bool HasClipboardPages() const override { return clipboard; }
    bool clipboard = false;
};

// What a card reports.
struct CardReports
{
    explicit CardReports(FormMergeItem *card)
    {
        // Each connection uses the card as context, so the recording ends with the card; entries
        // keep the order in which signals arrive.
        QObject::connect(card, &FormMergeItem::SignalMosueDown, card, [this](FormMergeItem *sender, QMouseEvent *e) {
            pressedBy.append(sender);
            buttons.append(e->button());
        });
        QObject::connect(card, &FormMergeItem::SignalMenuAction, card,
                         [this](FormMergeItem *sender, const QSharedPointer<PageMenuInfo> &info) {
                             menuSenders.append(sender);
                             menus.append(info);
                         });
        // Builds a slot that records the signal under the given name together with its sender.
        const auto record = [this](const QString &name) {
            return [this, name](FormMergeItem *sender) { actions.append({name, sender}); };
        };
        QObject::connect(card, &FormMergeItem::signalActionRotateLeft, card, record(QStringLiteral("left")));
        QObject::connect(card, &FormMergeItem::signalActionRotateRight, card, record(QStringLiteral("right")));
        QObject::connect(card, &FormMergeItem::signalActionDelete, card, record(QStringLiteral("delete")));
        QObject::connect(card, &FormMergeItem::signalActionCopy, card, record(QStringLiteral("copy")));
    }

    QList<FormMergeItem *> pressedBy;
    QList<Qt::MouseButton> buttons;
    QList<FormMergeItem *> menuSenders;
    QList<QSharedPointer<PageMenuInfo>> menus;
    QList<QPair<QString, FormMergeItem *>> actions;
};

// A workspace stand-in: it takes the drags the cards let pass.
class DropTarget : public QWidget
{
public:
    // A drag enter the card leaves unaccepted propagates to this parent, where it is counted and
    // accepted.
    DropTarget() { setAcceptDrops(true); }
    int entered = 0;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        ++entered;
        event->acceptProposedAction();
    }
};

// A card in a shown window, holding a page of the coloured document.
struct ShownCard
{
    // Members are built in declaration order: the owner and document exist before the card, and
    // the host, which owns the card, is destroyed before the owner the card points to.
    explicit ShownCard(int pageId = WidePageId, int index = 4)
        : document(OpenPages())
        , card(new FormMergeItem(&host))
    {
        card->SetOwner(&owner);
        // Hidden drop lines as children of the card; later tests find exactly these two.
        auto *before = new FormDropLine(card);
        auto *after = new FormDropLine(card);
        before->hide();
        after->hide();
        card->SetBeforeDropLine(before);
        card->SetAfterDropLine(after);
        card->SetSource(SourceOf(document, pageId, index));
        card->SetScale(0.5);
        card->SetIndex(index);
        host.resize(600, 500);
        // A fixed 256 x 276 card at (60, 60) leaves room in the 600 x 500 host for pointer moves
        // outside it.
        card->setFixedSize(256, 276);
        card->move(60, 60);
        host.show();
    }
    // The first MergePageView child of the card.
    MergePageView *View() const { return card->findChild<MergePageView *>(); }

    FakeOwner owner;
    QSharedPointer<OfdFileManage> document;
    DropTarget host;
    FormMergeItem *card;
};

bool Near(const QColor &actual, const QColor &expected, int tolerance = 12)
{
    // Compares channel by channel within the tolerance and ignores alpha.
    return qAbs(actual.red() - expected.red()) <= tolerance && qAbs(actual.green() - expected.green()) <= tolerance
           && qAbs(actual.blue() - expected.blue()) <= tolerance;
}

// A point of the page given as fractions of its width and height, where it shows when the
// page is turned clockwise by the rotation, as fractions of the turned picture.
QPointF Turned(QPointF page, int rotation)
{
    switch (rotation) {
    // Clockwise by 90 the left edge becomes the top: (x, y) goes to (1 - y, x), so the top-left
    // corner ends up top-right.
    case 90:
        return {1 - page.y(), page.x()};
    case 180:
        return {1 - page.x(), 1 - page.y()};
    case 270:
        return {page.y(), 1 - page.x()};
    default:
        return page;
    }
}

QColor Probe(const QImage &image, QPointF fraction)
{
    // Fractions are scaled by the image size and truncated, so a fraction of 1.0 would fall just
    // outside; probes stay below it.
    return image.pixelColor(int(fraction.x() * image.width()), int(fraction.y() * image.height()));
}

// Counts Paint events delivered to the widget while run executes; the filter passes every event
// on.
int CountPaints(QWidget *widget, const std::function<void()> &run)
{
    struct Counter : QObject
    {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    widget->installEventFilter(&counter);
    run();
    widget->removeEventFilter(&counter);
    return counter.paints;
}

// Texts of the menu's actions, in their order.
QStringList Texts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts.append(action->text());
    return texts;
}
} // namespace

class TestFormMergeItem : public QObject
{
    Q_OBJECT

private slots:
    void ViewTakesThePageSizeAtScaleAndRotation_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("rotation");
        QTest::addColumn<QSize>("size");
        // Sizes truncate: 595 x 0.18 = 107.1 gives 107 and 842 x 0.18 = 151.56 gives 151. Turns of
        // 90 and 270 swap them, 360 acts as 0, and a scale of 0 or below is taken as 1.
        QTest::newRow("0.18 upright") << 0.18 << 0 << QSize(107, 151);
        QTest::newRow("0.18 turned 90") << 0.18 << 90 << QSize(151, 107);
        QTest::newRow("0.18 turned 180") << 0.18 << 180 << QSize(107, 151);
        QTest::newRow("0.18 turned 270") << 0.18 << 270 << QSize(151, 107);
        QTest::newRow("0.18 turned 360") << 0.18 << 360 << QSize(107, 151);
        QTest::newRow("scale 0 is 1") << 0.0 << 0 << QSize(595, 842);
        QTest::newRow("a negative scale is 1") << -2.0 << 90 << QSize(842, 595);
    }
    void ViewTakesThePageSizeAtScaleAndRotation()
    {
        QFETCH(double, scale);
        QFETCH(int, rotation);
        QFETCH(QSize, size);
        ShownCard shown(TallPageId);
        // Confirms the tall page is 595 px wide before its size is scaled.
        QVERIFY(qAbs(shown.card->GetScene()->GetPageWidth() - 595) < 0.1);
        shown.card->SetScale(scale);
        shown.card->SetRotation(rotation);
        QCOMPARE(shown.View()->size(), size);
        QCOMPARE(shown.card->GetRotation(), rotation);
    }

    // The first picture of a view is made twice and the second returned; the view keeps its
    // own scale afterwards.
    void GrabPixmapPaintsAtTheScaleAndKeepsTheView()
    {
        ShownCard shown;
        MergePageView *view = shown.View();
        const QSize cardSize = view->size();
        QPixmap first;
        QCOMPARE(CountPaints(view->viewport(), [&] { first = shown.card->GrabPixmap(1.0); }), 2);
        // The picture is the page size at the requested scale, truncated, apart from the card's
        // own scale of 0.5.
        QCOMPARE(first.size(), QSize(int(shown.card->GetScene()->GetPageWidth()),
                                     int(shown.card->GetScene()->GetPageHeight())));
        QCOMPARE(view->size(), cardSize);
        QPixmap second;
        QCOMPARE(CountPaints(view->viewport(), [&] { second = shown.card->GrabPixmap(0.25); }), 1);
        QCOMPARE(second.size(), QSize(int(shown.card->GetScene()->GetPageWidth() * 0.25),
                                      int(shown.card->GetScene()->GetPageHeight() * 0.25)));
        QCOMPARE(view->size(), cardSize);
        // (0.6, 0.7) lies outside the black square, which covers the first fifth of the width, so
        // it shows the page colour.
        QVERIFY(Near(Probe(second.toImage(), {0.6, 0.7}), WideColour));
    }

    // The page painted into the card, turned: the black corner goes where the turn takes it.
    void PaintsThePageTurned_data()
    {
        QTest::addColumn<int>("rotation");
        QTest::newRow("upright") << 0;
        QTest::newRow("90") << 90;
        QTest::newRow("180") << 180;
        QTest::newRow("270") << 270;
    }
    void PaintsThePageTurned()
    {
        QFETCH(int, rotation);
        ShownCard shown;
        shown.card->SetRotation(rotation);
        const QImage image = shown.card->GrabPixmap(0.5).toImage();
        // 100 x 50 mm is about 378 x 189 px; at 0.5 that truncates to 188 x 94, swapped at 90 and
        // 270.
        const QSize turned = rotation % 180 ? QSize(94, 188) : QSize(188, 94);
        QCOMPARE(image.size(), turned);
        // The square is 20 x 20 mm of the 100 x 50 mm page.
        QVERIFY(Near(Probe(image, Turned({0.05, 0.1}, rotation)), Qt::black));
        QVERIFY(Near(Probe(image, Turned({0.15, 0.3}, rotation)), Qt::black));
        // The square spans 0.2 of the width and 0.4 of the height: (0.25, 0.1) lies just right of
        // it and (0.05, 0.5) just below it.
        QVERIFY(Near(Probe(image, Turned({0.25, 0.1}, rotation)), WideColour));
        QVERIFY(Near(Probe(image, Turned({0.05, 0.5}, rotation)), WideColour));
        QVERIFY(Near(Probe(image, Turned({0.9, 0.9}, rotation)), WideColour));
    }

    // Until its items are built the page is a light grey field; building shows the page.
    void UnbuiltPageShowsGreyUntilBuilt()
    {
        ShownCard shown;
        MergePageView *view = shown.View();
        QVERIFY(!shown.card->GetScene()->IsSceneBuilt());
        // Exact grey, with tolerance 0, before EnsurePageBuilt.
        QVERIFY(Near(Probe(view->grab().toImage(), {0.6, 0.7}), QColor(240, 240, 240), 0));
        shown.card->EnsurePageBuilt();
        QVERIFY(shown.card->GetScene()->IsSceneBuilt());
        QVERIFY(Near(Probe(view->grab().toImage(), {0.6, 0.7}), WideColour));
        QCOMPARE(shown.card->GetPageId(), WidePageId);
    }

    void CardWithoutScene()
    {
        ShownCard shown;
        auto source = SourceOf(shown.document, WidePageId, 0);
        // Without a scene the card falls back to a 1 x 1 view and picture, page ID 0 and no text,
        // whatever the scale.
        source->scene.reset();
        shown.card->SetSource(source);
        shown.card->SetScale(0.5);
        QCOMPARE(shown.View()->size(), QSize(1, 1));
        QCOMPARE(shown.card->GetPageId(), 0);
        QVERIFY(shown.card->GetPageText().isEmpty());
        QCOMPARE(shown.card->GrabPixmap(2.0).size(), QSize(1, 1));
    }

    void ContextMenuFollowsSelectionAndClipboard_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("clipboard");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("kind");
        // Kinds: copy 0, cut 1, paste after 2, paste before 3, replace 4, delete 5. Copy, cut and
        // delete need a selected card, the paste entries need pages on the owner's clipboard; with
        // neither, no menu opens.
        const QString pasteBefore = QStringLiteral("粘贴--本页之前");
        const QString pasteAfter = QStringLiteral("粘贴--本页之后");
        const QString replace = QStringLiteral("粘贴--替换本页");
        QTest::newRow("unselected, nothing copied: no menu") << false << false << QStringList() << QString() << -1;
        QTest::newRow("unselected, pages copied: paste after")
            << false << true << QStringList{pasteBefore, pasteAfter, replace} << pasteAfter << 2;
        QTest::newRow("unselected, pages copied: paste before")
            << false << true << QStringList{pasteBefore, pasteAfter, replace} << pasteBefore << 3;
        QTest::newRow("selected, nothing copied: cut")
            << true << false << QStringList{QStringLiteral("复制"), QStringLiteral("剪切"), QStringLiteral("删除")}
            << QStringLiteral("剪切") << 1;
        QTest::newRow("selected, pages copied: replace")
            << true << true
            << QStringList{QStringLiteral("复制"), QStringLiteral("剪切"), pasteBefore, pasteAfter, replace,
                           QStringLiteral("删除")}
            << replace << 4;
        QTest::newRow("selected: delete") << true << false
                                          << QStringList{QStringLiteral("复制"), QStringLiteral("剪切"),
                                                         QStringLiteral("删除")}
                                          << QStringLiteral("删除") << 5;
        QTest::newRow("selected: copy") << true << false
                                        << QStringList{QStringLiteral("复制"), QStringLiteral("剪切"),
                                                       QStringLiteral("删除")}
                                        << QStringLiteral("复制") << 0;
    }
    void ContextMenuFollowsSelectionAndClipboard()
    {
        QFETCH(bool, selected);
        QFETCH(bool, clipboard);
        QFETCH(QStringList, entries);
        QFETCH(QString, chosen);
        QFETCH(int, kind);
        ShownCard shown;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.host));
        CardReports reports(shown.card);
        shown.card->SetSelected(selected);
        shown.owner.clipboard = clipboard;
        // A right press is reported like a left one but starts no drag.
        QTest::mouseClick(shown.View()->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(20, 20));
        QCOMPARE(reports.buttons, QList<Qt::MouseButton>{Qt::RightButton});
        QVERIFY(shown.card->findChildren<QDrag *>().isEmpty());
        // The menu is found as the active popup.
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (entries.isEmpty()) {
            QVERIFY(!menu);
            return;
        }
        QVERIFY(menu);
        QCOMPARE(Texts(menu), entries);
        QAction *action = MenuAction(menu, chosen);
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
        QCOMPARE(reports.menus.size(), 1);
        QCOMPARE(reports.menuSenders.first(), shown.card);
        QCOMPARE(reports.menus.first()->kind, kind);
        QCOMPARE(reports.menus.first()->card, shown.card);
        // The popup closes once an entry is chosen.
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }

    // A left press on the page reports the card and drags its page; the payload names the
    // page's file, its page and the card's place.
    void LeftPressOnThePageDragsIt()
    {
        ShownCard shown(WidePageId, 4);
        CardReports reports(shown.card);
        QWidget *viewport = shown.View()->viewport();
        // The drag begins on the press itself, with no move needed.
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(30, 20));
        QCOMPARE(reports.pressedBy, QList<FormMergeItem *>{shown.card});
        const QList<QDrag *> drags = shown.card->findChildren<QDrag *>();
        QCOMPARE(drags.size(), 1);
        PageDragData expected;
        expected.path = QStringLiteral("a.ofd");
        // pageIndex 1 is the wide page; index 4 is the card's place from ShownCard.
        expected.pageIndex = 1;
        expected.index = 4;
        QCOMPARE(drags.first()->mimeData()->data(PageDragMimeType), expected.ToBytes());
        // The drag picture is the whole card, held at the press point in card coordinates.
        QCOMPARE(drags.first()->pixmap().size(), shown.card->size());
        QCOMPARE(drags.first()->hotSpot(), viewport->mapTo(shown.card, QPoint(30, 20)));
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(30, 20));
    }

    // Beside the page, a press then the first move with the left button drags; later moves
    // do not.
    void PressAndMoveBesideThePageDragsOnce()
    {
        ShownCard shown;
        CardReports reports(shown.card);
        const QPoint beside(4, 4);
        // (4, 4) is on the card but outside its page view, so a press there is reported without
        // starting a drag.
        QTest::mousePress(shown.card, Qt::LeftButton, Qt::NoModifier, beside);
        QCOMPARE(reports.pressedBy, QList<FormMergeItem *>{shown.card});
        QVERIFY(shown.card->findChildren<QDrag *>().isEmpty());
        for (int step = 1; step <= 3; ++step) {
            // Moves are sent directly with the left button held, three steps of 5 px each; the
            // drag count stays at 1 throughout.
            QMouseEvent move(QEvent::MouseMove, beside + QPoint(step * 5, 0), shown.card->mapToGlobal(beside),
                             Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(shown.card, &move);
            QCOMPARE(shown.card->findChildren<QDrag *>().size(), 1);
        }
    }

    void HoverBarShowsWhileThePointerIsOverAndItsButtonsReport()
    {
        ShownCard shown;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.host));
        CardReports reports(shown.card);
        auto *bar = shown.card->findChild<QWidget *>(QStringLiteral("actionWidget"));
        QVERIFY(bar);
        QWindow *window = shown.host.windowHandle();
        // (10, 10) of the host is outside the card at (60, 60), so the bar stays hidden.
        QTest::mouseMove(window, QPoint(10, 10));
        QVERIFY(!bar->isVisible());
        // A point near the card's bottom-left shows the bar, placed 48 px in from the card's right
        // edge.
        QTest::mouseMove(window, shown.card->mapTo(&shown.host, QPoint(20, 250)));
        QTRY_VERIFY(bar->isVisible());
        QCOMPARE(bar->x(), shown.card->width() - 48);
        const QList<QToolButton *> buttons = bar->findChildren<QToolButton *>();
        QStringList tips;
        for (QToolButton *button : buttons) {
            tips.append(button->toolTip());
            // Each button is clicked as its tooltip is read, so the reports follow the button
            // order.
            QTest::mouseClick(button, Qt::LeftButton);
        }
        QCOMPARE(tips, (QStringList{QStringLiteral("逆时针旋转"), QStringLiteral("顺时针旋转"), QStringLiteral("删除"),
                                    QStringLiteral("复制")}));
        const QList<QPair<QString, FormMergeItem *>> expected{{QStringLiteral("left"), shown.card},
                                                             {QStringLiteral("right"), shown.card},
                                                             {QStringLiteral("delete"), shown.card},
                                                             {QStringLiteral("copy"), shown.card}};
        QCOMPARE(reports.actions, expected);
        for (QToolButton *button : buttons)
            QVERIFY(!button->icon().isNull());
        QTest::mouseMove(window, QPoint(10, 10));
        QTRY_VERIFY(!bar->isVisible());
    }

    // Drags over a card or its page are not taken there: they reach the workspace.
    void DragsPassOnToTheWorkspace()
    {
        ShownCard shown;
        QMimeData mime;
        mime.setData(PageDragMimeType, PageDragData().ToBytes());
        // Both the page view's viewport and the card pass the enter on: each adds one to the
        // host's count and ends accepted by the host.
        for (QWidget *widget : {static_cast<QWidget *>(shown.View()->viewport()), static_cast<QWidget *>(shown.card)}) {
            const int before = shown.host.entered;
            QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                                  Qt::NoModifier);
            QApplication::sendEvent(widget, &enter);
            QCOMPARE(shown.host.entered, before + 1);
            QVERIFY(enter.isAccepted());
        }
        // A drag move sent to the card is left unaccepted.
        QDragMoveEvent move(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(shown.card, &move);
        QVERIFY(!move.isAccepted());
    }

    void SelectedCardIsFramed()
    {
        ShownCard shown;
        // The frame is drawn on the edges: pixels at x 1, at x width - 2 and at y height - 2 are
        // checked with a tolerance of 4.
        const QColor frame(0x14, 0x73, 0xE6);
        QVERIFY(!Near(shown.card->grab().toImage().pixelColor(1, 100), frame));
        shown.card->SetSelected(true);
        const QImage image = shown.card->grab().toImage();
        QVERIFY(Near(image.pixelColor(1, 100), frame, 4));
        QVERIFY(Near(image.pixelColor(shown.card->width() - 2, 100), frame, 4));
        QVERIFY(Near(image.pixelColor(100, shown.card->height() - 2), frame, 4));
        QVERIFY(shown.card->IsSelected());
    }

    void DragImageKeepsNearBlackAndDimsTheRest_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<int>("alpha");
        // A pixel stays opaque only if all three channels are below 10; any channel at 10 or more
        // gives alpha 160. The colour itself is kept, and the result is ARGB32.
        QTest::newRow("black") << QColor(0, 0, 0) << 255;
        QTest::newRow("all at 9") << QColor(9, 9, 9) << 255;
        QTest::newRow("red at 10") << QColor(10, 0, 0) << 160;
        QTest::newRow("green at 10") << QColor(0, 10, 0) << 160;
        QTest::newRow("blue at 10") << QColor(0, 0, 10) << 160;
        QTest::newRow("white") << QColor(255, 255, 255) << 160;
    }
    void DragImageKeepsNearBlackAndDimsTheRest()
    {
        QFETCH(QColor, colour);
        QFETCH(int, alpha);
        QPixmap pixmap(3, 2);
        pixmap.fill(colour);
        const QImage image = FormMergeItem::MakeDragImage(pixmap);
        QCOMPARE(image.format(), QImage::Format_ARGB32);
        // (2, 1) is the last pixel of the 3 x 2 pixmap.
        const QColor pixel = image.pixelColor(2, 1);
        QCOMPARE(pixel.alpha(), alpha);
        QCOMPARE(pixel.rgb(), colour.rgb());
    }

    // The record already shown changes nothing; another one resets the card.
    void SameSourceChangesNothing()
    {
        ShownCard shown(WidePageId, 4);
        auto *label = shown.card->findChild<QLabel *>(QStringLiteral("labelName"));
        // The label shows the index one-based: 4 as 5, and later 8 as 9.
        QCOMPARE(label->text(), QStringLiteral("5"));
        QVERIFY(!shown.card->findChild<QLabel *>(QStringLiteral("labelFileName"))->isVisible());
        shown.card->SetSelected(true);
        // Passing the shown record again keeps the selection and the index.
        shown.card->SetSource(shown.card->GetSource());
        QVERIFY(shown.card->IsSelected());
        QCOMPARE(shown.card->GetIndex(), 4);
        // A new record clears the selection and takes the new doc key, page and index.
        shown.card->SetSource(SourceOf(shown.document, TallPageId, 8));
        QVERIFY(!shown.card->IsSelected());
        QCOMPARE(label->text(), QStringLiteral("9"));
        QCOMPARE(shown.card->GetDocKey(), 7);
        QCOMPARE(shown.card->GetScene()->GetPageId(), TallPageId);
    }

    void DropLinesStandAtTheSides()
    {
        ShownCard shown;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.host));
        const QList<FormDropLine *> lines = shown.card->findChildren<FormDropLine *>();
        QCOMPARE(lines.size(), 2);
        // Each line is 6 px wide and full height, one at x 0 and one at 256 - 6 = 250.
        QCOMPARE(lines.at(0)->geometry(), QRect(0, 0, 6, 276));
        QCOMPARE(lines.at(1)->geometry(), QRect(250, 0, 6, 276));
        QVERIFY(!shown.card->IsDropLineVisible());
        shown.card->ShowAfterDropLine(true);
        QVERIFY(shown.card->IsAfterDropLineVisible());
        QVERIFY(!shown.card->IsBeforeDropLineVisible());
        QVERIFY(shown.card->IsDropLineVisible());
        QVERIFY(shown.card->IsAfterDropLine(lines.at(1)));
        QVERIFY(!shown.card->IsAfterDropLine(lines.at(0)));
        QVERIFY(shown.card->IsOwnDropLine(lines.at(0)));
        // Only the two drop lines count as the card's own; the page view does not.
        QVERIFY(!shown.card->IsOwnDropLine(shown.View()));
        shown.card->SetSource(SourceOf(shown.document, WidePageId, 1));
        // A new source hides a shown drop line.
        QVERIFY(!shown.card->IsDropLineVisible());
    }
};

OFD_TEST_MAIN(TestFormMergeItem)
#include "tst_formmergeitem.moc"
