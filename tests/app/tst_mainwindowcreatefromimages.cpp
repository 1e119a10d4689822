/*
 * Builds a new document from picture files through MainWindow, both as a user reaches it, with the
 * document window's create button and the file panel's menu, and by calling OpenImagesAsDocument
 * directly. initTestCase writes three 240 by 160 pictures in three formats and sets a chooser that
 * always returns them. The tests cover the resulting pages, a failed package write, unreadable
 * pictures and the build running off the window thread. cleanup clears the zip writer's entry hook
 * and the recorded messages after each test so neither reaches the next. Results are read from the
 * tabs, the notifier, the override cursor and the created document's page sizes.
 */
#include "app/DialogCloseTip.h"
#include "app/MainWindow.h"
#include "app/MyTabButton.h"
#include "app/PageTabBar.h"
#include "core/OfdFileDialogs.h"
#include "package/OfdZipWriter.h"
#include "docwindow/FormOfdView.h"
#include "docwindow/OfdViewFile.h"
#include "model/OfdFileManage.h"
#include "support/CorpusFiles.h"
#include "support/ImageDump.h"
#include "support/RenderedPage.h"
#include "support/TestMain.h"

#include <QMenu>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QToolButton>

// "从图像创建" as a user reaches it: the create button of a document window, the file panel's
// create menu, three pictures chosen, and a new tab with one page per picture.
namespace {
const int OpenTimeoutMs = 20000;

// Returns an empty path if the image cannot be saved; a resolution of 0 leaves the image's default
// one.
QString SavePicture(const QTemporaryDir &dir, const QString &name, const QColor &colour, const char *format,
                    int dotsPerMetre = 0)
{
    QImage image(240, 160, QImage::Format_RGB32);
    image.fill(colour);
    if (dotsPerMetre > 0) {
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
    }
    const QString path = dir.filePath(name);
    return image.save(path, format) ? path : QString();
}

QString CurrentTabText(const MainWindow &window)
{
    for (MyTabButton *tab : window.GetForm()->fileTitleBar->Tabs()) {
        if (tab->isChecked())
            return tab->GetTabText().trimmed();
    }
    return QString();
}

// Clicks the create button and, in the menu it opens, "从图像创建".
void ChooseCreateFromImages(FormOfdView *view)
{
    QTest::mouseClick(view->GetForm()->btnFileCreate, Qt::LeftButton);
    OfdViewFile *panel = view->GetFilePanel();
    QVERIFY(panel && panel->isVisible());
    // The timer is queued before the click that opens the menu: the menu runs its own event loop,
    // so the timer fires while the popup is open and clicks its first entry.
    QTimer::singleShot(0, [] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QAction *entry = menu->actions().first();
        QCOMPARE(entry->text(), QStringLiteral("从图像创建"));
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(entry).center());
    });
    QTest::mouseClick(panel->findChild<QToolButton *>(QStringLiteral("btnCreate")), Qt::LeftButton);
}

} // namespace

class TestMainWindowCreateFromImages : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;
    QStringList pictures;

private slots:
    void initTestCase();
    void cleanup();
    void threePicturesBecomeAThreePageTab();
    void failedWriteOpensNothingAndSaysSo();
    void unreadablePicturesAreSkippedAndNamed();
    void buildRunsOffTheWindowThread();
};

void TestMainWindowCreateFromImages::initTestCase()
{
    // 11811 dots per metre is about 300 dpi; the other two keep the default resolution.
    pictures = QStringList{SavePicture(folder, QStringLiteral("red.png"), QColor(220, 40, 40), "PNG"),
                           SavePicture(folder, QStringLiteral("green.jpg"), QColor(40, 180, 60), "JPEG", 11811),
                           SavePicture(folder, QStringLiteral("blue.bmp"), QColor(40, 60, 220), "BMP")};
    for (const QString &path : qAsConst(pictures))
        QVERIFY(!path.isEmpty());
    // The chooser ignores its argument and always returns the three pictures.
    SetImageFilesChooser([this](const QString &) { return pictures; });
}

