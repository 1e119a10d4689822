#include "support/CorpusFiles.h"
#include "support/DragOnPage.h"
#include "support/CreatedPackageCheck.h"
#include "support/OrganiserWindowRig.h"
#include "support/ModalDialogDriver.h"
#include "support/OfdPackageBuilder.h"
#include "support/PackageChecks.h"
#include "support/RecordingNotifier.h"
#include "support/SignedPackage.h"
#include "support/Sm2TestSigner.h"
#include "support/TestMain.h"
#include "support/TypeText.h"

#include "app/MainWindow.h"
#include "core/OfdCommon.h"
#include "core/OfdContentCrypto.h"
#include "core/XmlParseWrite.h"
#include "core/OfdFileDialogs.h"
#include "docwindow/FormOfdView.h"
#include "docwindow/OfdViewPage.h"
#include "model/OfdFileManage.h"
#include "model/OfdXmlAnnotation.h"
#include "model/OfdXmlDocument.h"
#include "model/OfdPageEntry.h"
#include "organise/DialogFileMerge.h"
#include "organise/FormMergeItem.h"
#include "organise/FormPagesMerge.h"
#include "organise/MergePageView.h"
#include "print/OfdToImage.h"
#include "security/DialogOfdEncrypt.h"
#include "view/FormPageManage.h"
#include "view/OfdViewStatus.h"

#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QRegularExpression>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QtTest>

namespace {
// The parts that differ, directory entries left out: they hold no data.
QStringList Differences(const QByteArray &first, const QByteArray &second)
{
    QStringList parts = PackageChecks::DifferentParts(first, second);
    parts.erase(std::remove_if(parts.begin(), parts.end(), [](const QString &name) { return name.endsWith('/'); }),
                parts.end());
    return parts;
}

QStringList Sorted(QStringList list)
{
    list.sort();
    return list;
}

QImage Render(const QByteArray &package, int pageIndex)
{
    OfdToImage renderer;
    if (!renderer.ParseOfdData(package, 0))
        return {};
    return renderer.GetPageImage(pageIndex, 1.0f).toImage().convertToFormat(QImage::Format_RGB32);
}

// Pictures of one page drawn two ways (turned by the writer, or turned after drawing): the same
// size, and next to no pixel far off; resampling moves edges and image pixels a little.
bool LooksAlike(const QImage &expected, const QImage &drawn, QString *why)
{
    if (expected.isNull() || drawn.isNull() || qAbs(expected.width() - drawn.width()) > 1
        || qAbs(expected.height() - drawn.height()) > 1) {
        *why = QStringLiteral("sizes %1x%2 and %3x%4").arg(expected.width()).arg(expected.height()).arg(drawn.width()).arg(drawn.height());
        return false;
    }
    const int width = qMin(expected.width(), drawn.width());
    const int height = qMin(expected.height(), drawn.height());
    int far = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const QRgb a = expected.pixel(x, y);
            const QRgb b = drawn.pixel(x, y);
            far += qMax(qMax(qAbs(qRed(a) - qRed(b)), qAbs(qGreen(a) - qGreen(b))), qAbs(qBlue(a) - qBlue(b))) > 64;
        }
    }
    *why = QStringLiteral("%1 of %2 pixels far off").arg(far).arg(width * height);
    return far * 100 < width * height;
}

const QString DestinationsPassword = QStringLiteral("Abc123");
const QString TagPart = QStringLiteral("Doc_0/Tags/Tag.xml");

