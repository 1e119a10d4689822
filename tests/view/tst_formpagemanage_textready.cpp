/*
 * Tests that document-wide text actions (clipboard copy and text export) wait until every page's
 * text is ready. Each test builds a package with one line of fixture text per page and shows it in
 * a window small enough that some pages stay unpainted. PrepareTextStep(n) builds at most n page
 * scenes per call and returns whether all text is ready. ExportText returns the page count at
 * once, but while text is not ready it queues the write. ProcessPendingTextExports later drains
 * that queue.
 */
#include "support/FixtureTextPages.h"
#include "support/ShownPageView.h"
#include "support/TestMain.h"

#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"
#include "view/OfdPageCanvasItem.h"
#include "view/OfdPageScene.h"
#include "view/DocumentExport.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using FixtureTextPages::Line;

namespace {

// One page per text, each text one line of fixture glyphs; an empty text gives a page
// without text objects.
QSharedPointer<OfdFileManage> OpenPages(const QStringList &texts)
{
    QStringList contents;
    for (const QString &text : texts) {
        const QString objects = text.isEmpty() ? QString() : Line(101, 10, 30, text);
        contents.append(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                       "<ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:Content>"
                                       "<ofd:Layer ID=\"3\" Type=\"Body\">%1</ofd:Layer></ofd:Content></ofd:Page>\n")
                            .arg(objects));
    }
    return ShownPageView::Open(FixtureTextPages::Package(contents));
}

// Serves as a precondition for the copy test: without an unpainted page, the test would pass even
// if the copy never had to prepare anything.
bool AnyPageUnpainted(const FormPageManage &view)
{
    for (int i = 0; i < view.GetPageCount(); ++i) {
        if (!view.GetPageAt(i)->IsAllTextPainted())
            return true;
    }
    return false;
}

// An unreadable or missing file yields an empty string, so a later compare fails instead of this
// helper failing.
QString ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class TestFormPageManageTextReady : public QObject
{
    Q_OBJECT

private slots:
    void copyDocumentTextWaitsForEveryPage_data();
    void copyDocumentTextWaitsForEveryPage();
    void pendingTextExportWritesOncePagesAreReady();
    void textExportOnReadyDocumentWritesAtOnce();
    void prepareStepBuildsTwoPagesAtATime();
};

// Pages are joined with "\r\n\r\n". A leading empty page adds nothing, but an empty page between
// texts keeps its place. For example, {"AB","","BA","A"} gives "AB" + sep + "" + sep + "BA" + sep
// + "A".
void TestFormPageManageTextReady::copyDocumentTextWaitsForEveryPage_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("expected");
    QTest::newRow("every page has text")
        << QStringList{"AB", "BA", "中A", "AAB"} << QString("AB\r\n\r\nBA\r\n\r\n中A\r\n\r\nAAB");
    QTest::newRow("first page empty") << QStringList{"", "AB", "BA", "A"} << QString("AB\r\n\r\nBA\r\n\r\nA");
    QTest::newRow("empty page after text")
        << QStringList{"AB", "", "BA", "A"} << QString("AB\r\n\r\n\r\n\r\nBA\r\n\r\nA");
}

// The copy comes from a page's context menu through its canvas; pages below the
// window have not painted yet and are prepared while the copy waits.
void TestFormPageManageTextReady::copyDocumentTextWaitsForEveryPage()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, expected);
    ShownPageView shown(OpenPages(texts), QSize(500, 300));
    QVERIFY(shown.exposed);
    QVERIFY(AnyPageUnpainted(shown.view));
    // Preloads the clipboard so that a copy which wrote nothing cannot match leftover text.
    QApplication::clipboard()->setText(QStringLiteral("stale"));

    OfdPageCanvasItem *canvas = shown.view.GetCanvasItem(0);
    QVERIFY(canvas);
    // The compare follows with no wait, so the copy must finish within this emit and prepare every
    // unpainted page synchronously.
    emit canvas->SignalCopyDoc(shown.view.GetPageAt(0));

    QCOMPARE(QApplication::clipboard()->text(), expected);
    // Pages built only to be read are unloaded again; those in the window keep their scenes.
    for (FormOfdPage *page : shown.view.GetPageList())
        QCOMPARE(page->IsAllTextPainted(), page->IsViewShown());
}

