#include "support/CorpusFiles.h"
#include "support/ExportPages.h"
#include "support/MainWindowRig.h"
#include "support/OpenedDocument.h"
#include "support/RecordingNotifier.h"
#include "support/SchemaRules.h"
#include "support/TestMain.h"
#include "support/TestSourcePath.h"
#include "support/WatermarkFixtures.h"

#include "app/MainWindow.h"
#include "creator/ExportPageList.h"
#include "creator/ExportResult.h"
#include "creator/ImageToOfdConverter.h"
#include "creator/OfdPageExportJob.h"
#include "docwindow/FormOfdView.h"
#include "model/OfdFileManage.h"
#include "view/FormPageManage.h"
#include "view/OfdDocumentView.h"
#include "view/OfdViewStatus.h"

#include <QBuffer>
#include <QImage>
#include <QtTest>

namespace {
QString Invoice() { return InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd")); }
QString Page5() { return TestSourcePath(QStringLiteral("save/data/ofdrw_layout_Page5.ofd")); }

QByteArray Png(const QColor &colour)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
} // namespace

// Every part the writers write keeps the standard's schema rules: a save of drawn annotations
// and a watermark in reading mode (which keeps what the original broke, untouched) and in
// "编辑", the organiser's export and merge package, and a document made from pictures.
class TestSchemaRoundTrip : public QObject, MainWindowRig
{
    Q_OBJECT

    static void ExpectNoNewProblems(const QByteArray &original, const QByteArray &written)
    {
        QVERIFY(!written.isEmpty());
        const QStringList problems = SchemaRules::NewProblems(original, written);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // A rebuild writes every part anew and must keep every rule, even those the original broke;
    // only the stored annotations it copies as they were may keep the original's faults.
    static void ExpectRebuiltClean(const QByteArray &original, const QByteArray &written)
    {
        QVERIFY(!written.isEmpty());
        QStringList inherited;
        for (const QString &problem : SchemaRules::PackageProblems(original))
            inherited << problem.section(QStringLiteral(": "), 1);
        QStringList problems;
        for (const QString &problem : SchemaRules::PackageProblems(written)) {
            const QString rule = problem.section(QStringLiteral(": "), 1);
            if (!rule.startsWith(QLatin1String("Annot:")) || !inherited.contains(rule))
                problems << problem;
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // An ellipse drawn and a watermark put on the first page, none saved.
    void DrawAndMark()
    {
        Tool(OfdViewType_Ellipse);
        Drag(QPointF(100, 420), QPointF(260, 500));
        Tool(OfdViewType_Hand);
        view->SetWatermark(WatermarkFixtures::Text(QStringLiteral("内部资料")));
        QVERIFY(view->GetViewStatus()->IsFileModified());
    }

private slots:
    void init() { QVERIFY(Show()); }
    void cleanup() { QVERIFY(Close()); }

    void WindowSaves_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("inEditor");
        QTest::newRow("invoice, reading") << Invoice() << false;
        QTest::newRow("invoice, editor") << Invoice() << true;
        QTest::newRow("page5, reading") << Page5() << false;
        QTest::newRow("page5, editor") << Page5() << true;
    }
    void WindowSaves()
    {
        QFETCH(QString, source);
        QFETCH(bool, inEditor);
        const QByteArray original = FileBytes(source);
        const QString path = Copy(source);
        QVERIFY(Open(path));
        DrawAndMark();
        // The editor's save asks before it drops the invoice's signature: the user agrees.
        RecordingNotifier::Current()->answer = QMessageBox::Yes;
        if (inEditor) {
            QVERIFY(EnterEditTab());
            // As after an edit of the page: the editor's save writes the drawn work over the
            // stored package, as the reading save does.
            view->GetViewStatus()->SetEditModified(true);
        }
        Click(QPointF(5, 5));
        QTest::keySequence(inEditor ? static_cast<QWidget *>(DocumentView()) : QApplication::focusWidget(),
                           QKeySequence::Save);
        QTRY_VERIFY_WITH_TIMEOUT(FileBytes(path) != original, OpenTimeoutMs);
        ExpectNoNewProblems(original, FileBytes(path));
    }

    void ExportAndMerge_data()
    {
        QTest::addColumn<QStringList>("sources");
        QTest::newRow("export") << QStringList{Invoice()};
        QTest::newRow("merge") << QStringList{Page5(), Invoice()};
    }
    void ExportAndMerge()
    {
        QFETCH(QStringList, sources);
        auto pages = QSharedPointer<ExportPageList>::create();
        for (const QString &source : sources) {
            const QByteArray bytes = FileBytes(source);
            const QSharedPointer<OfdFileManage> document = OpenOfdDocument(bytes);
            QVERIFY(document);
            pages->pages += AllExportPages(document, bytes)->pages;
        }
        OfdPageExportJob job;
        const QSharedPointer<ExportResult> result = job.Run(pages, QString());
        QVERIFY(result->finished);
        // The invoice's stamp annotation lacks Creator and LastModDate; Page5 has none.
        ExpectRebuiltClean(FileBytes(Invoice()), result->data);
    }

    void ImagesToOfd()
    {
        auto page = QSharedPointer<ImageToOfdPageSpec>::create();
        page->size = QSizeF(100, 80);
        auto image = QSharedPointer<ImageToOfdImageSpec>::create();
        image->bytes = Png(Qt::red);
        image->width = 100;
        image->height = 80;
        page->images.append(image);
        ImageToOfdConverter converter;
        const QByteArray zip = converter.CreateOfd({page, page});
        QVERIFY(!zip.isEmpty());
        const QStringList problems = SchemaRules::PackageProblems(zip);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }
};

OFD_TEST_MAIN(TestSchemaRoundTrip)
#include "tst_schemaroundtrip.moc"
