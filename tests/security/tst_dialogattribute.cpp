/*
 * Opens a permission-protected package from bytes for each test and shows the properties dialog
 * over it with a fresh view status. The tests then check the dialog's four entries, the pages they
 * switch between, the document-information fields and the security page. Entries are chosen by
 * mouse clicks on the tree, and pages are read back as label=value rows. The permission change
 * runs through the key prompt and then the settings dialog, each answered by the modal driver, and
 * is then looked for in the document's changed Document.xml part. Escape is checked to leave the
 * document with no changed parts.
 */
#include "support/ModalDialogDriver.h"
#include "support/OpenedDocument.h"
#include "support/SecuredPackages.h"
#include "support/TestMain.h"
#include "support/TypeText.h"

#include "model/OfdChangedPart.h"
#include "model/OfdFileManage.h"
#include "model/OfdPermissionRecord.h"
#include "model/OfdPermissions.h"
#include "model/OfdXmlDocument.h"
#include "security/DialogAttribute.h"
#include "security/DialogVerifyKey.h"
#include "security/FormCustomData.h"
#include "security/FormCustomDataItem.h"
#include "security/FormDocInfo.h"
#include "security/FormDocSafe.h"
#include "security/FormDocSafeSet.h"
#include "security/PageItem.h"
#include "view/OfdViewStatus.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

namespace {
// The permission password the package is built with; it is typed into the prompt and checked never
// to appear in the written XML.
const QString PermissionKey = QStringLiteral("Perm42");

// Flattens a page into label=value strings in item order, so a whole page compares as one list and
// any duplicated or reordered row fails the comparison.
QStringList Rows(const FormCustomData *page)
{
    QStringList rows;
    for (const FormCustomDataItem *item : page->GetItems())
        rows.append(item->GetLabel() + QLatin1Char('=') + item->GetValue());
    return rows;
}
} // namespace

// The properties dialog over a document with document information, custom data and
// permissions, its entries clicked as a user does.
class TestDialogAttribute : public QObject
{
    Q_OBJECT

    QSharedPointer<OfdFileManage> document;
    QSharedPointer<OfdViewStatus> status;
    std::unique_ptr<DialogAttribute> dialog;

    // Clicks the centre of a top-level tree item; visualItemRect gives viewport coordinates, so
    // the click is sent to the viewport rather than the tree itself.
    void ClickEntry(int row)
    {
        QTreeWidget *tree = dialog->GetForm()->treeWidget;
        const QRect area = tree->visualItemRect(tree->topLevelItem(row));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, area.center());
    }
    int ActiveEntry() const
    {
        // Gives -1 when no entry is active and the entry's index when only one is; with two active
        // it gives -2 (entries 1 and 3 active: -1, then 1, then -2), so comparing against a single
        // index fails.
        int active = -1;
        for (int i = 0; i < dialog->GetEntries().size(); ++i) {
            if (dialog->GetEntries().at(i)->IsActive())
                active = active < 0 ? i : -2;
        }
        return active;
    }

