/*
 * Tests FormPageManage::FollowAnnotLink, one link per data row, against a four-page package that
 * carries one PDF attachment. Each row sets the answer the recording notifier will give and
 * replaces the desktop opener with a lambda that only records URLs. The row then checks four
 * things: that exactly one message was shown, that its icon is a question for an acceptable target
 * and a warning otherwise, which page is current afterwards, and what, if anything, was opened.
 */
#include "support/OfdPackageBuilder.h"
#include "support/RecordingNotifier.h"
#include "support/ShownPageView.h"
#include "support/TestMain.h"

#include "core/DesktopOpener.h"
#include "view/AnnotLinkParam.h"
#include "view/FormPageManage.h"

#include <QtTest>

namespace {
// Also serves as the first index past the end in the data rows.
const int PageCount = 4;
// Matches the attachment entry below. ID 99 in another row matches no attachment.
const int AttachmentId = 7;

// Four pages (IDs 11 to 14) and one PDF attachment.
QByteArray LinkTargetsPackage()
{
    OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
    QString pages;
    for (int i = 0; i < PageCount; ++i) {
        // Page i gets ID 11 + i and content Page_i. Every page is empty.
        pages += OfdPackageBuilder::PageEntry(11 + i, i);
        builder.SetXml(QStringLiteral("Doc_0/Pages/Page_%1/Content.xml").arg(i),
                       OfdPackageBuilder::Part(QStringLiteral("Page"), QStringLiteral("<ofd:Content/>")));
    }
    builder.SetDocumentXml(100, pages);
    builder.SetAttachments(QStringLiteral("<ofd:Attachment ID=\"%1\" Name=\"note\">"
                                          "<ofd:FileLoc>note.pdf</ofd:FileLoc></ofd:Attachment>")
                               .arg(AttachmentId));
    // Stored under Attachs so that FileLoc note.pdf resolves. The attachment rows check only the
    // opened file's name.
    builder.SetEntry(QStringLiteral("Doc_0/Attachs/note.pdf"), QByteArrayLiteral("%PDF-1.4\n"));
    return builder.Build();
}
} // namespace

// Lets the link type enum be used as a QTest data column.
Q_DECLARE_METATYPE(EN_AnnotLinkType)

// Following a link asks first, whatever it points to; a target outside the document or an
// address other than a web or mail one is refused with a word why.
class TestFormPageManageLinks : public QObject
{
    Q_OBJECT

private slots:
    // Clears the opener set in each row, whose lambda captures a list local to that row.
    void cleanup() { DesktopOpener::SetOpener(nullptr); }

    void FollowsOnlyAfterAYes_data()
    {
        QTest::addColumn<EN_AnnotLinkType>("type");
        QTest::addColumn<int>("pageIndex");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("attachId");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("pageAfter");
        QTest::addColumn<QString>("opened");
        const int yes = QMessageBox::Yes;
        const int no = QMessageBox::No;
        const int question = QMessageBox::Question;
        const int warning = QMessageBox::Warning;
        // Columns: link type, page index, address, attachment ID, answer, expected icon, current
        // page afterwards, and what was opened (empty for nothing).
        QTest::newRow("page, yes") << AnnotLink_Page << 2 << "" << -1 << yes << question << 2 << "";
        QTest::newRow("page, no") << AnnotLink_Page << 2 << "" << -1 << no << question << 0 << "";
        // Index 4 is one past the last page, so it is refused even though the answer is yes.
        QTest::newRow("page past the end") << AnnotLink_Page << PageCount << "" << -1 << yes << warning << 0 << "";
        QTest::newRow("page not found") << AnnotLink_Page << -1 << "" << -1 << yes << warning << 0 << "";
        QTest::newRow("web, yes") << AnnotLink_Uri << 0 << "https://example.org/a" << -1 << yes << question << 0
                                  << "https://example.org/a";
        QTest::newRow("mail, yes") << AnnotLink_Uri << 0 << "mailto:someone@example.org" << -1 << yes << question << 0
                                   << "mailto:someone@example.org";
        QTest::newRow("web, no") << AnnotLink_Uri << 0 << "https://example.org/a" << -1 << no << question << 0 << "";
        // Only web and mail addresses are accepted. Script and file schemes get a warning instead
        // of the question.
        QTest::newRow("script") << AnnotLink_Uri << 0 << "javascript:alert(1)" << -1 << yes << warning << 0 << "";
        QTest::newRow("local file") << AnnotLink_Uri << 0 << "file:///etc/passwd" << -1 << yes << warning << 0 << "";
        QTest::newRow("attachment, yes") << AnnotLink_Attachment << 0 << "" << AttachmentId << yes << question << 0
                                         << "note.pdf";
        QTest::newRow("attachment, no") << AnnotLink_Attachment << 0 << "" << AttachmentId << no << question << 0 << "";
        QTest::newRow("unknown attachment") << AnnotLink_Attachment << 0 << "" << 99 << yes << warning << 0 << "";
    }
    void FollowsOnlyAfterAYes()
    {
        QFETCH(EN_AnnotLinkType, type);
        QFETCH(int, pageIndex);
        QFETCH(QString, address);
        QFETCH(int, attachId);
        QFETCH(int, answer);
        QFETCH(int, icon);
        QFETCH(int, pageAfter);
        QFETCH(QString, opened);
        ShownPageView pages(ShownPageView::Open(LinkTargetsPackage()), QSize(600, 500));
        QVERIFY(pages.exposed);
        // Waits until the first page exists before checking the start index.
        QTRY_VERIFY(pages.view.GetPageAt(0));
        QCOMPARE(pages.view.GetCurrentPageIndex(), 0);
        QList<QUrl> urls;
        DesktopOpener::SetOpener([&urls](const QUrl &url) {
            urls << url;
            return true;
        });
        RecordingNotifier *notifier = RecordingNotifier::Current();
        notifier->messages.clear();
        // The warning rows answer yes, which shows that a refusal does not depend on the answer.
        notifier->answer = QMessageBox::StandardButton(answer);
        if (icon == QMessageBox::Warning)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[FormPageManage::FollowAnnotLink\\] "));

        AnnotLinkParam link;
        link.type = type;
        link.pageIndex = pageIndex;
        link.text = address;
        link.attachId = attachId;
        pages.view.FollowAnnotLink(link);

        QCOMPARE(notifier->messages.size(), 1);
        QCOMPARE(int(notifier->messages.first().icon), icon);
        if (type == AnnotLink_Page && icon == QMessageBox::Question)
            QVERIFY(notifier->messages.first().text.contains(QString::number(pageIndex + 1)));
        QTRY_COMPARE(pages.view.GetCurrentPageIndex(), pageAfter);
        QCOMPARE(urls.size(), opened.isEmpty() ? 0 : 1);
        if (type == AnnotLink_Uri && !opened.isEmpty())
            QCOMPARE(urls.first(), QUrl(opened));
        else if (!opened.isEmpty())
            QCOMPARE(QFileInfo(urls.first().toLocalFile()).fileName(), opened);
    }
};

OFD_TEST_MAIN(TestFormPageManageLinks)
#include "tst_formpagemanage_links.moc"
