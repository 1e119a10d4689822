#include "app/FormFirstPage.h"
#include "app/FormLocalFileBrowser.h"
#include "app/FormRecentOpen.h"
#include "app/PageFileItem.h"
#include "support/TestMain.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {
void Click(FormFirstPage &page, int entry)
{
    QTreeWidget *tree = page.GetForm()->treeWidget;
    const QRect row = tree->visualItemRect(page.GetEntries().at(entry)->GetTreeItem());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
}

QWidget *Current(const FormFirstPage &page)
{
    return page.GetForm()->stackedViewWidget->currentWidget();
}

QList<bool> ActiveStates(const FormFirstPage &page)
{
    QList<bool> states;
    for (PageFileItem *entry : page.GetEntries())
        states << entry->IsActive();
    return states;
}
}

class TestFormFirstPage : public QObject
{
    Q_OBJECT

    enum Entry { Recent, Starred, Desktop, Documents };

private slots:
    void StartsOnTheRecentList()
    {
        FormFirstPage page;
        QCOMPARE(page.GetEntries().size(), 4);
        QCOMPARE(ActiveStates(page), QList<bool>({true, false, false, false}));
        QVERIFY(page.GetEntries().at(Recent)->GetTreeItem()->isSelected());
        QCOMPARE(Current(page), page.GetRecentList());
        QCOMPARE(page.GetRecentList()->GetRecordType(), int(FormRecentOpen::RecordType_Recent));
        QCOMPARE(page.GetStarredList()->GetRecordType(), int(FormRecentOpen::RecordType_Starred));
        QVERIFY(!page.GetOverviewRow()->isHidden());
        QCOMPARE(page.GetCurrentViewLabel()->text(), QStringLiteral("最近"));
        QCOMPARE(page.GetBadgeLabel()->text(), QStringLiteral("继续工作"));
        QCOMPARE(page.GetForm()->btnOpenFile->text(), QStringLiteral("打开文件"));
    }

    void EntriesSwitchPagesAndTheOverview()
    {
        QTemporaryDir desktop;
        FormFirstPage page;
        page.GetDesktopBrowser()->SetRootFolder(desktop.path());
        page.resize(1300, 800);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));

        Click(page, Starred);
        QCOMPARE(Current(page), page.GetStarredList());
        QCOMPARE(ActiveStates(page), QList<bool>({false, true, false, false}));
        QCOMPARE(page.GetCurrentViewLabel()->text(), QStringLiteral("星标"));
        QCOMPARE(page.GetSubtitleLabel()->text(), QStringLiteral("把高频文档固定在首页，让关键资料始终保持一跳可达。"));
        QCOMPARE(page.GetBadgeLabel()->text(), QStringLiteral("重点文档"));

        Click(page, Desktop);
        QCOMPARE(Current(page), page.GetDesktopBrowser());
        QVERIFY(page.GetOverviewRow()->isHidden());
        QCOMPARE(page.GetDesktopBrowser()->GetFileTable()->rowCount(), 0);
        // Clicking the current entry again lists the folder anew.
        QFile file(desktop.filePath("new.ofd"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        Click(page, Desktop);
        QCOMPARE(page.GetDesktopBrowser()->GetFileTable()->rowCount(), 1);

        Click(page, Recent);
        QCOMPARE(Current(page), page.GetRecentList());
        QVERIFY(!page.GetOverviewRow()->isHidden());
        QCOMPARE(page.GetCurrentViewLabel()->text(), QStringLiteral("最近"));
        QCOMPARE(page.GetSubtitleLabel()->text(), QStringLiteral("继续处理最近打开的 OFD，按时间分组快速回到工作现场。"));

        Click(page, Documents);
        QCOMPARE(Current(page), page.GetDocumentsBrowser());
        QCOMPARE(ActiveStates(page), QList<bool>({false, false, false, true}));
    }

    void EmptyOverviewTextsHideTheirLabels()
    {
        FormFirstPage page;
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.SetOverview("标题", QString(), "标签", true);
        QVERIFY(page.GetSubtitleLabel()->isHidden());
        QVERIFY(!page.GetBadgeLabel()->isHidden());
        QCOMPARE(page.GetCurrentViewLabel()->text(), QStringLiteral("标题"));
        page.SetOverview("标题", "说明", QString(), true);
        QVERIFY(!page.GetSubtitleLabel()->isHidden());
        QVERIFY(page.GetBadgeLabel()->isHidden());
    }

    void ToolsColumnNeedsAWideWindow()
    {
        FormFirstPage page;
        page.resize(1199, 800);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTRY_COMPARE(page.width(), 1199);
        QVERIFY(page.GetForm()->widgetRightPanel->isHidden());
        page.resize(1200, 800);
        QTRY_VERIFY(!page.GetForm()->widgetRightPanel->isHidden());
        QCOMPARE(page.GetForm()->labelToolsTitle->text(), QStringLiteral("工具"));
    }
};

OFD_TEST_MAIN(TestFormFirstPage)
#include "tst_formfirstpage.moc"
