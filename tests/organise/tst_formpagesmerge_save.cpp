/*
 * Tests how FormPagesMerge saves organised pages to a file. An Organiser fixture shows the form
 * over a package opened under a fixed path, and other packages' pages come in through
 * AddDocumentPages with PageRangeSpec entries built by Spec. Saved bytes are reopened with
 * OpenOfdDocument and drawn with OfdToImage, then compared page by page with the source pages
 * drawn the same way. The cases check that failed writes, an empty organiser and a cancelled save
 * leave the target and the modified flag alone. They also check that a protected document's pages
 * stay encrypted and that an unreadable inserted file is reported by name.
 */
#include "model/OfdFileManage.h"
#include "model/OfdPageEntry.h"
#include "organise/DocSource.h"
#include "organise/FormPagesMerge.h"
#include "organise/PageMergeAction.h"
#include "print/OfdToImage.h"
#include "print/PageRangeSpec.h"
#include "support/ColouredPagesPackage.h"
#include "support/CreatedPackageCheck.h"
#include "support/OpenedDocument.h"
#include "support/OrganiserDocument.h"
#include "support/PagePixelCompare.h"
#include "support/RecordingNotifier.h"
#include "support/SecuredPackages.h"
#include "support/TestMain.h"
#include "view/LastSavePath.h"
#include "view/OfdViewStatus.h"

#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QPushButton>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent>

namespace {
QSharedPointer<PageRangeSpec> Spec(const QString &name, const QByteArray &bytes)
{
    auto spec = QSharedPointer<PageRangeSpec>::create();
    spec->sourceName = name;
    spec->sourceData = bytes;
    spec->pageCount = 99;
    return spec;
}

QImage Render(const QByteArray &package, int pageIndex)
{
    OfdToImage renderer;
    if (!renderer.ParseOfdData(package, 0))
        return {};
    // Drawn at scale 1 and converted to RGB32, so both sides of a comparison share one pixel
    // format. A package that fails to parse gives a null image, which the callers check for.
    return renderer.GetPageImage(pageIndex, 1.0f).toImage().convertToFormat(QImage::Format_RGB32);
}

QSizeF PageSizeMm(const QSharedPointer<OfdFileManage> &document, int pageIndex)
{
    return document->GetPageArea(document->GetPageIdAt(pageIndex), 0).size();
}

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    // An unreadable file gives an empty array, so the comparisons with expected bytes fail instead
    // of stopping the test.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Organiser
{
    FormPagesMerge form;
    QSharedPointer<OfdViewStatus> status = QSharedPointer<OfdViewStatus>::create();

    explicit Organiser(const QByteArray &package)
    {
        form.resize(900, 1200);
        form.show();
        form.SetViewStatus(status);
        form.SetFileManage(OrganiserDocSource(package, QStringLiteral("/docs/open.ofd")));
    }
};
} // namespace

class TestFormPagesMergeSave : public QObject
{
    Q_OBJECT

private slots:
    void organisedPagesSaveAndRenderLikeTheirSources();
    void failedWriteLeavesTargetAndFlag_data();
    void failedWriteLeavesTargetAndFlag();
    void emptyOrganiserIsNotSaved();
    void cancelledSaveLeavesTheTarget();
    void protectedDocumentKeepsEveryPageProtected();
    void unreadableInsertedFileIsReported();
};

