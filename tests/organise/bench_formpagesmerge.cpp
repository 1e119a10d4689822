/*
 * Benchmarks the page organiser FormPagesMerge on three jobs: the time until the first page card
 * of a 1,000-page document is built, the time to save a document after one page is turned and
 * another inserted, and merging ten corpus files. Each input is built in memory with
 * BlankPagesPackage and handed to the form as a DocSource from OrganiserDocSource. PeakResident
 * measures memory growth from the point it is constructed. The timed part runs once under
 * QBENCHMARK_ONCE, and the figures are printed with qInfo.
 */
#include "model/OfdFileManage.h"
#include "organise/DocSource.h"
#include "organise/FormMergeItem.h"
#include "organise/FormPagesMerge.h"
#include "organise/PageMergeAction.h"
#include "print/PageRangeSpec.h"
#include "support/BlankPagesPackage.h"
#include "support/CorpusFiles.h"
#include "support/OrganiserDocument.h"
#include "support/OpenedDocument.h"
#include "support/PeakResident.h"
#include "support/TestMain.h"
#include "view/OfdPageScene.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

namespace {
// LongDocumentToFirstCards relies on this count being well above 100 when it checks that card 100
// is not shown.
constexpr int LongDocumentPages = 1000;

QByteArray LongDocument()
{
    return BlankPagesPackage(QVector<QSizeF>(LongDocumentPages, QSizeF(210, 297)), 100000, 200000);
}

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    // Gives an empty array if the file cannot be opened.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Counts entries whose source has a scene that is already built; an entry with no scene counts as
// not built.
int BuiltScenes(const FormPagesMerge &form)
{
    int built = 0;
    for (const PageEntry &entry : form.GetEntries())
        built += entry.source->scene && entry.source->scene->IsSceneBuilt() ? 1 : 0;
    return built;
}
} // namespace

// Figures of the page organiser: opening a long document and merging sample files.
class BenchFormPagesMerge : public QObject
{
    Q_OBJECT

private slots:
    void LongDocumentToFirstCards()
    {
        const QSharedPointer<DocSource> source = OrganiserDocSource(LongDocument(), QStringLiteral("long.ofd"));
        QVERIFY(source);
        // Created before the form exists, so the growth it reports includes building the form.
        const PeakResident peak;
        QElapsedTimer clock;
        qint64 firstCardsMs = -1;
        QBENCHMARK_ONCE {
            FormPagesMerge form;
            form.resize(1000, 800);
            form.show();
            clock.start();
            form.SetFileManage(source);
            QVERIFY(QTest::qWaitFor([&form] { return form.GetEntries().at(0).source->scene->IsSceneBuilt(); }, 10000));
            firstCardsMs = clock.elapsed();
            // Only the cards near the view exist and only the visible pages are built.
            QVERIFY(BuiltScenes(form) < 30);
            QVERIFY(!form.GetShownCard(100));
        }
        // The sign in %+.1f shows whether peak memory rose or fell.
        qInfo("%d pages: first card page built after %lld ms; peak memory %+.1f MiB", LongDocumentPages, firstCardsMs,
              peak.GrowthMib());
    }

    // A long document saved from the organiser with its first page turned and a page of
    // another file put at the end. Quick (default, run once by CTest): 200 pages; full
    // (PELMORA_BENCH_FULL=1): 1,000 and 10,000 pages. The time grows with the page count, not
    // faster.
    void OrganisedSave_data()
    {
        QTest::addColumn<int>("pages");
        // Only a value of exactly 1 selects the full sizes; any other value or an unset variable
        // gives 200 pages.
        const QVector<int> sizes = qEnvironmentVariableIntValue("PELMORA_BENCH_FULL") == 1 ? QVector<int>{1000, 10000}
                                                                                             : QVector<int>{200};
        for (int pages : sizes)
            QTest::newRow(qPrintable(QStringLiteral("%1 pages").arg(pages))) << pages;
    }
    void OrganisedSave()
    {
        QFETCH(int, pages);
        const QByteArray package = BlankPagesPackage(QVector<QSizeF>(pages, QSizeF(210, 297)), 100000, 200000);
        const QSharedPointer<DocSource> source = OrganiserDocSource(package, QStringLiteral("long.ofd"));
        QVERIFY(source);
        auto other = QSharedPointer<PageRangeSpec>::create();
        other->sourceName = QStringLiteral("other.ofd");
        other->sourceData = BlankPagesPackage({QSizeF(100, 100)}, 10, 20);
        other->pageCount = 1;
        QTemporaryDir folder;
        const QString target = folder.filePath(QStringLiteral("organised.ofd"));
        FormPagesMerge form;
        form.resize(1000, 800);
        form.show();
        form.SetFileManage(source);
        // Turns the pages that are selected when the document first loads, which the comment above
        // takes to be the first page.
        form.RotateSelected(PageMerge_RotateRight);
        form.AddDocumentPages(nullptr, {other});
        // The inserted file adds one page, so a 200-page document must list 201 entries.
        QCOMPARE(form.GetEntries().size(), pages + 1);
        QElapsedTimer clock;
        qint64 saveMs = -1;
        QBENCHMARK_ONCE {
            clock.start();
            QVERIFY2(form.SaveFile(target), qPrintable(form.GetSaveError()));
            saveMs = clock.elapsed();
        }
        bool opened = false;
        // Reopening the saved bytes shows that the save kept every page, including the inserted
        // one.
        QCOMPARE(OpenOfdDocument(FileBytes(target), 0, &opened)->GetPageCount(), pages + 1);
        qInfo("%d pages (one turned, one inserted): saved from the organiser in %lld ms", pages, saveMs);
    }

    void MergeSampleFiles()
    {
        // mid returns at most ten names, so a corpus with fewer than ten files fails the next
        // check.
        const QStringList files = InTreeCorpusFiles().mid(0, 10);
        QVERIFY(files.size() >= 10);
        QVector<QSharedPointer<PageRangeSpec>> specs;
        for (const QString &name : files) {
            QFile file(name);
            QVERIFY(file.open(QIODevice::ReadOnly));
            auto spec = QSharedPointer<PageRangeSpec>::create();
            spec->sourceName = name;
            spec->sourceData = file.readAll();
            specs.append(spec);
        }
        const QSharedPointer<DocSource> source =
            OrganiserDocSource(BlankPagesPackage({QSizeF(210, 297)}, 100000, 200000), QStringLiteral("open.ofd"));
        const PeakResident peak;
        QElapsedTimer clock;
        qint64 mergeMs = -1;
        int pages = 0;
        QBENCHMARK_ONCE {
            FormPagesMerge form;
            form.resize(1000, 800);
            form.show();
            form.SetFileManage(source);
            clock.start();
            form.AddDocumentPages(nullptr, specs);
            mergeMs = clock.elapsed();
            pages = form.GetEntries().size();
            QVERIFY(pages > files.size());
        }
        // The file count is cast to qint64 to match %lld.
        qInfo("%lld files merged into %d pages in %lld ms; peak memory %+.1f MiB", qint64(files.size()), pages, mergeMs,
              peak.GrowthMib());
    }
};

OFD_TEST_MAIN(BenchFormPagesMerge)
#include "bench_formpagesmerge.moc"