void TestMainWindowCreateFromImages::cleanup()
{
    OfdZipWriter::SetEntryWriteHook({});
    RecordingNotifier::Current()->messages.clear();
}

void TestMainWindowCreateFromImages::threePicturesBecomeAThreePageTab()
{
    MainWindow window;
    window.resize(1400, 900);
    window.show();
    QVERIFY(window.OpenFile(InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd"))));
    FormOfdView *source = window.CurrentDocumentView();
    QTRY_VERIFY_WITH_TIMEOUT(source->GetPageCount() > 0, OpenTimeoutMs);

    ChooseCreateFromImages(source);
    QTRY_COMPARE_WITH_TIMEOUT(window.GetDocumentViews().size(), 2, OpenTimeoutMs);
    FormOfdView *created = window.CurrentDocumentView();
    QVERIFY(created != source);
    // Nowhere on disk yet: marked as changed, so closing it asks to save it.
    QCOMPARE(CurrentTabText(window), QStringLiteral("未命名*"));
    QTRY_COMPARE_WITH_TIMEOUT(created->GetPageCount(), 3, OpenTimeoutMs);
    // Choosing the entry hides the source's file panel again.
    QVERIFY(!source->GetFilePanel()->isVisible());
    QVERIFY(RecordingNotifier::Current()->messages.isEmpty());
    // 240 x 160 pixels: at 96 dpi for the PNG and the BMP, at 300 dpi for the JPEG.
    const QSharedPointer<OfdFileManage> document = created->GetDocument();
    // Widths are in millimetres times ten: 240 px at 96 dpi is 2.5 in, 63.5 mm, so 635; at 300 dpi
    // it is 0.8 in, 20.32 mm, so 203; 160 px at 96 dpi is about 42.33 mm, so 423.
    QCOMPARE(qRound(document->GetPageArea(document->GetPageIdAt(0), 0).width() * 10), 635);
    QCOMPARE(qRound(document->GetPageArea(document->GetPageIdAt(1), 0).width() * 10), 203);
    QCOMPARE(qRound(document->GetPageArea(document->GetPageIdAt(2), 0).height() * 10), 423);
    // The plain BMP deflates far past the reader's ratio limit; its page still shows the picture.
    const QImage bmpPage = RenderedPage(document, 2);
    QVERIFY(!bmpPage.isNull());
    const QColor shown = bmpPage.pixelColor(bmpPage.width() / 2, bmpPage.height() / 2);
    // The centre pixel must be within 8 of each channel of the blue picture's colour.
    QVERIFY2(qAbs(shown.red() - 40) < 8 && qAbs(shown.green() - 60) < 8 && qAbs(shown.blue() - 220) < 8,
             qPrintable(shown.name()));
    // Lets pending events run before the window is grabbed.
    QTest::qWait(0);
    ImageDump::Keep(window.grab().toImage(), QStringLiteral("create_from_images_window"));
    // Closing its tab asks before the new document goes; cancelled, it stays.
    int asked = 0;
    DialogCloseTip::SetAskHook([&asked](const QString &, const QString &) {
        ++asked;
        return DialogCloseTip::Answer_Cancel;
    });
    // A cancelled question keeps the tab, and the new document stays current.
    QVERIFY(!window.RequestTabClose(created->property("fileId").toInt()));
    DialogCloseTip::SetAskHook({});
    QCOMPARE(asked, 1);
    QCOMPARE(window.GetDocumentViews().size(), 2);
    QCOMPARE(window.CurrentDocumentView(), created);
}

void TestMainWindowCreateFromImages::failedWriteOpensNothingAndSaysSo()
{
    MainWindow window;
    window.show();
    QVERIFY(window.OpenFile(InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd"))));
    FormOfdView *source = window.CurrentDocumentView();
    QTRY_VERIFY_WITH_TIMEOUT(source->GetPageCount() > 0, OpenTimeoutMs);
    // Refuses every entry whose path ends in .png, which, as the expected warnings show, makes the
    // write fail.
    OfdZipWriter::SetEntryWriteHook([](const PackageEntry &entry) { return !entry.Path.endsWith(QLatin1String(".png")); });
    // Expected warnings must be declared before they are emitted.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[OfdZipWriter::Finish\\] cannot write")));
    QTest::ignoreMessage(QtWarningMsg, "[MainWindow::OpenImagesAsDocument] the document could not be made or opened");
    ChooseCreateFromImages(source);
    QTRY_COMPARE(RecordingNotifier::Current()->messages.size(), 1);
    QCOMPARE(RecordingNotifier::Current()->messages.first().text, QStringLiteral("从图像创建文档失败！"));
    QCOMPARE(window.GetDocumentViews().size(), 1);
    // The override cursor is removed even when the build fails.
    QVERIFY(!QApplication::overrideCursor());
}

void TestMainWindowCreateFromImages::unreadablePicturesAreSkippedAndNamed()
{
    const QString broken = folder.filePath(QStringLiteral("broken.png"));
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("no picture") > 0);
    file.close();
    MainWindow window;
    window.show();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[ImageFilePages::Load\\]")));
    // An empty list is refused at once; a list of unreadable pictures is accepted and then
    // reported, with no tab opened.
    QVERIFY(!window.OpenImagesAsDocument({}));
    QVERIFY(window.OpenImagesAsDocument({broken}));
    QTRY_COMPARE(RecordingNotifier::Current()->messages.size(), 1);
    QCOMPARE(window.GetDocumentViews().size(), 0);
    QCOMPARE(RecordingNotifier::Current()->messages.first().text, QStringLiteral("所选图像都无法读取：broken.png"));

    RecordingNotifier::Current()->messages.clear();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[ImageFilePages::Load\\]")));
    // With one readable picture the document gets one page and the skipped file is named.
    QVERIFY(window.OpenImagesAsDocument({broken, pictures.first()}));
    QTRY_COMPARE(window.GetDocumentViews().size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(window.CurrentDocumentView()->GetPageCount(), 1, OpenTimeoutMs);
    QCOMPARE(RecordingNotifier::Current()->messages.first().text, QStringLiteral("以下图像无法读取，已跳过：broken.png"));
}

// The window keeps answering while the pictures are zipped: the writer runs on another
// thread, held there until the test lets it go.
void TestMainWindowCreateFromImages::buildRunsOffTheWindowThread()
{
    // Shared with the writer, which may outlive a failed check.
    const auto release = QSharedPointer<QSemaphore>::create();
    const auto writerThread = QSharedPointer<QAtomicPointer<QThread>>::create();
    OfdZipWriter::SetEntryWriteHook([release, writerThread](const PackageEntry &) {
        // Keeps only the first thread that writes an entry.
        writerThread->testAndSetOrdered(nullptr, QThread::currentThread());
        // Waiting has a timeout, so the writer cannot hang forever if the test stops early.
        release->tryAcquire(1, OpenTimeoutMs);
        return true;
    });
    MainWindow window;
    window.show();
    QVERIFY(window.OpenImagesAsDocument(pictures));
    QTRY_VERIFY(writerThread->loadAcquire());
    QVERIFY(writerThread->loadAcquire() != QThread::currentThread());
    // While the build runs the busy cursor shows and no document view exists yet.
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(window.GetDocumentViews().size(), 0);
    // Enough permits for every entry to pass without waiting.
    release->release(1000);
    QTRY_COMPARE_WITH_TIMEOUT(window.GetDocumentViews().size(), 1, OpenTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(window.CurrentDocumentView()->GetPageCount(), 3, OpenTimeoutMs);
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(RecordingNotifier::Current()->messages.isEmpty());
}

OFD_TEST_MAIN(TestMainWindowCreateFromImages)
#include "tst_mainwindowcreatefromimages.moc"