// Three pages (IDs 1 to 3) with outline entries, bookmarks, page-1 links and page-1 paths whose
// actions go to pages 2 and 3, and a custom tag naming an object of each page; protected, with
// the pages' content stored encrypted.
QByteArray DestinationsPackage(bool isProtected)
{
    const QString dest = QStringLiteral("<ofd:Dest Type=\"XYZ\" PageID=\"%1\"/>");
    const auto action = [&](int page) {
        return QStringLiteral("<ofd:Actions><ofd:Action Event=\"CLICK\"><ofd:Goto>%1</ofd:Goto></ofd:Action></ofd:Actions>")
            .arg(dest.arg(page));
    };
    QString outlines;
    QString bookmarks;
    QString links;
    QString paths;
    for (int page : {2, 3}) {
        paths += QStringLiteral("<ofd:PathObject ID=\"%1\" Boundary=\"20 %2 100 1\">%3<ofd:AbbreviatedData>M 0 0 L 100 0"
                                "</ofd:AbbreviatedData></ofd:PathObject>")
                     .arg(5 + page).arg(page * 30).arg(action(page));
        outlines += QStringLiteral("<ofd:OutlineElem Title=\"p%1\">%2</ofd:OutlineElem>").arg(page).arg(action(page));
        bookmarks += QStringLiteral("<ofd:Bookmark Name=\"b%1\">%2</ofd:Bookmark>").arg(page).arg(dest.arg(page));
        links += QStringLiteral("<ofd:Annot ID=\"%1\" Type=\"Link\">%2<ofd:Appearance Boundary=\"10 %3 40 10\"/></ofd:Annot>")
                     .arg(10 + page).arg(action(page)).arg(page * 20);
    }
    OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
    const QByteArray content = builder.Entry(QStringLiteral("Doc_0/Pages/Page_0/Content.xml"));
    builder.SetDocumentXml(20, OfdPackageBuilder::PageEntry(1, 0) + OfdPackageBuilder::PageEntry(2, 1) + OfdPackageBuilder::PageEntry(3, 2));
    QString document = QString::fromUtf8(builder.Entry(QStringLiteral("Doc_0/Document.xml")));
    document.replace(QStringLiteral("</ofd:Pages>"),
                     QStringLiteral("</ofd:Pages><ofd:Outlines>%1</ofd:Outlines><ofd:Bookmarks>%2</ofd:Bookmarks>"
                                    "<ofd:Annotations>Annots/Annotations.xml</ofd:Annotations>")
                         .arg(outlines, bookmarks));
    document.replace(QStringLiteral("</ofd:Annotations>"),
                     QStringLiteral("</ofd:Annotations><ofd:CustomTags>Tags/CustomTags.xml</ofd:CustomTags>"));
    QString linked = QString::fromUtf8(content);
    linked.replace(QStringLiteral("</ofd:Layer>"), paths + QStringLiteral("</ofd:Layer>"));
    const auto stored = [isProtected](const QByteArray &page) { return isProtected ? EncryptContent(page) : page; };
    builder.SetXml(QStringLiteral("Doc_0/Document.xml"), document)
        .SetEntry(QStringLiteral("Doc_0/Pages/Page_0/Content.xml"), stored(linked.toUtf8()))
        .SetEntry(QStringLiteral("Doc_0/Pages/Page_1/Content.xml"), stored(content))
        .SetEntry(QStringLiteral("Doc_0/Pages/Page_2/Content.xml"), stored(content))
        .SetXml(QStringLiteral("Doc_0/Annots/Annotations.xml"),
                OfdPackageBuilder::Part(QStringLiteral("Annotations"),
                                        QStringLiteral("<ofd:Page PageID=\"1\"><ofd:FileLoc>Page_0/Annotation.xml</ofd:FileLoc></ofd:Page>")))
        .SetXml(QStringLiteral("Doc_0/Annots/Page_0/Annotation.xml"), OfdPackageBuilder::Part(QStringLiteral("PageAnnot"), links))
        .SetXml(QStringLiteral("Doc_0/Tags/CustomTags.xml"),
                OfdPackageBuilder::Part(QStringLiteral("CustomTags"),
                                        QStringLiteral("<ofd:CustomTag><ofd:FileLoc>Tag.xml</ofd:FileLoc></ofd:CustomTag>")))
        .SetXml(TagPart, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<fp:Invoice "
                                        "xmlns:fp=\"http://www.edrm.org.cn/schema/e-invoice/2019\"><fp:Buyer>"
                                        "<fp:ObjectRef PageRef=\"1\">5</fp:ObjectRef><fp:ObjectRef PageRef=\"2\">5</fp:ObjectRef>"
                                        "</fp:Buyer><fp:Seller><fp:ObjectRef PageRef=\"3\">5</fp:ObjectRef>"
                                        "<fp:ObjectData>Seller</fp:ObjectData></fp:Seller></fp:Invoice>"));
    if (isProtected)
        builder.AddEntry(QStringLiteral("encrypt.ini"), PasswordDigest(DestinationsPassword).toUtf8());
    return builder.Build();
}

