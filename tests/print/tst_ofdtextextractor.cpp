/*
 * Tests text extraction from OFD packages at three levels: the collector that groups positioned
 * characters into lines, the extractor that parses a package and returns text per page, and the
 * worker that reads a file and reports text or an error by signal. Synthetic packages are
 * assembled in memory from small XML helpers with the package builder, while corpus tests read
 * sample files from disk. The threaded test installs a message handler that appends to a
 * mutex-guarded list, so messages from the worker thread can be checked after the thread has
 * stopped.
 */
#include "support/CorpusFiles.h"
#include "core/OfdCommon.h"
#include "print/OfdTextExtractor.h"
#include "print/OfdTextWorker.h"
#include "support/OfdPackageBuilder.h"
#include "support/TestMain.h"
#include "view/OfdCopyTextCollector.h"

#include <QDir>
#include <QMutex>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

namespace {

// Builds one text object with font 2 and size 5. The extra text is spliced into the opening tag,
// so it must begin with a space, as the Visible and CTM attributes passed below do.
QString Text(int id, const QString &boundary, const QString &code, const QString &extra = QString())
{
    return QStringLiteral("<ofd:TextObject ID=\"%1\" Boundary=\"%2\" Font=\"2\" Size=\"5\"%3>%4</ofd:TextObject>")
        .arg(id)
        .arg(boundary, extra, code);
}

// Wraps the objects in a single body layer. Templates go before the Content element, which is
// where a page's Template references sit.
QString Page(const QString &objects, const QString &templates = QString())
{
    return OfdPackageBuilder::Part(QStringLiteral("Page"),
                templates + QStringLiteral("<ofd:Content><ofd:Layer ID=\"90\" Type=\"Body\">") + objects
                    + QStringLiteral("</ofd:Layer></ofd:Content>"));
}

// Three pages: text given bottom line first and right word first, with a
// background template heading; an image-only page; one line under a 90-degree CTM.
QByteArray ThreePagePackage()
{
    OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
    builder.SetXml("Doc_0/Document.xml",
                   OfdPackageBuilder::Part("Document",
                        "<ofd:CommonData><ofd:MaxUnitID>200</ofd:MaxUnitID>"
                        "<ofd:PageArea><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:PageArea>"
                        "<ofd:PublicRes>PublicRes.xml</ofd:PublicRes>"
                        "<ofd:TemplatePage ID=\"5\" BaseLoc=\"Tpls/Tpl_0/Content.xml\"></ofd:TemplatePage>"
                        "</ofd:CommonData><ofd:Pages>"
                        "<ofd:Page ID=\"1\" BaseLoc=\"Pages/Page_0/Content.xml\"></ofd:Page>"
                        "<ofd:Page ID=\"3\" BaseLoc=\"Pages/Page_1/Content.xml\"></ofd:Page>"
                        "<ofd:Page ID=\"7\" BaseLoc=\"Pages/Page_2/Content.xml\"></ofd:Page>"
                        "</ofd:Pages>"));
    // The template heading lies at y = 5 mm, above every body object, so it comes first in page
    // 0's text.
    builder.SetXml("Doc_0/Tpls/Tpl_0/Content.xml",
                   Page(Text(41, "10 5 100 10", "<ofd:TextCode X=\"0\" Y=\"5\">发票</ofd:TextCode>")));
    // Object 22 lists World (X 40) before Hello (X 0). The expected HelloWorld shows that
    // characters are placed by position, not file order. The visible objects at y 40 and 60 give
    // the line order after the heading.
    builder.SetXml("Doc_0/Pages/Page_0/Content.xml",
                   Page(Text(21, "20 60 100 10", "<ofd:TextCode X=\"0\" Y=\"5\" DeltaX=\"5 5\">金额¥</ofd:TextCode>")
                            + Text(22, "20 40 100 10",
                                   "<ofd:TextCode X=\"40\" Y=\"5\">World</ofd:TextCode>"
                                   "<ofd:TextCode X=\"0\" Y=\"5\">Hello</ofd:TextCode>")
                            + Text(23, "20 80 100 10", "<ofd:TextCode X=\"0\" Y=\"5\">hidden</ofd:TextCode>",
                                   " Visible=\"false\""),
                        "<ofd:Template TemplateID=\"5\" ZOrder=\"Background\"></ofd:Template>"
                        "<ofd:Template TemplateID=\"99\" ZOrder=\"Background\"></ofd:Template>"));
    // Holds only an image, so its expected text is empty.
    builder.SetXml("Doc_0/Pages/Page_1/Content.xml",
                   Page("<ofd:ImageObject ID=\"31\" Boundary=\"0 0 50 50\" CTM=\"50 0 0 50 0 0\" "
                        "ResourceID=\"9\"></ofd:ImageObject>"));
    // Rotated by 90 degrees: the characters run downwards and each is its own line.
    builder.SetXml("Doc_0/Pages/Page_2/Content.xml",
                   Page(Text(71, "50 50 20 100", "<ofd:TextCode X=\"0\" Y=\"5\" DeltaX=\"6\">AB</ofd:TextCode>",
                             " CTM=\"0 1 -1 0 20 0\"")));
    return builder.Build();
}

// Messages logged by any thread while a capture is installed.
QMutex capturedMutex;
// Guarded by capturedMutex. It is read only after the worker thread has finished, when no other
// writer is left.
QStringList captured;
void Capture(QtMsgType, const QMessageLogContext &, const QString &message)
{
    QMutexLocker lock(&capturedMutex);
    captured.append(message);
}

// Makes a collector character from its text and rectangle. Each call gives a new object.
QSharedPointer<OfdCopyTextChar> CopyChar(const QString &ch, const QRectF &rect)
{
    const auto copyChar = QSharedPointer<OfdCopyTextChar>::create();
    copyChar->ch = ch;
    copyChar->rect = rect;
    return copyChar;
}

} // namespace

