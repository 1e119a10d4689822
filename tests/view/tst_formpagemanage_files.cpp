/*
 * Tests how a page view writes its document's text to a file, and how RenameWithRetry moves a
 * temporary file onto a target name. The text tests build an in-memory package from each page's
 * objects and open it. ShownView builds every page's scene, and the test then compares
 * WriteDocumentText's return value and the bytes on disk with the expected text. The rename tests
 * give RenameWithRetry a pause callback that records each requested wait, so the retry schedule
 * can be checked exactly. WarningCapture holds the process-wide message handler while it lives.
 * All files go in the test object's one QTemporaryDir.
 */
#include "render/TextPageFixture.h"
#include "support/ShownPageView.h"
#include "support/TestMain.h"

#include "core/FileReplace.h"
#include "view/DocPageList.h"
#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"
#include "view/OfdViewStatus.h"
#include "view/PageOrderMap.h"
#include "view/DocumentExport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <numeric>

namespace {

QString Separator(int pageNumber)
{
    // Text written after each page: CRLF, a dashed marker holding the page number, then CRLF.
    // DocumentText passes the 1-based number, so page index i is followed by Separator(i + 1).
    return QStringLiteral("\r\n------------第 %1 页---------------\r\n").arg(pageNumber);
}

QString TextLine(int id, const QString &text)
{
    // One text object at (5, 20) in font 2. The count in DeltaX is the character count minus one,
    // so "AB" gives "g 1 15".
    return TextPageFixture::TextObject(id, QStringLiteral("Font=\"2\""),
                                       QStringLiteral("<ofd:TextCode X=\"5\" Y=\"20\" DeltaX=\"g %1 15\">%2</ofd:TextCode>")
                                           .arg(text.size() - 1)
                                           .arg(text));
}

// One page per entry, each page's objects given; fonts of the text fixture.
QByteArray Package(const QStringList &pageObjects)
{
    OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
    QString pages;
    for (int i = 0; i < pageObjects.size(); ++i) {
        // Page IDs start at 100 and content goes under Page_i, so entry i of pageObjects becomes
        // page i in document order; an empty string gives a page with no objects.
        pages += QStringLiteral("<ofd:Page ID=\"%1\" BaseLoc=\"Pages/Page_%2/Content.xml\"/>").arg(100 + i).arg(i);
        builder.SetXml(QStringLiteral("Doc_0/Pages/Page_%1/Content.xml").arg(i),
                       TextPageFixture::PageXml(pageObjects.at(i)));
    }
    // One physical box, 0 0 120 60, is set for the whole document. MaxUnitID 200 stays above the
    // page IDs 100 + i for the page counts used here.
    builder.SetXml(QStringLiteral("Doc_0/Document.xml"),
                   QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                  "<ofd:Document xmlns:ofd=\"http://www.ofdspec.org/2016\">"
                                  "<ofd:CommonData><ofd:MaxUnitID>200</ofd:MaxUnitID>"
                                  "<ofd:PageArea><ofd:PhysicalBox>0 0 120 60</ofd:PhysicalBox></ofd:PageArea>"
                                  "<ofd:PublicRes>PublicRes.xml</ofd:PublicRes></ofd:CommonData>"
                                  "<ofd:Pages>%1</ofd:Pages></ofd:Document>")
                       .arg(pages));
    builder.SetXml(QStringLiteral("Doc_0/PublicRes.xml"), TextPageFixture::ResourcesXml())
        .SetEntry(QStringLiteral("Doc_0/Res/text_embedded.ttf"),
                  TextPageFixture::FontBytes(QStringLiteral("text_embedded.ttf")));
    return builder.Build();
}

// A page view over the document with every page's scene built.
struct ShownView : ShownPageView
{
    explicit ShownView(const QSharedPointer<OfdFileManage> &doc) : ShownPageView(doc) { PaintAll(); }
};

// Collects warnings while it lives.
struct WarningCapture
{
    // A QtMessageHandler is a plain function pointer, so the handler lambda cannot capture
    // anything and the list must be a function-local static. Every instance shares it, and each
    // constructor clears it.
    static QStringList &Lines()
    {
        static QStringList lines;
        return lines;
    }
    QtMessageHandler previous;

    WarningCapture()
    {
        Lines().clear();
        // Only warnings are kept. Every message, whatever its type, goes no further while the
        // capture lives.
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
            if (type == QtWarningMsg)
                Lines() << text;
        });
    }
    // Puts back the handler that was installed before, so captures must end in reverse order of
    // their start.
    ~WarningCapture() { qInstallMessageHandler(previous); }
};

} // namespace

