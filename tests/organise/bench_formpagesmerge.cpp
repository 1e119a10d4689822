#include "model/OfdFileManage.h"
#include "organise/DocSource.h"
#include "organise/FormMergeItem.h"
#include "organise/FormPagesMerge.h"
#include "print/PageRangeSpec.h"
#include "support/BlankPagesPackage.h"
#include "support/CorpusFiles.h"
#include "support/OrganiserDocument.h"
#include "support/PeakResident.h"
#include "support/TestMain.h"
#include "view/OfdPageScene.h"

#include <QElapsedTimer>
#include <QFile>

namespace {
constexpr int LongDocumentPages = 1000;

QByteArray LongDocument()
{
    return BlankPagesPackage(QVector<QSizeF>(LongDocumentPages, QSizeF(210, 297)), 100000, 200000);
}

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
        qInfo("%d pages: first card page built after %lld ms; peak memory %+.1f MiB", LongDocumentPages, firstCardsMs,
              peak.GrowthMib());
    }

    void MergeSampleFiles()
    {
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
        qInfo("%lld files merged into %d pages in %lld ms; peak memory %+.1f MiB", qint64(files.size()), pages, mergeMs,
              peak.GrowthMib());
    }
};

OFD_TEST_MAIN(BenchFormPagesMerge)
#include "bench_formpagesmerge.moc"