// The part as a reader sees it: page content of a protected package decrypted.
XmlNodePtr PlainTree(const QByteArray &package, const QString &part)
{
    const QByteArray bytes = CreatedPackageCheck::Entry(package, part);
    const bool encrypted = IsPageContentPath(part) && !CreatedPackageCheck::Entry(package, QStringLiteral("encrypt.ini")).isEmpty();
    return ParseXml(encrypted ? DecryptContent(bytes) : bytes);
}

// The PageRef of every object reference of the tag tree, in document order.
QList<int> ReferencedPages(const XmlNodePtr &root)
{
    QList<int> pages;
    if (!root)
        return pages;
    if (root->GetName() == QLatin1String("ObjectRef"))
        pages.append(root->GetAttributeInt(QStringLiteral("PageRef"), 0));
    for (const XmlNodePtr &child : root->GetChildren())
        pages += ReferencedPages(child);
    return pages;
}

// The PageID of every Dest of the tree, in document order.
QList<int> DestinationPages(const XmlNodePtr &root)
{
    QList<int> pages;
    if (!root)
        return pages;
    if (root->GetName() == QLatin1String("Dest"))
        pages.append(root->GetAttributeInt(QStringLiteral("PageID"), 0));
    for (const XmlNodePtr &child : root->GetChildren())
        pages += DestinationPages(child);
    return pages;
}

QList<int> PageIds(const QSharedPointer<OfdFileManage> &document)
{
    QList<int> ids;
    for (int index = 0; index < document->GetPageCount(); ++index)
        ids.append(document->GetPageIdAt(index));
    return ids;
}
} // namespace

// A document organised in "整理页面" and saved there keeps every part the user did not change:
// signatures (unless the user lets them go), attachments, custom tags, outlines, annotations,
// templates, DocInfo; kept pages keep their IDs.
class TestOrganiserKeepsWindow : public QObject, OrganiserWindowRig
{
    Q_OBJECT

    // The save button, answering the signature question; true once the window read the file again.
    bool SaveAndReopen(QMessageBox::StandardButton answer) const
    {
        const QSharedPointer<OfdFileManage> before = Pages()->GetOfdFileManage();
        RecordingNotifier::Current()->messages.clear();
        RecordingNotifier::Current()->answer = answer;
        QApplication::setActiveWindow(window.get());
        QTest::mouseClick(view->GetForm()->btnFileSave, Qt::LeftButton);
        RecordingNotifier::Current()->answer = QMessageBox::Ok;
        if (answer != QMessageBox::Yes)
            return true;
        return QTest::qWaitFor(
            [&] {
                return view->GetOpenState() == FormOfdView::OpenState_Ready && Pages() && Pages()->GetOfdFileManage()
                       && Pages()->GetOfdFileManage() != before;
            },
            OpenTimeoutMs);
    }

    QStringList Questions() const
    {
        QStringList texts;
        for (const RecordingNotifier::Message &message : RecordingNotifier::Current()->messages)
            texts << message.text;
        return texts;
    }

private slots:
    void init() { QVERIFY(Show()); }
    void cleanup() { QVERIFY(Close()); }