void TestFormPagesMergeSave::organisedPagesSaveAndRenderLikeTheirSources()
{
    const QByteArray first = ColouredPagesPackage::Build({QSizeF(120, 170), QSizeF(100, 140)});
    const QByteArray second = ColouredPagesPackage::Build({QSizeF(90, 90)});
    const QByteArray third = ColouredPagesPackage::Build({QSizeF(80, 160), QSizeF(130, 60)});
    Organiser o(first);
    o.form.AddDocumentPages(nullptr, {Spec(QStringLiteral("second.ofd"), second), Spec(QStringLiteral("third.ofd"), third)});
    // Five entries: two pages of the opened package, one of second.ofd and two of third.ofd.
    QCOMPARE(o.form.GetEntries().size(), 5);
    // Select the second file's page, turn it, put a blank page after it, and drop the first page.
    o.form.ClearSelection();
    // Card 2 is second.ofd's only page; the blank page is inserted after it, giving six entries
    // before the delete.
    o.form.SelectCard(o.form.GetShownCard(2), false);
    o.form.RotateSelected(PageMerge_RotateRight);
    o.form.InsertBlankPage();
    o.form.SelectCard(o.form.GetShownCard(0), false);
    // Only five pages are saved from six entries, so the delete removed only card 0, the one just
    // selected.
    o.form.DeleteSelected();
    QTRY_VERIFY(o.status->IsFileModified());

    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("organised.ofd"));
    QVERIFY2(o.form.SaveFile(target), qPrintable(o.form.GetSaveError()));
    QVERIFY(!o.status->IsFileModified());
    // A successful save clears the modified flag and records the target as the last save path.
    QCOMPARE(GetLastSavePath(), target);

    const QByteArray saved = FileBytes(target);
    bool opened = false;
    const QSharedPointer<OfdFileManage> document = OpenOfdDocument(saved, 0, &opened);
    QVERIFY(opened);
    QCOMPARE(document->GetPageCount(), 5);
    // first p1, second p0 (turned), blank, third p0, third p1
    struct Expected
    {
        QByteArray package;
        int page;
    };
    const QVector<Expected> sources = {{first, 1}, {second, 0}, {QByteArray(), 0}, {third, 0}, {third, 1}};
    const QVector<int> turns = {0, 90, 0, 0, 0};
    // The blank page comes out 210 by 297. The turned page is square, so its size check cannot
    // show the turn; the pixel comparison below does.
    const QVector<QSizeF> sizes = {QSizeF(100, 140), QSizeF(90, 90), QSizeF(210, 297), QSizeF(80, 160), QSizeF(130, 60)};
    for (int i = 0; i < sources.size(); ++i) {
        const QSizeF size = PageSizeMm(document, i);
        QVERIFY2(qAbs(size.width() - sizes[i].width()) < 0.01 && qAbs(size.height() - sizes[i].height()) < 0.01,
                 qPrintable(QStringLiteral("page %1").arg(i)));
        const QImage rendered = Render(saved, i);
        QVERIFY(!rendered.isNull());
        if (sources[i].package.isEmpty()) {
            // A blank page has no source to draw, so only its centre pixel is checked for white.
            QCOMPARE(rendered.pixelColor(rendered.rect().center()), QColor(Qt::white));
            continue;
        }
        // The turned page is saved turned.
        const QImage source = Render(sources[i].package, sources[i].page).transformed(QTransform().rotate(turns[i]));
        const PagePixelCompare::PageDifference difference = PagePixelCompare::Compare(i, source, rendered);
        QVERIFY2(difference.Passes(), qPrintable(PagePixelCompare::Describe(QStringLiteral("organised"), difference)));
    }
}

void TestFormPagesMergeSave::failedWriteLeavesTargetAndFlag_data()
{
    QTest::addColumn<QString>("kind");
    // Either the target path is an existing folder holding a file, or the target's parent is an
    // ordinary file.
    QTest::newRow("target is a folder") << QStringLiteral("folder");
    QTest::newRow("folder is a file") << QStringLiteral("file as folder");
}

