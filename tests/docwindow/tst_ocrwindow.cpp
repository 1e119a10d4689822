/*
 * Runs optical character recognition on a one-page scanned package through the main window and
 * checks the searchable tab it opens. initTestCase starts the scanned-pages service, writes its
 * address file and draws the two text lines once. For each test, init points the recogniser at
 * that folder, shows the window and writes the package afresh, and cleanup closes the window and
 * clears recorded notices. Two tests swap in a local server that accepts requests and never
 * answers, so a run stays pending until its tab is closed or its progress dialog is cancelled. The
 * search and copy checks map the drawn characters' picture-pixel boxes into scene pixels.
 */
#include "app/MainWindow.h"
#include "app/MyTabButton.h"
#include "app/PageTabBar.h"
#include "core/OfdFileDialogs.h"
#include "core/RarEvuzurConfig.h"
#include "docwindow/FormOfdView.h"
#include "ocr/TanzhiOcr.h"
#include "support/EventWait.h"
#include "support/FontFixtures.h"
#include "support/ImageDump.h"
#include "support/MainWindowRig.h"
#include "support/RenderedPage.h"
#include "support/ScannedPages.h"
#include "support/TestMain.h"
#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"
#include "view/OfdPageScene.h"

#include <algorithm>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QTcpServer>
#include <QTcpSocket>
#include <QToolButton>

// "OCR" in the window on a scanned document, against the project's own service on a free
// loopback port: the searchable result opens in a " 双层: " tab that looks as the scan did,
// finds and copies the recognised words; closing the tab or cancelling ends a run safely.
namespace {

// Upper bound for waiting on a finished recognition run, which can take far longer than opening a
// file.
const int RecognitionTimeoutMs = 120000;

// Text of the drawn page. The first line has seven characters at indices 0 to 6, so "合同" is
// indices 2 and 3, which are the spans DrawnInScene is given below.
const QStringList Lines{QStringLiteral("扫描合同第三条"), QStringLiteral("Invoice 2024")};

// Accepts requests and never answers them.
struct SilentService
{
    QTcpServer server;
    // Accepted sockets are kept here so AllDropped can later check that the client closed each
    // one.
    QList<QTcpSocket *> held;
    bool Listen()
    {
        // Connected before listen, so no early connection is missed.
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *socket = server.nextPendingConnection())
                held.append(socket);
        });
        // Port 0 lets the system pick a free loopback port, which serverPort then reports.
        return server.listen(QHostAddress::LocalHost, 0);
    }
    // Every request that came was given up by the client.
    bool AllDropped() const
    {
        // all_of is true on an empty list, so callers first wait until held is non-empty.
        return std::all_of(held.cbegin(), held.cend(),
                           [](const QTcpSocket *socket) { return socket->state() == QAbstractSocket::UnconnectedState; });
    }
    bool WriteUrlFile(const QString &folder) const
    {
        QFile file(QDir(folder).filePath(QStringLiteral("tanzhiurl.txt")));
        // Builds the address from the picked port. The result is false if the file cannot be
        // opened or nothing is written.
        return file.open(QIODevice::WriteOnly)
            && file.write(QStringLiteral("http://127.0.0.1:%1/inference/x/raw/sync").arg(server.serverPort()).toUtf8()) > 0;
    }
};

// The mean difference of the grey values of two pictures of the same size, 0 to 255.
double MeanDifference(const QImage &a, const QImage &b)
{
    // Both pictures go to 8-bit grey. b is scaled to a's size, so a small size mismatch still
    // compares pixel for pixel.
    const QImage x = a.convertToFormat(QImage::Format_Grayscale8);
    const QImage y = b.convertToFormat(QImage::Format_Grayscale8).scaled(x.size());
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int col = 0; col < x.width(); ++col)
            sum += qAbs(x.constScanLine(row)[col] - y.constScanLine(row)[col]);
    }
    // Divides the summed differences by the pixel count. For example, grey 100 against 103 at
    // every pixel gives 3.0, which fails the test's limit of 2.0.
    return sum / (double(x.width()) * x.height());
}

