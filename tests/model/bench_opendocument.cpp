/*
 * Benchmarks opening generated documents of 1000 and 10000 pages, with the document part stored
 * either before or after the pages, and checks that opening reads no page content. It also
 * measures the resident and heap memory that one open document adds, and times parsing every page
 * of each in-tree corpus file. Generated packages start from Rich, with its page list and page
 * parts replaced.
 */
#include "DocumentPackages.h"

#include "model/OfdXmlPage.h"
#include "support/TestMain.h"
#include "support/CorpusFiles.h"

#include <QFileInfo>
#include <QFile>

#include <malloc.h>
#include <unistd.h>

using namespace DocumentPackages;

namespace {

// Counts the page contents a document reads.
class CountingDocument : public OfdFileManage
{
public:
    // Only paths containing "/Pages/" are counted, so template content under Tpls does not count
    // as a page read.
    QByteArray ReadFile(const QString &path) override
    {
        if (path.contains(QLatin1String("/Pages/")))
            ++pageReads;
        return OfdFileManage::ReadFile(path);
    }
    int pageReads = 0;
};

// With documentLast the document part is stored after every page, as many writers store it.
QByteArray GeneratedDocument(int pageCount, bool documentLast = false)
{
    // Page IDs run 1, 2, 3, and so on, with Page_i holding page i + 1.
    QString pages;
    for (int i = 0; i < pageCount; ++i)
        pages += QString("<ofd:Page ID=\"%1\" BaseLoc=\"Pages/Page_%2/Content.xml\"></ofd:Page>").arg(i + 1).arg(i);
    OfdPackageBuilder builder = Rich();
    QString document = QString::fromUtf8(builder.Entry("Doc_0/Document.xml"));
    document.replace(QRegularExpression("<ofd:Pages>.*</ofd:Pages>"), "<ofd:Pages>" + pages + "</ofd:Pages>");
    builder.SetXml("Doc_0/Document.xml", document);
    for (int i = 0; i < pageCount; ++i)
        builder.SetXml(QString("Doc_0/Pages/Page_%1/Content.xml").arg(i), PageContent(100000 + 2 * i));
    if (documentLast)
        builder.RemoveEntry("Doc_0/Document.xml").SetXml("Doc_0/Document.xml", document);
    return builder.Build();
}

// The second field of statm is the count of resident pages, multiplied here by the page size. If
// the file cannot be read, the result is 0.
qint64 ResidentBytes()
{
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

qint64 HeapBytesInUse()
{
    // uordblks is the number of heap bytes malloc currently has allocated.
    return qint64(mallinfo2().uordblks);
}

QSharedPointer<CountingDocument> OpenCounting(const QByteArray &package)
{
    // The weak self pointer is set before ParseFile so the document can hand itself to its parts.
    QSharedPointer<CountingDocument> document(new CountingDocument);
    document->SetWeakSelf(document);
    document->SetFileReader(ReaderOver(package));
    return document->ParseFile() ? document : QSharedPointer<CountingDocument>();
}

} // namespace

class BenchOpenDocument : public QObject
{
    Q_OBJECT

private slots:
    void OpenGeneratedDocument_data()
    {
        QTest::addColumn<int>("pageCount");
        QTest::addColumn<bool>("documentLast");
        QTest::newRow("1000 pages") << 1000 << false;
        QTest::newRow("10000 pages") << 10000 << false;
        QTest::newRow("10000 pages, document part last") << 10000 << true;
    }
    void OpenGeneratedDocument()
    {
        QFETCH(int, pageCount);
        QFETCH(bool, documentLast);
        const QByteArray package = GeneratedDocument(pageCount, documentLast);
        QVERIFY(!package.isEmpty());
        // The body runs as many times as the benchmark needs. A pageReads of 0 on each run shows
        // that opening did not read any page content.
        QBENCHMARK {
            const QSharedPointer<CountingDocument> document = OpenCounting(package);
            QVERIFY(document);
            QCOMPARE(document->GetPageCount(), pageCount);
            QCOMPARE(document->pageReads, 0);
        }
    }

    void MemoryOfGeneratedDocument_data() { OpenGeneratedDocument_data(); }
    void MemoryOfGeneratedDocument()
    {
        QFETCH(int, pageCount);
        QFETCH(bool, documentLast);
        const QByteArray package = GeneratedDocument(pageCount, documentLast);
        // Freed heap memory is returned to the system first, so that the resident baseline is
        // lower.
        malloc_trim(0);
        const qint64 residentBefore = ResidentBytes();
        const qint64 heapBefore = HeapBytesInUse();
        const QSharedPointer<CountingDocument> document = OpenCounting(package);
        const qint64 heapAfter = HeapBytesInUse();
        const qint64 residentAfter = ResidentBytes();
        QVERIFY(document);
        QCOMPARE(document->pageReads, 0);
        // The per-page figure is the heap growth divided by pageCount, so it includes the fixed
        // cost of the document.
        qInfo("%d pages: RSS %+.2f MiB, heap in use %+.2f MiB (%.0f bytes a page) for one open document; "
              "package %.2f MiB",
              pageCount, (residentAfter - residentBefore) / 1048576.0, (heapAfter - heapBefore) / 1048576.0,
              double(heapAfter - heapBefore) / pageCount, package.size() / 1048576.0);
    }

    void ParseEveryPageOfTheCorpus_data()
    {
        QTest::addColumn<QString>("path");
        for (const QString &path : InTreeCorpusFiles())
            QTest::newRow(qPrintable(QFileInfo(path).fileName())) << path;
    }
    void ParseEveryPageOfTheCorpus()
    {
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray package = file.readAll();
        // EnsureParsed forces each page's content to be parsed inside the timed body, so opening
        // and parsing are timed together.
        QBENCHMARK {
            const QSharedPointer<CountingDocument> document = OpenCounting(package);
            QVERIFY(document);
            for (int index = 0; index < document->GetPageCount(); ++index)
                document->GetPage(document->GetPageIdAt(index))->EnsureParsed();
        }
    }
};

OFD_TEST_MAIN(BenchOpenDocument)
#include "bench_opendocument.moc"