void TestFormPagesMergeSave::failedWriteLeavesTargetAndFlag()
{
    QFETCH(QString, kind);
    QTemporaryDir folder;
    QString target = folder.filePath(QStringLiteral("target"));
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("target")));
        QFile inside(target + QStringLiteral("/keep.txt"));
        QVERIFY(inside.open(QIODevice::WriteOnly));
        inside.write("kept");
    } else {
        QFile blocker(target);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.write("kept");
        target += QStringLiteral("/organised.ofd");
    }
    Organiser o(ColouredPagesPackage::Build({QSizeF(100, 100), QSizeF(100, 120)}));
    o.form.RotateSelected(PageMerge_RotateLeft);
    // Checked without polling: the rotation sets the modified flag before RotateSelected returns.
    QVERIFY(o.status->IsFileModified());
    QVERIFY(!o.form.SaveFile(target));
    QVERIFY(!o.form.GetSaveError().isEmpty());
    QVERIFY(o.status->IsFileModified());
    const QString kept = kind == QLatin1String("folder") ? target + QStringLiteral("/keep.txt")
                                                         : folder.filePath(QStringLiteral("target"));
    QCOMPARE(FileBytes(kept), QByteArray("kept"));
    // The folder still has only its one entry, so the failed save left no other file or folder
    // beside the target.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
}

void TestFormPagesMergeSave::emptyOrganiserIsNotSaved()
{
    Organiser o(ColouredPagesPackage::Build({QSizeF(100, 100)}));
    // The only page is deleted, so a deletable page must already be selected when the document is
    // set.
    o.form.DeleteSelected();
    QCOMPARE(o.form.GetEntries().size(), 0);
    QTRY_VERIFY(o.status->IsFileModified());
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("empty.ofd"));
    QVERIFY(!o.form.SaveFile(target));
    QVERIFY(!o.form.GetSaveError().isEmpty());
    // The refused save creates no file and keeps the changes pending.
    QVERIFY(!QFile::exists(target));
    QVERIFY(o.status->IsFileModified());
}

// The save's work waits behind a busy pool, so its progress dialog comes up; its cancel
// stops the save with the target as it was and the changes pending, and the next save goes through.
void TestFormPagesMergeSave::cancelledSaveLeavesTheTarget()
{
    Organiser o(ColouredPagesPackage::Build({QSizeF(100, 100), QSizeF(100, 120)}));
    o.form.RotateSelected(PageMerge_RotateRight);
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("kept.ofd"));
    {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("kept") == 4);
    }
    QSemaphore hold;
    // One blocking task per thread of the global pool; each waits on the semaphore until released.
    const int threads = QThreadPool::globalInstance()->maxThreadCount();
    QVector<QFuture<void>> busy;
    for (int i = 0; i < threads; ++i)
        busy.append(QtConcurrent::run([&hold] { hold.acquire(); }));
    bool canceled = false;
    QTimer watch;
    // Every 20 ms, looks for a visible progress dialog, clicks its first push button once, and
    // then frees the pool so the queued save work can run and see the cancel.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *dialog = o.form.findChild<QProgressDialog *>();
        if (canceled || !dialog || !dialog->isVisible())
            return;
        QTest::mouseClick(dialog->findChild<QPushButton *>(), Qt::LeftButton);
        canceled = true;
        hold.release(threads);
    });
    watch.start(20);
    const bool saved = o.form.SaveFile(target);
    watch.stop();
    // If no dialog ever showed, the pool is freed anyway, so the busy tasks finish and the waits
    // below return.
    if (!canceled)
        hold.release(threads);
    for (QFuture<void> &future : busy)
        future.waitForFinished();
    QVERIFY(canceled);
    QVERIFY(!saved);
    QVERIFY(o.form.WasSaveCancelled());
    QCOMPARE(FileBytes(target), QByteArray("kept"));
    QVERIFY(o.status->IsFileModified());
    // Only the target remains in the folder, so the cancelled save left nothing of its own behind.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).size(), 1);

    // With the pool free, the same form saves both pages and clears the flag.
    QVERIFY2(o.form.SaveFile(target), qPrintable(o.form.GetSaveError()));
    bool opened = false;
    QCOMPARE(OpenOfdDocument(FileBytes(target), 0, &opened)->GetPageCount(), 2);
    QVERIFY(!o.status->IsFileModified());
}

