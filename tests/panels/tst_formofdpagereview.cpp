/*
 * Checks FormOfdPageReview on a package with five review annotations. ReviewList paints every page
 * before building the tree, so each page has a scene whose annotation items can be read. The tests
 * check row order and text and the IDs stored in item data. They also check that review marks
 * follow the annotation-layer record, the signals sent on clicks and on the root check box, that
 * UpdatePage and ClearReviews change only the first top row, and that the panel tolerates having
 * no pages.
 */
#include "support/TestMain.h"

#include "annot/OfdGraphicsReview.h"
#include "panels/FormOfdPageReview.h"
#include "panels/FormOfdPageReviewRoot.h"
#include "render/PageLayerSelectInfo.h"
#include "support/LayeredPackage.h"
#include "support/ShownPageView.h"
#include "view/FormOfdPage.h"
#include "view/OfdPageScene.h"

#include <QCheckBox>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>

namespace {

QString ReviewAnnots()
{
    using LayeredPackage::ReviewAnnot;
    // ID 30 spans two rectangles, and ID 29 has a different author from the rest. After sorting,
    // page 2 lists 29, 31, 32, 30: 29 and 31 share a rectangle so the lower ID leads, 32 reaches
    // further down, and 30 starts lower.
    return ReviewAnnot(31, "ReviewMemo", {"0 0 40 5"}) + ReviewAnnot(29, "ReviewRemove", {"0 0 40 5"}, "李四")
           + ReviewAnnot(32, "ReviewInsert", {"0 0 40 10"}) + ReviewAnnot(30, "ReviewMemo", {"0 5 40 5", "0 10 20 5"})
           // Its rectangle runs right to left: not a review mark, its appearance shows instead.
           + ReviewAnnot(33, "ReviewMemo", {"40 0 -40 5"});
}

struct ReviewList
{
    // PaintAll must run before BuildTree: Annots dereferences each page's scene without checking
    // it, and the scenes only exist once the pages are painted.
    ReviewList()
        : shown(ShownPageView::Open(LayeredPackage::Build(ReviewAnnots())))
    {
        shown.PaintAll();
        panel.BuildTree(&shown.view);
    }

    QTreeWidgetItem *Top() const { return panel.GetTree()->topLevelItem(0); }
    // Each row reads as its visible text plus "#" plus the annotation ID stored at Qt::UserRole +
    // 2. Every text ends with Date after the author.
    QStringList Rows(int page) const
    {
        QStringList rows;
        QTreeWidgetItem *pageRow = Top()->child(page);
        for (int row = 0; row < pageRow->childCount(); ++row)
            rows << pageRow->child(row)->text(0) + "#" + pageRow->child(row)->data(0, Qt::UserRole + 2).toString();
        return rows;
    }
    QList<OfdGraphicsAnnot *> Annots(int page) const
    {
        return shown.view.GetPageList().at(page)->GetPageScene()->GetAnnotItems();
    }

    ShownPageView shown;
    FormOfdPageReview panel;
};

const QString Date = QStringLiteral(" 2024-01-02 03:04:05");

} // namespace

class TestFormOfdPageReview : public QObject
{
    Q_OBJECT

private slots:
    void ListsTheReviewMarksOfEachPage()
    {
        ReviewList list;
        // There is exactly one top item, shown through a FormOfdPageReviewRoot widget. Its page
        // rows store the page ID at Qt::UserRole + 1.
        QCOMPARE(list.panel.GetTree()->topLevelItemCount(), 1);
        QVERIFY(qobject_cast<FormOfdPageReviewRoot *>(list.panel.GetTree()->itemWidget(list.Top(), 0)));
        QCOMPARE(list.Top()->childCount(), 3);
        QCOMPARE(list.Top()->child(1)->text(0), QStringLiteral("第 2 页"));
        QCOMPARE(list.Top()->child(1)->data(0, Qt::UserRole + 1).toInt(), 2);
        QVERIFY(list.Rows(0).isEmpty());
        QVERIFY(list.Rows(2).isEmpty());
        // Same top: the lower bottom first; same rectangle: the lower ID first.
        QCOMPARE(list.Rows(1), (QStringList{"删除-李四" + Date + "#29", "批注-张三" + Date + "#31",
                                            "插入-张三" + Date + "#32", "批注-张三" + Date + "#30"}));
    }

