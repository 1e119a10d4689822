/*
 * Tests reading bookmarks and document permissions from Document-style trees and writing
 * permissions back. Parse wraps the given elements in an ofd:Document root. ReadPermissions hands
 * OfdPermissions the whole root before its Permissions child, so it can read the sibling
 * PermissionsEncrypt and later write into the same tree. OfdPermissions keeps a loaded record and
 * a current record that starts equal to it. IsModified compares the two by value, and ToXml
 * returns the whole document text built from the current record.
 */
#include "core/XmlParseWrite.h"
#include "model/OfdBookmarkDest.h"
#include "model/OfdBookmarkItem.h"
#include "model/OfdBookmarks.h"
#include "model/OfdPermissionRecord.h"
#include "model/OfdPermissions.h"
#include "support/DebugCapture.h"
#include "support/FakeFileManage.h"
#include "support/TestMain.h"

namespace {

XmlNodePtr Parse(const QString &body)
{
    return ParseXml(QStringLiteral("<ofd:Document xmlns:ofd=\"http://www.ofdspec.org/2016\">%1</ofd:Document>")
                        .arg(body)
                        .toUtf8());
}

// Permissions read from a Document.xml holding the given elements.
QSharedPointer<OfdPermissions> ReadPermissions(const XmlNodePtr &documentRoot)
{
    auto permissions = QSharedPointer<OfdPermissions>::create();
    permissions->SetDocumentRoot(documentRoot);
    permissions->ParseXml(documentRoot->GetChild(QStringLiteral("Permissions")));
    return permissions;
}

} // namespace

class TestOfdBookmarksPermissions : public QObject
{
    Q_OBJECT
private slots:
    // The Other element is skipped, so the four Bookmark elements give four items.
    void BookmarksReadTheirDestinations()
    {
        const XmlNodePtr root = Parse(QStringLiteral(
            "<ofd:Bookmarks>"
            "<ofd:Bookmark Name=\"第一章\"><ofd:Dest Type=\"XYZ\" PageID=\"12\" Left=\"10.5\" Top=\"20\" Zoom=\"2\"/>"
            "</ofd:Bookmark>"
            "<ofd:Other/>"
            "<ofd:Bookmark Name=\"fit\"><ofd:Dest Type=\"FitH\" PageID=\"abc\" Top=\"x\" Right=\"5\" Bottom=\"6\"/>"
            "<ofd:Dest Type=\"FitV\"/></ofd:Bookmark>"
            "<ofd:Bookmark Name=\"no dest\"/>"
            "<ofd:Bookmark><ofd:Dest Type=\"xyz\"/></ofd:Bookmark>"
            "</ofd:Bookmarks>"));
        auto document = FakeFileManage::Create();
        OfdBookmarks bookmarks;
        bookmarks.SetFileManage(document);
        bookmarks.ParseXml(root->GetChild(QStringLiteral("Bookmarks")));
        const auto items = bookmarks.GetItems();
        QCOMPARE(items.size(), 4);
        QVERIFY(!bookmarks.IsEmpty());

        QCOMPARE(items.at(0)->GetName(), QStringLiteral("第一章"));
        // Each item holds the same file manager that was given to the container.
        QCOMPARE(items.at(0)->GetFileManage().data(), document.data());
        const auto first = items.at(0)->GetDest();
        QVERIFY(first->IsXYZ());
        // The bookmark Dest reads PageID as an integer, so "12" becomes 12.
        QCOMPARE(first->PageID, 12);
        QCOMPARE(first->Left, 10.5);
        QCOMPARE(first->Top, 20.0);
        QCOMPARE(first->Zoom, 2.0);

        // The first Dest counts; unreadable numbers give 0 for the page and the default elsewhere.
        const auto second = items.at(1)->GetDest();
        QVERIFY(second->IsFitH());
        QVERIFY(!second->IsFitV());
        QCOMPARE(second->PageID, 0);
        QCOMPARE(second->Top, 0.0);
        QCOMPARE(second->Right, 5.0);
        QCOMPARE(second->Bottom, 6.0);
        // Zoom is absent here and comes out as 1. Top is unreadable and comes out as 0.
        QCOMPARE(second->Zoom, 1.0);

        // A bookmark without any Dest still gets a non-null Dest with an empty Type, page 0 and
        // zoom 1, so callers need no null check.
        const auto third = items.at(2)->GetDest();
        QVERIFY(!third.isNull());
        QVERIFY(third->Type.isEmpty());
        QCOMPARE(third->PageID, 0);
        QCOMPARE(third->Zoom, 1.0);

        // A missing Name gives a null string. The type check is case-sensitive, so "xyz" is not
        // XYZ.
        QVERIFY(items.at(3)->GetName().isNull());
        QVERIFY(!items.at(3)->GetDest()->IsXYZ());
    }