// A password-protected document with a page turned and another file's page inserted: every
// page's content is stored encrypted, the password record stays, and the pages draw as before.
void TestFormPagesMergeSave::protectedDocumentKeepsEveryPageProtected()
{
    const QByteArray stored = SecuredPackages::ProtectedPackage(QStringLiteral("secret"));
    const QByteArray other = ColouredPagesPackage::Build({QSizeF(90, 90)});
    // The stored package's encrypt.ini record is handed to the form as its password digest before
    // the save.
    const QByteArray record = CreatedPackageCheck::Entry(stored, QStringLiteral("encrypt.ini"));
    QVERIFY(!record.isEmpty());
    Organiser o(stored);
    o.form.SetPasswordDigest(QString::fromUtf8(record));
    o.form.AddDocumentPages(nullptr, {Spec(QStringLiteral("other.ofd"), other)});
    QCOMPARE(o.form.GetEntries().size(), 3);
    o.form.ClearSelection();
    o.form.SelectCard(o.form.GetShownCard(1), false);
    o.form.RotateSelected(PageMerge_RotateRight);
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("protected.ofd"));
    QVERIFY2(o.form.SaveFile(target), qPrintable(o.form.GetSaveError()));

    const QByteArray saved = FileBytes(target);
    // The saved encrypt.ini must equal the stored one byte for byte.
    QCOMPARE(CreatedPackageCheck::Entry(saved, QStringLiteral("encrypt.ini")), record);
    bool opened = false;
    const QSharedPointer<OfdFileManage> document = OpenOfdDocument(saved, 0, &opened);
    QVERIFY(opened);
    QCOMPARE(document->GetPageCount(), 3);
    for (int index = 0; index < 3; ++index) {
        // BaseLoc without its leading slash gives the page's entry name in the package.
        const QString key = QString(document->GetPageEntry(index)->BaseLoc).remove(QRegularExpression(QStringLiteral("^/")));
        const QByteArray content = CreatedPackageCheck::Entry(saved, key);
        // Non-empty content that has neither an XML declaration nor the Content element marker is
        // taken as stored encrypted.
        QVERIFY2(!content.isEmpty() && !content.contains("Content>") && !content.contains("<?xml"), qPrintable(key));
    }
    // Expected pages: the stored first page, the stored second page turned 90 degrees, and
    // other.ofd's page.
    const QVector<QImage> expected = {Render(stored, 0), Render(stored, 1).transformed(QTransform().rotate(90)),
                                      Render(other, 0)};
    for (int index = 0; index < 3; ++index) {
        const PagePixelCompare::PageDifference difference = PagePixelCompare::Compare(index, expected[index], Render(saved, index));
        QVERIFY2(difference.Passes(), qPrintable(PagePixelCompare::Describe(QStringLiteral("protected"), difference)));
    }
}

void TestFormPagesMergeSave::unreadableInsertedFileIsReported()
{
    Organiser o(ColouredPagesPackage::Build({QSizeF(100, 100)}));
    RecordingNotifier::Current()->messages.clear();
    o.form.AddDocumentPages(nullptr, {Spec(QStringLiteral("/files/broken.ofd"), QByteArray("not a package")),
                                      Spec(QStringLiteral("/files/good.ofd"), ColouredPagesPackage::Build({QSizeF(50, 50)}))});
    // Two entries: the open document's page and good.ofd's page; the broken file adds none.
    QCOMPARE(o.form.GetEntries().size(), 2);
    QCOMPARE(RecordingNotifier::Current()->messages.size(), 1);
    const QString text = RecordingNotifier::Current()->messages.first().text;
    // The one message names the broken file and not the good one.
    QVERIFY2(text.contains(QStringLiteral("broken.ofd")) && !text.contains(QStringLiteral("good.ofd")), qPrintable(text));
}

OFD_TEST_MAIN(TestFormPagesMergeSave)
#include "tst_formpagesmerge_save.moc"
