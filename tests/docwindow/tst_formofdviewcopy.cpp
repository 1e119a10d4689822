/*
 * Tests selecting and copying text in the OFD page view. The test drags the mouse across page 1 of
 * a poems document and reads the clipboard after Ctrl+C or after the context menu's copy entry.
 * PoemsWindow writes the corpus file to the temp directory, opens it in a hosted window and waits
 * until line six's characters have been drawn. Chars gathers one text object's character records
 * in reading order, LineY picks a height inside a line, ToViewport maps page points to viewport
 * pixels, and Drag sends a press, four moves and a release. Every test function works on the one
 * window opened in initTestCase.
 */
#include "docwindow/HostedDocumentWindow.h"
#include "support/CorpusFiles.h"
#include "support/TestMain.h"

#include "core/OfdCommon.h"
#include "render/OfdGraphicsText.h"
#include "render/OfdGraphicsTextInfo.h"
#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageScene.h"

#include <QClipboard>
#include <QMenu>
#include <QtTest>

#include <memory>

namespace {

// Milliseconds WaitOpenReady may spend before Open gives up on the document.
const int OpenTimeoutMs = 30000;

// Page 1 of the corpus file: "6、浮云游子意，落日故人情。――《送友人》" (objects 14 and 15), then
// "7、曾经沧海难为水，除却巫山不是云。――《离思》" (objects 16 and 17).
const int LineSixText = 15;
const int LineSevenText = 17;

// Where LineY puts a drag point inside a line's band: 15%, 50% or 85% of the way from its top to
// its bottom.
enum LinePart { LineTop, LineMiddle, LineBottom };

// The poems document opened in a shown window, its first page in view.
struct PoemsWindow : HostedDocumentWindow
{
    // Each step short-circuits, so an unexposed or inactive host, a failed write or a failed open
    // yields false at once. The corpus bytes are written to poems.ofd in the temp directory, and
    // that copy is the one opened. The last wait lasts until page 1's scene holds line six's
    // characters, which every test reads.
    bool Open()
    {
        const QString path = QDir::tempPath() + QStringLiteral("/poems.ofd");
        const QByteArray bytes = ReadFileBytes(InTreeCorpusFile(QStringLiteral("ofdrw_sign_doc1File.ofd")));
        return exposed && active && WriteFileBytes(path, bytes) && window->OpenFile(path)
            && WaitOpenReady(OpenTimeoutMs) && QTest::qWaitFor([this] { return !Chars(LineSixText).isEmpty(); });
    }

    FormPageManage *View() const { return window->GetPageManage(); }
    // findChild returns the first OfdDocumentView under the page manager, or null while there is
    // none.
    OfdDocumentView *DocView() const { return View()->findChild<OfdDocumentView *>(); }
    QWidget *Viewport() const { return DocView()->viewport(); }

    // The drawn characters of one text object of page 1, left to right.
    QVector<QSharedPointer<OfdGraphicsTextInfo>> Chars(int objectId) const
    {
        QVector<QSharedPointer<OfdGraphicsTextInfo>> all;
        QVector<QSharedPointer<OfdGraphicsTextInfo>> chars;
        const QSharedPointer<OfdPageScene> scene = View()->GetPageScene(0);
        // Until page 0 has a scene the result is empty, which is the state Open keeps polling
        // past.
        if (!scene)
            return chars;
        for (const auto &record : scene->CollectPageChars(false, all)) {
            const OfdGraphicsText *text = record->GetGraphicsTextPtr();
            if (text && text->GetPageItemId() == objectId)
                chars.append(record);
        }
        // Sorting by each box's left edge gives reading order, so tests can name characters by
        // index: on line six, 7 is "落" and 15 is "《".
        std::sort(chars.begin(), chars.end(), [](const auto &a, const auto &b) {
            return a->sceneRect.x() < b->sceneRect.x();
        });
        return chars;
    }