class TestFormPageManageFiles : public QObject
{
    Q_OBJECT

    QTemporaryDir _dir;

    QString Path(const QString &name) const { return _dir.filePath(name); }

    // True only when the file opened and every byte was written. Opening WriteOnly truncates an
    // existing file, which lets tests seed old contents.
    static bool WriteText(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    static QByteArray ReadBytes(const QString &path)
    {
        QFile file(path);
        // An unreadable or missing file yields a marker that no expected content equals, so it
        // fails a comparison instead of reading as empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(_dir.isValid());
        QVERIFY(!TextPageFixture::FontFolder().isEmpty());
    }

    void DocumentText_data()
    {
        QTest::addColumn<QStringList>("pageObjects");
        QTest::addColumn<QStringList>("pageTexts");
        QTest::newRow("two pages") << QStringList{TextLine(1, "AB"), TextLine(2, "中A")}
                                   << QStringList{"AB", "中A"};
        // An empty first page exports as empty text plus its separator, so the page numbering
        // still counts it.
        QTest::newRow("empty first page") << QStringList{QString(), TextLine(1, "BA"), TextLine(2, "A")}
                                          << QStringList{QString(), "BA", "A"};
    }

    // Every page's text in order, each followed by its separator, pages parted by one
    // more line break; UTF-8 without a byte-order mark, replacing what was there.
    void DocumentText()
    {
        QFETCH(QStringList, pageObjects);
        QFETCH(QStringList, pageTexts);
        const auto document = TextPageFixture::OpenDocument(Package(pageObjects));
        QVERIFY(document);
        ShownView shown(document);
        QString expected;
        for (int i = 0; i < pageTexts.size(); ++i) {
            QCOMPARE(shown.view.GetPageAt(i)->GetPageText(), pageTexts.at(i));
            // For pages "AB" and "中A": "AB" + Separator(1) + CRLF + "中A" + Separator(2). The extra
            // CRLF comes before every page but the first.
            expected += (i ? QStringLiteral("\r\n") : QString()) + pageTexts.at(i) + Separator(i + 1);
        }
        const QString path = Path(QStringLiteral("文档 text.txt"));
        // Seeds 4096 bytes, so the comparison proves the export replaces the file rather than
        // overwriting its start.
        QVERIFY(WriteText(path, QByteArray(4096, 'x')));

        QCOMPARE(DocumentExport::Of(&shown.view)->WriteDocumentText(path), pageTexts.size());
        QCOMPARE(ReadBytes(path), expected.toUtf8());
    }

    void NoPagesWritesAnEmptyFile()
    {
        FormPageManage view;
        const QString path = Path(QStringLiteral("empty.txt"));
        QVERIFY(WriteText(path, "old"));
        // A view with no document exports zero pages, yet still replaces the old contents with an
        // empty file.
        QCOMPARE(DocumentExport::Of(&view)->WriteDocumentText(path), 0);
        QCOMPARE(ReadBytes(path), QByteArray());
    }

    // The page count comes back even when the file cannot be written.
    void FailedWriteStillCountsPages()
    {
        const auto document = TextPageFixture::OpenDocument(Package({TextLine(1, "AB")}));
        QVERIFY(document);
        ShownView shown(document);
        const QString blocker = Path(QStringLiteral("blocker"));
        QVERIFY(WriteText(blocker, "a file"));
        // A path below a regular file cannot be created, so the write must fail.
        const QString path = blocker + QStringLiteral("/out.txt");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                               "^\\[DocumentExport::WriteDocumentText\\] write FAILED: .*out\\.txt")));
        QCOMPARE(DocumentExport::Of(&shown.view)->WriteDocumentText(path), 1);
        QCOMPARE(ReadBytes(blocker), QByteArray("a file"));
    }

    void RenameAtOnce()
    {
        const QString temp = Path(QStringLiteral("once_export_ab12.ofd"));
        const QString target = Path(QStringLiteral("once.ofd"));
        QVERIFY(WriteText(temp, "new"));
        QFile file(temp);
        QList<int> pauses;
        WarningCapture warnings;
        // The callback only records requested pauses. An empty list means the first attempt
        // succeeded.
        QVERIFY(RenameWithRetry(file, target, [&pauses](int ms) { pauses << ms; }));
        QCOMPARE(WarningCapture::Lines(), QStringList());
        QCOMPARE(pauses, QList<int>());
        // After success the same QFile object carries the target name.
        QCOMPARE(file.fileName(), target);
        QVERIFY(!QFile::exists(temp));
        QCOMPARE(ReadBytes(target), QByteArray("new"));
    }

    // Replacing a file: the target goes aside to ".bak", then the temporary takes its name.
    void ReplaceThroughBackup()
    {
        const QString temp = Path(QStringLiteral("doc_export_x1.ofd"));
        const QString target = Path(QStringLiteral("doc.ofd"));
        QVERIFY(WriteText(temp, "new"));
        QVERIFY(WriteText(target, "old"));
        QFile targetFile(target);
        // Moving the old target aside frees its name first, so the second rename succeeds without
        // a pause.
        QVERIFY(RenameWithRetry(targetFile, target + QStringLiteral(".bak"), [](int) {}));
        QFile tempFile(temp);
        QVERIFY(RenameWithRetry(tempFile, target, [](int) {}));
        QCOMPARE(ReadBytes(target), QByteArray("new"));
        QCOMPARE(ReadBytes(target + QStringLiteral(".bak")), QByteArray("old"));
        QVERIFY(!QFile::exists(temp));
    }

    // A folder holds the target name until 300 ms have passed: retry 3 moves the file.
    void RenameAfterTheTargetFrees()
    {
        const QString temp = Path(QStringLiteral("late_export_q.ofd"));
        const QString target = Path(QStringLiteral("late.ofd"));
        QVERIFY(WriteText(temp, "new"));
        QVERIFY(QDir().mkpath(target));
        QList<int> pauses;
        int waited = 0;
        // Waited totals run 100, 250, then 450. Only at 450 (≥ 300) is the folder removed, so the
        // attempt after the third pause succeeds and is reported as retry 3.
        const auto pause = [&](int ms) {
            pauses << ms;
            waited += ms;
            if (waited >= 300)
                QDir(target).removeRecursively();
        };
        QFile file(temp);
        // A rename that succeeds only after retrying logs a warning naming the retry number and
        // the target.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("[replaceFileFromTemp] rename succeeded after "
                                                                     "retry # 3 ; -> \"%1\"")
                                                          .arg(target)));
        QVERIFY(RenameWithRetry(file, target, pause));
        QCOMPARE(pauses, (QList<int>{100, 150, 200}));
        QCOMPARE(ReadBytes(target), QByteArray("new"));
        QVERIFY(!QFile::exists(temp));
    }

    void RenameNeverPossible_data()
    {
        QTest::addColumn<bool>("folderInPlace");
        QTest::newRow("folder in place of the target") << true;
        // A target whose parent is a regular file can never be created, however long the wait.
        QTest::newRow("target's parent is a file") << false;
    }

    // Eight retries after growing pauses, 2.2 s in all; the original stays whole.
    void RenameNeverPossible()
    {
        QFETCH(bool, folderInPlace);
        const QString temp = Path(QStringLiteral("stuck_export_z.ofd"));
        QVERIFY(WriteText(temp, "keep me"));
        QString target = Path(QStringLiteral("stuck.ofd"));
        if (folderInPlace) {
            QVERIFY(QDir().mkpath(target));
        } else {
            QVERIFY(WriteText(Path(QStringLiteral("plain")), "x"));
            target = Path(QStringLiteral("plain/stuck.ofd"));
        }
        QList<int> pauses;
        QFile file(temp);
        WarningCapture warnings;
        // Fails after eight pauses growing by 50 ms from 100: 100 + 150 + … + 450 = 2200 ms. The
        // final failure itself logs no warning.
        QVERIFY(!RenameWithRetry(file, target, [&pauses](int ms) { pauses << ms; }));
        QCOMPARE(WarningCapture::Lines(), QStringList());
        QCOMPARE(pauses, (QList<int>{100, 150, 200, 250, 300, 350, 400, 450}));
        QCOMPARE(std::accumulate(pauses.begin(), pauses.end(), 0), 2200);
        // On failure the QFile keeps its temporary name and contents, and carries an error string.
        QCOMPARE(file.fileName(), temp);
        QCOMPARE(ReadBytes(temp), QByteArray("keep me"));
        QVERIFY(!file.errorString().isEmpty());
        // The folder made by the first row would otherwise stay in the temporary folder shared by
        // every row.
        QDir(Path(QStringLiteral("stuck.ofd"))).removeRecursively();
    }
};

OFD_TEST_MAIN(TestFormPageManageFiles)
#include "tst_formpagemanage_files.moc"
