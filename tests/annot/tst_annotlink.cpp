/*
 * Tests link annotations end to end: the target dialog and its checks, the asker that runs the
 * dialog modally, drawing a link, writing its click action and reading it back through the page's
 * annotation layer. LinkPackage builds a three-page document with one attachment. Target fills an
 * accepted record with page index 2, a web address and that attachment, so each target type points
 * inside the document. Tests that need the page view's question replace the asker through
 * AnnotLinkAsker::Install and restore DialogAnnotLink::Ask afterwards.
 */
#include "annot/DialogAnnotLink.h"
#include "annot/OfdGraphicsAnnotLink.h"
#include "core/DpiScope.h"
#include "core/OfdUnits.h"
#include "model/OfdXmlAnnotation.h"
#include "support/AnnotParseBack.h"
#include "support/LinkDialogDriver.h"
#include "support/OfdPackageBuilder.h"
#include "support/OpenedDocument.h"
#include "support/ShownPageView.h"
#include "support/TestMain.h"
#include "view/AnnotLinkAsker.h"
#include "view/FormOfdPage.h"
#include "view/GraphicsItemLayerManage.h"
#include "view/OfdPageAnnotLayer.h"
#include "view/OfdPageScene.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace {

// This is the attachment's ID in the package, and a link read back must return it together with
// AttachmentPath.
const int AttachmentId = 7;
// As the document gives it.
const QString AttachmentPath = QStringLiteral("Doc_0/Attachs/note.pdf");

// Three pages (IDs 11 to 13) and one attachment.
QByteArray LinkPackage()
{
    OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
    QString pages;
    for (int i = 0; i < 3; ++i) {
        // Pages get IDs 11, 12 and 13 for indexes 0, 1 and 2, so page index 2 is written as PageID
        // 13.
        pages += OfdPackageBuilder::PageEntry(11 + i, i);
        builder.SetXml(QStringLiteral("Doc_0/Pages/Page_%1/Content.xml").arg(i),
                       OfdPackageBuilder::Part(QStringLiteral("Page"), QStringLiteral("<ofd:Content/>")));
    }
    builder.SetDocumentXml(100, pages);
    builder.SetAttachments(QStringLiteral("<ofd:Attachment ID=\"%1\" Name=\"note\" Format=\"pdf\">"
                                          "<ofd:FileLoc>note.pdf</ofd:FileLoc></ofd:Attachment>")
                               .arg(AttachmentId));
    // The attachment's bytes are stored at the same path the document reports as AttachmentPath.
    builder.SetEntry(QStringLiteral("Doc_0/Attachs/note.pdf"), QByteArrayLiteral("%PDF-1.4\n"));
    return builder.Build();
}

QSharedPointer<AnnotLinkParam> Target(EN_AnnotLinkType type)
{
    // Fields for all three target types are filled, and the record's type decides which one the
    // link uses.
    auto param = QSharedPointer<AnnotLinkParam>::create();
    param->accepted = true;
    param->type = type;
    param->pageIndex = 2;
    param->text = QStringLiteral("https://example.org/a?b=1");
    param->attachName = AttachmentPath;
    param->attachId = AttachmentId;
    return param;
}

template <typename T> T *Child(QWidget *dialog, const char *name)
{
    // Widgets are found by object name, so renaming one in the dialog's form makes these lookups
    // return null.
    return dialog->findChild<T *>(QString::fromLatin1(name));
}

} // namespace

// Registers the enum so it can serve as a column type in data-driven rows.
Q_DECLARE_METATYPE(EN_AnnotLinkType)