    // A second ParseXml builds a new Dest object instead of overwriting the old one, so a holder
    // of the first still sees page 3.
    void ReparsingABookmarkReplacesItsDestination()
    {
        const XmlNodePtr root = Parse(QStringLiteral(
            "<ofd:Bookmark Name=\"a\"><ofd:Dest Type=\"XYZ\" PageID=\"3\"/></ofd:Bookmark>"
            "<ofd:Bookmark Name=\"b\"/>"));
        OfdBookmarkItem item;
        item.ParseXml(root->GetChildren().at(0));
        const auto firstDest = item.GetDest();
        item.ParseXml(root->GetChildren().at(1));
        QCOMPARE(item.GetName(), QStringLiteral("b"));
        QVERIFY(item.GetDest() != firstDest);
        QCOMPARE(item.GetDest()->PageID, 0);
        QCOMPARE(firstDest->PageID, 3);
    }

    void EmptyBookmarks()
    {
        OfdBookmarks bookmarks;
        bookmarks.ParseXml(Parse(QStringLiteral("<ofd:Bookmarks/>"))->GetChild(QStringLiteral("Bookmarks")));
        QVERIFY(bookmarks.IsEmpty());
        // A null node is accepted and yields no items.
        bookmarks.ParseXml(XmlNodePtr());
        QVERIFY(bookmarks.GetItems().isEmpty());
    }