    // One page turned: that page's content (and its annotations) change and OFD.xml takes the
    // day's ModDate; a signature over it goes only when the user agrees, with the reference to
    // it; everything else stays as stored.
    void TurnedPageKeepsTheRest_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("agree");
        QTest::addColumn<QStringList>("changed");
        const QStringList signature999 = {QStringLiteral("Doc_0/Signs/Sign_0/Signature.xml"),
                                          QStringLiteral("Doc_0/Signs/Sign_0/SignedValue.dat"),
                                          QStringLiteral("Doc_0/Signs/Signatures.xml"), QStringLiteral("OFD.xml")};
        QTest::newRow("signed, annotated page, signature let go")
            << "ofdrw_converter_999.ofd" << 0 << true
            << signature999
                   + QStringList{"Doc_0/Annots/Page_0/Annotation.xml", "Doc_0/Pages/Page_0/Content.xml",
                                 // MaxUnitID rises: the page draws its own copy of its template.
                                 "Doc_0/Document.xml"};
        QTest::newRow("signed, signature kept") << "ofdrw_converter_999.ofd" << 1 << false << QStringList();
        QTest::newRow("attachment") << "ofdrw_layout_AddAttachment.ofd" << 0 << true
                                    << QStringList{"Doc_0/Pages/Page_0/Content.xml", "OFD.xml"};
        QTest::newRow("custom tags, template, signature let go")
            << "itl_bank_receipt_1.ofd" << 0 << true
            << QStringList{"Doc_0/Document.xml", "Doc_0/Pages/Page_0/Content.xml", "Doc_0/Signs/Sign_0/Signature.xml",
                           "Doc_0/Signs/Sign_0/SignedValue.dat", "Doc_0/Signs/Signatures.xml", "OFD.xml"};
        QTest::newRow("eleven pages, fonts") << "ofdrw_sign_doc1File.ofd" << 3 << true
                                             << QStringList{"Doc_1/Pages/Page_143/Content.xml", "OFD.xml"};
    }
    void TurnedPageKeepsTheRest()
    {
        QFETCH(QString, file);
        QFETCH(int, page);
        QFETCH(bool, agree);
        QFETCH(QStringList, changed);
        const QString path = Copy(InTreeCorpusFile(file));
        const QByteArray original = FileBytes(path);
        QVERIFY(Open(path));
        const QList<int> ids = PageIds(Pages()->GetOfdFileManage());
        const bool signedFile = Pages()->GetOfdFileManage()->GetXmlRoot() && original.contains("Signatures.xml");
        QVERIFY(EnterOrganiser());
        ClickCard(page);
        ClickPanel(&OfdViewPage::Form::btnPageRotateRight);
        QTRY_VERIFY(view->GetViewStatus()->IsFileModified());
        QVERIFY(SaveAndReopen(agree ? QMessageBox::Yes : QMessageBox::No));
        const QStringList asked = Questions();
        if (signedFile) {
            QCOMPARE(asked, QStringList{QStringLiteral("保存将移除文档中的 1 个签章，是否继续？")});
        } else {
            QVERIFY2(asked.isEmpty(), qPrintable(asked.join('\n')));
        }
        const QByteArray saved = FileBytes(path);
        if (!agree) {
            // Nothing written, nothing reported as failed, the changes still pending.
            QCOMPARE(saved, original);
            QVERIFY(view->GetViewStatus()->IsFileModified());
            return;
        }
        QCOMPARE(Differences(original, saved).join(' '), Sorted(changed).join(' '));
        const XmlNodePtr root = CreatedPackageCheck::EntryTree(saved, QStringLiteral("OFD.xml"));
        const XmlNodePtr docInfo = root ? root->GetGrandchild(QStringLiteral("DocBody"), QStringLiteral("DocInfo")) : XmlNodePtr();
        QVERIFY(docInfo && docInfo->GetChild(QStringLiteral("ModDate")));
        QCOMPARE(docInfo->GetChild(QStringLiteral("ModDate"))->GetText(), QDate::currentDate().toString(Qt::ISODate));
        // Nothing the stored file did not have already.
        const QStringList problems = PackageChecks::Problems(saved);
        const QStringList stored = PackageChecks::Problems(original);
        for (const QString &problem : problems)
            QVERIFY2(stored.contains(problem), qPrintable(problem));
        const QSharedPointer<OfdFileManage> document = Pages()->GetOfdFileManage();
        QCOMPARE(PageIds(document), ids);
        OfdSignatureList signatures;
        QCOMPARE(document->GetSignatures(signatures), 0);
        // The page is drawn turned a quarter clockwise, the others as they were.
        const QImage turned = Render(original, page).transformed(QTransform().rotate(90));
        const QImage drawn = Render(saved, page);
        QVERIFY(qAbs(drawn.width() - turned.width()) <= 1 && qAbs(drawn.height() - turned.height()) <= 1);
        // A dropped signature takes its seal's picture off the page: the rest is compared where none was.
        QString why;
        if (!signedFile)
            QVERIFY2(LooksAlike(turned, drawn, &why), qPrintable(why));
    }

    // A deleted page's outline entries, bookmarks, links and object actions go to the page that took its place
    // (the next one, or the one before for the last page), and none of them is lost; in a protected
    // document too, whose pages stay encrypted. The custom tag loses its reference to the deleted
    // page's object and keeps the rest.
    void DestinationsOfDeletedPageFollow_data()
    {
        QTest::addColumn<int>("card");
        QTest::addColumn<int>("standIn");
        QTest::addColumn<bool>("isProtected");
        QTest::newRow("middle page") << 1 << 3 << false;
        QTest::newRow("last page") << 2 << 2 << false;
        QTest::newRow("middle page, protected") << 1 << 3 << true;
    }
    void DestinationsOfDeletedPageFollow()
    {
        QFETCH(int, card);
        QFETCH(int, standIn);
        QFETCH(bool, isProtected);
        const QString path = folder.filePath(QStringLiteral("destinations.ofd"));
        QVERIFY(WriteFileBytes(path, DestinationsPackage(isProtected)));
        ModalDialogDriver driver;
        if (isProtected)
            driver.Then("DialogOfdEncrypt", [](QDialog *dialog) {
                const DialogOfdEncrypt::Form *form = static_cast<DialogOfdEncrypt *>(dialog)->GetForm();
                form->lineEditPwd1->setFocus();
                TypeText(form->lineEditPwd1, DestinationsPassword);
                QTest::mouseClick(form->pushButtonOk, Qt::LeftButton);
            });
        QVERIFY(Open(path));
        QVERIFY(!isProtected || driver.Done());
        QVERIFY(EnterOrganiser());
        ClickCard(card);
        ClickPanel(&OfdViewPage::Form::btnPageDelete);
        QTRY_COMPARE(Organiser()->GetEntries().size(), 2);
        QVERIFY(SaveAndReopen(QMessageBox::Yes));
        const QByteArray saved = FileBytes(path);
        const int deleted = card + 1;
        const auto followed = [&](QList<int> pages) {
            std::replace(pages.begin(), pages.end(), deleted, standIn);
            return pages;
        };
        const QByteArray original = DestinationsPackage(isProtected);
        for (const QString &part : {QStringLiteral("Doc_0/Document.xml"), QStringLiteral("Doc_0/Annots/Page_0/Annotation.xml"),
                                    QStringLiteral("Doc_0/Pages/Page_0/Content.xml")}) {
            const QList<int> before = DestinationPages(PlainTree(original, part));
            QCOMPARE(before.size(), part.endsWith("Document.xml") ? 4 : 2);
            QCOMPARE(DestinationPages(PlainTree(saved, part)), followed(before));
        }
        QCOMPARE(CreatedPackageCheck::Entry(saved, QStringLiteral("encrypt.ini")).isEmpty(), !isProtected);
        QList<int> referenced{1, 2, 3};
        referenced.removeAll(deleted);
        QCOMPARE(ReferencedPages(PlainTree(saved, TagPart)), referenced);
        QVERIFY(CreatedPackageCheck::Entry(saved, TagPart).contains("<fp:ObjectData>Seller</fp:ObjectData>"));
        QCOMPARE(CreatedPackageCheck::Entry(saved, QStringLiteral("Doc_0/Tags/CustomTags.xml")),
                 CreatedPackageCheck::Entry(original, QStringLiteral("Doc_0/Tags/CustomTags.xml")));
        QCOMPARE(PageIds(Pages()->GetOfdFileManage()).size(), 2);
    }

    // A second copy of the first page, pasted behind the last: its paths still go to pages 2 and 3
    // of the document, which it shares with the copy; nothing was lost on the way.
    void CopiedPageKeepsItsDestinations()
    {
        const QString path = folder.filePath(QStringLiteral("copied.ofd"));
        QVERIFY(WriteFileBytes(path, DestinationsPackage(false)));
        QVERIFY(Open(path));
        QVERIFY(EnterOrganiser());
        ClickCard(0);
        QVERIFY(ChooseFromCardMenu(0, QStringLiteral("复制")));
        QVERIFY(ChooseFromCardMenu(2, QStringLiteral("粘贴--本页之后")));
        QTRY_COMPARE(Organiser()->GetEntries().size(), 4);
        QVERIFY(SaveAndReopen(QMessageBox::Yes));
        const QSharedPointer<OfdFileManage> document = Pages()->GetOfdFileManage();
        const QList<int> ids = PageIds(document);
        QCOMPARE(ids.size(), 4);
        QCOMPARE(ids.mid(0, 3), (QList<int>{1, 2, 3}));
        const QByteArray saved = FileBytes(path);
        const QString copy = QString(document->GetPageEntry(3)->BaseLoc).remove(QRegularExpression("^/"));
        QCOMPARE(DestinationPages(PlainTree(saved, copy)), (QList<int>{2, 3}));
    }

    // Every sample document with its first page turned: the page's content, its annotation
    // files and Document.xml may change; a part leaves only when the user let its signature go.
    void EverySampleKeepsItsParts_data()
    {
        QTest::addColumn<QString>("file");
        for (const QString &file : CorpusFiles())
            QTest::newRow(qPrintable(QFileInfo(file).fileName())) << file;
    }
    void EverySampleKeepsItsParts()
    {
        QFETCH(QString, file);
        const QString path = Copy(file);
        const QByteArray original = FileBytes(path);
        QVERIFY(Open(path));
        const QSharedPointer<OfdFileManage> before = Pages()->GetOfdFileManage();
        const int pageId = before->GetPageIdAt(0);
        QStringList mayChange = {before->GetPageEntry(0)->BaseLoc, QStringLiteral("OFD.xml")};
        mayChange << QString(before->GetXmlDocument()->GetPath()).remove(QRegularExpression("^/"));
        const QSharedPointer<OfdAnnotationList> annotations = before->GetPageAnnotations(pageId);
        for (const QSharedPointer<OfdXmlAnnotation> &annotation : annotations ? *annotations : OfdAnnotationList())
            mayChange << annotation->GetPath();
        for (QString &name : mayChange)
            name = QString(name).remove(QRegularExpression("^/"));
        const int pageCount = before->GetPageCount();
        QVERIFY(EnterOrganiser());
        ClickCard(0);
        ClickPanel(&OfdViewPage::Form::btnPageRotateRight);
        QTRY_VERIFY(view->GetViewStatus()->IsFileModified());
        QVERIFY(SaveAndReopen(QMessageBox::Yes));
        const bool agreed = !Questions().isEmpty();
        const QByteArray saved = FileBytes(path);
        QCOMPARE(Pages()->GetOfdFileManage()->GetPageCount(), pageCount);
        const QStringList savedNames = CreatedPackageCheck::EntryNames(saved);
        QStringList dropped;
        QStringList changed;
        for (const QString &name : Differences(original, saved)) {
            if (!savedNames.contains(name))
                dropped << name;
            else
                changed << name;
        }
        const auto files = [](const QStringList &names) {
            return int(std::count_if(names.cbegin(), names.cend(), [](const QString &name) { return !name.endsWith('/'); }));
        };
        qInfo("%s: %d entries before, %d after; changed: %s; dropped: %s", qPrintable(QFileInfo(file).fileName()),
              files(CreatedPackageCheck::EntryNames(original)), files(savedNames),
              qPrintable(changed.join(' ')), qPrintable(dropped.isEmpty() ? QStringLiteral("nothing") : dropped.join(' ')));
        for (const QString &name : changed)
            QVERIFY2(mayChange.contains(name), qPrintable(name));
        // Only the signatures the user let go, with their own files.
        OfdSignatureList signatures;
        QVERIFY(dropped.isEmpty() || (agreed && Pages()->GetOfdFileManage()->GetSignatures(signatures) == 0));
        for (const QString &name : dropped)
            QVERIFY2(!mayChange.contains(name) && original.contains("Signature"), qPrintable(name));
    }

    // Turned all the way round, the page is as stored: the save asks nothing, and the signature
    // over Document.xml and the page content still verifies.
    void UntouchedSignatureStillVerifies()
    {
        const Sm2TestSigner signer;
        const Sm2TestSigner maker;
        const QString path = folder.filePath(QStringLiteral("signed.ofd"));
        QVERIFY(WriteFileBytes(path, SignedPackage::Build({SignedPackage::Valid(signer, maker)})));
        QVERIFY(Open(path));
        QString result;
        QCOMPARE(Pages()->GetOfdFileManage()->VerifySignatures(result), 1);
        QVERIFY(EnterOrganiser());
        ClickCard(0);
        for (int turn = 0; turn < 4; ++turn)
            ClickPanel(&OfdViewPage::Form::btnPageRotateRight);
        QTRY_VERIFY(view->GetViewStatus()->IsFileModified());
        QVERIFY(SaveAndReopen(QMessageBox::Yes));
        QVERIFY2(Questions().isEmpty(), qPrintable(Questions().join('\n')));
        QCOMPARE(Pages()->GetOfdFileManage()->VerifySignatures(result), 1);
    }

    // A move, a delete and another file's page put at the end: the page list and its parts
    // change, the kept pages keep their IDs, and attachments, tags, templates and annotations
    // stay as stored, but for the tag's references to the deleted page's objects; the inserted
    // page lives under IDs above the document's and gets no tag references.
    void MoveDeleteInsertKeepTheRest()
    {
        const QString path = Copy(InTreeCorpusFile(QStringLiteral("ofdrw_converter_999.ofd")));
        const QString other = Copy(InTreeCorpusFile(QStringLiteral("ofdrw_layout_AddAttachment.ofd")));
        const QByteArray original = FileBytes(path);
        QVERIFY(Open(path));
        const QList<int> ids = PageIds(Pages()->GetOfdFileManage());
        QCOMPARE(ids.size(), 5);
        QVERIFY(EnterOrganiser());
        // The third page cut and pasted before the first, the last one deleted, a file put at the end.
        ClickCard(2);
        QVERIFY(ChooseFromCardMenu(2, QStringLiteral("剪切")));
        QTRY_COMPARE(Organiser()->GetEntries().size(), 4);
        QVERIFY(ChooseFromCardMenu(0, QStringLiteral("粘贴--本页之前")));
        QTRY_COMPARE(Organiser()->GetEntries().size(), 5);
        ClickCard(4);
        ClickPanel(&OfdViewPage::Form::btnPageDelete);
        QTRY_COMPARE(Organiser()->GetEntries().size(), 4);
        QVERIFY(InsertAtTheEnd(other));
        QTRY_COMPARE(Organiser()->GetEntries().size(), 5);
        QVERIFY(SaveAndReopen(QMessageBox::Yes));
        QCOMPARE(Questions(), QStringList{QStringLiteral("保存将移除文档中的 1 个签章，是否继续？")});

        const QByteArray saved = FileBytes(path);
        QVERIFY2(PackageChecks::Problems(saved).isEmpty(), qPrintable(PackageChecks::Problems(saved).join('\n')));
        const QSharedPointer<OfdFileManage> document = Pages()->GetOfdFileManage();
        const QList<int> now = PageIds(document);
        QCOMPARE(now.mid(0, 4), (QList<int>{ids[2], ids[0], ids[1], ids[3]}));
        QVERIFY(now[4] > *std::max_element(ids.cbegin(), ids.cend()));
        const QStringList entries = CreatedPackageCheck::EntryNames(saved);
        const QStringList keptAsStored = {"Doc_0/Attachs/original_invoice.xml", "Doc_0/Attachs/Attachments.xml",
                                          "Doc_0/Tags/CustomTags.xml",
                                          "Doc_0/Annots/Page_0/Annotation.xml", "Doc_0/Annots/Annotations.xml",
                                          "Doc_0/Tpls/Tpl_0/Content.xml",       "Doc_0/Res/qrcode.png",
                                          "Doc_0/Pages/Page_0/Content.xml",     "Doc_0/PublicRes.xml",
                                          "Doc_0/DocumentRes.xml"};
        const QStringList differences = Differences(original, saved);
        for (const QString &name : keptAsStored)
            QVERIFY2(entries.contains(name) && !differences.contains(name), qPrintable(name));
        QVERIFY(!entries.contains(QStringLiteral("Doc_0/Pages/Page_4/Content.xml")));
        const QString tag = QStringLiteral("Doc_0/Tags/Tag_Invoice.xml");
        const auto references = [&](const QByteArray &package) {
            QMap<int, int> pages;
            for (int page : ReferencedPages(CreatedPackageCheck::EntryTree(package, tag)))
                ++pages[page];
            return pages;
        };
        QMap<int, int> expected = references(original);
        QVERIFY(expected.remove(ids[4]) == 1);
        QCOMPARE(references(saved), expected);
        QVERIFY(!entries.contains(QStringLiteral("Doc_0/Signs/Signatures.xml")));
        QVERIFY(document->GetAttachments() && !document->GetAttachments()->isEmpty());
        // The pages draw what they drew: a moved one, and the inserted one as in its own file.
        QString why;
        QVERIFY2(LooksAlike(Render(original, 2), Render(saved, 0), &why), qPrintable(why));
        QVERIFY2(LooksAlike(Render(FileBytes(other), 0), Render(saved, 4), &why), qPrintable(why));
    }
};

OFD_TEST_MAIN(TestOrganiserKeepsWindow)
#include "tst_organiserkeepswindow.moc"