class TestOfdTextExtractor : public QObject
{
    Q_OBJECT

private slots:
    // The first character always fills (0,0)-(10,10), so the y of second sets their vertical
    // overlap. At y 4 the overlap is 6 of 10 and they join; at y 5 it is 5 and they split. A small
    // box inside the first joins, and boxes that only touch split. Lines are joined with CRLF.
    void CollectorLines_data()
    {
        QTest::addColumn<QRectF>("second");
        QTest::addColumn<QString>("text");
        QTest::newRow("overlap 6 of 10") << QRectF(20, 4, 10, 10) << "ab";
        QTest::newRow("overlap 5 of 10") << QRectF(20, 5, 10, 10) << "a\r\nb";
        QTest::newRow("superscript within") << QRectF(12, 1, 4, 3) << "ab";
        QTest::newRow("touching") << QRectF(20, 10, 10, 10) << "a\r\nb";
    }

    void CollectorLines()
    {
        QFETCH(QRectF, second);
        QFETCH(QString, text);
        OfdCopyTextCollector collector;
        collector.Add(CopyChar("a", QRectF(0, 0, 10, 10)));
        collector.Add(CopyChar("b", second));
        QCOMPARE(collector.BuildText(), text);
    }

    // a spans y 0..10, b 4..14 and c 8..18, so c overlaps b by 6 but a by only 2. The input order
    // is c, a, b, and the output ab then c shows characters are arranged by position. The empty
    // character at x 30 adds nothing.
    void CollectorSplitsDriftAgainstFirstCharacter()
    {
        OfdCopyTextCollector collector;
        collector.AddAll({CopyChar("c", QRectF(20, 8, 10, 10)), CopyChar("a", QRectF(0, 0, 10, 10)),
                          CopyChar("b", QRectF(10, 4, 10, 10)), CopyChar("", QRectF(30, 0, 10, 10))});
        // c overlaps b fully enough but a, the line's first character, by only 0.2.
        QCOMPARE(collector.BuildText(), QStringLiteral("ab\r\nc"));
        // An empty collector yields an empty string.
        QCOMPARE(OfdCopyTextCollector().BuildText(), QString());
    }

