/*
 * Checks the bookmark panel and the editor that changes a document's bookmarks. DocumentWith
 * builds a one-page package whose Document.xml gets a Bookmarks element. FormOfdBookmark shows one
 * row widget per bookmark and reports selection, rename, removal and add requests as signals.
 * OfdBookmarkEditor applies additions, renames and removals to the opened document. SavedNames
 * parses the changed part recorded for Document.xml, so the editor tests check both the in-memory
 * list and what the next save would write.
 */
#include "support/OfdPackageBuilder.h"
#include "support/ShownPageView.h"
#include "support/TestMain.h"

#include "core/XmlParseWrite.h"
#include "model/OfdBookmarkDest.h"
#include "model/OfdBookmarkItem.h"
#include "model/OfdBookmarks.h"
#include "model/OfdChangedPart.h"
#include "model/OfdXmlDocument.h"
#include "panels/FormBookmarkItem.h"
#include "panels/FormOfdBookmark.h"
#include "panels/MyEditLabel.h"
#include "panels/OfdBookmarkEditor.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

Q_DECLARE_METATYPE(QSharedPointer<OfdBookmarkItem>)
Q_DECLARE_METATYPE(QList<QSharedPointer<OfdBookmarkItem>>)

namespace {
// Each bookmark points to pageId with an XYZ destination at the page's top left.
QString Bookmark(const QString &name, int pageId)
{
    return QStringLiteral("<ofd:Bookmark Name=\"%1\"><ofd:Dest Type=\"XYZ\" PageID=\"%2\" Left=\"0\" Top=\"0\"/>"
                          "</ofd:Bookmark>")
        .arg(name)
        .arg(pageId);
}

// The minimal one-page document, with these bookmarks when any are given.
QSharedPointer<OfdFileManage> DocumentWith(const QStringList &names)
{
    OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
    if (!names.isEmpty()) {
        QString bookmarks;
        for (const QString &name : names)
            bookmarks += Bookmark(name, 1);
        // The bookmarks go in just before the closing Document tag, and the edited XML is set back
        // as that entry.
        QString xml = QString::fromUtf8(builder.Entry(QStringLiteral("Doc_0/Document.xml")));
        xml.replace(QStringLiteral("</ofd:Document>"),
                    QStringLiteral("<ofd:Bookmarks>%1</ofd:Bookmarks></ofd:Document>").arg(bookmarks));
        builder.SetXml(QStringLiteral("Doc_0/Document.xml"), xml);
    }
    return ShownPageView::Open(builder.Build());
}

// The bookmark names that the document's next save writes, read back from the changed part.
QStringList SavedNames(const QSharedPointer<OfdFileManage> &document)
{
    const QSharedPointer<OfdChangedPart> part = document->GetChangedPart(document->GetXmlDocument()->GetPath());
    // The placeholder strings make a failed QCOMPARE show which step was missing rather than an
    // empty list.
    if (!part)
        return {QStringLiteral("<no changed part>")};
    const XmlNodePtr root = ParseXml(part->Data);
    if (!root)
        return {QStringLiteral("<not XML>")};
    // OfdBookmarks parses the saved Bookmarks element the same way it parses a document's list.
    OfdBookmarks bookmarks;
    bookmarks.ParseXml(root->GetChild(QStringLiteral("Bookmarks")));
    QStringList names;
    for (const QSharedPointer<OfdBookmarkItem> &item : bookmarks.GetItems())
        names << item->GetName();
    return names;
}

QStringList RowNames(const FormOfdBookmark &panel)
{
    QStringList names;
    for (QTreeWidgetItem *item : panel.GetRowItems())
        names << qobject_cast<FormBookmarkItem *>(panel.GetTree()->itemWidget(item, 0))->GetNameLabel()->GetText();
    return names;
}

FormBookmarkItem *RowAt(const FormOfdBookmark &panel, int index)
{
    return qobject_cast<FormBookmarkItem *>(panel.GetTree()->itemWidget(panel.GetRowItems().at(index), 0));
}
} // namespace

