/*
 * Checks the entry widgets that derive from PageFileItem: the two fixed entries, and the browser
 * entry built from a caption and two icons. Each test builds an entry and toggles it with
 * SetActive. It then reads back the picture on the logo label and the style sheet on the text
 * label, so the checks rest on what the labels show rather than on the entry's own state.
 */
#include "app/FileBrowserEntryItem.h"
#include "app/FileFavorite.h"
#include "app/FileRecentOpen.h"
#include "support/TestMain.h"

#include <QLabel>
#include <QTreeWidget>

#include <memory>

namespace {
QImage LogoOf(const PageFileItem &entry)
{
    // Reads the picture the logo label shows at this moment, as a QPixmap returned by value and
    // turned into an image for comparison.
    return entry.GetLogoLabel()->pixmap(Qt::ReturnByValue).toImage();
}

bool SameIcon(const PageFileItem &entry, const QString &resource)
{
    // Renders the resource at the logo's 20 by 20 size so the two images can be compared pixel for
    // pixel; at any other size every comparison would fail.
    return LogoOf(entry) == QIcon(resource).pixmap(QSize(20, 20)).toImage();
}
}

class TestPageFileItem : public QObject
{
    Q_OBJECT
private slots:
    void EntriesSwitchIconAndTextLook_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("normal");
        QTest::addColumn<QString>("active");
        // The fixed entries ignore the text and icon columns when they are built; only the browser
        // row passes them to its constructor, but all three rows check them back.
        QTest::newRow("recent") << "recent" << "最近" << ":/res/zorvin/nav_recent.svg"
                                << ":/res/zorvin/nav_recent_active.svg";
        QTest::newRow("starred") << "starred" << "星标" << ":/res/zorvin/nav_favorite.svg"
                                 << ":/res/zorvin/nav_favorite_active.svg";
        QTest::newRow("desktop") << "browser" << "桌面" << ":/res/zorvin/nav_desktop.svg"
                                 << ":/res/zorvin/nav_desktop_active.svg";
    }
    void EntriesSwitchIconAndTextLook()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QString, normal);
        QFETCH(QString, active);
        std::unique_ptr<PageFileItem> entry;
        if (kind == "recent")
            entry.reset(new FileRecentOpen);
        else if (kind == "starred")
            entry.reset(new FileFavorite);
        else
            entry.reset(new FileBrowserEntryItem(text, QIcon(normal), QIcon(active)));
        QCOMPARE(entry->GetTextLabel()->text(), text);
        QCOMPARE(entry->height(), 46);
        QCOMPARE(entry->GetLogoLabel()->size(), QSize(20, 20));
        // The drawings differ, so the pictures tell the states apart.
        QVERIFY(SameIcon(*entry, normal));
        // Guards the test: if the two drawings rendered alike, the state checks below would pass
        // without any switch.
        QVERIFY(!SameIcon(*entry, active));
        QVERIFY(entry->GetTextLabel()->styleSheet().contains("#243041"));
        // Going active swaps in the active icon and restyles the text with the second colour and
        // weight 600; going back restores weight 500.
        entry->SetActive(true);
        QVERIFY(SameIcon(*entry, active));
        QVERIFY(entry->GetTextLabel()->styleSheet().contains("#101828"));
        QVERIFY(entry->GetTextLabel()->styleSheet().contains("600"));
        entry->SetActive(false);
        QVERIFY(SameIcon(*entry, normal));
        QVERIFY(entry->GetTextLabel()->styleSheet().contains("500"));
    }

    void RepeatedStateChangesNothing()
    {
        FileRecentOpen entry;
        entry.SetActive(true);
        // A look set from outside stays when the state does not change.
        entry.GetTextLabel()->setStyleSheet("marker");
        entry.SetActive(true);
        QCOMPARE(entry.GetTextLabel()->styleSheet(), QStringLiteral("marker"));
        entry.SetActive(false);
        // A real change of state rewrites the style sheet and replaces the marker.
        QVERIFY(entry.GetTextLabel()->styleSheet() != QStringLiteral("marker"));
        entry.GetTextLabel()->setStyleSheet("marker");
        entry.SetActive(false);
        QCOMPARE(entry.GetTextLabel()->styleSheet(), QStringLiteral("marker"));
    }

    void NullActiveIconShowsTheNormalOneInBothStates()
    {
        const QString normal = ":/res/zorvin/nav_documents.svg";
        // A null active icon leaves the normal icon in place after activation, while IsActive
        // still reports the new state.
        FileBrowserEntryItem entry("文档", QIcon(normal), QIcon());
        entry.SetActive(true);
        QVERIFY(entry.IsActive());
        QVERIFY(SameIcon(entry, normal));
    }

    void TreeRowIsBoundByTheOwner()
    {
        FileFavorite entry;
        QCOMPARE(entry.GetTreeItem(), nullptr);
        QTreeWidget tree;
        // The tree owns the item; the entry only keeps the pointer it was given, which starts out
        // null.
        auto *item = new QTreeWidgetItem(&tree);
        entry.SetTreeItem(item);
        QCOMPARE(entry.GetTreeItem(), item);
    }
};

OFD_TEST_MAIN(TestPageFileItem)
#include "tst_pagefileitem.moc"