    void PagesInReadingOrder()
    {
        OfdTextExtractor extractor;
        QVERIFY(extractor.ParseOfdData(ThreePagePackage()));
        QCOMPARE(extractor.GetPageCount(), 3);
        // Template heading on top; a missing template is skipped; the hidden object is left out.
        QCOMPARE(extractor.GetPageText(0), QStringLiteral("发票\r\nHelloWorld\r\n金额¥"));
        QCOMPARE(extractor.GetPageText(1), QString());
        QCOMPARE(extractor.GetPageText(2), QStringLiteral("A\r\nB"));
        const auto all = extractor.GetAllPageText();
        QCOMPARE(all->size(), 3);
        for (int index = 0; index < 3; ++index) {
            QCOMPARE(all->at(index)->pageIndex, index);
            QCOMPARE(all->at(index)->text, extractor.GetPageText(index));
        }
        // Indexes past the end give empty text, and GetPageTextInfo with -1 still returns an info
        // object, whose text is empty.
        QCOMPARE(extractor.GetPageText(3), QString());
        QCOMPARE(extractor.GetPageTextInfo(-1)->text, QString());
    }

    void BadPackages_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        // Starts with the ZIP local header signature but has no archive behind it.
        QTest::newRow("not a zip") << QByteArray("PK\x03\x04 this is not an archive at all");
        QTest::newRow("zip without OFD.xml") << OfdPackageBuilder::Minimal().RemoveEntry("OFD.xml").Build();
        QTest::newRow("zip without Document.xml")
            << OfdPackageBuilder::Minimal().RemoveEntry("Doc_0/Document.xml").Build();
        // The damaged case needs a built package to alter, so it is made before it is added as a
        // row.
        QByteArray damaged = OfdPackageBuilder::Minimal().Build();
        OfdPackageBuilder::CorruptEntryData(&damaged, "OFD.xml");
        QTest::newRow("damaged OFD.xml") << damaged;
    }

    void BadPackages()
    {
        QFETCH(QByteArray, bytes);
        OfdTextExtractor extractor;
        // A failed parse leaves the extractor empty: no pages, empty text and an empty list.
        QVERIFY(!extractor.ParseOfdData(bytes));
        QCOMPARE(extractor.GetPageCount(), 0);
        QCOMPARE(extractor.GetPageText(0), QString());
        QVERIFY(extractor.GetAllPageText()->isEmpty());
    }

    void WorkerErrors_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("write");
        QTest::addColumn<QString>("error");
        // With write false no file is created at the path. The missing-file and empty-file rows
        // therefore expect the same read message, with the path filled in.
        QTest::newRow("missing file") << QByteArray() << false << QStringLiteral("无法读取文件：%1");
        QTest::newRow("empty file") << QByteArray() << true << QStringLiteral("无法读取文件：%1");
        QTest::newRow("zip but no OFD") << OfdPackageBuilder().SetEntry("a.txt", "x").Build() << true
                                        << QStringLiteral("OFD 解析失败，无法提取文本。");
    }

    void WorkerErrors()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, write);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("doc.ofd"));
        if (write) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        // doWork is called directly, so both signals are emitted on this thread before the spies
        // are read.
        OfdTextWorker worker(path);
        QSignalSpy errors(&worker, &OfdTextWorker::signalError);
        QSignalSpy texts(&worker, &OfdTextWorker::signalTextReady);
        worker.doWork();
        QCOMPARE(texts.count(), 0);
        QCOMPARE(errors.count(), 1);
        // Only messages that contain %1 take the file path.
        QCOMPARE(errors.at(0).at(0).toString(), error.contains("%1") ? error.arg(path) : error);
    }

    // The worker runs on its own thread and must touch no scene, item or pixmap there.
    void WorkerOnThreadReadsModelOnly()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("doc.ofd"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ThreePagePackage());
        file.close();

        // The worker has no parent, so it can be moved to the thread; finished then schedules its
        // deletion.
        QThread thread;
        auto *worker = new OfdTextWorker(path);
        worker->moveToThread(&thread);
        connect(&thread, &QThread::started, worker, &OfdTextWorker::doWork);
        // QThread::quit is thread-safe; the GUI thread is blocked in wait() below.
        connect(worker, &OfdTextWorker::signalTextReady, &thread, &QThread::quit, Qt::DirectConnection);
        connect(worker, &OfdTextWorker::signalError, &thread, &QThread::quit, Qt::DirectConnection);
        connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
        QList<QString> result;
        QThread *emitter = nullptr;
        // A direct connection runs this lambda on the emitting thread. currentThread therefore
        // returns the QThread the signal was sent from, and it is compared with the local thread
        // object.
        connect(worker, &OfdTextWorker::signalTextReady, worker, [&](QList<QString> texts) {
            result = texts;
            emitter = QThread::currentThread();
        }, Qt::DirectConnection);

        // The list is cleared before the handler is installed. The previous handler is put back
        // once the thread has stopped or the 60 s wait has run out.
        captured.clear();
        const QtMessageHandler previous = qInstallMessageHandler(Capture);
        thread.start();
        QVERIFY(thread.wait(60000));
        qInstallMessageHandler(previous);

        QCOMPARE(emitter, &thread);
        QCOMPARE(result, (QList<QString>{QStringLiteral("发票\r\nHelloWorld\r\n金额¥"), QString(),
                                         QStringLiteral("A\r\nB")}));
        // Qt warnings about pixmaps, or about objects used from the wrong thread, would carry one
        // of these words. Any such message fails the test and is printed.
        for (const QString &message : qAsConst(captured)) {
            QVERIFY2(!message.contains("pixmap", Qt::CaseInsensitive) && !message.contains("thread"),
                     qPrintable(message));
        }
    }

    void CorpusPagesGiveText()
    {
        const QStringList files = CorpusFiles();
        QVERIFY(!files.isEmpty());
        int pagesWithText = 0;
        for (const QString &path : files) {
            OfdTextExtractor extractor;
            // Every corpus file must parse, and its list must hold one entry per page. Pages whose
            // text is only whitespace are not counted.
            QVERIFY2(extractor.ParseOfdData(ReadFileBytes(path)), qPrintable(path));
            const auto all = extractor.GetAllPageText();
            QCOMPARE(all->size(), extractor.GetPageCount());
            for (const auto &info : qAsConst(*all))
                pagesWithText += info->text.trimmed().isEmpty() ? 0 : 1;
        }
        qInfo() << files.size() << "corpus files," << pagesWithText << "pages with text";
        QVERIFY(pagesWithText > 0);
    }

    void InvoiceHoldsAmountsAndNames()
    {
        // Each listed amount, amount in words, name and date must appear as a substring. Each one
        // must therefore stay unbroken on a single line of the extracted text.
        const QString path = InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd"));
        OfdTextExtractor extractor;
        QVERIFY2(extractor.ParseOfdData(ReadFileBytes(path)), qPrintable(path));
        const QString text = extractor.GetPageText(0);
        for (const char *expected : {"¥318.00", "¥300.00", "¥18.00", "叁佰壹拾捌圆整", "科游迈利有限公司", "任盈盈",
                                     "杭州融易算企业管理咨询有限公司", "2020年10月10日", "张一诺"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    }
};

OFD_TEST_MAIN(TestOfdTextExtractor)
#include "tst_ofdtextextractor.moc"
