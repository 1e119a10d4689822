/*
 * Opens packages whose annotation files hold bad entries, then checks the first page both as a
 * picture and as its list of creators. PagePicture builds the first page's scene and renders the
 * whole scene rect into an image of the same size, one scene unit per pixel. ColorAtMm turns
 * millimetres into pixels with PixelsPerMm, at the 96 dpi set in initTestCase. Creators reads the
 * annotations of the list's first entry.
 */
#include "support/AnnotListPackage.h"
#include "support/ShownPageView.h"
#include "support/TestMain.h"

#include "core/DpiScope.h"
#include "core/OfdUnits.h"
#include "view/AnnotSummary.h"
#include "view/AnnotSummaryList.h"
#include "view/FormOfdPage.h"
#include "view/OfdPageScene.h"
#include "view/PageAnnotSummary.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {

// The first page's scene painted at zoom 1 on white.
QImage PagePicture(ShownPageView &view)
{
    const QSharedPointer<OfdPageScene> scene = view.view.GetPageAt(0)->GetOrCreatePageScene();
    scene->TryCreateScene(true);
    // The image takes the scene rect's size, so the render below maps scene units to pixels one to
    // one.
    QImage image(scene->sceneRect().size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    scene->render(&painter, QRectF(QPointF(), image.size()), scene->sceneRect());
    return image;
}

QColor ColorAtMm(const QImage &image, double x, double y)
{
    // At 96 dpi one millimetre is about 3.78 pixels, so (15, 15) mm lands near pixel (57, 57).
    return image.pixelColor((QPointF(x, y) * PixelsPerMm()).toPoint());
}

QStringList Creators(const QSharedPointer<AnnotSummaryList> &list)
{
    QStringList creators;
    for (const QSharedPointer<AnnotSummary> &annot : list->GetList().at(0)->GetAnnots())
        creators.append(annot->GetCreator());
    return creators;
}

} // namespace

// Annotation files a careless or hostile writer made: what can be shown is, the rest is
// skipped with a log line, and nothing breaks.
class TestAnnotBadInput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { DpiScope::SetScreenDpi(96); }

    void UnknownTypesAndMissingBoundaries()
    {
        const QString annots =
            AnnotListPackage::Stamp(10, 10, 10, "甲") + AnnotListPackage::Stamp(20, 30, 10, "乙", "255 0 0", "Sticker")
            + AnnotListPackage::Stamp(30, 50, 10, "丙", "255 0 0", QString())
            + AnnotListPackage::StampWithoutBoundary(40, 60, 60, "丁");
        ShownPageView view(ShownPageView::Open(AnnotListPackage::Build({annots})));
        // Stamps 20 and 30 are each skipped with one warning: one has the unknown kind "Sticker",
        // the other an empty kind.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("skip annotation of unknown type \"Sticker\" annotId: \"20\""));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("skip annotation of unknown type \"\" annotId: \"30\""));
        const QImage page = PagePicture(view);
        QCOMPARE(ColorAtMm(page, 15, 15), QColor(Qt::blue));
        // White where stamps 20 and 30 would stand shows that the skipped entries paint nothing.
        QCOMPARE(ColorAtMm(page, 35, 15), QColor(Qt::white));
        QCOMPARE(ColorAtMm(page, 55, 15), QColor(Qt::white));
        // Without boundaries the appearance stands at the page's origin, its object where it says.
        QCOMPARE(ColorAtMm(page, 65, 65), QColor(Qt::blue));
        // Only 甲 and 丁 are listed, so the skipped stamps leave the list as well as the page.
        QCOMPARE(Creators(view.view.GetAnnotSummaryList(nullptr)), (QStringList{"甲", "丁"}));
    }

    // Bounded: the benchmark bench_annotload measures the time.
    void TenThousandOnOnePage()
    {
        ShownPageView view(ShownPageView::Open(AnnotListPackage::Build({AnnotListPackage::ManyStamps(10, 10000, "甲")})));
        const QImage page = PagePicture(view);
        // Both sample points, half a millimetre inside the page's top edge, must show stamp red
        // rather than the white background.
        QCOMPARE(ColorAtMm(page, 0.5, 0.5), QColor(Qt::red));
        QCOMPARE(ColorAtMm(page, 98.5, 0.5), QColor(Qt::red));
        // None of the 10,000 stamps is dropped from the list.
        QCOMPARE(view.view.GetAnnotSummaryList(nullptr)->GetList().at(0)->GetAnnots().size(), 10000);
    }
};

OFD_TEST_MAIN(TestAnnotBadInput)
#include "tst_annotbadinput.moc"
