/*
 * Makes two timings on the corpus page with the most characters, which initTestCase finds once and
 * keeps in densest for both slots. enterTheEditorOnADensePage empties the fixture's editor, then
 * times a second OfdEditPage's StartEditing on the same page and view status, and reports block
 * and character counts. dragAnImageAThousandSteps inserts a picture, presses on its centre and
 * sends 1,000 moves through EditPageMouse. After each move it renders only the scene area the
 * picture covered before and after, timing each step. Timings are printed with qInfo; only counts
 * and the final position are checked.
 */
#include "core/OfdCommon.h"
#include "edit/EditGraphicsImage.h"
#include "edit/EditImageManage.h"
#include "edit/OfdEditPage.h"
#include "support/CorpusFiles.h"
#include "support/EditPageMouse.h"
#include "support/EditedPage.h"
#include "support/TestMain.h"
#include "view/OfdPageScene.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QtTest>

#include <algorithm>
#include <numeric>

// Entering the page editor on the densest page of the corpus (its characters wrapped, grouped
// into blocks and given their cells), then dragging an inserted picture over that page in
// 1,000 steps, the page's area under the picture painted again after each step as a view
// paints it.
namespace {

// The corpus document whose first page has the most characters; that page is edited.
QByteArray DensestDocument()
{
    QByteArray densest;
    // Starts at -1, and a document that fails to start also counts -1, so it is never chosen; if
    // none starts, densest stays empty and initTestCase fails.
    int most = -1;
    for (const QString &file : CorpusFiles()) {
        const QByteArray bytes = ReadFileBytes(file);
        // Only page 0 of each document is measured, and the strict comparison below keeps the
        // earlier file on a tie.
        const EditedPage shown(bytes, 0);
        const int chars = shown.started ? shown.PageCharCount() : -1;
        if (chars > most) {
            most = chars;
            densest = bytes;
        }
    }
    return densest;
}

QString Ms(qint64 ns)
{
    // Nanoseconds to milliseconds with three decimals: 1,234,567 ns gives "1.235".
    return QString::number(ns / 1e6, 'f', 3);
}

} // namespace

class BenchEditPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        densest = DensestDocument();
        QVERIFY(!densest.isEmpty());
    }

    void enterTheEditorOnADensePage()
    {
        EditedPage shown(densest, 0);
        QVERIFY(shown.started);
        shown.edit.RemoveItems();
        int blocks = 0;
        int chars = 0;
        QElapsedTimer timer;
        qint64 ns = 0;
        // The body runs once; the timer brackets only StartEditing, so the editor's construction,
        // its setup calls and RemoveItems stay out of ns.
        QBENCHMARK_ONCE {
            OfdEditPage edit;
            edit.SetFormOfdPage(&shown.page);
            edit.SetViewStatus(shown.status);
            timer.start();
            QVERIFY(edit.StartEditing(0, OfdEditPage::EditAll));
            ns = timer.nsecsElapsed();
            blocks = edit.GetTextBlocks().size();
            chars = edit.CollectBlockChars().size();
            edit.RemoveItems();
        }
        // A page with no characters would make the timing meaningless, so at least one character
        // must reach the blocks.
        QVERIFY(chars > 0);
        qInfo().noquote() << QStringLiteral("entering the editor: %1 ms for %2 characters in %3 blocks")
                                 .arg(Ms(ns))
                                 .arg(chars)
                                 .arg(blocks);
    }

    void dragAnImageAThousandSteps()
    {
        const int steps = 1000;
        EditedPage edited(densest, 0);
        QVERIFY(edited.started);
        // A 300 x 200 picture placed at (100, 100); the centre of its rectangle is the point the
        // mouse presses and drags.
        QImage picture(300, 200, QImage::Format_ARGB32);
        picture.fill(Qt::darkCyan);
        EditGraphicsImage *item = edited.edit.GetImageManage()->CreateImageItem(picture, 100, 100);
        QVERIFY(item);
        const QRectF start = item->GetRect();
        const QRectF page = edited.page.GetPageScene()->sceneRect();
        // The off-screen image matches the scene rectangle in size; scene points map into it by
        // subtracting the scene's top-left.
        QImage screen(page.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        EditPageMouse mouse(edited.edit);
        QVector<qint64> stepNs;
        QPointF at = start.center();
        QBENCHMARK_ONCE {
            mouse.Send(EditPageMouse::Press, at);
            QElapsedTimer timer;
            for (int i = 0; i < steps; ++i) {
                // Back and forth across the page's text, half a pixel to a few pixels a step.
                const QPointF step((i / 100) % 2 ? -2.5 : 2.5, (i % 7) * 0.5 - 1.5);
                // Each step's time covers both the move handling and the repaint of the dirty
                // area.
                timer.start();
                const QRectF before = item->GetRect();
                at += step;
                mouse.Send(EditPageMouse::Move, at);
                // The union of the old and new picture rectangles, grown by 2 on each side: a move
                // of (2.5, 1.5) turns 300 x 200 into 302.5 x 201.5, then 306.5 x 205.5.
                const QRectF dirty = before.united(item->GetRect()).adjusted(-2, -2, 2, 2);
                QPainter painter(&screen);
                // The target is the dirty rectangle in image coordinates and the source the same
                // rectangle in scene coordinates, so the scene paints one to one into the image.
                edited.page.GetPageScene()->render(&painter, dirty.translated(-page.topLeft()), dirty);
                painter.end();
                stepNs << timer.nsecsElapsed();
            }
            mouse.Send(EditPageMouse::Release, at);
        }
        // The picture's centre ends at the last point sent, so every move moved it by exactly the
        // pointer's step.
        QCOMPARE(item->GetRect().center(), at);
        // Sorted so that with 1,000 steps the median is stepNs[500], the 95th percentile
        // stepNs[950] and the maximum the last entry.
        std::sort(stepNs.begin(), stepNs.end());
        // Seeded with a qint64 so the sum of 1,000 nanosecond counts is added in 64 bits.
        const qint64 total = std::accumulate(stepNs.begin(), stepNs.end(), qint64(0));
        qInfo().noquote() << QStringLiteral("%1 drag steps of a picture over %6 characters: mean %2 ms, median %3 "
                                            "ms, 95th %4 ms, max %5 ms (the first step paints the page's pictures)")
                                 .arg(steps)
                                 .arg(Ms(total / steps))
                                 .arg(Ms(stepNs[steps / 2]))
                                 .arg(Ms(stepNs[steps * 95 / 100]))
                                 .arg(Ms(stepNs.last()))
                                 .arg(edited.PageCharCount());
    }

private:
    // Bytes of the chosen document; each test opens its own EditedPage from them.
    QByteArray densest;
};

OFD_TEST_MAIN(BenchEditPage)
#include "bench_editpage.moc"
