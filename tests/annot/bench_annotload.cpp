/*
 * Benchmarks one page of stored annotations, from building its scene to listing it. The package is
 * built once. Each benchmark pass opens a fresh view, builds the first page's scene, renders it
 * into an 800 x 800 image and asks the view for its annotation list. One timer, restarted between
 * the steps, times each of them. The last pass's times and count are printed after the count
 * check.
 */
#include "model/PageBudget.h"
#include "core/DpiScope.h"
#include "support/AnnotListPackage.h"
#include "support/ShownPageView.h"
#include "support/TestMain.h"
#include "view/AnnotSummaryList.h"
#include "view/FormOfdPage.h"
#include "view/OfdPageScene.h"
#include "view/PageAnnotSummary.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QtTest>

// A page holding 10,000 stored annotations (with unknown kinds and annotations without
// boundaries among them): the time to build its scene, to paint it once and to list its
// annotations, as the page view and the annotation list do.
class BenchAnnotLoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { DpiScope::SetScreenDpi(96); }

    void tenThousandOnOnePage()
    {
        // Ten thousand in all, the most a page shows.
        const int count = PageBudget::MaxPageAnnotations - 2;
        // The stamp with the unknown kind and the stamp without boundaries are the other two
        // annotations, so the page holds count + 2.
        const QString annots = AnnotListPackage::ManyStamps(10, count, QStringLiteral("张三"))
                               + AnnotListPackage::Stamp(900000, 5, 5, "李四", "0 0 255", "Sticker")
                               + AnnotListPackage::StampWithoutBoundary(900010, 50, 50, "李四");
        const QByteArray package = AnnotListPackage::Build({annots});
        // The skipped unknown kind logs this warning, and declaring it here keeps it out of the
        // test's failures.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("skip annotation of unknown type"));
        qint64 buildMs = 0, paintMs = 0, listMs = 0;
        int listed = 0;
        // Each pass opens a new view, so the scene and list are built from nothing every time.
        // Only the last pass's times and count reach the report below.
        QBENCHMARK {
            ShownPageView view(ShownPageView::Open(package));
            QElapsedTimer timer;
            timer.start();
            const QSharedPointer<OfdPageScene> scene = view.view.GetPageAt(0)->GetOrCreatePageScene();
            scene->TryCreateScene(true);
            buildMs = timer.restart();
            QImage image(800, 800, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter painter(&image);
            scene->render(&painter);
            painter.end();
            paintMs = timer.restart();
            const QSharedPointer<AnnotSummaryList> list = view.view.GetAnnotSummaryList(nullptr);
            listed = list->GetList().at(0)->GetAnnots().size();
            listMs = timer.elapsed();
        }
        // Only the unknown kind drops out: count stamps plus the one without boundaries gives
        // count + 1.
        QCOMPARE(listed, count + 1);
        qInfo().noquote() << QStringLiteral("%1 annotations on one page: scene built in %2 ms, painted in %3 ms, "
                                            "listed in %4 ms")
                                 .arg(listed)
                                 .arg(buildMs)
                                 .arg(paintMs)
                                 .arg(listMs);
    }
};

OFD_TEST_MAIN(BenchAnnotLoad)
#include "bench_annotload.moc"
