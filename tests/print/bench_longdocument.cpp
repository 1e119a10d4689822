#include "core/OfdFileReader.h"
#include "model/OfdFileManage.h"
#include "print/OfdToImage.h"
#include "support/BlankPagesPackage.h"
#include "support/TestMain.h"

#include <malloc.h>

namespace {

constexpr int LongDocumentPages = 10000;

QByteArray LongDocument()
{
    return BlankPagesPackage(QVector<QSizeF>(LongDocumentPages, QSizeF(210, 297)), 100000, 200000);
}

qint64 HeapBytesInUse()
{
    return qint64(mallinfo2().uordblks);
}

} // namespace

class BenchLongDocument : public QObject
{
    Q_OBJECT

    const QByteArray package = LongDocument();

private slots:
    void OpenToFirstPageImage()
    {
        QVERIFY(!package.isEmpty());
        QBENCHMARK {
            OfdToImage toImage;
            QVERIFY(toImage.ParseOfdData(package, 0));
            QCOMPARE(toImage.GetPageCount(), LongDocumentPages);
            QVERIFY(!toImage.GetPageImage(0, 1.0f).isNull());
        }
    }

    // The package alone: its entry list.
    void OpenPackage()
    {
        QBENCHMARK {
            OfdFileReader reader;
            QVERIFY(reader.Open(package));
            QCOMPARE(reader.EntryCount(), LongDocumentPages + 3);
        }
    }

    // Heap held by an opened document, per page of it.
    void BytesPerPageWhenOpen()
    {
        malloc_trim(0);
        const qint64 before = HeapBytesInUse();
        OfdToImage toImage;
        QVERIFY(toImage.ParseOfdData(package, 0));
        const qint64 after = HeapBytesInUse();
        qInfo("%d pages open: %.0f heap bytes a page", LongDocumentPages, double(after - before) / LongDocumentPages);
    }

    // Heap growth while pages are rendered in turn, and what the package reader keeps of them.
    void HeapWhileRenderingPagesInTurn()
    {
        OfdToImage toImage;
        QVERIFY(toImage.ParseOfdData(package, 0));
        const QSharedPointer<OfdFileReader> reader = toImage.GetFileManage()->GetFileReader();
        QVERIFY(!toImage.GetPageImage(0, 0.25f).isNull());
        malloc_trim(0);
        const qint64 start = HeapBytesInUse();
        qint64 after100 = 0;
        for (int index = 1; index <= 1000; ++index) {
            QVERIFY(!toImage.GetPageImage(index, 0.25f).isNull());
            if (index == 100)
                after100 = HeapBytesInUse() - start;
        }
        const qint64 after1000 = HeapBytesInUse() - start;
        qInfo("heap growth after 100 pages %.1f KiB (%.0f bytes a page), after 1000 pages %.1f KiB (%.0f bytes a page); "
              "reader cache %.1f KiB",
              after100 / 1024.0, after100 / 100.0, after1000 / 1024.0, after1000 / 1000.0,
              reader->CachedBytes() / 1024.0);
    }
};

OFD_TEST_MAIN(BenchLongDocument)
#include "bench_longdocument.moc"