QString CurrentTabText(const MainWindow &window)
{
    // Returns the checked tab's trimmed text, or an empty string when no tab is checked.
    for (MyTabButton *tab : window.GetForm()->fileTitleBar->Tabs()) {
        if (tab->isChecked())
            return tab->GetTabText().trimmed();
    }
    return QString();
}

} // namespace

// The window, view, folder, Open, Close, Pages, Scene, Drag, Viewport and CloseTab used by the
// tests come from the MainWindowRig base.
class TestOcrWindow : public QObject, MainWindowRig
{
    Q_OBJECT

    ScannedPages::Service service;
    // Holds the real service's address file for the whole test case. Tests that use the silent
    // server point the recogniser elsewhere, and init points it back here.
    QTemporaryDir urlFolder;
    // Drawn once in initTestCase, together with per-character boxes and its dpi.
    ScannedPages::DrawnPage drawn;
    // Path of the package that init writes into the rig's folder for each test.
    QString scanned;

    void ClickOcr() const
    {
        auto *button = view->findChild<QToolButton *>(QStringLiteral("btnOcr"));
        // A failed QVERIFY here returns only from this helper. The failure is still recorded and
        // the calling test carries on.
        QVERIFY(button && button->isVisible() && button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Returns null when no view is open, so QTRY loops can poll before the view exists.
    QProgressDialog *Progress() const { return view ? view->findChild<QProgressDialog *>(QStringLiteral("ocrProgressDialog")) : nullptr; }
    // The drawn characters' box (picture pixels) in the page scene's pixels.
    QRectF DrawnInScene(int first, int count, OfdPageScene *scene) const
    {
        // Unites the boxes of characters first to first+count-1 into one rectangle.
        QRectF box;
        for (int i = first; i < first + count; ++i)
            box = box.united(drawn.chars.at(i).box);
        const double pixelsPerMm = scene->GetPageWidth() / scene->GetPageWidthMm();
        // Converts pixels to inches (÷ dpi), then to millimetres (×25.4), then to scene pixels.
        // For example, at 300 dpi on a 210 mm page that is 1000 px wide, the factor is 25.4/300 ×
        // 4.762 ≈ 0.403.
        const double factor = 25.4 / drawn.dpi * pixelsPerMm;
        return QRectF(box.topLeft() * factor, box.size() * factor);
    }
    QString SearchState() const
    {
        const QLabel *label = Pages()->findChild<QLabel *>(QStringLiteral("labelSearchState"));
        // Empty while the label is missing or hidden, so a QTRY_COMPARE on it keeps waiting until
        // a result is shown.
        return label && label->isVisible() ? label->text() : QString();
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void ocrOpensASearchableDoubleLayerTab();
    void closingTheTabEndsTheRunSafely();
    void cancellingEndsTheRunWithoutATab();
    void homePageCommandRecognisesAChosenFile();
};

void TestOcrWindow::initTestCase()
{
    // Started once and shared by every test except those that swap in the silent server.
    QVERIFY(service.Start());
    QVERIFY(service.WriteUrlFile(urlFolder.path()));
    const QString family = ScannedPages::LoadFamily(FontFixtures::NotoSansCjkPath());
    QVERIFY(!family.isEmpty());
    // Draws the two lines at size 14 in the loaded CJK family.
    drawn = ScannedPages::Draw(Lines, family, 14);
    // With a settings file, the result opens as a document.
    QVERIFY(RarEvuzurConfig::Instance()->Save());
}

void TestOcrWindow::init()
{
    // Reset for each test, because two tests point the recogniser at a silent server's folder.
    TanzhiOcr::SetUrlFolder(urlFolder.path());
    QVERIFY(Show());
    scanned = folder.filePath(QStringLiteral("scanned.ofd"));
    // Rewritten for each test from the one drawn page.
    QVERIFY(ScannedPages::WritePackage({drawn}, scanned));
}

void TestOcrWindow::cleanup()
{
    QVERIFY(Close());
    // Clears notices so each test's empty-notice check sees only its own messages.
    RecordingNotifier::Current()->messages.clear();
}

void TestOcrWindow::ocrOpensASearchableDoubleLayerTab()
{
    QVERIFY(Open(scanned));
    FormOfdView *source = view;
    const QImage before = RenderedPage(source->GetDocument(), 0);
    ClickOcr();
    QTRY_VERIFY(Progress() && Progress()->isVisible());
    // Two views means the source tab plus the recognised tab.
    QTRY_COMPARE_WITH_TIMEOUT(window->GetDocumentViews().size(), 2, RecognitionTimeoutMs);
    QVERIFY(RecordingNotifier::Current()->messages.isEmpty());
    // The progress dialog belonged to the source view and must be gone once the run ends.
    QTRY_VERIFY(!source->findChild<QProgressDialog *>());
    view = window->CurrentDocumentView();
    QVERIFY(view != source);
    QVERIFY2(view->GetDisplayTitle().startsWith(QStringLiteral(" 双层: ")), qPrintable(view->GetDisplayTitle()));
    // The checked tab shows the display title trimmed of its leading space.
    QCOMPARE(CurrentTabText(*window), QStringLiteral("双层:  scanned"));
    // Waits until page 0 has painted all its text, so the render and search below see the finished
    // text layer.
    QVERIFY(EventWait::Until([this] { return Pages() && Pages()->GetPageAt(0) && Pages()->GetPageAt(0)->IsAllTextPainted(); },
                             OpenTimeoutMs));

    // The picture as before: the text layer is not painted.
    const QImage after = RenderedPage(view->GetDocument(), 0);
    QVERIFY(!after.isNull());
    // A mean below 2 grey levels means the hidden text layer left the scan's look unchanged.
    QVERIFY2(MeanDifference(before, after) < 2.0, qPrintable(QString::number(MeanDifference(before, after))));

    // Ctrl+F, then the word: the hit band lies over the drawn word.
    // The progress dialog had the focus: back to the window, as a click on it does.
    window->activateWindow();
    // The Ctrl+F shortcut below only reaches the viewport once the window is active.
    QTRY_VERIFY(window->isActiveWindow());
    QTest::keyClick(Viewport(), Qt::Key_F, Qt::ControlModifier);
    QLineEdit *box = view->GetForm()->searchText;
    QTRY_VERIFY(box->hasFocus());
    // CJK characters have no key code, so each one is sent as event text with Key_unknown.
    for (const QChar ch : QStringLiteral("合同"))
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    QTest::keyClick(box, Qt::Key_Return);
    // Exactly one hit is expected, since "合同" appears once on the page.
    QTRY_COMPARE(SearchState(), QStringLiteral("第 1 处，共 1 处"));
    OfdPageScene *scene = Scene(0);
    const QRectF word = DrawnInScene(2, 2, scene);
    const QRectF hit = scene->GetSearch().GetSearchHitRect(0);
    // The hit's centre must fall inside the drawn word, and the two must overlap horizontally by
    // more than 60 %. For example, a word 40 px wide needs more than 24 px of overlap.
    QVERIFY2(word.contains(hit.center()) && hit.intersected(word).width() > 0.6 * word.width(),
             qPrintable(QStringLiteral("hit %1,%2 %3x%4 word %5,%6 %7x%8")
                            .arg(hit.x()).arg(hit.y()).arg(hit.width()).arg(hit.height())
                            .arg(word.x()).arg(word.y()).arg(word.width()).arg(word.height())));

    // A drag over the first line copies its recognised text.
    const QRectF line = DrawnInScene(0, 7, scene);
    // Starts 4 px before the line and ends 4 px after it, within the middle band of its height, so
    // the second line is not caught.
    Drag(QPointF(line.left() - 4, line.top() + 0.3 * line.height()), QPointF(line.right() + 4, line.bottom() - 0.3 * line.height()));
    // Cleared first, so stale clipboard text cannot satisfy the check.
    QApplication::clipboard()->clear();
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    QTRY_VERIFY2(QApplication::clipboard()->text().contains(QStringLiteral("合同第三")),
                 qPrintable(QApplication::clipboard()->text()));
    // Keeps a picture of the window for inspection.
    ImageDump::Keep(window->grab().toImage(), QStringLiteral("ocr_double_layer_tab"));
}

void TestOcrWindow::closingTheTabEndsTheRunSafely()
{
    SilentService silent;
    QVERIFY(silent.Listen());
    QTemporaryDir silentFolder;
    QVERIFY(silent.WriteUrlFile(silentFolder.path()));
    TanzhiOcr::SetUrlFolder(silentFolder.path());
    QVERIFY(Open(scanned));
    ClickOcr();
    QTRY_VERIFY(Progress() && Progress()->isVisible());
    // Shows that the run has started and is waiting on the first and only page.
    QTRY_COMPARE(Progress()->labelText(), QStringLiteral("正在识别文字：已完成 0 / 1 页"));
    // The request has reached the silent server, so the run really is pending.
    QTRY_VERIFY(!silent.held.isEmpty());
    // The window answers while the run waits.
    QVERIFY(window->isEnabled() && !QApplication::activeModalWidget());
    // Closing the only open tab while the request is still unanswered.
    QVERIFY(CloseTab());
    QTRY_COMPARE(window->GetDocumentViews().size(), 0);
    // The held connection must have been closed by the client.
    QTRY_VERIFY(silent.AllDropped());
    QVERIFY(RecordingNotifier::Current()->messages.isEmpty());
    // Checked again after the notice check, so no result tab appears late.
    QCOMPARE(window->GetDocumentViews().size(), 0);
}

void TestOcrWindow::cancellingEndsTheRunWithoutATab()
{
    SilentService silent;
    QVERIFY(silent.Listen());
    QTemporaryDir silentFolder;
    QVERIFY(silent.WriteUrlFile(silentFolder.path()));
    TanzhiOcr::SetUrlFolder(silentFolder.path());
    QVERIFY(Open(scanned));
    ClickOcr();
    QTRY_VERIFY(Progress() && Progress()->isVisible());
    QTRY_VERIFY(!silent.held.isEmpty());
    // The QPointer turns null once the dialog is deleted, which the wait below relies on.
    QPointer<QProgressDialog> dialog = Progress();
    // The dialog's push button, which is clicked as the cancel button.
    auto *cancel = dialog->findChild<QPushButton *>();
    QVERIFY(cancel);
    QTest::mouseClick(cancel, Qt::LeftButton);
    QTRY_VERIFY(!dialog);
    QTRY_VERIFY(silent.AllDropped());
    // Only the source view remains. Cancelling opens no result tab.
    QCOMPARE(window->GetDocumentViews().size(), 1);
    QVERIFY(RecordingNotifier::Current()->messages.isEmpty());
}

// The main window's command: the home page's "OCR" asks for a file and opens its result.
void TestOcrWindow::homePageCommandRecognisesAChosenFile()
{
    QStringList asked;
    // Stub chooser that records each caption it is asked with and always answers with the scanned
    // package.
    SetOfdFilesChooser([this, &asked](QWidget *, const QString &caption, const QString &) {
        asked.append(caption);
        return QStringList{scanned};
    });
    // The home tab, as a click on it shows it.
    window->ShowHomePage();
    QPushButton *button = nullptr;
    QTRY_VERIFY((button = window->findChild<QPushButton *>(QStringLiteral("btnOcr"))) && button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    // Resets the chooser right after the click. The check below shows the chooser had already been
    // asked by then.
    SetOfdFilesChooser({});
    QCOMPARE(asked, QStringList{QStringLiteral("OCR")});
    // One view, the result, because the source file is never opened as a tab on this path.
    QTRY_COMPARE_WITH_TIMEOUT(window->GetDocumentViews().size(), 1, RecognitionTimeoutMs);
    view = window->CurrentDocumentView();
    QVERIFY2(view->GetDisplayTitle().startsWith(QStringLiteral(" 双层: ")), qPrintable(view->GetDisplayTitle()));
    QCOMPARE(CurrentTabText(*window), QStringLiteral("双层:  scanned"));
    // Waits for the result's single page to load.
    QTRY_COMPARE_WITH_TIMEOUT(view->GetPageCount(), 1, OpenTimeoutMs);
    QVERIFY(RecordingNotifier::Current()->messages.isEmpty());
}

OFD_TEST_MAIN(TestOcrWindow)
#include "tst_ocrwindow.moc"