    void MarksReadFromTheFileStartHiddenAndFollowTheAnnotationLayer()
    {
        ReviewList list;
        QList<OfdGraphicsReview *> reviews;
        // ID 33 is excluded by the cast: only the four marks listed in the tree are
        // OfdGraphicsReview items.
        for (OfdGraphicsAnnot *annot : list.Annots(1)) {
            if (auto *review = dynamic_cast<OfdGraphicsReview *>(annot))
                reviews << review;
        }
        QCOMPARE(reviews.size(), 4);
        const double ppm = 96 / 25.4;
        OfdGraphicsReview *twoLines = reviews.at(3);
        QCOMPARE(twoLines->GetAnnotId(), 30);
        // The mark covers both of ID 30's 5 mm rectangles stacked, 10 mm in all, which is about
        // 37.8 pixels at 96 / 25.4 pixels per millimetre.
        QVERIFY(qAbs(twoLines->GetMarkRect().top() - 65 * ppm) < 0.01);
        QVERIFY(qAbs(twoLines->GetMarkRect().bottom() - 75 * ppm) < 0.01);
        QVERIFY(!twoLines->isVisible());

        OfdPageScene *scene = list.shown.view.GetPageList().at(1)->GetPageScene().data();
        auto record = QSharedPointer<PageLayerSelectInfo>::create();
        record->hasAnnotState = true;
        // A record with an annotation state shows the mark. Turning annotVisible off in a fresh
        // copy and passing that copy hides the mark again.
        scene->SetLayerDisplay(record);
        QVERIFY(twoLines->isVisible());
        record = QSharedPointer<PageLayerSelectInfo>::create(*record);
        record->annotVisible = false;
        scene->SetLayerDisplay(record);
        QVERIFY(!twoLines->isVisible());
    }

    void ClicksTellThePageAndTheMark()
    {
        ReviewList list;
        QSignalSpy select(&list.panel, &FormOfdPageReview::SignalSelectChanged);
        QSignalSpy show(&list.panel, &FormOfdPageReview::SignalShow);
        // Clicking the top item sends no selection. Clicking a page row sends its page ID with
        // mark 0, and clicking a mark row sends its page ID with the annotation ID, here 29, the
        // first sorted row.
        emit list.panel.GetTree()->itemClicked(list.Top(), 0);
        QCOMPARE(select.count(), 0);
        emit list.panel.GetTree()->itemClicked(list.Top()->child(2), 0);
        emit list.panel.GetTree()->itemClicked(list.Top()->child(1)->child(0), 0);
        QCOMPARE(select.count(), 2);
        QCOMPARE(select.at(0).at(1).toInt(), 3);
        QCOMPARE(select.at(0).at(2).toInt(), 0);
        QCOMPARE(select.at(1).at(1).toInt(), 2);
        QCOMPARE(select.at(1).at(2).toInt(), 29);

        auto *root = qobject_cast<FormOfdPageReviewRoot *>(list.panel.GetTree()->itemWidget(list.Top(), 0));
        // The user's click on the root check box sends SignalShow once. Setting the box from code
        // with SetShowChecked changes it silently.
        root->GetCheckBox()->click();
        QCOMPARE(show.count(), 1);
        QCOMPARE(show.at(0), (QVariantList{0, 0, true}));
        list.panel.SetShowChecked(false);
        QVERIFY(!root->GetCheckBox()->isChecked());
        QCOMPARE(show.count(), 1);
    }

    void UpdatesTouchTheFirstTopRowOnly()
    {
        ReviewList list;
        // Page 7 is not in the tree, so the update changes nothing.
        list.panel.UpdatePage(7, {});
        QCOMPARE(list.Rows(1).size(), 4);
        // A second build adds another top row rather than replacing the first. The checks that
        // follow show that updates and clearing act only on top row 0.
        list.panel.BuildTree(&list.shown.view);
        QCOMPARE(list.panel.GetTree()->topLevelItemCount(), 2);
        QList<OfdGraphicsAnnot *> firstOnly = list.Annots(1).mid(0, 1);
        list.panel.UpdatePage(2, firstOnly);
        QCOMPARE(list.Rows(1), QStringList{"批注-张三" + Date + "#31"});
        QCOMPARE(list.panel.GetTree()->topLevelItem(1)->child(1)->childCount(), 4);
        // Clearing empties each page row of marks but keeps the page rows themselves.
        list.panel.ClearReviews();
        QCOMPARE(list.Top()->child(1)->childCount(), 0);
        QCOMPARE(list.Top()->childCount(), 3);
        QCOMPARE(list.panel.GetTree()->topLevelItem(1)->child(1)->childCount(), 4);
    }

    void WithoutPagesOnlyTheTopRowShows()
    {
        FormOfdPageReview panel;
        // These calls come before any tree exists and with a null view, and they still end with
        // one top row and no children.
        panel.ClearReviews();
        panel.SetShowChecked(true);
        panel.UpdatePage(1, {});
        panel.BuildTree(nullptr);
        QCOMPARE(panel.GetTree()->topLevelItemCount(), 1);
        QCOMPARE(panel.GetTree()->topLevelItem(0)->childCount(), 0);
    }
};

OFD_TEST_MAIN(TestFormOfdPageReview)
#include "tst_formofdpagereview.moc"