class TestAnnotLink : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { DpiScope::SetScreenDpi(96); }

    // The dialog tests expect no notifier messages, so messages left over from earlier tests are
    // cleared first.
    void init() { RecordingNotifier::Current()->messages.clear(); }

    // OK takes only a page of the document, a web or mail address, or an attachment of the
    // document; anything else leaves the dialog open with its tip.
    void DialogAcceptsOnlyTargetsInTheDocument_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("pageCount");
        QTest::addColumn<bool>("withAttachment");
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("tip");
        // Page input is trimmed before parsing, and the tip shows the accepted range, 1 to the
        // page count.
        QTest::newRow("page 5 of 12, blanks around") << 0 << 12 << false << " 5 " << true << "请输入页码(1-12)";
        QTest::newRow("last page") << 0 << 12 << false << "12" << true << "请输入页码(1-12)";
        QTest::newRow("page 0") << 0 << 12 << false << "0" << false << "请输入页码(1-12)";
        QTest::newRow("page 13 of 12") << 0 << 12 << false << "13" << false << "请输入页码(1-12)";
        QTest::newRow("page abc") << 0 << 12 << false << "abc" << false << "请输入页码(1-12)";
        QTest::newRow("page empty") << 0 << 12 << false << "" << false << "请输入页码(1-12)";
        QTest::newRow("negative page") << 0 << 12 << false << "-1" << false << "请输入页码(1-12)";
        // With no pages the range reads 1-0, so no page number can be accepted.
        QTest::newRow("no pages") << 0 << 0 << false << "1" << false << "请输入页码(1-0)";
        QTest::newRow("https") << 1 << 1 << false << "  https://example.org/a  " << true << "请输入网址(http、https 或 mailto)";
        QTest::newRow("http") << 1 << 1 << false << "http://example.org" << true << "请输入网址(http、https 或 mailto)";
        QTest::newRow("mailto") << 1 << 1 << false << "mailto:someone@example.org" << true << "请输入网址(http、https 或 mailto)";
        QTest::newRow("blank address") << 1 << 1 << false << "   " << false << "请输入网址(http、https 或 mailto)";
        QTest::newRow("no scheme") << 1 << 1 << false << "www.example.org" << false << "请输入网址(http、https 或 mailto)";
        QTest::newRow("no host") << 1 << 1 << false << "https://" << false << "请输入网址(http、https 或 mailto)";
        // Only http, https and mailto pass. Script, file and ftp addresses are refused, as is text
        // without a scheme.
        QTest::newRow("javascript") << 1 << 1 << false << "javascript:alert(1)" << false << "请输入网址(http、https 或 mailto)";
        QTest::newRow("file") << 1 << 1 << false << "file:///etc/passwd" << false << "请输入网址(http、https 或 mailto)";
        QTest::newRow("ftp") << 1 << 1 << false << "ftp://example.org/x" << false << "请输入网址(http、https 或 mailto)";
        QTest::newRow("attachment") << 2 << 1 << true << "" << true << "请选择附件文件";
        // With no attachment, the tip says the document has none and OK is refused.
        QTest::newRow("no attachment") << 2 << 1 << false << "" << false << "ofd文件没有附件";
    }
    void DialogAcceptsOnlyTargetsInTheDocument()
    {
        QFETCH(int, row);
        QFETCH(int, pageCount);
        QFETCH(bool, withAttachment);
        QFETCH(QString, input);
        QFETCH(bool, accepted);
        QFETCH(QString, tip);
        DialogAnnotLink dialog;
        dialog.SetPageCount(pageCount);
        if (withAttachment)
            dialog.SetAttachments({{AttachmentPath, AttachmentId}, {QStringLiteral("/Doc_0/Attachs/b.txt"), 9}});
        dialog.InitLinkAction();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        FillLinkDialog(&dialog, row, input);
        // Acceptance shows in both the result and the visibility, because a refused OK keeps the
        // dialog open.
        QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
        QCOMPARE(dialog.isVisible(), !accepted);
        QCOMPARE(Child<QLabel>(&dialog, "labelTip")->text(), tip);
        // Refusals speak only through the tip label and record no notifier message.
        QVERIFY(RecordingNotifier::Current()->messages.isEmpty());

        const QSharedPointer<AnnotLinkParam> param = dialog.GetLinkParam();
        QCOMPARE(int(param->type), row);
        // GetLinkParam returns accepted as false even after OK.
        QVERIFY(!param->accepted);
        // A refused page entry still yields a valid record because its index is clamped into
        // range; the other types do not.
        QCOMPARE(param->IsValid(), accepted || row == AnnotLink_Page);
        if (row == AnnotLink_Page)
            QCOMPARE(param->pageIndex, qBound(0, input.trimmed().toInt() - 1, qMax(pageCount - 1, 0)));
        else if (row == AnnotLink_Uri)
            QCOMPARE(param->text, input.trimmed());
        else if (accepted)
            QCOMPARE(qMakePair(param->attachName, param->attachId), qMakePair(AttachmentPath, AttachmentId));
        else
            QCOMPARE(qMakePair(param->attachName, param->attachId), qMakePair(QString(), -1));
    }

    // Back from the attachments, the box is emptied and disabled; the typed text stays.
    void SwitchingActionKeepsTheText()
    {
        DialogAnnotLink dialog;
        dialog.SetAttachments({{AttachmentPath, AttachmentId}});
        dialog.InitLinkAction();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *attachments = Child<QComboBox>(&dialog, "comboBoxAttachment");
        // The attachment box starts disabled because the first action is not the attachment
        // action.
        QVERIFY(!attachments->isEnabled());
        auto *actions = Child<QComboBox>(&dialog, "comboBoxLinkAction");
        QTest::keyClicks(Child<QLineEdit>(&dialog, "lineEdit"), QStringLiteral("kept"));
        actions->setFocus();
        // End selects the last action, the attachment one. That enables the box and fills it with
        // file names only, without the folder.
        QTest::keyClick(actions, Qt::Key_End);
        QVERIFY(attachments->isEnabled());
        QCOMPARE(attachments->count(), 1);
        QCOMPARE(attachments->currentText(), QStringLiteral("note.pdf"));
        // Up steps back to the address action, which empties and disables the box.
        QTest::keyClick(actions, Qt::Key_Up);
        QVERIFY(!attachments->isEnabled());
        QCOMPARE(attachments->count(), 0);
        QCOMPARE(Child<QLineEdit>(&dialog, "lineEdit")->text(), QStringLiteral("kept"));
    }

    // The page view's question, as the window runs it: the close button gives a record that
    // was not accepted, OK one that was.
    void AskRunsTheDialogModally_data()
    {
        QTest::addColumn<bool>("pressOk");
        QTest::newRow("closed") << false;
        QTest::newRow("ok") << true;
    }
    void AskRunsTheDialogModally()
    {
        QFETCH(bool, pressOk);
        // The callback runs once the dialog shows, inside its modal loop, and acts as the user.
        WhenLinkDialogShows([pressOk](DialogAnnotLink *dialog) {
            if (pressOk)
                FillLinkDialog(dialog, AnnotLink_Page, QStringLiteral("2"));
            else
                QTest::mouseClick(Child<QPushButton>(dialog, "pushButtonClose"), Qt::LeftButton);
        });
        // Asked with 3 pages and no attachments, typing page 2 gives index 1, while closing the
        // dialog leaves index 0.
        const QSharedPointer<AnnotLinkParam> param = AnnotLinkAsker::Ask(nullptr, 3, {});
        QVERIFY(param);
        QCOMPARE(param->accepted, pressOk);
        QCOMPARE(param->pageIndex, pressOk ? 1 : 0);
        // No modal widget remains, so the dialog closed either way.
        QVERIFY(!QApplication::activeModalWidget());
    }

    void FactoryMakesLinks()
    {
        std::unique_ptr<OfdGraphicsAnnot> item(CreateAnnotItem(AnnotKindLink));
        QVERIFY(dynamic_cast<OfdGraphicsAnnotLink *>(item.get()));
        QCOMPARE(item->GetType(), QStringLiteral("Link"));
        QCOMPARE(item->GetSubtype(), QStringLiteral("Link"));
        QVERIFY(!item->IsResizable());
        item->BeginDraw(QPointF(10, 10));
        item->UpdateDraw(true, QPointF(100, 60));
        // Before a target is set, the link is not hit inside its own rectangle and writes no node.
        QCOMPARE(item->DistanceTo(QPointF(50, 30)), 1e10);
        QVERIFY(!item->CreateAnnotNode());
    }

    // Each target is written as the link's click action and read back by the page's
    // annotation layer as the same target, over the link's rectangle only.
    void EachTargetSurvivesWriteAndRead_data()
    {
        QTest::addColumn<EN_AnnotLinkType>("type");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("caption");
        QTest::newRow("page") << AnnotLink_Page << "Goto" << "链接 -- 页面跳转";
        QTest::newRow("address") << AnnotLink_Uri << "URI" << "链接 -- 打开URI地址";
        QTest::newRow("attachment") << AnnotLink_Attachment << "GotoA" << "链接 -- 打开附件";
    }
    void EachTargetSurvivesWriteAndRead()
    {
        QFETCH(EN_AnnotLinkType, type);
        QFETCH(QString, action);
        QFETCH(QString, caption);
        const QSharedPointer<OfdFileManage> document = OpenOfdDocument(LinkPackage());
        QVERIFY(document);
        OfdPageScene scene;
        scene.SetOfdFileManage(document);
        OfdGraphicsAnnotLink link;
        link.SetPageScene(&scene);
        link.SetAnnotId(60);
        link.SetColor(QColor(0, 0, 255));
        // Drawn from the lower right to the upper left.
        link.BeginDraw(QPointF(20, 30) * PixelsPerMm());
        link.UpdateDraw(true, QPointF(10, 20) * PixelsPerMm());
        QVERIFY(link.SetLinkParam(Target(type)));
        // The caption follows the target type set just above.
        QCOMPARE(link.GetCaption(), caption);

        const XmlNodePtr node = link.CreateAnnotNode();
        QVERIFY(node);
        // The Annot element carries no Boundary attribute; the link's geometry lives in its
        // appearance.
        QVERIFY(node->GetAttribute(QStringLiteral("Boundary")).isEmpty());
        const XmlNodePtr path = node->GetGrandchild(QStringLiteral("Appearance"), QStringLiteral("PathObject"));
        QCOMPARE(path->GetAttribute(QStringLiteral("DashPattern")), QStringLiteral("1 1"));
        const XmlNodePtr clickAction = path->GetGrandchild(QStringLiteral("Actions"), QStringLiteral("Action"));
        QCOMPARE(clickAction->GetAttribute(QStringLiteral("Event")), QStringLiteral("CLICK"));
        // The action's child element is named after the target type: Goto, URI or GotoA.
        QVERIFY(clickAction->GetChild(action));
        if (type == AnnotLink_Page)
            QCOMPARE(clickAction->GetGrandchild("Goto", "Dest")->GetAttribute("PageID"), QStringLiteral("13"));

        GraphicsItemLayerManage layers;
        layers.SetOfdFileManage(document);
        layers.SetScene(&scene);
        // The node is parsed as an annotation file, so it goes through the same reading path as a
        // stored one.
        const QSharedPointer<OfdXmlAnnotation> file = ParseAnnotationBack(node);
        QVERIFY(file);
        layers.ParseAnnot(file);
        const OfdPageAnnotLayer *layer = layers.GetAnnotLayer();
        // (30, 30) mm lies outside the 10..20 by 20..30 rectangle, so no link is found there.
        QVERIFY(!layer->FindLinkAt(QPointF(30, 30) * PixelsPerMm()));
        const QSharedPointer<AnnotLinkParam> read = layer->FindLinkAt(QPointF(15, 25) * PixelsPerMm());
        QVERIFY(read);
        QCOMPARE(read->type, type);
        QVERIFY(read->IsValid());
        if (type == AnnotLink_Page)
            QCOMPARE(read->pageIndex, 2);
        else if (type == AnnotLink_Uri)
            QCOMPARE(read->text, Target(type)->text);
        else
            QCOMPARE(qMakePair(read->attachName, read->attachId), qMakePair(AttachmentPath, AttachmentId));
    }

    // A stored link to a page or attachment the document lacks reads back as a target that
    // the page view refuses; an unreadable address stays as written for the view to refuse.
    void StoredTargetsOutsideTheDocument_data()
    {
        QTest::addColumn<QString>("actionXml");
        QTest::addColumn<bool>("valid");
        QTest::newRow("missing page") << "<ofd:Goto><ofd:Dest Type=\"XYZ\" PageID=\"5\"/></ofd:Goto>" << false;
        QTest::newRow("missing attachment") << "<ofd:GotoA AttachID=\"99\"/>" << false;
        QTest::newRow("script address") << "<ofd:URI URI=\"javascript:alert(1)\"/>" << false;
        // Page ID 12 is the second page, while 5 is not among 11 to 13 and attachment 99 is not 7.
        QTest::newRow("present page") << "<ofd:Goto><ofd:Dest Type=\"XYZ\" PageID=\"12\"/></ofd:Goto>" << true;
    }
    void StoredTargetsOutsideTheDocument()
    {
        QFETCH(QString, actionXml);
        QFETCH(bool, valid);
        const QSharedPointer<OfdFileManage> document = OpenOfdDocument(LinkPackage());
        OfdPageScene scene;
        GraphicsItemLayerManage layers;
        layers.SetOfdFileManage(document);
        layers.SetScene(&scene);
        auto file = QSharedPointer<OfdXmlAnnotation>::create();
        // The stored link sits at 10, 10 mm and measures 50 by 8, so (20, 14) mm falls inside it.
        QVERIFY(file->PasrseXml(OfdPackageBuilder::Part(
            QStringLiteral("PageAnnot"),
            QStringLiteral("<ofd:Annot Type=\"Link\" ID=\"421\" Subtype=\"None\"><ofd:Appearance Boundary=\"10 10 50 8\">"
                           "<ofd:PathObject ID=\"422\" Visible=\"false\" Boundary=\"0 0 50 8\"><ofd:Actions>"
                           "<ofd:Action Event=\"CLICK\">%1</ofd:Action></ofd:Actions>"
                           "<ofd:AbbreviatedData>M 0 0 L 50 0 L 50 8 L 0 8 C</ofd:AbbreviatedData>"
                           "</ofd:PathObject></ofd:Appearance></ofd:Annot>")
                .arg(actionXml)).toUtf8()));
        layers.ParseAnnot(file);
        const QSharedPointer<AnnotLinkParam> read = layers.GetAnnotLayer()->FindLinkAt(QPointF(20, 14) * PixelsPerMm());
        QVERIFY(read);
        // Every row reads back as a link, and only its validity differs; the page view does the
        // refusing.
        QCOMPARE(read->IsValid(), valid);
    }

    // The drawing ends with the page view's question: only an accepted, valid answer keeps
    // the link; anything else takes it off the page.
    void OnlyAnAcceptedTargetKeepsTheLink_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("kept");
        QTest::newRow("accepted") << true << "https://example.org" << true;
        QTest::newRow("cancelled") << false << "https://example.org" << false;
        QTest::newRow("accepted, script address") << true << "javascript:alert(1)" << false;
    }
    void OnlyAnAcceptedTargetKeepsTheLink()
    {
        QFETCH(bool, accepted);
        QFETCH(QString, address);
        QFETCH(bool, kept);
        ShownPageView pages(ShownPageView::Open(LinkPackage()));
        pages.PaintAll();
        // PaintAll runs first so that the first page already has a scene for GetPageScene to
        // return.
        OfdPageScene *scene = pages.view.GetPageAt(0)->GetPageScene().data();
        QVERIFY(scene);
        int asked = 0;
        // The link is created with new because the layer takes it, and a refused link can be
        // deleted, which the QPointer below detects.
        auto *link = new OfdGraphicsAnnotLink;
        AnnotLinkAsker::Install([&](QWidget *, int pageCount, const AnnotLinkAsker::AttachmentList &attachments) {
            ++asked;
            // The pointer leaves the page for the dialog: the page forwards that as a move.
            link->UpdateDraw(false, QPointF(-1e6, -1e6));
            // QCOMPARE returns from the enclosing function, so the checks run in their own void
            // lambda while the callback still returns a record.
            [&] {
                QCOMPARE(pageCount, 3);
                QCOMPARE(attachments.size(), 1);
                QCOMPARE(attachments.first().second, AttachmentId);
            }();
            auto param = QSharedPointer<AnnotLinkParam>::create();
            param->accepted = accepted;
            param->type = AnnotLink_Uri;
            param->text = address;
            return param;
        });
        // The link joins the layer before drawing, as the page scene does it, so a refusal has
        // something to take off.
        scene->GetLayerManage()->AddNewAnnot(link);
        link->SetPageScene(scene);
        link->BeginDraw(QPointF(10, 10));
        link->UpdateDraw(true, QPointF(100, 60));
        // The guard turns null if finishing the drawing deletes the refused link.
        const QPointer<OfdGraphicsAnnotLink> guard(link);
        // FinishDraw is where the installed asker is called, once.
        link->FinishDraw(QPointF(100, 60));
        // Restores the real dialog, so later tests are not answered by this callback.
        AnnotLinkAsker::Install(&DialogAnnotLink::Ask);
        QCOMPARE(asked, 1);
        QCOMPARE(scene->GetAnnotItems().contains(link), kept);
        QCOMPARE(guard && link->scene() == scene, kept);
        // The layer finds the link at (50, 30) only when the link was kept.
        QCOMPARE(bool(scene->GetLayerManage()->GetAnnotLayer()->FindLinkAt(QPointF(50, 30))), kept);
        QCOMPARE(link->EndPoint(), QPointF(100, 60));
    }
};

OFD_TEST_MAIN(TestAnnotLink)
#include "tst_annotlink.moc"