void TestFormPageManageTextReady::pendingTextExportWritesOncePagesAreReady()
{
    ShownPageView shown(OpenPages({"AB", "BA", "中A", "AAB", "B"}), QSize(500, 300));
    QVERIFY(shown.exposed);
    // Because text is not yet ready, both exports below are queued rather than written.
    QVERIFY(!shown.view.IsAllTextReady());
    QTemporaryDir dir;
    const QString first = dir.filePath("first.txt");
    const QString second = dir.filePath("second.txt");

    QCOMPARE(DocumentExport::Of(&shown.view)->ExportText(first), 5);
    QCOMPARE(DocumentExport::Of(&shown.view)->ExportText(second), 5);
    QVERIFY(!QFile::exists(first));

    QVERIFY(QTest::qWaitFor([&] { return QFile::exists(first) && QFile::exists(second); }));
    const QString text = ReadFile(first);
    QCOMPARE(ReadFile(second), text);
    int from = 0;
    // Checks the page texts in order: each search starts after the previous match. So "AB" found
    // at 0 sets from to 2, and "BA" must then appear at 2 or later.
    for (const QString pageText : {"AB", "BA", "中A", "AAB", "B"}) {
        const int at = text.indexOf(pageText, from);
        QVERIFY2(at >= 0, qPrintable(pageText));
        from = at + pageText.size();
    }
    // The queue is spent: a later tick writes nothing again.
    QVERIFY(QFile::remove(first));
    DocumentExport::Of(&shown.view)->ProcessPendingTextExports();
    QVERIFY(!QFile::exists(first));
}

void TestFormPageManageTextReady::textExportOnReadyDocumentWritesAtOnce()
{
    ShownPageView shown(OpenPages({"AB", "BA"}), QSize(500, 300));
    // Repeats steps until all text is ready, so the export below writes immediately and returns 2.
    QVERIFY(QTest::qWaitFor([&] { return shown.view.PrepareTextStep(2); }));
    QTemporaryDir dir;
    const QString path = dir.filePath("now.txt");
    QCOMPARE(DocumentExport::Of(&shown.view)->ExportText(path), 2);
    QVERIFY(QFile::exists(path));
    QVERIFY(ReadFile(path).contains("BA"));
}

// At most two pages per step, cycling until every scene is built and its text ready.
void TestFormPageManageTextReady::prepareStepBuildsTwoPagesAtATime()
{
    // With five pages and two per step, readiness needs at least three steps; the loop allows
    // five.
    ShownPageView shown(OpenPages({"A", "B", "A", "B", "A"}));
    auto built = [&] {
        QList<int> pages;
        for (int i = 0; i < shown.view.GetPageCount(); ++i) {
            const auto scene = shown.view.GetPageAt(i)->GetPageScene();
            if (scene && scene->IsSceneBuilt())
                pages.append(i);
        }
        return pages;
    };
    bool ready = false;
    for (int step = 0; step < 5 && !ready; ++step) {
        const int before = built().size();
        ready = shown.view.PrepareTextStep(2);
        // Each step may add at most two built scenes, and its return value must agree with
        // IsAllTextReady.
        QVERIFY(built().size() - before <= 2);
        QCOMPARE(ready, shown.view.IsAllTextReady());
    }
    QVERIFY(ready);
    QCOMPARE(built(), QList<int>({0, 1, 2, 3, 4}));

    // A view with no pages is ready at once, and a step on it reports true.
    FormPageManage empty;
    QVERIFY(empty.IsAllTextReady());
    QVERIFY(empty.PrepareTextStep(2));
}

OFD_TEST_MAIN(TestFormPageManageTextReady)
#include "tst_formpagemanage_textready.moc"
