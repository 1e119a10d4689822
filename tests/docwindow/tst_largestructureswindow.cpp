#include "support/MainWindowRig.h"
#include "support/OfdPackageBuilder.h"
#include "support/TestMain.h"

#include "core/OfdCommon.h"
#include "docwindow/FormOfdView.h"
#include "model/OfdBookmarks.h"
#include "model/OfdFileManage.h"
#include "panels/FormOfdBookmark.h"

#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

namespace {
// A one-page document with count bookmarks, all to its page.
QByteArray ManyBookmarks(int count)
{
    QString marks;
    for (int i = 0; i < count; ++i)
        marks += QStringLiteral("<ofd:Bookmark Name=\"书签 %1\"><ofd:Dest Type=\"XYZ\" PageID=\"1\" Left=\"0\" Top=\"0\"/>"
                                "</ofd:Bookmark>")
                     .arg(i + 1);
    OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
    QString xml = QString::fromUtf8(builder.Entry(QStringLiteral("Doc_0/Document.xml")));
    xml.replace(QStringLiteral("</ofd:Document>"), QStringLiteral("<ofd:Bookmarks>%1</ofd:Bookmarks></ofd:Document>").arg(marks));
    builder.SetXml(QStringLiteral("Doc_0/Document.xml"), xml);
    return builder.Build();
}
} // namespace

// Documents with more of a structure than a panel can show at once, opened in the window.
class TestLargeStructuresWindow : public QObject, public MainWindowRig
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(Show()); }
    void cleanup() { QVERIFY(Close()); }

    // A row widget per bookmark laid out again at every insertion froze the window for
    // minutes: the panel shows the first 500 and says how many more there are; clearing
    // still removes them all.
    void ManyBookmarksShowTheirBudget()
    {
        const QString path = folder.filePath(QStringLiteral("bookmarks.ofd"));
        QVERIFY(WriteFileBytes(path, ManyBookmarks(3000)));
        QVERIFY(Open(path));
        QTest::ignoreMessage(QtWarningMsg, "[FormOfdBookmark::SetBookmarks] 2500 bookmarks not shown (at most 500)");
        QTest::mouseClick(view->findChild<QPushButton *>(QStringLiteral("btnPageBookmark")), Qt::LeftButton);
        FormOfdBookmark *panel = nullptr;
        QTRY_VERIFY((panel = view->findChild<FormOfdBookmark *>()) && !panel->GetRowItems().isEmpty());
        QCOMPARE(panel->GetRowItems().size(), 500);
        QTreeWidget *tree = panel->GetTree();
        QCOMPARE(tree->topLevelItem(tree->topLevelItemCount() - 1)->text(0), QStringLiteral("…… 另有 2500 个书签未显示"));

        // A bookmark added now comes above the note.
        QTest::mouseClick(panel->GetAddButton(), Qt::LeftButton);
        QTRY_COMPARE(panel->GetRowItems().size(), 501);
        QCOMPARE(tree->indexOfTopLevelItem(panel->GetRowItems().last()), 500);

        QTest::mouseClick(panel->GetClearButton(), Qt::LeftButton);
        QTRY_VERIFY(view->GetDocument()->GetBookmarks()->GetItems().isEmpty());
        QCOMPARE(tree->topLevelItemCount(), 0);
    }
};

OFD_TEST_MAIN(TestLargeStructuresWindow)
#include "tst_largestructureswindow.moc"