    // The height of the line's tall characters, whatever the short glyphs span.
    static QPair<double, double> LineBand(const QVector<QSharedPointer<OfdGraphicsTextInfo>> &chars)
    {
        // The list must not be empty, because first() is read before the loop. The band runs from
        // the lowest top to the highest bottom over all boxes.
        double top = chars.first()->sceneRect.top();
        double bottom = chars.first()->sceneRect.bottom();
        for (const auto &record : chars) {
            top = qMin(top, record->sceneRect.top());
            bottom = qMax(bottom, record->sceneRect.bottom());
        }
        return {top, bottom};
    }

    static double LineY(const QVector<QSharedPointer<OfdGraphicsTextInfo>> &chars, LinePart part)
    {
        const QPair<double, double> band = LineBand(chars);
        // For a band from 100 to 120, LineTop gives 103, LineMiddle 110 and LineBottom 117.
        const double fraction = part == LineTop ? 0.15 : part == LineMiddle ? 0.5 : 0.85;
        return band.first + fraction * (band.second - band.first);
    }

    // A point of page 1's scene on the viewport.
    QPoint ToViewport(const QPointF &pagePoint) const
    {
        const FormOfdPage *page = View()->GetPageAt(0);
        // The page rect is in zoomed units, so its corner is divided by the zoom to place the page
        // in the scene before the page point is added. Corner (0, 200) at zoom 2 with point (10,
        // 5) gives scene point (10, 105).
        const QPointF docPoint = QPointF(page->GetPageRect().topLeft()) / page->GetZoom() + pagePoint;
        return DocView()->mapFromScene(docPoint);
    }

    void Drag(const QPointF &from, const QPointF &to) const
    {
        const QPoint start = ToViewport(from);
        const QPoint end = ToViewport(to);
        QTest::mousePress(Viewport(), Qt::LeftButton, Qt::NoModifier, start);
        // Four moves at quarter steps, the last one on the end point: from (0, 0) to (100, 40)
        // they land at (25, 10), (50, 20), (75, 30) and (100, 40).
        for (int step = 1; step <= 4; ++step) {
            const QPoint at = start + (end - start) * step / 4;
            // The move is built by hand so that it reports the left button as held while the
            // pointer moves, which is what makes it part of a drag.
            QMouseEvent move(QEvent::MouseMove, at, Viewport()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(Viewport(), &move);
        }
        QTest::mouseRelease(Viewport(), Qt::LeftButton, Qt::NoModifier, end);
    }

    QString CopiedByKey() const
    {
        // Clearing first means a copy that does nothing reads back as an empty string, not as text
        // left by an earlier test.
        QApplication::clipboard()->clear();
        // The method is const, so host is cast to non-const to take the Ctrl+C click, which goes
        // to the host window rather than the viewport.
        QTest::keyClick(&const_cast<QWidget &>(host), Qt::Key_C, Qt::ControlModifier);
        return QApplication::clipboard()->text();
    }
};

} // namespace

class TestFormOfdViewCopy : public QObject
{
    Q_OBJECT

    std::unique_ptr<PoemsWindow> poems;

private slots:
    void initTestCase()
    {
        // One window serves every test; if it fails to open, this QVERIFY stops the whole run.
        poems.reset(new PoemsWindow);
        QVERIFY(poems->Open());
    }

    void cleanupTestCase() { poems.reset(); }

    // A drag along one line copies every character it passes over, the short punctuation
    // glyphs too, at whatever height it crosses the line.
    void DragAlongALineCopiesItsCharacters_data()
    {
        QTest::addColumn<int>("fromPart");
        QTest::addColumn<int>("toPart");
        QTest::newRow("level, middle") << int(LineMiddle) << int(LineMiddle);
        QTest::newRow("level, upper part") << int(LineTop) << int(LineTop);
        QTest::newRow("level, lower part") << int(LineBottom) << int(LineBottom);
        QTest::newRow("slanting down") << int(LineTop) << int(LineBottom);
        QTest::newRow("slanting up") << int(LineBottom) << int(LineTop);
    }

