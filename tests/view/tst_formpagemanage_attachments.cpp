/*
 * Tests how the page view opens a document's attachments. Each case builds a minimal package whose
 * attachments part lists the given entries and stores their bytes. It then shows the package in a
 * FormPageManage whose desktop opener only records the URLs it is handed, and calls
 * OpenAttachmentDest. The shared RecordingNotifier supplies the yes or no answer and keeps every
 * message box the view raised. The cases check the question or warning asked, the file written to
 * a private folder, executables refused outright, and the rules of
 * AttachmentTempFile::SanitizedName.
 */
#include "support/OfdPackageBuilder.h"
#include "support/RecordingNotifier.h"
#include "support/ShownPageView.h"
#include "support/TestMain.h"

#include "core/DesktopOpener.h"
#include "view/AttachmentTempFile.h"
#include "view/FormPageManage.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

namespace {
// One attachment entry: id is the ID written into the attachments part, fileLoc is its FileLoc
// relative to Doc_0/Attachs, and bytes are the stored contents.
struct Attachment
{
    int id;
    QString fileLoc;
    QByteArray bytes;
};

// The minimal package with an attachments part in Doc_0/Attachs; each FileLoc is
// relative to that folder and its bytes are stored there.
QSharedPointer<OfdFileManage> OpenWithAttachments(const QVector<Attachment> &attachments)
{
    OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
    QString entries;
    for (const Attachment &attachment : attachments) {
        // The location is HTML-escaped because it goes into XML text, so names holding &, < or >
        // still give a well-formed part.
        entries += QStringLiteral("<ofd:Attachment ID=\"%1\" Name=\"a%1\">"
                                  "<ofd:FileLoc>%2</ofd:FileLoc></ofd:Attachment>")
                       .arg(attachment.id)
                       .arg(attachment.fileLoc.toHtmlEscaped());
        // cleanPath joins the folder and location into one entry path, e.g. "a/note.txt" is stored
        // as "Doc_0/Attachs/a/note.txt".
        builder.SetEntry(QDir::cleanPath(QStringLiteral("Doc_0/Attachs/") + attachment.fileLoc), attachment.bytes);
    }
    builder.SetAttachments(entries);
    return ShownPageView::Open(builder.Build());
}

// A page view over the document with the desktop replaced by a recorder.
struct AttachmentView
{
    // The opener is replaced before any test calls OpenAttachmentDest, so no real program is
    // started and each URL lands in opened.
    explicit AttachmentView(const QVector<Attachment> &attachments)
    {
        view.SetOfdFileManage(OpenWithAttachments(attachments));
        // The lambda captures this, so the recorder must not outlive the object; the destructor
        // removes it again.
        DesktopOpener::SetOpener([this](const QUrl &url) {
            opened << url;
            return true;
        });
        // The notifier is reached through Current(), so messages from earlier work are cleared and
        // every count in a test starts at zero; the answer defaults to yes.
        notifier()->messages.clear();
        notifier()->answer = QMessageBox::Yes;
    }
    // Clearing the opener keeps later tests from calling a lambda bound to a destroyed object.
    ~AttachmentView() { DesktopOpener::SetOpener(nullptr); }

    static RecordingNotifier *notifier() { return RecordingNotifier::Current(); }
    QString OpenedPath(int index) const { return opened.at(index).toLocalFile(); }