class TestFormOfdBookmark : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qRegisterMetaType<QSharedPointer<OfdBookmarkItem>>();
        // Both types are registered so QSignalSpy can store the signals' bookmark arguments.
        qRegisterMetaType<QList<QSharedPointer<OfdBookmarkItem>>>();
    }

    void RowsFollowTheDocumentAndTheButtons()
    {
        const QSharedPointer<OfdFileManage> document = DocumentWith({"甲", "乙", "丙"});
        QVERIFY(document);
        FormOfdBookmark panel;
        // A null bookmark list gives no rows.
        panel.SetBookmarks(nullptr);
        QVERIFY(panel.GetRowItems().isEmpty());
        panel.SetBookmarks(document->GetBookmarks());
        QCOMPARE(RowNames(panel), QStringList({"甲", "乙", "丙"}));

        QSignalSpy removed(&panel, &FormOfdBookmark::SignalBookmarksRemoved);
        QSignalSpy selected(&panel, &FormOfdBookmark::SignalBookmarkSelected);
        QSignalSpy actions(&panel, &FormOfdBookmark::SignalBookmarkAction);
        // With no row selected, delete removes nothing and emits nothing.
        panel.GetDeleteButton()->click();
        QCOMPARE(RowNames(panel).size(), 3);
        QCOMPARE(removed.count(), 0);

        // Selecting row 1 emits its bookmark as the signal's second argument and marks that row's
        // widget selected, which the next delete then acts on.
        panel.OnItemClicked(panel.GetRowItems().at(1), 0);
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.at(0).at(1).value<QSharedPointer<OfdBookmarkItem>>()->GetName(), QStringLiteral("乙"));
        QVERIFY(RowAt(panel, 1)->IsSelected());
        panel.GetDeleteButton()->click();
        QCOMPARE(RowNames(panel), QStringList({"甲", "丙"}));
        QCOMPARE(removed.count(), 1);

        // Add only asks for a new bookmark through SignalBookmarkAction; the rows stay at two.
        panel.GetAddButton()->click();
        QCOMPARE(actions.count(), 1);
        QCOMPARE(actions.at(0).at(1).toInt(), int(EN_BookmarkAction_Add));
        QCOMPARE(RowNames(panel).size(), 2);

        // Clear emits one removal carrying both remaining bookmarks.
        panel.GetClearButton()->click();
        QVERIFY(panel.GetRowItems().isEmpty());
        QCOMPARE(removed.count(), 2);
        QCOMPARE(removed.at(1).at(1).value<QList<QSharedPointer<OfdBookmarkItem>>>().size(), 2);
    }

    void DoubleClickEditsTheName()
    {
        const QSharedPointer<OfdFileManage> document = DocumentWith({"甲"});
        QVERIFY(document);
        FormOfdBookmark panel;
        panel.SetBookmarks(document->GetBookmarks());
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QSignalSpy renamed(&panel, &FormOfdBookmark::SignalBookmarkRenamed);
        MyEditLabel *label = RowAt(panel, 0)->GetNameLabel();
        // The double-click opens the line edit; the label follows its text while typing.
        QTest::mouseDClick(label->GetLabel(), Qt::LeftButton);
        QVERIFY(label->IsEditing());
        label->GetLineEdit()->setText(QStringLiteral("第三章"));
        QCOMPARE(label->GetLabel()->text(), QStringLiteral("第三章"));
        // Return ends editing and reports the new name as the signal's third argument.
        QTest::keyClick(label->GetLineEdit(), Qt::Key_Return);
        QVERIFY(!label->IsEditing());
        QCOMPARE(renamed.count(), 1);
        QCOMPARE(renamed.at(0).at(2).toString(), QStringLiteral("第三章"));
        // Opening and closing the field without a change reports nothing.
        QTest::mouseDClick(label->GetLabel(), Qt::LeftButton);
        QTest::keyClick(label->GetLineEdit(), Qt::Key_Escape);
        QCOMPARE(renamed.count(), 1);
    }

    void EditsAreKeptForTheNextSave()
    {
        const QSharedPointer<OfdFileManage> document = DocumentWith({"甲", "乙"});
        QVERIFY(document);
        OfdBookmarkEditor editor(document);
        // Page 1 and zoom 1.5 land in the new bookmark's destination, and it is appended after 甲
        // and 乙.
        const QSharedPointer<OfdBookmarkItem> added = editor.AddBookmark(QStringLiteral("新建的书签"), 1, 1.5);
        QVERIFY(added);
        QCOMPARE(added->GetDest()->PageID, 1);
        QCOMPARE(added->GetDest()->Zoom, 1.5);
        QCOMPARE(document->GetBookmarks()->GetItems().size(), 3);
        QCOMPARE(SavedNames(document), QStringList({"甲", "乙", "新建的书签"}));

        const QList<QSharedPointer<OfdBookmarkItem>> items = document->GetBookmarks()->GetItems();
        QVERIFY(editor.RenameBookmark(items.at(0), QStringLiteral("丙")));
        // Renaming to the current name, or removing a bookmark that is already gone, returns
        // false.
        QVERIFY(!editor.RenameBookmark(items.at(0), QStringLiteral("丙")));
        QVERIFY(editor.RemoveBookmarks({items.at(1)}));
        QVERIFY(!editor.RemoveBookmarks({items.at(1)}));
        QCOMPARE(SavedNames(document), QStringList({"丙", "新建的书签"}));
        // A bookmark of another document is not touched.
        const QSharedPointer<OfdFileManage> other = DocumentWith({"丁"});
        QVERIFY(!editor.RemoveBookmarks(other->GetBookmarks()->GetItems()));
        QVERIFY(!editor.RenameBookmark(other->GetBookmarks()->GetItems().at(0), QStringLiteral("x")));
    }

    // Removing several at once (asked twice, out of order) takes just those, from the list and
    // from the part, and keeps the others in their order.
    void RemovingSeveralKeepsTheRestInOrder()
    {
        const QSharedPointer<OfdFileManage> document = DocumentWith({"甲", "乙", "丙", "丁", "戊"});
        QVERIFY(document);
        OfdBookmarkEditor editor(document);
        const QList<QSharedPointer<OfdBookmarkItem>> items = document->GetBookmarks()->GetItems();
        // items.at(0) is given twice and out of order with 4 and 2; three distinct bookmarks go,
        // and 乙 and 丁 remain in their order.
        QVERIFY(editor.RemoveBookmarks({items.at(4), items.at(0), items.at(2), items.at(0)}));
        QCOMPARE(document->GetBookmarks()->GetItems(), QList<QSharedPointer<OfdBookmarkItem>>({items.at(1), items.at(3)}));
        QCOMPARE(SavedNames(document), QStringList({"乙", "丁"}));
        // Removing every remaining one empties the list, and the saved part then holds no names.
        QVERIFY(editor.RemoveBookmarks(document->GetBookmarks()->GetItems()));
        QVERIFY(document->GetBookmarks()->IsEmpty());
        QCOMPARE(SavedNames(document), QStringList());
    }

    void FirstBookmarkMakesTheList()
    {
        const QSharedPointer<OfdFileManage> document = DocumentWith({});
        QVERIFY(document);
        // A document without a Bookmarks element has no bookmark list until the first add creates
        // it.
        QVERIFY(!document->GetBookmarks());
        OfdBookmarkEditor editor(document);
        QVERIFY(editor.AddBookmark(QStringLiteral("新建的书签"), 1, 1.0));
        QVERIFY(document->GetBookmarks());
        QCOMPARE(document->GetBookmarks()->GetItems().size(), 1);
        QCOMPARE(SavedNames(document), QStringList({"新建的书签"}));
    }
};

OFD_TEST_MAIN(TestFormOfdBookmark)
#include "tst_formofdbookmark.moc"