private slots:
    void init()
    {
        bool opened = false;
        // A new document per test, so a changed part left by the permission test never reaches the
        // Escape test.
        document = OpenOfdDocument(SecuredPackages::PropertiesPackage(PermissionKey), 0, &opened);
        QVERIFY(opened);
        status = QSharedPointer<OfdViewStatus>::create();
        // The dialog is rebuilt for every test, and cleanup destroys it before the next init.
        dialog = std::make_unique<DialogAttribute>();
        dialog->SetFileManage(document);
        dialog->SetViewStatus(status);
        dialog->show();
        // Waiting for exposure makes visibility checks and click geometry reflect a real, laid-out
        // window.
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    }
    void cleanup() { dialog.reset(); }

    void EntriesShowTheirPagesOnce()
    {
        QStringList texts;
        for (PageItem *entry : dialog->GetEntries())
            texts.append(entry->GetText());
        QCOMPARE(texts, QStringList({"说明", "元数据", "文档信息", "安全设置"}));
        // The description page, entry 0, is the one shown at first, and the OK button stays
        // hidden.
        QCOMPARE(ActiveEntry(), 0);
        QVERIFY(dialog->GetDescriptionPage()->isVisible());
        QVERIFY(!dialog->GetMetadataPage()->isVisible());
        QVERIFY(!dialog->GetForm()->pushButtonOk->isVisible());
        // Simple DocInfo elements in order; Creator, Keywords and CustomDatas give no row.
        // Every field under its Chinese name, none under its element's name.
        const QStringList description{"文档ID=a1b2c3", "标题=季度报告", "主题=预算", "作者=张三",
                                      "生成程序版本=3.1", "生成时间=2024-05-06", "文档用途=EMagzine"};
        QCOMPARE(Rows(dialog->GetDescriptionPage()), description);
        const QStringList metadata{"发文字号=国发〔2024〕1号", "Department=财务处", "CustomData=无名"};
        // The same entry is clicked twice; one active entry and identical rows both times mean a
        // page filled again on each click would show up here as duplicates.
        for (int click = 0; click < 2; ++click) {
            ClickEntry(1);
            QCOMPARE(ActiveEntry(), 1);
            QVERIFY(dialog->GetMetadataPage()->isVisible());
            QVERIFY(!dialog->GetDescriptionPage()->isVisible());
            QCOMPARE(Rows(dialog->GetMetadataPage()), metadata);
        }
        // Going back re-shows the description page with unchanged rows.
        ClickEntry(0);
        QCOMPARE(ActiveEntry(), 0);
        QCOMPARE(Rows(dialog->GetDescriptionPage()), description);
        // A page's labels are as wide as its widest.
        const QList<FormCustomDataItem *> items = dialog->GetMetadataPage()->GetItems();
        // The first and last metadata labels differ in text length, so equal size hints show the
        // labels share one width.
        QCOMPARE(items.first()->minimumSizeHint().width(), items.last()->minimumSizeHint().width());
    }

    void InformationPageShowsTheFacts()
    {
        ClickEntry(2);
        QVERIFY(dialog->GetInfoPage()->isVisible());
        const FormDocInfo *info = dialog->GetInfoPage();
        // Page count and title come from the package; the type row shows the label for EMagzine,
        // the same mapping DocUsageLabels checks.
        QCOMPARE(info->Field(FormDocInfo::Row_PageCount)->text(), QStringLiteral("1"));
        QCOMPARE(info->Field(FormDocInfo::Row_Title)->text(), QStringLiteral("季度报告"));
        QCOMPARE(info->Field(FormDocInfo::Row_Creator)->text(), QStringLiteral("Pelmora"));
        QCOMPARE(info->Field(FormDocInfo::Row_DocType)->text(), QStringLiteral("电子期刊杂志"));
        // Opened from bytes: no file, so no size.
        QCOMPARE(info->Field(FormDocInfo::Row_DocSize)->text(), QString());
        // Every field, rows 0 to RowCount-1, must be read-only.
        for (int row = 0; row < FormDocInfo::RowCount; ++row)
            QVERIFY(info->Field(FormDocInfo::Row(row))->isReadOnly());
    }

    void DocUsageLabels_data()
    {
        QTest::addColumn<QString>("usage");
        QTest::addColumn<QString>("label");
        QTest::newRow("Normal") << "Normal" << "普通文档";
        QTest::newRow("EBook") << "EBook" << "电子书";
        QTest::newRow("ENewsPaper") << "ENewsPaper" << "电子报纸";
        QTest::newRow("EMagzine") << "EMagzine" << "电子期刊杂志";
        // Matching is exact: another case, the corrected spelling or an empty usage all fall back
        // to the Normal label.
        QTest::newRow("other case") << "ebook" << "普通文档";
        QTest::newRow("corrected spelling") << "EMagazine" << "普通文档";
        QTest::newRow("empty") << "" << "普通文档";
    }
    void DocUsageLabels()
    {
        QFETCH(QString, usage);
        QFETCH(QString, label);
        QCOMPARE(FormDocInfo::DocUsageLabel(usage), label);
    }

    // A changed permission goes into Document.xml for the next save and marks the document.
    void PermissionChangesAreKeptWithTheDocument()
    {
        ClickEntry(3);
        QVERIFY(dialog->GetSecurityPage()->isVisible());
        FormDocSafe *page = dialog->GetSecurityPage();
        // Shown with its summary on screen, not squeezed out of the page area.
        QTRY_VERIFY(!page->GetForm()->labelData->visibleRegion().isEmpty());
        QCOMPARE(page->GetForm()->labelPrintable->text(), QStringLiteral("不允许"));
        QCOMPARE(page->GetForm()->labelData->text(), QStringLiteral("2024-01-01 到 2024-12-31"));
        QVERIFY(!status->IsFileModified());
        // Handlers are registered before the click because the prompt and then the settings dialog
        // run modally inside it, in that order.
        ModalDialogDriver driver;
        driver.Then("DialogVerifyKey", [](QDialog *shown) {
            auto *prompt = static_cast<DialogVerifyKey *>(shown);
            TypeText(prompt->GetForm()->lineEditPwd1, PermissionKey);
            QTest::mouseClick(prompt->GetForm()->pushButtonOk, Qt::LeftButton);
        });
        driver.Then("FormDocSafeSet", [](QDialog *shown) {
            auto *settings = static_cast<FormDocSafeSet *>(shown);
            QCheckBox *exportBox = settings->GetForm()->checkBoxExport;
            // Clicked 5 px from the left, on the indicator: a check box can be wider than its
            // indicator and text, so its centre may not toggle it. Export starts ticked, meaning
            // restricted, so this click allows exporting.
            QTest::mouseClick(exportBox, Qt::LeftButton, Qt::NoModifier, QPoint(5, exportBox->height() / 2));
            QTest::mouseClick(settings->GetForm()->pushButtonOk, Qt::LeftButton);
        });
        // A document behind a permission password says so; "更改设置" changes it.
        QCOMPARE(page->GetForm()->comboBox->currentIndex(), int(FormDocSafe::SecurityMode_Password));
        QTest::mouseClick(page->GetForm()->pushButtonChangeSet, Qt::LeftButton);
        QVERIFY(driver.Done());
        // The accepted settings leave the status modified and a changed part for Document.xml,
        // looked up by its path.
        QVERIFY(status->IsFileModified());
        const QSharedPointer<OfdChangedPart> part = document->GetChangedPart(document->GetXmlDocument()->GetPath());
        QVERIFY(part);
        const QString xml = QString::fromUtf8(part->Data);
        // Export is now true, printing stays restricted, the vemlo element is present, and the key
        // is not written as plain text.
        QVERIFY2(xml.contains(QStringLiteral("<ofd:Export>true</ofd:Export>")), qPrintable(xml));
        QVERIFY(xml.contains(QStringLiteral("Printable=\"false\"")));
        QVERIFY(xml.contains(QStringLiteral("<ofd:vemlo>")));
        QVERIFY(!xml.contains(PermissionKey));
    }

    void EscapeClosesWithoutChanges()
    {
        // Escape rejects the dialog: hidden, result Rejected, status unmodified and no changed
        // parts.
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        QVERIFY(!status->IsFileModified());
        QVERIFY(document->GetChangedParts().isEmpty());
    }
};

OFD_TEST_MAIN(TestDialogAttribute)
#include "tst_dialogattribute.moc"