    FormPageManage view;
    QList<QUrl> opened;
};

// Gives an empty array when the file cannot be opened, so a missing file fails a byte comparison
// rather than the test run.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class TestFormPageManageAttachments : public QObject
{
    Q_OBJECT

private slots:
    // After a yes, the attachment is written to a private folder of its own under its
    // name and handed to the desktop; the folder lives as long as the page view.
    void OpensAfterAsking()
    {
        // The folder path is kept outside the block so its removal can be checked once the view is
        // gone.
        QString folder;
        {
            AttachmentView shown({{7, QStringLiteral("report.pdf"), "%PDF-1.4 body"}});
            shown.view.OpenAttachmentDest(7, false);

            QCOMPARE(shown.notifier()->messages.size(), 1);
            QCOMPARE(shown.notifier()->messages.at(0).icon, QMessageBox::Question);
            QVERIFY(shown.notifier()->messages.at(0).text.contains(QStringLiteral("report.pdf")));
            QCOMPARE(shown.opened.size(), 1);
            const QFileInfo file(shown.OpenedPath(0));
            QCOMPARE(file.fileName(), QStringLiteral("report.pdf"));
            QCOMPARE(ReadAll(file.filePath()), QByteArray("%PDF-1.4 body"));
            // The file must sit in a folder of its own, not directly in the system temp folder.
            QVERIFY(file.absolutePath() != QFileInfo(QDir::tempPath()).absoluteFilePath());
            QVERIFY(!file.isExecutable());
            // The private folder must give no read right to group or others; only these two bits
            // are masked and compared with none.
            QCOMPARE(QFile::permissions(QFileInfo(file.absolutePath()).absoluteFilePath())
                         & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                     QFileDevice::Permissions());
            folder = file.absolutePath();
        }
        // The view and its folder went out of scope at the closing brace, so the folder must no
        // longer exist.
        QVERIFY(!QFileInfo::exists(folder));
    }

    // Two attachments of the same name never share a file, so the first one opened stays
    // as it was.
    void SameNamesGetFoldersOfTheirOwn()
    {
        // Both entries sanitise to "note.txt"; each needs its own path, or the second write would
        // replace the first one's contents.
        AttachmentView shown({{1, QStringLiteral("a/note.txt"), "first"}, {2, QStringLiteral("b/note.txt"), "second"}});
        shown.view.OpenAttachmentDest(1, false);
        shown.view.OpenAttachmentDest(2, false);
        QCOMPARE(shown.opened.size(), 2);
        QVERIFY(shown.OpenedPath(0) != shown.OpenedPath(1));
        QCOMPARE(ReadAll(shown.OpenedPath(0)), QByteArray("first"));
        QCOMPARE(ReadAll(shown.OpenedPath(1)), QByteArray("second"));
    }

    void AnswerNoOpensNothing()
    {
        AttachmentView shown({{3, QStringLiteral("photo.png"), "png bytes"}});
        shown.notifier()->answer = QMessageBox::No;
        shown.view.OpenAttachmentDest(3, false);
        QCOMPARE(shown.notifier()->messages.size(), 1);
        QVERIFY(shown.opened.isEmpty());
    }

    void UnknownAttachmentDoesNothing()
    {
        AttachmentView shown({{3, QStringLiteral("photo.png"), "png bytes"}});
        shown.view.OpenAttachmentDest(4, false);
        // A view that was never given a document must also stay quiet for a known id.
        FormPageManage withoutDocument;
        withoutDocument.OpenAttachmentDest(3, false);
        QVERIFY(shown.notifier()->messages.isEmpty());
        QVERIFY(shown.opened.isEmpty());
    }

    void RefusesExecutables_data()
    {
        QTest::addColumn<QString>("fileLoc");
        QTest::addColumn<QByteArray>("bytes");

        // Every row here must be refused with a warning and never reach the opener, whatever the
        // answer.
        QTest::newRow("shell script") << "install.sh" << QByteArray("echo hi");
        QTest::newRow("upper-case exe") << "setup.EXE" << QByteArray("data");
        QTest::newRow("desktop entry") << "launch.desktop" << QByteArray("[Desktop Entry]");
        QTest::newRow("app image") << "tool.AppImage" << QByteArray("data");
        QTest::newRow("python") << "a.py" << QByteArray("print(1)");
        QTest::newRow("jar") << "app.jar" << QByteArray("PK");
        QTest::newRow("batch") << "run.bat" << QByteArray("dir");
        // U+202E reverses how the following text is shown, so the name can look like a document
        // while its real suffix is .exe.
        QTest::newRow("hidden behind a direction mark") << QString::fromUtf8("invoice\u202Efdp.exe")
                                                        << QByteArray("data");
        // These three rows have harmless names; they are refused for what their bytes begin with.
        QTest::newRow("interpreter line, harmless name") << "readme.txt" << QByteArray("#!/bin/sh\nrm -rf ~");
        QTest::newRow("ELF program") << "picture.png" << QByteArray("\x7f" "ELF\x02\x01");
        QTest::newRow("Windows program") << "document.pdf" << QByteArray("MZ\x90\x00", 4);
    }

    void RefusesExecutables()
    {
        QFETCH(QString, fileLoc);
        QFETCH(QByteArray, bytes);
        AttachmentView shown({{5, fileLoc, bytes}});
        shown.view.OpenAttachmentDest(5, false);
        QVERIFY(shown.opened.isEmpty());
        QCOMPARE(shown.notifier()->messages.size(), 1);
        const RecordingNotifier::Message message = shown.notifier()->messages.at(0);
        QCOMPARE(message.icon, QMessageBox::Warning);
        // The check uses the fixed warning title and a fixed word from the text, so wording
        // changes in the view break this test.
        QCOMPARE(message.title, QStringLiteral("警告"));
        QVERIFY(message.text.contains(QStringLiteral("可执行")));
    }

    // Only types known to be documents or pictures get the plain question; anything else
    // (pages and pictures that run scripts, scripts of other names, macro documents, no
    // suffix at all) is opened only after a warning the user answers with yes.
    void UnknownTypesAskWithAWarning_data()
    {
        QTest::addColumn<QString>("fileLoc");
        QTest::addColumn<bool>("known");
        QTest::newRow("html") << "invoice.html" << false;
        QTest::newRow("svg") << "stamp.svg" << false;
        QTest::newRow("pyw") << "tool.pyw" << false;
        QTest::newRow("php") << "index.php" << false;
        QTest::newRow("docm") << "contract.docm" << false;
        QTest::newRow("no suffix") << "README" << false;
        QTest::newRow("pdf") << "report.pdf" << true;
        QTest::newRow("upper-case png") << "PHOTO.PNG" << true;
        QTest::newRow("docx") << "contract.docx" << true;
        QTest::newRow("ofd") << "inner.ofd" << true;
    }
    // Each row is asked twice: after a no nothing opens, and after a yes exactly one file opens
    // under the unchanged name.
    void UnknownTypesAskWithAWarning()
    {
        QFETCH(QString, fileLoc);
        QFETCH(bool, known);
        AttachmentView shown({{6, fileLoc, "<p>harmless looking</p>"}});
        // With a no, only the kind of prompt is checked: a question for known types, a warning
        // with the extra sentence for the rest.
        shown.notifier()->answer = QMessageBox::No;
        shown.view.OpenAttachmentDest(6, false);
        QVERIFY(shown.opened.isEmpty());
        QCOMPARE(shown.notifier()->messages.size(), 1);
        const RecordingNotifier::Message asked = shown.notifier()->messages.at(0);
        QVERIFY(asked.text.contains(fileLoc));
        QCOMPARE(asked.icon, known ? QMessageBox::Question : QMessageBox::Warning);
        QCOMPARE(asked.text.contains(QStringLiteral("不是已知的文档或图片")), !known);

        shown.notifier()->answer = QMessageBox::Yes;
        shown.view.OpenAttachmentDest(6, false);
        QCOMPARE(shown.opened.size(), 1);
        // The row names need no sanitising, so the name on disk equals fileLoc.
        QCOMPARE(QFileInfo(shown.OpenedPath(0)).fileName(), fileLoc);
    }

    void SanitizedNames_data()
    {
        QTest::addColumn<QString>("packagePath");
        QTest::addColumn<QString>("name");

        // Only the last path part is kept; back slashes count as separators too.
        QTest::newRow("plain") << "/Doc_0/Attachs/report.pdf" << "report.pdf";
        QTest::newRow("back slashes") << "..\\..\\etc\\evil.txt" << "evil.txt";
        // Control characters are dropped, not replaced: "a\x01b\tc\n.txt" becomes "abc.txt".
        QTest::newRow("control characters") << QString::fromUtf8("a\x01" "b\tc\n.txt") << "abc.txt";
        QTest::newRow("direction mark") << QString::fromUtf8("invoice\u202Efdp.exe") << "invoicefdp.exe";
        QTest::newRow("colon") << "C:evil.txt" << "Cevil.txt";
        // Runs of dots shrink to one, and dots at the start and dots or spaces at the end are
        // stripped.
        QTest::newRow("dot dot inside") << "a..b...txt" << "a.b.txt";
        QTest::newRow("leading dots") << "..profile" << "profile";
        QTest::newRow("trailing dots and spaces") << "note.txt. . " << "note.txt";
        // When nothing is left, the fallback name "attachment" is used.
        QTest::newRow("only dots") << ".." << "attachment";
        QTest::newRow("folder only") << "Doc_0/Attachs/" << "attachment";
        QTest::newRow("empty") << "" << "attachment";
        QTest::newRow("chinese") << QString::fromUtf8("Doc_0/附件/合同.docx") << QString::fromUtf8("合同.docx");
        // 300 x plus ".pdf" is cut to 176 x plus ".pdf", 180 characters, keeping the suffix.
        QTest::newRow("long, suffix kept") << QString(300, QLatin1Char('x')) + ".pdf"
                                           << QString(176, QLatin1Char('x')) + ".pdf";
    }

    void SanitizedNames()
    {
        QFETCH(QString, packagePath);
        QFETCH(QString, name);
        QCOMPARE(AttachmentTempFile::SanitizedName(packagePath), name);
    }

    // The name written to disk is the sanitised one, inside the private folder.
    void WritesUnderTheSanitizedName()
    {
        // The DEL character is dropped while the spaces inside the name stay, giving "odd name
        // .txt".
        AttachmentView shown({{9, QString::fromUtf8("odd\x7f name .txt"), "text"}});
        shown.view.OpenAttachmentDest(9, false);
        QCOMPARE(shown.opened.size(), 1);
        QCOMPARE(QFileInfo(shown.OpenedPath(0)).fileName(), QStringLiteral("odd name .txt"));
        QCOMPARE(ReadAll(shown.OpenedPath(0)), QByteArray("text"));
    }
};

OFD_TEST_MAIN(TestFormPageManageAttachments)
#include "tst_formpagemanage_attachments.moc"
