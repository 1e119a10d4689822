/*
 * Checks the outline panel, which turns parsed OfdOutlines into a tree of titles and emits each
 * click action of an entry. OutlinesOf parses an Outlines element with the OFD namespace into an
 * OfdOutlines. ShownOutline hands it to a panel, builds the tree and shows it, and the tests then
 * click in the viewport or inspect the model. Null outlines and nesting the XML reader rejects
 * leave no tree; a deep but accepted outline yields one tree level per model level.
 */
#include "support/TestMain.h"

#include "core/XmlParseWrite.h"
#include "model/OfdOuline_ActionEventGoto.h"
#include "model/OfdOutlineElem.h"
#include "model/OfdOutlines.h"
#include "panels/FormOfdOutline.h"
#include "panels/OutlineItem.h"
#include "panels/OutlineTree.h"

#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

Q_DECLARE_METATYPE(QSharedPointer<OfdOutlineAction>)

namespace {
QString Goto(int pageId)
{
    // A CLICK action with a single Goto to an XYZ destination on pageId; GotoPage reads the page
    // back.
    return QStringLiteral("<ofd:Action Event=\"CLICK\"><ofd:Goto><ofd:Dest Type=\"XYZ\" PageID=\"%1\" Left=\"0\""
                          " Top=\"0\"/></ofd:Goto></ofd:Action>")
        .arg(pageId);
}

QSharedPointer<OfdOutlines> OutlinesOf(const QString &elems)
{
    const XmlNodePtr node = ParseXml(
        QStringLiteral("<ofd:Outlines xmlns:ofd=\"http://www.ofdspec.org/2016\">%1</ofd:Outlines>").arg(elems).toUtf8());
    // Returns null when the XML does not parse.
    if (!node)
        return nullptr;
    auto outlines = QSharedPointer<OfdOutlines>::create();
    outlines->ParseXml(node);
    return outlines;
}

// A chapter with two actions and two sections, the second of them collapsed with a child.
QString Chapters()
{
    // Only 1.2 carries Expanded=false; 第一章 has no such attribute and is expected expanded.
    return QStringLiteral("<ofd:OutlineElem Title=\"第一章\"><ofd:Actions>%1%2</ofd:Actions>"
                          "<ofd:OutlineElem Title=\"1.1\"><ofd:Actions>%3</ofd:Actions></ofd:OutlineElem>"
                          "<ofd:OutlineElem Title=\"1.2\" Expanded=\"false\"><ofd:OutlineElem Title=\"1.2.1\"/>"
                          "</ofd:OutlineElem></ofd:OutlineElem><ofd:OutlineElem Title=\"第二章\"/>")
        .arg(Goto(11), Goto(12), Goto(13));
}

struct ShownOutline
{
    FormOfdOutline panel;
    bool exposed = false;

    explicit ShownOutline(const QSharedPointer<OfdOutlines> &outlines)
    {
        panel.resize(300, 500);
        panel.SetOutlines(outlines);
        panel.BuildTree();
        panel.show();
        // The exposure result is kept for each test to verify, since a constructor cannot use
        // QVERIFY.
        exposed = QTest::qWaitForWindowExposed(&panel);
    }

    QStandardItemModel *Model() const { return qobject_cast<QStandardItemModel *>(panel.GetTree()->model()); }

    QPoint TitlePoint(const QModelIndex &index) const
    {
        const QRect rect = panel.GetTree()->visualRect(index);
        // The rect starts after the branch indicator, so a point 10 pixels in lands on the title.
        return QPoint(rect.left() + 10, rect.center().y());
    }
};

int GotoPage(const QList<QVariant> &signal)
{
    // Argument 2 of signalOutlineAction is the action; its first event is taken as a Goto and its
    // PageID string read as an int.
    const auto action = signal.at(2).value<QSharedPointer<OfdOutlineAction>>();
    return action->Events.at(0).dynamicCast<OfdOuline_ActionEventGoto>()->PageID.toInt();
}
} // namespace

