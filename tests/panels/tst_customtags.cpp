/*
 * Covers custom tags from three sides: OfdXmlCustomTag parsing tag text into a node tree,
 * CustomTagXmlEditor editing that text by model row paths, and the FormOfdCustomtag panel. The
 * panel shows the tree, edits it through a replaceable name prompt and exports it through a
 * replaceable save-file chooser. ReadBack flattens a parsed tree into names with references and a
 * data mark, so each edit is judged by what the model reads back rather than by the raw text.
 * TagsOf builds a one-page package whose tag index points at one tag file, and the caller holds
 * the document through its keep pointer while the panel uses the tags.
 */
#include "support/FileSizeLimit.h"
#include "support/OfdPackageBuilder.h"
#include "support/RecordingNotifier.h"
#include "support/ShownPageView.h"
#include "support/TestMain.h"

#include "core/OfdCommon.h"
#include "core/OfdFileDialogs.h"
#include "model/OfdCustomTagNode.h"
#include "model/OfdCustomTagObjectRef.h"
#include "model/OfdXmlCustomTag.h"
#include "model/OfdXmlCustomTagManage.h"
#include "panels/CustomTagXmlEditor.h"
#include "panels/CustomtagItem.h"
#include "panels/FormOfdCustomtag.h"
#include "panels/OutlineNameTransferInvoice.h"

#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

namespace {
// An invoice tag file: the root holds references and data before its node children, so
// a row mapping that skips only references lands on the wrong element.
const QByteArray InvoiceTags = QByteArrayLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<fp:eInvoice xmlns:fp=\"http://www.edrm.org.cn/schema/e-invoice/2019\" "
    "xmlns:ofd=\"http://www.ofdspec.org/2016\">"
    "<ofd:ObjectRef PageRef=\"1\">5</ofd:ObjectRef><ofd:ObjectData>总览</ofd:ObjectData>"
    "<fp:InvoiceCode><ofd:ObjectRef PageRef=\"1\">6</ofd:ObjectRef><ofd:ObjectData>050001900111</ofd:ObjectData>"
    "</fp:InvoiceCode>"
    "<fp:Buyer><fp:BuyerName><ofd:ObjectRef PageRef=\"1\">7</ofd:ObjectRef></fp:BuyerName></fp:Buyer>"
    "</fp:eInvoice>");

// The names of the node tree as the tag model reads the text, depth first.
QStringList ReadBack(const QByteArray &text)
{
    // PasrseXml is called under that name; when parsing fails, the list holds a single marker so
    // the compare shows the text was unreadable.
    OfdXmlCustomTag tag;
    if (!tag.PasrseXml(text))
        return {QStringLiteral("<unreadable>")};
    QStringList names;
    // Pending acts as a stack. Taking the first node and putting its children in front gives a
    // depth-first, pre-order walk, which for InvoiceTags yields eInvoice, InvoiceCode, Buyer,
    // BuyerName.
    QVector<QSharedPointer<OfdCustomTagNode>> pending{tag.GetRootNode()};
    while (!pending.isEmpty()) {
        const QSharedPointer<OfdCustomTagNode> node = pending.takeFirst();
        QStringList refs;
        // Each reference prints as PageRef/ObjectId, so a reference with only a page reads "3/",
        // and one with neither reads "/".
        for (const auto &ref : qAsConst(node->ObjectRefs))
            refs << ref->PageRef + QLatin1Char('/') + ref->ObjectId;
        names << node->Name + (refs.isEmpty() ? QString() : QLatin1Char('[') + refs.join(',') + QLatin1Char(']'))
                     + (node->ObjectData.isEmpty() ? QString() : QStringLiteral("+data"));
        pending = node->Children + pending;
    }
    return names;
}

// The custom tags of a one-page document whose only tag file holds the text.
QSharedPointer<OfdXmlCustomTagManage> TagsOf(const QByteArray &text, QSharedPointer<OfdFileManage> *keep)
{
    OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
    // The CustomTags element goes in just before the closing Document tag and points at the index
    // written below.
    QString xml = QString::fromUtf8(builder.Entry(QStringLiteral("Doc_0/Document.xml")));
    xml.replace(QStringLiteral("</ofd:Document>"),
                QStringLiteral("<ofd:CustomTags>Tags/CustomTags.xml</ofd:CustomTags></ofd:Document>"));
    builder.SetXml(QStringLiteral("Doc_0/Document.xml"), xml);
    builder.SetXml(QStringLiteral("Doc_0/Tags/CustomTags.xml"),
                   QStringLiteral("<ofd:CustomTags xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:CustomTag>"
                                  "<ofd:FileLoc>Tag.xml</ofd:FileLoc></ofd:CustomTag></ofd:CustomTags>"));
    // The tag bytes go in through SetEntry as a QByteArray, so text that is not XML can be given
    // as well.
    builder.SetEntry(QStringLiteral("Doc_0/Tags/Tag.xml"), text);
    *keep = ShownPageView::Open(builder.Build());
    // Null when the package does not open; otherwise the tags belong to the document now held
    // through keep.
    return *keep ? (*keep)->GetCustomTags() : nullptr;
}
} // namespace

