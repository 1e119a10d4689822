/*
 * Checks FormOfdPageLayer against a package holding page content, a template, two seals and one
 * review annotation. LayerPanel opens the package, hands its page lists to the panel and rebuilds
 * the tree. It then records every manage object the panel sends through
 * SignalPageLayerStatChanged. The tests press and toggle tree items the way a user would. They
 * compare the tree's check states and the per-page PageLayerSelectInfo records against expected
 * strings. Other tests cover reordered and missing pages, empty lists, how
 * PageLayerSelectInfoManage aggregates check states, and whether page scenes paint the layers
 * their records allow.
 */
#include "support/TestMain.h"

#include "model/OfdFileManage.h"
#include "model/OfdPageTemplate.h"
#include "model/OfdSealStamp.h"
#include "panels/FormOfdPageLayer.h"
#include "panels/TreeViewPageLayer.h"
#include "render/PageLayerSelectInfo.h"
#include "support/LayeredPackage.h"
#include "support/ShownPageView.h"
#include "view/DocPageList.h"
#include "view/FormOfdPage.h"
#include "view/OfdPageScene.h"
#include "view/PageLayerSelectInfoManage.h"

#include <QPainter>
#include <QStandardItemModel>
#include <QtTest>

namespace {

// ChecksPropagate names a seal by comparing its SignedValuePath with SealKey0 alone: a match
// prints as s0 and any other path prints as s1.
const QString SealKey0 = QStringLiteral("Doc_0/Signs/Sign_0/SignedValue.dat");
const QString SealKey1 = QStringLiteral("Doc_0/Signs/Sign_1/SignedValue.dat");

QString AnnotXml()
{
    // Review annotation with ID 30. In the tree this gives an annotation entry only under the
    // second page, so only that page's record carries an annotation state.
    return LayeredPackage::ReviewAnnot(30, "ReviewMemo", {"0 0 40 5"});
}

// Fixture that holds one opened document and the panel built from it. The signal lambda captures
// this, so a LayerPanel must stay where it was constructed; the panel is the connection's context,
// so the connection ends when the panel is destroyed.
struct LayerPanel
{
    explicit LayerPanel(const QSharedPointer<PageOrderMap> &order = {}, const QByteArray &package = LayeredPackage::Build(AnnotXml()))
    {
        // The default order is a null pointer, which lists the pages in document order. The
        // connection is made only after RefreshTree, so sent holds only what later presses and
        // clicks produce.
        document = ShownPageView::Open(package);
        lists = ShownPageView::ListsOf(document, order);
        panel.SetFileManage(lists);
        panel.RefreshTree();
        QObject::connect(&panel, &FormOfdPageLayer::SignalPageLayerStatChanged, &panel,
                         [this](FormOfdPageLayer *, const QSharedPointer<PageLayerSelectInfoManage> &manage) {
                             sent.append(manage);
                         });
    }

    // Walks a slash-separated row path: the first step is a top-level row and each later step is a
    // child row. For example, "1/2/0" is the pages folder, then its third page, then that page's
    // first leaf. A step that cannot be parsed reads as row 0 through toInt, and a missing row
    // ends the walk with nullptr.
    QStandardItem *Item(const QString &path) const
    {
        QStandardItem *item = nullptr;
        for (const QString &step : path.split('/')) {
            const int row = step.toInt();
            item = item ? item->child(row) : panel.GetModel()->item(row);
            if (!item)
                return nullptr;
        }
        return item;
    }

    // What the user does: press the item, then click its check box.
    void Click(const QString &path)
    {
        QStandardItem *item = Item(path);
        // The press has to come before the check change: OnlyThePressedItemCounts shows that a
        // check change on an item that was not pressed sends nothing.
        emit panel.GetTreeView()->SignalItemMouseEvent(item, nullptr);
        // Any state other than Checked, including PartiallyChecked, becomes Checked.
        // CheckingAPartialSummaryChecksEveryPage relies on this.
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }

    // Returns an empty list when the path does not resolve.
    QStringList Children(const QString &path) const
    {
        QStringList texts;
        QStandardItem *item = Item(path);
        for (int row = 0; item && row < item->rowCount(); ++row)
            texts.append(item->child(row)->text());
        return texts;
    }