class TestFormOfdOutline : public QObject
{
    Q_OBJECT

private slots:
    void TreeShowsTitlesAndExpandsMarkedEntries()
    {
        ShownOutline shown(OutlinesOf(Chapters()));
        QVERIFY(shown.exposed);
        QStandardItemModel *model = shown.Model();
        QVERIFY(model);
        QCOMPARE(model->rowCount(), 2);
        QStandardItem *chapter = model->item(0);
        QCOMPARE(chapter->text(), QStringLiteral("第一章"));
        QCOMPARE(chapter->rowCount(), 2);
        QCOMPARE(chapter->child(1)->child(0)->text(), QStringLiteral("1.2.1"));
        OutlineTree *tree = shown.panel.GetTree();
        QVERIFY(tree->isExpanded(chapter->index()));
        QVERIFY(!tree->isExpanded(chapter->child(1)->index()));
        QVERIFY(tree->isHeaderHidden());
    }

    void TitleClickSendsEachActionInOrder()
    {
        qRegisterMetaType<QSharedPointer<OfdOutlineAction>>();
        ShownOutline shown(OutlinesOf(Chapters()));
        QVERIFY(shown.exposed);
        QSignalSpy actions(&shown.panel, &FormOfdOutline::signalOutlineAction);
        OutlineTree *tree = shown.panel.GetTree();
        const QModelIndex chapter = shown.Model()->item(0)->index();

        // The arrow of an entry with children only opens or closes it.
        const QPoint arrow(tree->indentation() / 2, tree->visualRect(chapter).center().y());
        // Half the indentation from the left edge is inside the chapter's branch area; the click
        // collapses the expanded chapter and emits nothing.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, arrow);
        QCOMPARE(actions.count(), 0);
        QVERIFY(!tree->isExpanded(chapter));

        // A right click on the title emits nothing.
        QTest::mouseClick(tree->viewport(), Qt::RightButton, Qt::NoModifier, shown.TitlePoint(chapter));
        QCOMPARE(actions.count(), 0);

        // A left click emits one signal per action, in document order: pages 11 then 12.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, shown.TitlePoint(chapter));
        QCOMPARE(actions.count(), 2);
        QCOMPARE(GotoPage(actions.at(0)), 11);
        QCOMPARE(GotoPage(actions.at(1)), 12);

        // An entry without actions sends nothing.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                          shown.TitlePoint(shown.Model()->item(1)->index()));
        QCOMPARE(actions.count(), 2);
    }

    void NoOutlinesLeavesOnlyTheHeader()
    {
        ShownOutline shown(nullptr);
        // Null outlines build no OutlineTree.
        QVERIFY(!shown.panel.GetTree());
        // Each rebuild replaces the tree.
        shown.panel.SetOutlines(OutlinesOf(Chapters()));
        shown.panel.BuildTree();
        shown.panel.BuildTree();
        // Two builds leave one OutlineTree child, so the earlier tree is no longer among the
        // panel's children.
        QCOMPARE(shown.panel.findChildren<OutlineTree *>().size(), 1);
    }

    void DeepOutlineBuilds()
    {
        // Deeper than the XML reader allows: nothing to show, and nothing breaks.
        QString tooDeep;
        // Ten thousand opening tags with no closing ones; whatever OutlinesOf returns, no tree is
        // built.
        for (int i = 0; i < 10000; ++i)
            tooDeep += QStringLiteral("<ofd:OutlineElem Title=\"x\">");
        ShownOutline none(OutlinesOf(tooDeep));
        QVERIFY(!none.panel.GetTree());

        // 250 balanced levels, each element the first child of the one before.
        const int depth = 250;
        QString xml;
        for (int i = 0; i < depth; ++i)
            xml += QStringLiteral("<ofd:OutlineElem Title=\"%1\">").arg(i);
        for (int i = 0; i < depth; ++i)
            xml += QStringLiteral("</ofd:OutlineElem>");
        const QSharedPointer<OfdOutlines> outlines = OutlinesOf(xml);
        QVERIFY(outlines && !outlines->IsEmpty());
        ShownOutline shown(outlines);
        QVERIFY(shown.panel.GetTree());
        // The tree mirrors every level the document model kept.
        int modelLevels = 0;
        // Follows the first child down from the first element, counting levels; the tree walk
        // below does the same over model items.
        for (QSharedPointer<OfdOutlineElem> elem = outlines->GetElems().value(0); elem;
             elem = elem->GetChildren().value(0))
            ++modelLevels;
        int treeLevels = 0;
        for (QStandardItem *item = shown.Model()->item(0); item; item = item->child(0))
            ++treeLevels;
        QCOMPARE(modelLevels, depth);
        QCOMPARE(treeLevels, depth);
    }
};

OFD_TEST_MAIN(TestFormOfdOutline)
#include "tst_formofdoutline.moc"