    void PermissionFlagsReadAsBooleans_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<bool>("edit");
        // A missing Edit keeps the default true, whereas a present but unrecognised value,
        // including empty text, reads as false. Recognised values ignore case and surrounding
        // blanks.
        QTest::newRow("missing") << QString() << true;
        QTest::newRow("true") << "<ofd:Edit>true</ofd:Edit>" << true;
        QTest::newRow("false") << "<ofd:Edit>false</ofd:Edit>" << false;
        QTest::newRow("xs:boolean 1") << "<ofd:Edit>1</ofd:Edit>" << true;
        QTest::newRow("xs:boolean 0") << "<ofd:Edit>0</ofd:Edit>" << false;
        QTest::newRow("capitals") << "<ofd:Edit>TRUE</ofd:Edit>" << true;
        QTest::newRow("blanks around") << "<ofd:Edit> true </ofd:Edit>" << true;
        QTest::newRow("empty") << "<ofd:Edit></ofd:Edit>" << false;
        QTest::newRow("other text") << "<ofd:Edit>yes</ofd:Edit>" << false;
    }

    void PermissionFlagsReadAsBooleans()
    {
        QFETCH(QString, element);
        QFETCH(bool, edit);
        const auto permissions =
            ReadPermissions(Parse(QStringLiteral("<ofd:Permissions>%1<ofd:Annot>0</ofd:Annot></ofd:Permissions>")
                                      .arg(element)));
        QCOMPARE(permissions->GetLoaded()->Edit, edit);
        QCOMPARE(permissions->GetCurrent()->Edit, edit);
        QCOMPARE(permissions->GetLoaded()->Annot, false);
        QVERIFY(permissions->GetLoaded()->Export);
        QVERIFY(!permissions->IsModified());
    }

    void PrintAndPeriodAreRead_data()
    {
        QTest::addColumn<QString>("elements");
        QTest::addColumn<bool>("printable");
        QTest::addColumn<int>("copies");
        QTest::addColumn<QString>("startDate");
        QTest::addColumn<QString>("endDate");
        // Without Print, Printable defaults to true and Copies to -1. A present but unreadable
        // Copies such as "abc" gives 0. Dates are kept as the text written, and an absent one
        // stays a null string.
        QTest::newRow("no print") << QString() << true << -1 << QString() << QString();
        QTest::newRow("capital TRUE, no copies") << "<ofd:Print Printable=\"TRUE\"/>" << true << -1 << QString()
                                                 << QString();
        QTest::newRow("copies only") << "<ofd:Print Copies=\"3\"/>" << true << 3 << QString() << QString();
        QTest::newRow("xs:boolean 0") << "<ofd:Print Printable=\"0\" Copies=\"abc\"/>" << false << 0 << QString()
                                      << QString();
        QTest::newRow("period") << "<ofd:ValidPeriod StartDate=\"2024-01-01T00:00:00\" EndDate=\"2025-01-01T00:00:00\"/>"
                                << true << -1 << "2024-01-01T00:00:00" << "2025-01-01T00:00:00";
        QTest::newRow("period start only") << "<ofd:ValidPeriod StartDate=\"2024-01-01T00:00:00\"/>" << true << -1
                                           << "2024-01-01T00:00:00" << QString();
    }

    void PrintAndPeriodAreRead()
    {
        QFETCH(QString, elements);
        QFETCH(bool, printable);
        QFETCH(int, copies);
        QFETCH(QString, startDate);
        QFETCH(QString, endDate);
        const auto permissions =
            ReadPermissions(Parse(QStringLiteral("<ofd:Permissions>%1</ofd:Permissions>").arg(elements)));
        const auto loaded = permissions->GetLoaded();
        QCOMPARE(loaded->Printable, printable);
        QCOMPARE(loaded->Copies, copies);
        QCOMPARE(loaded->StartDate, startDate);
        QCOMPARE(loaded->EndDate, endDate);
        // What is shown starts as what was read, the copy limit included.
        QCOMPARE(*permissions->GetCurrent(), *loaded);
        QVERIFY(!permissions->IsModified());
    }

    // The password comes from PermissionsEncrypt, a sibling of Permissions. It is found only
    // because ReadPermissions set the document root, and its text is kept exactly as written.
    void PasswordIsReadBesidePermissions()
    {
        const auto permissions = ReadPermissions(Parse(QStringLiteral(
            "<ofd:Permissions/><ofd:PermissionsEncrypt><ofd:vemlo>c2VjcmV0</ofd:vemlo></ofd:PermissionsEncrypt>")));
        QCOMPARE(permissions->GetLoaded()->PasswordText, QStringLiteral("c2VjcmV0"));
        QCOMPARE(permissions->GetCurrent()->PasswordText, QStringLiteral("c2VjcmV0"));
    }

    // A null node leaves both records default-constructed and equal. They are still separate
    // objects, so editing the current record never touches the loaded one.
    void NullNodeKeepsDefaults()
    {
        OfdPermissions permissions;
        permissions.ParseXml(XmlNodePtr());
        QCOMPARE(*permissions.GetLoaded(), OfdPermissionRecord());
        QCOMPARE(*permissions.GetCurrent(), OfdPermissionRecord());
        QVERIFY(!permissions.IsModified());
        QVERIFY(permissions.GetLoaded() != permissions.GetCurrent());
    }

    void ChangesAreDetected()
    {
        const auto permissions = ReadPermissions(
            Parse(QStringLiteral("<ofd:Permissions><ofd:Edit>false</ofd:Edit><ofd:Print Copies=\"2\"/>"
                                 "</ofd:Permissions>")));
        const auto loaded = permissions->GetLoaded();
        // SetDefault resets only the current record, and the loaded pointer stays the same.
        permissions->SetDefault();
        QVERIFY(permissions->IsModified());
        QCOMPARE(permissions->GetLoaded(), loaded);
        QVERIFY(!loaded->Edit);

        *permissions->GetCurrent() = *loaded;
        QVERIFY(!permissions->IsModified());
        permissions->GetCurrent()->Copies = 5;
        QVERIFY(permissions->IsModified());
        permissions->GetCurrent()->Copies = 2;
        permissions->GetCurrent()->EndDate = QStringLiteral("2030-01-01T00:00:00");
        QVERIFY(permissions->IsModified());
    }

    void WrittenPermissionsReadBack_data()
    {
        QTest::addColumn<QString>("startDate");
        QTest::addColumn<QString>("endDate");
        QTest::addColumn<QString>("password");
        QTest::newRow("no period, no password") << QString() << QString() << QString();
        QTest::newRow("full period") << "2024-01-01T00:00:00" << "2025-06-30T23:59:59" << QString();
        QTest::newRow("end only, password") << QString() << "2025-06-30T23:59:59" << "cGFzcw==";
    }

    void WrittenPermissionsReadBack()
    {
        QFETCH(QString, startDate);
        QFETCH(QString, endDate);
        QFETCH(QString, password);
        // Siblings on both sides of Permissions and an existing PermissionsEncrypt show what ToXml
        // keeps, replaces or removes in the tree.
        const XmlNodePtr root = Parse(QStringLiteral(
            "<ofd:CommonData/><ofd:Permissions><ofd:Edit>true</ofd:Edit></ofd:Permissions>"
            "<ofd:PermissionsEncrypt><ofd:vemlo>old</ofd:vemlo></ofd:PermissionsEncrypt><ofd:Bookmarks/>"));
        const auto permissions = ReadPermissions(root);
        OfdPermissionRecord &current = *permissions->GetCurrent();
        current.Edit = false;
        current.Signature = false;
        current.Printable = false;
        current.Copies = 7;
        current.StartDate = startDate;
        current.EndDate = endDate;
        current.PasswordText = password;

        const QString text = permissions->ToXml();
        QVERIFY(text.startsWith(QStringLiteral("<?xml")));
        const XmlNodePtr reread = ParseXml(text.toUtf8());
        QVERIFY(reread);
        const auto readBack = ReadPermissions(reread);
        // After a round trip, the loaded record equals the edited current record.
        QCOMPARE(*readBack->GetLoaded(), current);

        const XmlNodePtr written = reread->GetChild(QStringLiteral("Permissions"));
        QCOMPARE(written->GetPrefix(), QStringLiteral("ofd"));
        QStringList order;
        for (const XmlNodePtr &child : written->GetChildren())
            order << child->GetName();
        // The flags and Print are always written in this order, even when false. ValidPeriod is
        // appended only when a date is set.
        QStringList expected = {QStringLiteral("Edit"),      QStringLiteral("Annot"),
                                QStringLiteral("Export"),    QStringLiteral("Signature"),
                                QStringLiteral("Watermark"), QStringLiteral("PrintScreen"),
                                QStringLiteral("Print")};
        const XmlNodePtr period = written->GetChild(QStringLiteral("ValidPeriod"));
        if (startDate.isEmpty() && endDate.isEmpty()) {
            QVERIFY(period.isNull());
        } else {
            expected << QStringLiteral("ValidPeriod");
            // Dates are attributes; an empty one is left out.
            QCOMPARE(period->HasChild(QStringLiteral("StartDate")), false);
            QCOMPARE(period->GetAttribute(QStringLiteral("StartDate")).isNull(), startDate.isEmpty());
            QCOMPARE(period->GetAttribute(QStringLiteral("EndDate")), endDate);
        }
        QCOMPARE(order, expected);
        // Copies is written as an attribute of Print.
        QCOMPARE(written->GetChild(QStringLiteral("Print"))->GetAttribute(QStringLiteral("Copies")),
                 QStringLiteral("7"));
        // The old Permissions element is replaced rather than duplicated. PermissionsEncrypt
        // exists only when a password is set, so the old one is removed when the password is
        // empty. Unrelated siblings such as Bookmarks stay in place.
        QCOMPARE(reread->GetChildrenByName(QStringLiteral("Permissions")).size(), 1);
        QCOMPARE(reread->HasChild(QStringLiteral("PermissionsEncrypt")), !password.isEmpty());
        QVERIFY(reread->HasChild(QStringLiteral("Bookmarks")));
    }

    // The written tree holds the permissions password; the log must not.
    void WritingLeavesThePasswordOutOfTheLog()
    {
        const XmlNodePtr root = Parse(QStringLiteral("<ofd:CommonData/><ofd:Permissions/>"));
        const auto permissions = ReadPermissions(root);
        const QString password = QStringLiteral("c2EyvwF3IDZjr5B5f2Sg");
        permissions->GetCurrent()->PasswordText = password;
        DebugCapture capture;
        const QString text = permissions->ToXml();
        QVERIFY(text.contains(password));
        // ToXml logs exactly one tagged line, and that line includes neither the password nor the
        // name of its element.
        QCOMPARE(capture.Count(QStringLiteral("[OfdPermissions::ToXml]")), 1);
        QCOMPARE(capture.Count(password), 0);
        QCOMPARE(capture.Count(QStringLiteral("PermissionsEncrypt")), 0);
    }

    // Without SetDocumentRoot there is no tree to write into, so ToXml warns and returns an empty
    // string.
    void WritingWithoutDocumentRootGivesNothing()
    {
        OfdPermissions permissions;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[OfdPermissions::ToXml\\]")));
        QVERIFY(permissions.ToXml().isEmpty());
    }
};

OFD_TEST_MAIN(TestOfdBookmarksPermissions)
#include "tst_ofdbookmarkspermissions.moc"