    void DragAlongALineCopiesItsCharacters()
    {
        QFETCH(int, fromPart);
        QFETCH(int, toPart);
        const auto chars = poems->Chars(LineSixText);
        QVERIFY(chars.size() > 10);
        // Starting at the middle of the first box and ending one unit past the last box puts the
        // whole line inside the drag, from "、" through "》".
        const double left = chars.first()->sceneRect.center().x();
        const double right = chars.last()->sceneRect.right() + 1;
        poems->Drag(QPointF(left, PoemsWindow::LineY(chars, LinePart(fromPart))),
                    QPointF(right, PoemsWindow::LineY(chars, LinePart(toPart))));
        QCOMPARE(poems->CopiedByKey(), QStringLiteral("、浮云游子意，落日故人情。――《送友人》"));
    }

    // Part of a line: the characters whose boxes the drag covers, backwards too.
    void DragOverPartOfALine_data()
    {
        QTest::addColumn<bool>("backwards");
        QTest::newRow("left to right") << false;
        QTest::newRow("right to left") << true;
    }

    void DragOverPartOfALine()
    {
        QFETCH(bool, backwards);
        const auto chars = poems->Chars(LineSixText);
        // From inside "落" to inside "《": "，" before and "送" after stay out.
        const double y = PoemsWindow::LineY(chars, LineMiddle);
        // Both points sit at box centres, so the selection takes whole characters from the box the
        // drag starts in through the box it ends in, whichever way it runs.
        QPointF from(chars.at(7)->sceneRect.center().x(), y);
        QPointF to(chars.at(15)->sceneRect.center().x(), y);
        if (backwards)
            std::swap(from, to);
        poems->Drag(from, to);
        QCOMPARE(poems->CopiedByKey(), QStringLiteral("落日故人情。――《"));
    }

    // Over two lines the selection follows the text: the rest of the first line, then the
    // second line up to the end point, with the line numbers drawn apart.
    void DragOverTwoLinesFollowsTheText()
    {
        const auto six = poems->Chars(LineSixText);
        const auto seven = poems->Chars(LineSevenText);
        QVERIFY(seven.size() > 4);
        // The drag starts just inside "落" on line six and ends just inside "经", the third
        // character of line seven's text object. The "7" drawn as its own object still comes
        // along, and the two lines are joined by CR LF.
        poems->Drag(QPointF(six.at(7)->sceneRect.left() + 1, PoemsWindow::LineY(six, LineMiddle)),
                    QPointF(seven.at(2)->sceneRect.right() - 1, PoemsWindow::LineY(seven, LineMiddle)));
        QCOMPARE(poems->CopiedByKey(), QStringLiteral("落日故人情。――《送友人》\r\n7、曾经"));
    }

    // A right click keeps the selection, and the menu's copy entry copies it.
    void ContextMenuCopiesTheSelection()
    {
        const auto chars = poems->Chars(LineSixText);
        const double y = PoemsWindow::LineY(chars, LineMiddle);
        // The drag runs from half a unit before character 1's box to half a unit past character
        // 6's, so the selection is "浮云游子意，".
        poems->Drag(QPointF(chars.at(1)->sceneRect.left() - 0.5, y), QPointF(chars.at(6)->sceneRect.right() + 0.5, y));
        QApplication::clipboard()->clear();
        // The right click lands in the middle of character 3, inside the selection that must
        // survive it.
        QTest::mouseClick(poems->Viewport(), Qt::RightButton, Qt::NoModifier,
                          poems->ToViewport(chars.at(3)->sceneRect.center()));
        QMenu *menu = nullptr;
        // QTRY_VERIFY keeps polling until the menu has become the active popup.
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
        QAction *copy = nullptr;
        for (QAction *action : menu->actions()) {
            // The copy entry is found by its text; if several entries match, the last one is kept.
            if (action->text() == QStringLiteral("复制选中"))
                copy = action;
        }
        QVERIFY(copy);
        copy->trigger();
        menu->close();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("浮云游子意，"));
        // Copying through the menu leaves the selection in place.
        QVERIFY(poems->View()->GetPageAt(0)->HasSelectedText());
    }
};

OFD_TEST_MAIN(TestFormOfdViewCopy)
#include "tst_formofdviewcopy.moc"