class TestCustomTags : public QObject
{
    Q_OBJECT

private slots:
    void InvoiceKeysHaveChineseNames_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        // Keys match exactly. A different letter case, a prefix or an unknown key comes back
        // unchanged, and both total keys share one name.
        QTest::newRow("code") << "InvoiceCode" << "发票代码";
        QTest::newRow("total") << "TaxInclusiveTotalAmount" << "价税合计";
        QTest::newRow("total in words") << "TaxInclusiveTotalAmountWithWords" << "价税合计";
        QTest::newRow("type") << "TypeCode" << "开票类型";
        QTest::newRow("root") << "e-invoice" << "电子发票";
        QTest::newRow("platform code") << "SystemCode" << "平台编码";
        QTest::newRow("other case") << "invoicecode" << "invoicecode";
        QTest::newRow("with prefix") << "od:InvoiceCode" << "od:InvoiceCode";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("unknown") << "回单类型" << "回单类型";
    }

    void InvoiceKeysHaveChineseNames()
    {
        QFETCH(QString, key);
        QFETCH(QString, name);
        QSharedPointer<OutlineNameTransfer> transfer = QSharedPointer<OutlineNameTransferInvoice>::create();
        QCOMPARE(transfer->Translate(key), name);
        // The base OutlineNameTransfer returns every key as given.
        QCOMPARE(OutlineNameTransfer().Translate(key), key);
    }

    void EditsGiveTextTheModelReads_data()
    {
        // operation 0 to 2 is cast straight to Placement, so the rows rely on child, above and
        // below being in that order; 3 links objects and 4 deletes.
        QTest::addColumn<int>("operation");
        QTest::addColumn<QVector<int>>("rowPath");
        QTest::addColumn<QStringList>("names");
        // Rows: 0 eInvoice; 0/0 InvoiceCode; 0/1 Buyer; 0/1/0 BuyerName.
        QTest::newRow("child of a node with data") << 0 << QVector<int>{0, 0}
                                                   << QStringList{"eInvoice[1/5]+data", "InvoiceCode[1/6]+data", "Note[/]",
                                                                  "Buyer", "BuyerName[1/7]"};
        // Same flattened list as the child row: a child of InvoiceCode and a sibling just above
        // Buyer both fall between InvoiceCode and Buyer in pre-order.
        QTest::newRow("above the second row") << 1 << QVector<int>{0, 1}
                                              << QStringList{"eInvoice[1/5]+data", "InvoiceCode[1/6]+data", "Note[/]",
                                                             "Buyer", "BuyerName[1/7]"};
        // Below BuyerName makes Note its sibling inside Buyer, so Note reads last.
        QTest::newRow("below a nested row") << 2 << QVector<int>{0, 1, 0}
                                            << QStringList{"eInvoice[1/5]+data", "InvoiceCode[1/6]+data", "Buyer",
                                                           "BuyerName[1/7]", "Note[/]"};
        // InvoiceCode's single reference 1/6 is replaced by 2/41 and 2/42, and its ObjectData
        // stays.
        QTest::newRow("link keeps the data") << 3 << QVector<int>{0, 0}
                                             << QStringList{"eInvoice[1/5]+data", "InvoiceCode[2/41,2/42]+data",
                                                            "Buyer", "BuyerName[1/7]"};
        // Deleting Buyer removes BuyerName with it.
        QTest::newRow("delete the second row") << 4 << QVector<int>{0, 1}
                                               << QStringList{"eInvoice[1/5]+data", "InvoiceCode[1/6]+data"};
    }

    void EditsGiveTextTheModelReads()
    {
        QFETCH(int, operation);
        QFETCH(QVector<int>, rowPath);
        QFETCH(QStringList, names);
        CustomTagXmlEditor editor(InvoiceTags);
        CustomTagXmlEditor::Result result = CustomTagXmlEditor::Result_NotFound;
        if (operation <= 2)
            result = editor.InsertNode(rowPath, CustomTagXmlEditor::Placement(operation), QStringLiteral("Note"),
                                       QStringLiteral(""));
        else if (operation == 3)
            result = editor.LinkObjects(rowPath, {{2, 41}, {2, 42}});
        else
            result = editor.DeleteNode(rowPath);
        QCOMPARE(result, CustomTagXmlEditor::Result_Changed);
        // ReadBack parses the edited text afresh, so the names show the rows landed on the right
        // elements, even though the root's reference and data come before its node children.
        QCOMPARE(ReadBack(editor.GetXml()), names);
        // New elements reuse the declared OFD prefix.
        if (operation <= 2)
            QVERIFY(editor.GetXml().contains("<ofd:Note>"));
    }

    void BadEditsChangeNothing()
    {
        CustomTagXmlEditor editor(InvoiceTags);
        const QByteArray before = editor.GetXml();
        // A name with a space, a markup character, a leading digit or a colon is refused, and so
        // is an empty one.
        for (const QString &name : {QStringLiteral("two words"), QStringLiteral("a<b"), QStringLiteral("1st"),
                                    QStringLiteral("a:b"), QString()})
            QCOMPARE(editor.InsertNode({0}, CustomTagXmlEditor::Placement_Child, name, QString()),
                     CustomTagXmlEditor::Result_InvalidName);
        // Non-ASCII letters, and an underscore and digit after the first letter, are accepted.
        QVERIFY(CustomTagXmlEditor::IsValidNodeName(QStringLiteral("购买方_2")));
        // The root can be neither deleted nor given a sibling above it, and a row past Buyer gives
        // Result_NotFound; none of these refusals changes the text.
        QCOMPARE(editor.DeleteNode({0}), CustomTagXmlEditor::Result_IsRoot);
        QCOMPARE(editor.InsertNode({0}, CustomTagXmlEditor::Placement_Above, QStringLiteral("X"), QString()),
                 CustomTagXmlEditor::Result_IsRoot);
        QCOMPARE(editor.DeleteNode({0, 5}), CustomTagXmlEditor::Result_NotFound);
        QCOMPARE(editor.GetXml(), before);
        // The editor is built from unparseable text without complaint, and the edit then reports
        // Result_NotXml.
        CustomTagXmlEditor notXml(QByteArrayLiteral("not <xml"));
        QCOMPARE(notXml.DeleteNode({0, 0}), CustomTagXmlEditor::Result_NotXml);
    }

    void UndeclaredPrefixIsDeclared()
    {
        // No OFD prefix on the root: the new element's prefix gets its declaration.
        CustomTagXmlEditor editor(QByteArrayLiteral("<Root><A/></Root>"));
        // Row 0/0 is A. The last argument becomes the new node's reference page with no object id,
        // which ReadBack shows as B[3/].
        QCOMPARE(editor.InsertNode({0, 0}, CustomTagXmlEditor::Placement_Child, QStringLiteral("B"), QStringLiteral("3")),
                 CustomTagXmlEditor::Result_Changed);
        const QByteArray text = editor.GetXml();
        QVERIFY2(text.contains("xmlns:od=\"http://www.ofdspec.org/2016\""), text.constData());
        QDomDocument strict;
        // With namespace processing on, the added text is also parsed as namespaced XML.
        QVERIFY(strict.setContent(text, true));
        QCOMPARE(ReadBack(text), QStringList({"Root", "A", "B[3/]"}));
    }

    void LenientReadingOfBrokenNamespaces()
    {
        // As some producers write them: an empty prefix bound to an empty namespace,
        // and prefixes never declared.
        const QByteArray text = QByteArrayLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<:eInvoice xmlns:=\"\"><InvoiceCode>"
            "<ofd:ObjectRef PageRef=\"1\">64</ofd:ObjectRef></InvoiceCode><x:Buyer><BuyerName><ObjectData>甲</ObjectData>"
            "</BuyerName></x:Buyer></:eInvoice>");
        // The prefixes are dropped from the names, and the reference and data are still found
        // whether they carry a prefix or not.
        QCOMPARE(ReadBack(text), QStringList({"eInvoice", "InvoiceCode[1/64]", "Buyer", "BuyerName+data"}));
        OfdXmlCustomTag tag;
        // Only namespaces are read leniently: mismatched tags still fail.
        QVERIFY(!tag.PasrseXml(QByteArrayLiteral("<a><b></a>")));
    }

    void PanelShowsNamesDataAndReportsOnlyChanges()
    {
        QSharedPointer<OfdFileManage> document;
        FormOfdCustomtag panel;
        panel.SetCustomTags(TagsOf(InvoiceTags, &document), false);
        QStandardItemModel *model = panel.GetModel();
        QVERIFY(model);
        // An item shows the translated name, then the node's data after a full-width colon;
        // BuyerName has no data, so it shows the name alone.
        QCOMPARE(model->item(0)->text(), QStringLiteral("发票：总览"));
        QCOMPARE(model->item(0)->child(0)->text(), QStringLiteral("发票代码：050001900111"));
        QCOMPARE(model->item(0)->child(1)->child(0)->text(), QStringLiteral("购买方名称"));

        QSignalSpy modified(&panel, &FormOfdCustomtag::SignalCustomtagDataModify);
        // A prompt that returns false cancels the insert, and deleting the root row is refused, so
        // neither emits the modify signal.
        FormOfdCustomtag::SetNodeNamePrompt([](QWidget *, bool, QString *, QString *) { return false; });
        panel.InsertChildNode(static_cast<CustomtagItem *>(model->item(0)));
        QCOMPARE(modified.count(), 0);
        panel.DeleteNode(static_cast<CustomtagItem *>(model->item(0)));
        QCOMPARE(modified.count(), 0);

        // This prompt accepts with the name Payee and clears the page, so the node gets no
        // reference and ReadBack shows plain Payee.
        FormOfdCustomtag::SetNodeNamePrompt([](QWidget *, bool, QString *name, QString *page) {
            *name = QStringLiteral("Payee");
            page->clear();
            return true;
        });
        // Inserted under Buyer (row 0/1) after BuyerName, so Payee becomes Buyer's second child
        // and the last name read back.
        panel.InsertChildNode(static_cast<CustomtagItem *>(model->item(0)->child(1)));
        // Clearing the prompt straight after the insert keeps this hook out of later tests.
        FormOfdCustomtag::SetNodeNamePrompt({});
        QCOMPARE(modified.count(), 1);
        QCOMPARE(model->item(0)->child(1)->child(1)->text(), QStringLiteral("收款人"));
        // The signal's second argument carries the new tag text, and the panel's own text must
        // match it.
        QCOMPARE(ReadBack(modified.at(0).at(1).toByteArray()).last(), QStringLiteral("Payee"));
        QCOMPARE(panel.GetXmlText(), modified.at(0).at(1).toByteArray());
    }

    // The export always writes an ".xml" file, whatever name was typed.
    void ExportAddsTheXmlSuffix_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        // ".xml" is appended unless the name already ends in it in any letter case, so "tags.txt"
        // becomes "tags.txt.xml".
        QTest::newRow("no suffix") << "tags" << "tags.xml";
        QTest::newRow("other suffix") << "tags.txt" << "tags.txt.xml";
        QTest::newRow("upper-case suffix") << "tags.XML" << "tags.XML";
    }
    void ExportAddsTheXmlSuffix()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QSharedPointer<OfdFileManage> document;
        FormOfdCustomtag panel;
        panel.SetCustomTags(TagsOf(InvoiceTags, &document), false);
        // Each data row exports into its own folder, named after its data tag, so the listing
        // below sees only that row's file.
        const QString folder = QDir::tempPath() + "/export-" + QTest::currentDataTag();
        QVERIFY(MakePath(folder));
        // The chooser stands in for the save dialog and returns the name as typed; it is reset
        // after the export.
        SetSaveFileChooser([&](QWidget *, const QString &, const QString &, const QString &) {
            return folder + "/" + chosen;
        });
        panel.ExportXml();
        SetSaveFileChooser({});
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{written});
        QCOMPARE(ReadFileBytes(folder + "/" + written), panel.GetXmlText());
    }

    // A failed export leaves the chosen file as it was and says why.
    void FailedExportKeepsTheOldFile()
    {
        QSharedPointer<OfdFileManage> document;
        FormOfdCustomtag panel;
        panel.SetCustomTags(TagsOf(InvoiceTags, &document), false);
        const QString folder = QDir::tempPath() + "/export-fails";
        const QString path = folder + "/tags.xml";
        const QByteArray old = "<old>the user's file</old>";
        QVERIFY(MakePath(folder));
        QVERIFY(WriteFileBytes(path, old));
        RecordingNotifier::Current()->messages.clear();
        SetSaveFileChooser([&](QWidget *, const QString &, const QString &, const QString &) { return path; });
        {
            // The limit holds only inside this block, and under it the export's write fails, as
            // the expected warning shows.
            FileSizeLimit limit(16);
            QVERIFY(limit.IsActive());
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[FormOfdCustomtag::ExportXmlTo\\] cannot write"));
            panel.ExportXml();
        }
        SetSaveFileChooser({});
        // The old bytes, and tags.xml being the only file, show that the failed write left no
        // partial or extra file beside it.
        QCOMPARE(ReadFileBytes(path), old);
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"tags.xml"});
        const QList<RecordingNotifier::Message> messages = RecordingNotifier::Current()->messages;
        QCOMPARE(messages.size(), 1);
        // Exactly one message is shown, and it begins with the export-failure prefix.
        QVERIFY2(messages.at(0).text.startsWith(QStringLiteral("导出失败：")), qPrintable(messages.at(0).text));
    }

    // The suffix added names another file, which the dialog never asked about replacing.
    void AddedSuffixAsksBeforeReplacing()
    {
        QSharedPointer<OfdFileManage> document;
        FormOfdCustomtag panel;
        panel.SetCustomTags(TagsOf(InvoiceTags, &document), false);
        const QString folder = QDir::tempPath() + "/export-asks";
        const QByteArray old = "<old/>";
        QVERIFY(MakePath(folder));
        QVERIFY(WriteFileBytes(folder + "/tags.xml", old));
        RecordingNotifier *notifier = RecordingNotifier::Current();
        notifier->messages.clear();
        // The notifier's answer stands in for the user's reply to the replace question: No leaves
        // tags.xml untouched, and Yes lets the second export overwrite it.
        notifier->answer = QMessageBox::No;
        SetSaveFileChooser([&](QWidget *, const QString &, const QString &, const QString &) { return folder + "/tags"; });
        panel.ExportXml();
        QCOMPARE(ReadFileBytes(folder + "/tags.xml"), old);
        notifier->answer = QMessageBox::Yes;
        panel.ExportXml();
        SetSaveFileChooser({});
        // Resetting the answer to Ok keeps later tests from inheriting Yes.
        notifier->answer = QMessageBox::Ok;
        QCOMPARE(ReadFileBytes(folder + "/tags.xml"), panel.GetXmlText());
        // Two messages were recorded over both exports, and the first is the replace question.
        QCOMPARE(notifier->messages.size(), 2);
        QCOMPARE(notifier->messages.at(0).icon, QMessageBox::Question);
    }

    void NotXmlGivesAnEmptyPanel()
    {
        QSharedPointer<OfdFileManage> document;
        FormOfdCustomtag panel;
        // The package still opens with unparseable tag text; the panel then has no model or shows
        // no rows.
        panel.SetCustomTags(TagsOf(QByteArrayLiteral("this is not XML"), &document), false);
        QVERIFY(document);
        QVERIFY(!panel.GetModel() || panel.GetModel()->rowCount() == 0);
        // Handing the panel null tags afterwards is accepted as well.
        panel.SetCustomTags(nullptr, false);
    }

    // "关联" asks the pages for their selected text when it links, not before, and ties the
    // node to exactly that text in place of its old references.
    void LinkTiesTheNodeToTheSelectedText()
    {
        QSharedPointer<OfdFileManage> document;
        FormOfdCustomtag panel;
        panel.SetCustomTags(TagsOf(InvoiceTags, &document), false);
        int asked = 0;
        // The source is counted so the test can see it is asked only when linking; each pair is a
        // page and an object id.
        panel.SetSelectionSource([&asked] {
            ++asked;
            return QList<QPair<int, int>>{{3, 41}, {4, 42}};
        });
        QStandardItem *root = panel.GetModel()->item(0);
        QVERIFY(root && root->rowCount() > 0);
        auto *code = static_cast<CustomtagItem *>(root->child(0));
        // InvoiceCode (row 0/0) has no child rows, only its reference 1/6 and its data.
        QVERIFY(!code->hasChildren());
        QCOMPARE(asked, 0);
        panel.LinkSelection(code);
        QCOMPARE(asked, 1);
        const QByteArray text = panel.GetXmlText();
        QVERIFY2(text.contains("PageRef=\"3\">41</") && text.contains("PageRef=\"4\">42</"), text.constData());
        // The old reference to object 6 is gone, because linking replaces the references rather
        // than adding to them.
        QVERIFY2(!text.contains(">6</"), text.constData());
        // The other nodes keep theirs.
        QVERIFY(text.contains(">7</"));
    }
};

OFD_TEST_MAIN(TestCustomTags)
#include "tst_customtags.moc"
