#include "edit/EditTextBlock.h"
#include "support/BenchWorkload.h"
#include "support/EditBlockRig.h"
#include "support/TestMain.h"
#include "view/OfdPageScene.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QtTest>

#include <algorithm>
#include <numeric>

// The latency of each key while 2,000 characters are typed into one text block of a page
// scene, through the frame item as the caret hands the keys on: the block wraps them into
// lines at its width, keeps an undo step per key, and the block's area is painted again as a
// view paints it after each key. A smoke round types just past the undo cap.
namespace {

// The process's peak resident memory as the kernel reports it; empty elsewhere.
QString PeakMemory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return QString();
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return QString::fromLatin1(line.mid(6).simplified());
    }
    return QString();
}

} // namespace

class BenchTyping : public QObject
{
    Q_OBJECT

private slots:
    void twoThousandKeysIntoOneBlock()
    {
        const int count = BenchWorkload::Pick(EditTextBlock::UndoLimit + 50, 2000);
        const QString alphabet = QStringLiteral("OFD文档编辑abcdefghij 0123456789");
        QVector<qint64> keyNs;
        int typed = 0;
        int undoSteps = 0;
        QBENCHMARK_ONCE {
            EditBlockRig rig(QRectF(20, 20, 500, 40));
            rig.ClickAt(0, 0);
            QImage screen(560, 1200, QImage::Format_ARGB32_Premultiplied);
            keyNs.clear();
            QElapsedTimer timer;
            for (int i = 0; i < count; ++i) {
                const QString one = alphabet.mid(i % alphabet.size(), 1);
                timer.start();
                rig.Type(one);
                screen.fill(Qt::white);
                QPainter painter(&screen);
                rig.scene->render(&painter, QRectF(screen.rect()), QRectF(0, 0, 560, 1200));
                painter.end();
                keyNs << timer.nsecsElapsed();
            }
            typed = rig.block->GetCharCount();
            undoSteps = rig.block->GetUndoCount();
        }
        QCOMPARE(typed, count);
        // The undo history is capped, so memory stays bounded however long the typing goes.
        QVERIFY(undoSteps <= EditTextBlock::UndoLimit);
        std::sort(keyNs.begin(), keyNs.end());
        const auto ms = [](qint64 ns) { return QString::number(ns / 1e6, 'f', 2); };
        const qint64 total = std::accumulate(keyNs.begin(), keyNs.end(), qint64(0));
        qInfo().noquote() << QStringLiteral("%1 keys into one block: mean %2 ms, median %3 ms, 95th %4 ms, max %5 ms "
                                            "a key; %6 undo steps kept, peak memory %7")
                                 .arg(count)
                                 .arg(ms(total / count))
                                 .arg(ms(keyNs[count / 2]))
                                 .arg(ms(keyNs[count * 95 / 100]))
                                 .arg(ms(keyNs.last()))
                                 .arg(undoSteps)
                                 .arg(PeakMemory());
    }
};

OFD_TEST_MAIN(BenchTyping)
#include "bench_typing.moc"