    // Returns the state as an int so it compares directly with int(Qt::Checked) and prints as 0, 1
    // or 2 in ChecksPropagate.
    int State(const QString &path) const { return Item(path)->checkState(); }

    QSharedPointer<OfdFileManage> document;
    FormPageManage::DocPageLists lists;
    FormOfdPageLayer panel;
    QList<QSharedPointer<PageLayerSelectInfoManage>> sent;
};

QImage Render(QGraphicsScene &scene)
{
    // The image is filled white first, so any area the scene leaves undrawn samples as white and
    // counts as no layer.
    QImage image(scene.sceneRect().size().toSize(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    scene.render(&painter, QRectF(QPointF(0, 0), scene.sceneRect().size()), scene.sceneRect());
    return image;
}

// What the page shows at its blue content, its red template square and its seal.
QString Layers(OfdPageScene &scene)
{
    // At 96 dpi, ppm is about 3.78 pixels per millimetre. The sample at 25 mm lands on pixel 94,
    // and the samples at 70 mm land on pixel 264. Names are always joined in the order content,
    // template, seal, for example "content seal".
    const QImage image = Render(scene);
    const double ppm = 96 / 25.4;
    auto at = [&](double x, double y) { return image.pixelColor(int(x * ppm), int(y * ppm)); };
    QStringList shown;
    if (at(25, 25).blue() > 200 && at(25, 25).red() < 60)
        shown << "content";
    if (at(70, 70).red() > 200 && at(70, 70).green() < 60)
        shown << "template";
    if (at(70, 30).red() > 200 && at(70, 30).green() < 60)
        shown << "seal";
    return shown.join(' ');
}

} // namespace

class TestFormOfdPageLayer : public QObject
{
    Q_OBJECT

private slots:
    // Top row 0 is the summary with one folder per layer kind, and top row 1 lists the pages. The
    // summary, its template folder and the pages folder start expanded, while page nodes start
    // collapsed. Top and page nodes have no check box. Every leaf starts checked.
    void TreeListsTheLayersOfEveryPage()
    {
        LayerPanel layers;
        QCOMPARE(layers.panel.GetModel()->rowCount(), 2);
        QCOMPARE(layers.Item("0")->text(), QStringLiteral("所有"));
        QCOMPARE(layers.Children("0"), (QStringList{"正文", "模板", "印章", "注释"}));
        QCOMPARE(layers.Children("0/1"), QStringList{"模板 1"});
        QCOMPARE(layers.Children("0/2"), (QStringList{"印章 1", "印章 2"}));
        QCOMPARE(layers.Item("1")->text(), QStringLiteral("页"));
        QCOMPARE(layers.Children("1"), (QStringList{"第 1 页", "第 2 页", "第 3 页"}));
        QCOMPARE(layers.Children("1/0"), (QStringList{"正文", "模板 1", "印章 1"}));
        QCOMPARE(layers.Children("1/1"), (QStringList{"正文", "印章 1", "注释"}));
        QCOMPARE(layers.Children("1/2"), (QStringList{"正文", "模板 1", "印章 2"}));
        TreeViewPageLayer *view = layers.panel.GetTreeView();
        QVERIFY(view->isExpanded(layers.Item("0")->index()));
        QVERIFY(view->isExpanded(layers.Item("0/1")->index()));
        QVERIFY(view->isExpanded(layers.Item("1")->index()));
        QVERIFY(!view->isExpanded(layers.Item("1/0")->index()));
        QVERIFY(!layers.Item("0")->isCheckable());
        QVERIFY(!layers.Item("1/0")->isCheckable());
        QCOMPARE(layers.State("1/2/1"), int(Qt::Checked));
    }

    // Each row: the item clicked (unchecked), then the states the tree shows and what the
    // page records say, page by page.
    void ChecksPropagate_data()
    {
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<QStringList>("states");
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<int>("currentPage");
        // states: summary 正文, 模板 1, 模板, 印章 1, 印章, 注释, then the leaves of each page
        QTest::newRow("a page's content") << "1/1/0" << QStringList{"1", "2", "2", "2", "2", "2", "2 2 2", "0 2 2", "2 2 2"}
                                         << QStringList{"c t50 s0", "s0 a", "c t50 s1"} << 2;
        // Unchecking the summary content leaf unchecks every page's content leaf and drops c from
        // every record. No page becomes current.
        QTest::newRow("all content") << "0/0" << QStringList{"0", "2", "2", "2", "2", "2", "0 2 2", "0 2 2", "0 2 2"}
                                     << QStringList{"t50 s0", "s0 a", "t50 s1"} << -1;
        QTest::newRow("one template everywhere") << "0/1/0" << QStringList{"2", "0", "0", "2", "2", "2", "2 0 2", "2 2 2", "2 0 2"}
                                                  << QStringList{"c -t50 s0", "c s0 a", "c -t50 s1"} << -1;
        QTest::newRow("template folder") << "0/1" << QStringList{"2", "0", "0", "2", "2", "2", "2 0 2", "2 2 2", "2 0 2"}
                                         << QStringList{"c -t50 s0", "c s0 a", "c -t50 s1"} << -1;
        // Seal 1 is hidden on the first page but still shown on the second, so the summary seal 1
        // leaf and the seal folder both become partially checked (1).
        QTest::newRow("a seal on one of its pages") << "1/0/2" << QStringList{"2", "2", "2", "1", "1", "2", "2 2 0", "2 2 2", "2 2 2"}
                                                   << QStringList{"c t50 -s0", "c s0 a", "c t50 s1"} << 1;
        QTest::newRow("a page's annotations") << "1/1/2" << QStringList{"2", "2", "2", "2", "2", "0", "2 2 2", "2 2 0", "2 2 2"}
                                              << QStringList{"c t50 s0", "c s0 -a", "c t50 s1"} << 2;
    }

    // One click must produce exactly one signal, whatever it changes.
    void ChecksPropagate()
    {
        QFETCH(QString, clicked);
        QFETCH(QStringList, states);
        QFETCH(QStringList, records);
        QFETCH(int, currentPage);
        LayerPanel layers;
        layers.Click(clicked);
        QCOMPARE(layers.sent.size(), 1);

        QStringList shown;
        // These six summary paths give the first six entries of states, in the same order as the
        // comment in the data rows.
        for (const char *path : {"0/0", "0/1/0", "0/1", "0/2/0", "0/2", "0/3"})
            shown << QString::number(layers.State(path));
        QStringList pageLeaves;
        // Each page contributes one space-joined entry: the states of its leaves in row order.
        for (int page = 0; page < 3; ++page) {
            QStringList leaves;
            for (int row = 0; row < layers.Item(QString("1/%1").arg(page))->rowCount(); ++row)
                leaves << QString::number(layers.State(QString("1/%1/%2").arg(page).arg(row)));
            shown << leaves.join(' ');
        }
        QCOMPARE(shown, states);

        const QSharedPointer<PageLayerSelectInfoManage> manage = layers.sent.first();
        QCOMPARE(manage->GetPages().size(), 3);
        for (int page = 0; page < 3; ++page) {
            const QSharedPointer<PageLayerSelectInfo> record = manage->GetPages().at(page);
            // Records are in page order and carry 1-based page IDs, each tied to the same document
            // object the panel was given.
            QCOMPARE(record->pageId, page + 1);
            QCOMPARE(record->document, layers.document);
            QStringList says;
            if (record->contentVisible)
                says << "c";
            for (const auto &t : record->shownTemplates)
                says << QString("t%1").arg(t->GetTemplateID());
            for (const auto &t : record->hiddenTemplates)
                says << QString("-t%1").arg(t->GetTemplateID());
            for (const auto &s : record->shownSeals)
                says << (s->SignedValuePath == SealKey0 ? "s0" : "s1");
            for (const auto &s : record->hiddenSeals)
                says << (s->SignedValuePath == SealKey0 ? "-s0" : "-s1");
            if (record->hasAnnotState)
                says << (record->annotVisible ? "a" : "-a");
            QCOMPARE(says.join(' '), records.at(page));
        }
        // A click on a page leaf makes that page current, while a click on a summary item leaves
        // no current page.
        if (currentPage < 0)
            QVERIFY(!manage->GetCurrentPage());
        else
            QCOMPARE(manage->GetCurrentPage(), manage->FindPage(layers.document, currentPage));
    }

    // The first click leaves the summary content leaf partially checked. Clicking it then moves it
    // to Checked, and that pushes Checked down to every page's content leaf and into the manage
    // sent.
    void CheckingAPartialSummaryChecksEveryPage()
    {
        LayerPanel layers;
        layers.Click("1/1/0");
        QCOMPARE(layers.State("0/0"), int(Qt::PartiallyChecked));
        layers.Click("0/0");
        QCOMPARE(layers.State("0/0"), int(Qt::Checked));
        for (const char *leaf : {"1/0/0", "1/1/0", "1/2/0"})
            QCOMPARE(layers.State(leaf), int(Qt::Checked));
        QVERIFY(layers.sent.last()->ContentCheckState() == Qt::Checked);
    }

    // A check change made without a press sends nothing. After a press, a change to a different
    // item still sends nothing, and a rebuild resets every check without sending.
    void OnlyThePressedItemCounts()
    {
        LayerPanel layers;
        layers.Item("1/0/0")->setCheckState(Qt::Unchecked);
        QVERIFY(layers.sent.isEmpty());
        layers.Click("1/1/0");
        layers.Item("1/2/0")->setCheckState(Qt::Unchecked);
        QCOMPARE(layers.sent.size(), 1);
        // A rebuild checks everything again and sends nothing.
        layers.panel.RefreshTree();
        QCOMPARE(layers.State("1/1/0"), int(Qt::Checked));
        QCOMPARE(layers.sent.size(), 1);
    }

    // Pressing a leaf or a top row selects nothing. Pressing a page node sends that page's own
    // PageLayerInfo, the same object as the panel's entry at that index.
    void PressingAPageNodeSelectsIt()
    {
        LayerPanel layers;
        QList<QSharedPointer<PageLayerInfo>> selected;
        QObject::connect(&layers.panel, &FormOfdPageLayer::SignalPageLayerSelectChanged, &layers.panel,
                         [&](FormOfdPageLayer *, const QSharedPointer<PageLayerInfo> &info) { selected.append(info); });
        emit layers.panel.GetTreeView()->SignalItemMouseEvent(layers.Item("1/0/0"), nullptr);
        emit layers.panel.GetTreeView()->SignalItemMouseEvent(layers.Item("0"), nullptr);
        QVERIFY(selected.isEmpty());
        emit layers.panel.GetTreeView()->SignalItemMouseEvent(layers.Item("1/1"), nullptr);
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first()->GetPageId(), 2);
        QCOMPARE(selected.first(), layers.panel.GetPageInfos().at(1));
    }

    // Pages are numbered by their shown position; a mapping past the document's pages
    // lists its content only, never the seals of every page.
    void PagesFollowThePositionsAndMissingPagesListNoLayers()
    {
        // The resulting page IDs show the mappings put document page 2 at position 0 (ID 3) and
        // page 0 at position 1 (ID 1). Page 7 does not exist in the three-page document, so
        // position 2 gets ID -1 and lists only its content.
        auto order = QSharedPointer<PageOrderMap>::create();
        order->AddMapping(2, 0);
        order->AddMapping(7, 2);
        order->AddMapping(0, 1);
        LayerPanel layers(order);
        QCOMPARE(layers.Children("1"), (QStringList{"第 1 页", "第 2 页", "第 3 页"}));
        QCOMPARE(layers.panel.GetPageInfos().at(0)->GetPageId(), 3);
        QCOMPARE(layers.panel.GetPageInfos().at(1)->GetPageId(), 1);
        QCOMPARE(layers.panel.GetPageInfos().at(2)->GetPageId(), -1);
        QCOMPARE(layers.Children("1/2"), QStringList{"正文"});
        layers.Click("1/2/0");
        // A click on the missing page's content still yields a record for each of the three
        // positions.
        QCOMPARE(layers.sent.last()->GetPages().size(), 3);
    }

    void EmptyOrMissingListsShowTheBareTree()
    {
        // With no lists, the tree still has both top rows: the summary with a single folder and an
        // empty pages folder.
        FormOfdPageLayer bare;
        bare.RefreshTree();
        QCOMPARE(bare.GetModel()->rowCount(), 2);
        QCOMPARE(bare.GetModel()->item(0)->rowCount(), 1);
        QCOMPARE(bare.GetModel()->item(1)->rowCount(), 0);

        // A list whose document is null and a null list entry both add no pages.
        auto lists = QSharedPointer<QVector<QSharedPointer<DocPageList>>>::create();
        lists->append(QSharedPointer<DocPageList>::create(QSharedPointer<OfdFileManage>(), PageOrderMap::CreateIdentity(3)));
        lists->append(nullptr);
        bare.SetFileManage(lists);
        bare.RefreshTree();
        QCOMPARE(bare.GetModel()->item(1)->rowCount(), 0);
    }

    void CheckStatesOfTheRecords()
    {
        // An empty manage reports content unchecked, but templates and seals checked, because no
        // record hides them.
        PageLayerSelectInfoManage manage;
        QCOMPARE(manage.ContentCheckState(), int(Qt::Unchecked));
        QCOMPARE(manage.TemplateCheckState(50), int(Qt::Checked));
        QCOMPARE(manage.SealCheckState(SealKey0), int(Qt::Checked));
        auto tpl = QSharedPointer<OfdPageTemplate>::create();
        auto a = QSharedPointer<PageLayerSelectInfo>::create();
        auto b = QSharedPointer<PageLayerSelectInfo>::create();
        a->hiddenTemplates.append(tpl);
        b->shownTemplates.append(tpl);
        b->hiddenTemplates.append(tpl);
        manage.AddPage(a);
        manage.AddPage(b);
        // Template 50 is hidden in both records and also shown in b, which gives a mixed answer
        // and so PartiallyChecked.
        QCOMPARE(manage.TemplateCheckState(tpl->GetTemplateID()), int(Qt::PartiallyChecked));
        QCOMPARE(manage.AnnotCheckState(), int(Qt::Unchecked));
        a->hasAnnotState = true;
        // Once one record carries an annotation state, the annotation summary turns Checked. This
        // shows annotVisible starts true.
        QCOMPARE(manage.AnnotCheckState(), int(Qt::Checked));
        // Documents are matched by object, not by file.
        a->document = ShownPageView::Open(LayeredPackage::Build());
        a->pageId = 1;
        QVERIFY(manage.FindPage(a->document, 1) == a);
        QVERIFY(!manage.FindPage(ShownPageView::Open(LayeredPackage::Build()), 1));
    }

    // The panel's records reach the pages of a page view, which paint their layers by them.
    void PagesPaintTheLayersTheyAreGiven()
    {
        // Scenes are sampled by color through Layers, so the package's content, template and seal
        // must cover the points Layers probes.
        LayerPanel layers;
        ShownPageView shown(layers.document);
        QObject::connect(&layers.panel, &FormOfdPageLayer::SignalPageLayerStatChanged, &shown.view,
                         [&](FormOfdPageLayer *, const QSharedPointer<PageLayerSelectInfoManage> &manage) {
                             shown.view.ApplyPageLayerState(manage);
                         });
        auto scene = [&](int index) { return shown.view.GetPageList().at(index)->GetPageScene(); };
        // The pages get their records before their scenes are built; the scenes take them over.
        QVERIFY(!scene(0));
        // Turning off the first page's content also makes the first page the view's current page.
        layers.Click("1/0/0");
        shown.PaintAll();
        QCOMPARE(Layers(*scene(0)), QStringLiteral("template seal"));
        QCOMPARE(Layers(*scene(2)), QStringLiteral("content template seal"));
        QCOMPARE(shown.view.GetCurrentPageIndex(), 0);

        // The scenes already exist here and pick up the new records without another PaintAll.
        layers.Click("0/1/0");
        QCOMPARE(Layers(*scene(0)), QStringLiteral("seal"));
        QCOMPARE(Layers(*scene(2)), QStringLiteral("content seal"));
        layers.Click("1/2/2");
        QCOMPARE(Layers(*scene(2)), QStringLiteral("content"));
        QCOMPARE(shown.view.GetCurrentPageIndex(), 2);
        // The scene keeps the very record object sent for page ID 3, not a copy of it.
        QCOMPARE(scene(2)->GetLayerDisplay(), layers.sent.last()->FindPage(layers.document, 3));
    }
};

OFD_TEST_MAIN(TestFormOfdPageLayer)
#include "tst_formofdpagelayer.moc"
