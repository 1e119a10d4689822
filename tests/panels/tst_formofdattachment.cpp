/*
 * Checks the attachment panel: it lists each attachment of an OFD package built in memory and,
 * when a row is clicked, fills a read-only text field with the attachment's details and, for
 * readable text formats, its content. DocumentWithAttachments builds the package and opens it; the
 * test gives the panel the document through SetFileManage, loads the attachment list, and then
 * reads the text field after each simulated click. Error texts cover a missing entry, a row whose
 * stored index has no attachment, and a document released after loading.
 */
#include "support/OfdPackageBuilder.h"
#include "support/ShownPageView.h"
#include "support/TestMain.h"

#include "panels/FormOfdAttachment.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QtTest>

namespace {
// Builds one Attachment element whose Name is a followed by the ID and whose FileLoc names an
// entry under Doc_0/Attachs.
QString Attachment(int id, const QString &format, const QString &file)
{
    return QStringLiteral("<ofd:Attachment ID=\"%1\" Name=\"a%1\" Format=\"%2\" CreationDate=\"2024-05-06\">"
                          "<ofd:FileLoc>%3</ofd:FileLoc></ofd:Attachment>")
        .arg(id)
        .arg(format, file);
}

// A one-page document with an XML, a text, a PDF and a missing attachment.
QSharedPointer<OfdFileManage> DocumentWithAttachments()
{
    OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
    builder.SetAttachments(QStringLiteral("%1%2%3%4<ofd:Attachment ID=\"5\" Format=\"txt\"> note.txt </ofd:Attachment>")
                               .arg(Attachment(1, "xml", "invoice.XML"), Attachment(2, "txt", "note.txt"),
                                    Attachment(3, "pdf", "scan.pdf"), Attachment(4, "txt", "gone.txt")));
    builder.SetEntry(QStringLiteral("Doc_0/Attachs/invoice.XML"), QByteArrayLiteral("<a><b>发票</b></a>"));
    // 13 bytes: the six UTF-8 bytes of 备注, a NUL and hidden; the shown text is expected to end at
    // 备注, so what follows the NUL does not appear.
    builder.SetEntry(QStringLiteral("Doc_0/Attachs/note.txt"), QByteArray("备注\0hidden", 13));
    // Varied bytes: a run of one byte compresses beyond what the reader accepts.
    QByteArray pdf(2600, '\0');
    for (int i = 0; i < pdf.size(); ++i)
        pdf[i] = char((i * 131 + i / 7) % 251);
    // Stored keeps the entry uncompressed; its 2600 bytes are shown as 2K 552B, since 2600 = 2 ×
    // 1024 + 552.
    builder.SetEntry(QStringLiteral("Doc_0/Attachs/scan.pdf"), pdf, OfdPackageBuilder::Stored);
    return ShownPageView::Open(builder.Build());
}
} // namespace

class TestFormOfdAttachment : public QObject
{
    Q_OBJECT

private slots:
    void ListsFilesAndShowsTheirText()
    {
        QSharedPointer<OfdFileManage> document = DocumentWithAttachments();
        QVERIFY(document);
        const QSharedPointer<OfdAttachmentList> list = document->GetAttachments();
        QVERIFY(list);
        FormOfdAttachment panel;
        panel.SetFileManage(document);
        panel.LoadAttachments(list);
        QListWidget *files = panel.GetList();
        QCOMPARE(files->count(), 5);
        QCOMPARE(files->item(0)->text(), QStringLiteral("invoice.XML"));
        // Role 1 holds the attachment's index; the fourth row, gone.txt, holds 3.
        QCOMPARE(files->item(3)->data(1).toInt(), 3);

        auto shown = [&](int row) {
            // Emitting itemClicked directly drives the panel's handler without the widget being
            // shown.
            emit files->itemClicked(files->item(row));
            return panel.GetTextEdit()->toPlainText();
        };
        const QString xml = shown(0);
        QVERIFY(panel.GetTextEdit()->isReadOnly());
        QVERIFY2(xml.startsWith(QStringLiteral("格式: xml")), qPrintable(xml));
        QVERIFY(xml.contains(QStringLiteral("创建日期: 2024-05-06")));
        QVERIFY(xml.contains(QStringLiteral("--------------------------------------")));
        // The XML is written again after the separator, its text kept.
        QVERIFY(xml.section(QStringLiteral("--------------------------------------"), 1).contains(QStringLiteral("发票</")));
        QVERIFY(shown(1).endsWith(QStringLiteral("备注")));
        const QString pdf = shown(2);
        QVERIFY2(pdf.contains(QStringLiteral("文件大小: 2K 552B")), qPrintable(pdf));
        QVERIFY(pdf.trimmed().endsWith(QStringLiteral("--------------------------------------")));
        QCOMPARE(shown(3), QStringLiteral("错误:无法读取文件内容"));
        // A location written as the element's text, as some banks' receipts have it.
        QCOMPARE(files->item(4)->text(), QStringLiteral("note.txt"));
        QVERIFY(shown(4).endsWith(QStringLiteral("备注")));

        auto stray = new QListWidgetItem(QStringLiteral("x"));
        // Index 9 matches none of the five attachments.
        stray->setData(1, 9);
        files->addItem(stray);
        QCOMPARE(shown(5), QStringLiteral("错误:无效的附件索引"));

        // The panel does not keep a closed document alive.
        document.reset();
        QCOMPARE(shown(0), QStringLiteral("错误:文件管理器已失效"));
    }
};

OFD_TEST_MAIN(TestFormOfdAttachment)
#include "tst_formofdattachment.moc"
