/*
 * Tests the print dialog FormOfdPrint and its preview view PrintPreviewGraphicsView. Most slots
 * install a RecordingPrintSystem with chosen printers and build a dialog through
 * PrintDialogFixture on a given current page. ShowSettled then waits until printer listing ends
 * and a page item exists, after which the test drives widgets and checks page ranges, navigation,
 * orientation, scale, paper lists and where the page sits on the preview sheet. init clears the
 * recorded notifier messages so each slot counts only its own. Preview checks read the page item's
 * placed rectangle and a 1:1 rendering of the preview scene, whose pixel colours tell the page
 * apart.
 */
#include "print/FormOfdPrint.h"
#include "print/PrintPreviewGraphicsView.h"
#include "support/ColouredPagesPackage.h"
#include "support/PrintDialogFixture.h"
#include "support/RecordingPrintSystem.h"
#include "support/TestMain.h"
#include "view/FormOfdPage.h"
#include "view/OfdPageScene.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QWheelEvent>

namespace {
// Page sizes are in millimetres, width first. At the preview's 3.6 units per millimetre, A4 is 756
// by 1069.2 units.
const QSizeF A4(210, 297);
const QSizeF A4Landscape(297, 210);

using Dialog = QScopedPointer<FormOfdPrint>;

// The item that draws the page on the preview sheet.
QGraphicsItem *PageItem(const FormOfdPrint &dialog)
{
    // This returns null when the view has no preview scene yet.
    QGraphicsScene *scene = dialog.GetPreviewView()->PreviewScene();
    if (!scene)
        return nullptr;
    for (QGraphicsItem *item : scene->items()) {
        // Every QGraphicsRectItem is passed over, and the first item of any other type is taken as
        // the page. A scene holding only rect items gives null, which the tests read as no page
        // shown.
        if (!dynamic_cast<QGraphicsRectItem *>(item))
            return item;
    }
    return nullptr;
}

QRectF PageItemRect(const FormOfdPrint &dialog)
{
    const QGraphicsItem *item = PageItem(dialog);
    // boundingRect is in the item's own coordinates, and adding pos moves it into scene
    // coordinates. An empty QRectF stands for no page item.
    return item ? item->boundingRect().translated(item->pos()) : QRectF();
}

// The preview scene painted 1:1 (preview units) into an image.
QImage RenderPreview(const FormOfdPrint &dialog)
{
    QGraphicsScene *scene = dialog.GetPreviewView()->PreviewScene();
    const QRectF rect = scene->sceneRect();
    // The target starts at 0,0 while the scene rect starts at -24,-24. Image pixel (24 + x, 24 +
    // y) is therefore scene point (x, y), which is why the tests add 24 to every probe.
    QImage image(rect.size().toSize(), QImage::Format_RGB32);
    // The gray fill marks any part the scene leaves unpainted, so it cannot be mistaken for page
    // colour or black.
    image.fill(Qt::gray);
    QPainter painter(&image);
    scene->render(&painter, QRectF(QPointF(0, 0), rect.size()), rect);
    return image;
}

bool Near(const QRectF &a, const QRectF &b, double tolerance = 0.01)
{
    // Each of x, y, width and height must differ by less than the tolerance. The default of 0.01
    // suits exact geometry, and callers pass 0.5 for rendered items.
    return qAbs(a.x() - b.x()) < tolerance && qAbs(a.y() - b.y()) < tolerance
           && qAbs(a.width() - b.width()) < tolerance && qAbs(a.height() - b.height()) < tolerance;
}

QString Text(const QRectF &r)
{
    // This gives a readable rectangle for failure messages.
    return QStringLiteral("(%1, %2, %3 x %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QStringList ItemKeys(const QComboBox *box)
{
    // The keys are the item data strings, such as "id:0" or "custom:100.00x150.00", not the
    // visible texts.
    QStringList keys;
    for (int i = 0; i < box->count(); ++i)
        keys.append(box->itemData(i).toString());
    return keys;
}

// Shown, printers listed and the first preview built.
bool ShowSettled(FormOfdPrint &dialog)
{
    dialog.show();
    // Printers are listed in the background, so after the window is exposed the helper waits up to
    // ten seconds for listing to end and for a page item to appear.
    return QTest::qWaitForWindowExposed(&dialog)
           && QTest::qWaitFor([&] { return !dialog.IsListingPrinters() && PageItem(dialog); }, 10000);
}
} // namespace

class TestFormOfdPrint : public QObject
{
    Q_OBJECT
private slots:
    // The notifier is shared across slots, so its messages are cleared before each one.
    void init() { RecordingNotifier::Current()->messages.clear(); }

    void FormCarriesTheNamedWidgets()
    {
        FormOfdPrint dialog;
        // Each widget is found by object name, and QVERIFY2 prints the name that is missing.
        for (const char *name : {"comboBoxRatio", "comboBoxPageSize", "radioButtonDirLongitudinal",
                                 "radioButtonDirTransverse", "checkBoxAutoRotate", "spinBoxCustomMargin",
                                 "comboBoxPrinterName", "lineEditPageRange", "pushButtonOk", "dialogBg"})
            QVERIFY2(dialog.findChild<QWidget *>(QLatin1String(name)), name);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("打印"));
        QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
        // The ratio box is a percentage spin box limited to 20 to 200.
        QCOMPARE(dialog.GetForm()->comboBoxRatio->maximum(), 200);
        QCOMPARE(dialog.GetForm()->comboBoxRatio->minimum(), 20);
        // A dialog built without a fixture document shows no pages, so the counter reads 0/0.
        QCOMPARE(dialog.GetForm()->labelPrePageNum->text(), QStringLiteral("0/0"));
    }

    void InitOnTheFourthOfTenPages()
    {
        // The recording print system stays installed for the whole slot, and with no printers set
        // it lists none.
        RecordingPrintSystem::Installed system;
        PrintDialogFixture fixture(QVector<QSizeF>(10, A4));
        // NewDialog takes a zero-based current page. Index 3 is shown as page 4 in the radio text
        // and in the 4/10 counter.
        Dialog dialog(fixture.NewDialog(3));
        QVERIFY(dialog);
        const FormOfdPrint::Form *ui = dialog->GetForm();
        QCOMPARE(ui->radioButtonPageRangeCur->text(), QStringLiteral("当前选中页(第4页)"));
        QCOMPARE(ui->groupBoxPrintRange->title(), QStringLiteral("页面范围(1-10)"));
        QCOMPARE(dialog->GetSelectedPage(), dialog->GetPreviewPages().at(3));
        QVERIFY(dialog->GetPreviewPages().at(3)->IsSelectFlag());
        QVERIFY(!dialog->GetPreviewPages().at(0)->IsSelectFlag());
        // Before the dialog is shown, listing is still running: the printer box shows a searching
        // text and is disabled, and so is the OK button.
        QCOMPARE(ui->comboBoxPrinterName->currentText(), QStringLiteral("正在搜索打印机..."));
        QVERIFY(!ui->comboBoxPrinterName->isEnabled());
        QVERIFY(!ui->pushButtonOk->isEnabled());
        QVERIFY(ShowSettled(*dialog));
        QCOMPARE(dialog->GetPreviewIndex(), 3);
        QCOMPARE(ui->labelPrePageNum->text(), QStringLiteral("4/10"));
        // Page 4 of 10 has pages on both sides, so both navigation buttons are on.
        QVERIFY(ui->pushButtonPrevPage->isEnabled() && ui->pushButtonNextPage->isEnabled());
    }

    void RangeChoices_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("currentPage");
        QTest::addColumn<QList<int>>("pages");
        QTest::addColumn<QString>("message");
        // The rows give the range choice, the range text, the zero-based current page, the
        // expected zero-based indexes and the expected error message. An empty message means the
        // range is valid.
        QTest::newRow("all") << "all" << "" << 0 << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9} << "";
        QTest::newRow("current") << "current" << "" << 6 << QList<int>{6} << "";
        // Current page 12 lies outside the ten pages, so the current-page choice yields no pages
        // and an error.
        QTest::newRow("current outside the list") << "current" << "" << 12 << QList<int>{}
                                                  << "当前页不可用，无法打印。";
        // Page numbers in the text are one-based. "1,3,5-6" gives indexes 0, 2, 4 and 5.
        QTest::newRow("given") << "given" << "1,3,5-6" << 0 << QList<int>{0, 2, 4, 5} << "";
        // A reversed span is read low to high. "4-2" gives indexes 1, 2 and 3.
        QTest::newRow("given reversed") << "given" << "4-2" << 0 << QList<int>{1, 2, 3} << "";
        QTest::newRow("given empty") << "given" << "  " << 0 << QList<int>{} << "请输入有效的页码范围。";
        // Pages 12 to 15 lie beyond page 10, so nothing is selected and the range is rejected.
        QTest::newRow("given out of range") << "given" << "12-15" << 0 << QList<int>{} << "页码范围无效，请重新输入。";
    }
    void RangeChoices()
    {
        QFETCH(QString, choice);
        QFETCH(QString, text);
        QFETCH(int, currentPage);
        QFETCH(QList<int>, pages);
        QFETCH(QString, message);
        RecordingPrintSystem::Installed system;
        // One printer is listed, so the OK button's state depends on the range alone.
        system->printers = {{QStringLiteral("Office"), true, {}, {}}};
        PrintDialogFixture fixture(QVector<QSizeF>(10, A4));
        Dialog dialog(fixture.NewDialog(currentPage));
        QVERIFY(ShowSettled(*dialog));
        const FormOfdPrint::Form *ui = dialog->GetForm();
        ui->lineEditPageRange->setText(text);
        if (choice == "current")
            ui->radioButtonPageRangeCur->setChecked(true);
        else if (choice == "given")
            ui->radioButtonRangeSet->setChecked(true);
        const PrintRangeResult result = dialog->EvaluatePageRange();
        QList<int> indexes;
        // The result holds page objects, which are mapped back to indexes through the dialog's
        // page list so they can be compared with the row.
        for (FormOfdPage *page : result.pages)
            indexes.append(dialog->GetPreviewPages().indexOf(page));
        QCOMPARE(indexes, pages);
        QCOMPARE(result.ok, message.isEmpty());
        QCOMPARE(result.message, message);
        // Evaluating the range also stores its pages in the dialog.
        QCOMPARE(dialog->GetRangePages(), result.pages);
        QCOMPARE(ui->pushButtonOk->isEnabled(), message.isEmpty());
        // Only an invalid given range marks the line edit, with the colour #ff4d4f in its style
        // sheet and the message as its tooltip. A current-page error leaves the edit plain.
        const bool framed = choice == "given" && !message.isEmpty();
        QCOMPARE(ui->lineEditPageRange->styleSheet().contains("#ff4d4f"), framed);
        QCOMPARE(ui->lineEditPageRange->toolTip(), framed ? message : QString());
        // An empty range shows no page: the counter reads 0/0, both navigation buttons are off and
        // the scene has no page item.
        if (pages.isEmpty()) {
            QCOMPARE(ui->labelPrePageNum->text(), QStringLiteral("0/0"));
            QVERIFY(!ui->pushButtonPrevPage->isEnabled() && !ui->pushButtonNextPage->isEnabled());
            QVERIFY(!PageItem(*dialog));
        }
    }

    // The previewed page stays when the range still holds it, and keeps its place.
    void RangeChangesKeepThePreviewedPage()
    {
        RecordingPrintSystem::Installed system;
        PrintDialogFixture fixture(QVector<QSizeF>(10, A4));
        Dialog dialog(fixture.NewDialog(0));
        QVERIFY(ShowSettled(*dialog));
        const FormOfdPrint::Form *ui = dialog->GetForm();
        // Three steps from the first page reach index 3, shown as 4/10.
        for (int i = 0; i < 3; ++i)
            dialog->OnNextPage();
        QCOMPARE(ui->labelPrePageNum->text(), QStringLiteral("4/10"));
        ui->lineEditPageRange->setText(QStringLiteral("2,4"));
        ui->radioButtonRangeSet->setChecked(true);
        // Page 4 is the second page of the range "2,4", so the counter reads 2/2 and the same page
        // object stays previewed.
        QCOMPARE(ui->labelPrePageNum->text(), QStringLiteral("2/2"));
        QCOMPARE(dialog->GetRangePages().at(dialog->GetPreviewIndex()), dialog->GetPreviewPages().at(3));
        ui->radioButtonPageRangAll->setChecked(true);
        // Going back to all pages keeps page 4 on show at its place in the whole document.
        QCOMPARE(ui->labelPrePageNum->text(), QStringLiteral("4/10"));
        dialog->OnNextPage();
        QCOMPARE(dialog->GetPreviewIndex(), 4);
        ui->radioButtonRangeSet->setChecked(true);
        // Page 5 is not in the range "2,4", so switching to the given range falls back to its
        // first page, 1/2.
        QCOMPARE(ui->labelPrePageNum->text(), QStringLiteral("1/2"));
    }

    void NavigationStopsAtTheEnds()
    {
        RecordingPrintSystem::Installed system;
        PrintDialogFixture fixture(QVector<QSizeF>(3, A4));
        Dialog dialog(fixture.NewDialog(0));
        QVERIFY(ShowSettled(*dialog));
        const FormOfdPrint::Form *ui = dialog->GetForm();
        QVERIFY(!ui->pushButtonPrevPage->isEnabled());
        // Stepping back from the first page leaves the index at 0.
        dialog->OnPrevPage();
        QCOMPARE(dialog->GetPreviewIndex(), 0);
        ui->pushButtonNextPage->click();
        ui->pushButtonNextPage->click();
        // Three clicks on three pages stop at index 2. Clicking a disabled button does nothing, so
        // the third click changes nothing.
        ui->pushButtonNextPage->click();
        QCOMPARE(dialog->GetPreviewIndex(), 2);
        QCOMPARE(ui->labelPrePageNum->text(), QStringLiteral("3/3"));
        QVERIFY(!ui->pushButtonNextPage->isEnabled());
        QVERIFY(ui->pushButtonPrevPage->isEnabled());
    }

    // Until the user picks an orientation the buttons follow the previewed page; afterwards
    // every page uses the pick.
    void OrientationFollowsThePageUntilChosen()
    {
        RecordingPrintSystem::Installed system;
        // The first page is landscape and the second portrait, so the buttons must change as the
        // preview moves between them.
        PrintDialogFixture fixture({A4Landscape, A4});
        Dialog dialog(fixture.NewDialog(0));
        QVERIFY(ShowSettled(*dialog));
        const FormOfdPrint::Form *ui = dialog->GetForm();
        const QList<FormOfdPage *> pages = dialog->GetPreviewPages();
        // No orientation has been picked yet, so the landscape first page selects the transverse
        // button.
        QVERIFY(ui->radioButtonDirTransverse->isChecked());
        QCOMPARE(dialog->OrientationFor(pages.at(0)), QPageLayout::Landscape);
        dialog->OnNextPage();
        QVERIFY(ui->radioButtonDirLongitudinal->isChecked());
        QCOMPARE(dialog->OrientationFor(pages.at(1)), QPageLayout::Portrait);
        // Clicking the button counts as the user's pick, even though it was already checked.
        ui->radioButtonDirLongitudinal->click();
        dialog->OnPrevPage();
        QVERIFY(ui->radioButtonDirLongitudinal->isChecked());
        // After the pick, the landscape page is also printed portrait.
        QCOMPARE(dialog->OrientationFor(pages.at(0)), QPageLayout::Portrait);
    }

    void ScaleBox()
    {
        RecordingPrintSystem::Installed system;
        PrintDialogFixture fixture({A4});
        Dialog dialog(fixture.NewDialog(0));
        QSpinBox *box = dialog->GetForm()->comboBoxRatio;
        // 250 is clamped to the maximum of 200, and the scale is the value over 100, here 2.0.
        box->setValue(250);
        QCOMPARE(box->value(), 200);
        QCOMPARE(dialog->GetScale(), 2.0);
        box->setValue(20);
        QCOMPARE(dialog->GetScale(), 0.2);
        box->setValue(5);
        // 5 is clamped to the minimum of 20, so the scale stays at 0.2.
        QCOMPARE(dialog->GetScale(), 0.2);
    }

    void NoPrinterGivesTheFallbackPapers()
    {
        RecordingPrintSystem::Installed system;
        PrintDialogFixture fixture({A4});
        Dialog dialog(fixture.NewDialog(0));
        QVERIFY(ShowSettled(*dialog));
        const FormOfdPrint::Form *ui = dialog->GetForm();
        // Listing has ended with no printers, so the box is empty but enabled.
        QCOMPARE(ui->comboBoxPrinterName->count(), 0);
        QVERIFY(ui->comboBoxPrinterName->isEnabled());
        // With no printer, a fixed fallback list of ten paper keys is offered, with A4 (id:0)
        // first and selected.
        QCOMPARE(ItemKeys(ui->comboBoxPageSize),
                 QStringList({"id:0", "id:8", "id:9", "id:10", "id:19", "id:1", "id:20", "id:2", "id:3", "id:4"}));
        QCOMPARE(ui->comboBoxPageSize->currentData().toString(), QStringLiteral("id:0"));
        QCOMPARE(ui->comboBoxPageSize->currentText(), QStringLiteral("A4(210毫米x297毫米)"));
        QVERIFY(ui->pushButtonOk->isEnabled());
        // Printing without a printer posts one message and keeps the dialog open, with the OK
        // button usable and its text unchanged.
        ui->pushButtonOk->click();
        QCOMPARE(RecordingNotifier::Current()->messages.size(), 1);
        QCOMPARE(RecordingNotifier::Current()->messages.first().title, QStringLiteral("打印"));
        QCOMPARE(RecordingNotifier::Current()->messages.first().text, QStringLiteral("请选择可用的打印机。"));
        QVERIFY(dialog->isVisible());
        QVERIFY(ui->pushButtonOk->isEnabled());
        QCOMPARE(ui->pushButtonOk->text(), QStringLiteral("打印"));
    }

    // Qt's own print support on this machine: the dialog lists whatever it finds.
    void SystemPrintersListInTheBackground()
    {
        // Without a RecordingPrintSystem the dialog uses Qt's own print support. Listing starts
        // when the dialog is constructed.
        PrintDialogFixture fixture({A4});
        Dialog dialog(fixture.NewDialog(0));
        QVERIFY(dialog->IsListingPrinters());
        // Listing may take long on some machines, so the wait allows 30 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->IsListingPrinters(), 30000);
        // Printers differ between machines, so only the outcome is checked: some paper is listed
        // and one is selected.
        QVERIFY(dialog->GetForm()->comboBoxPageSize->count() > 0);
        QVERIFY(dialog->GetForm()->comboBoxPageSize->currentIndex() >= 0);
    }

    void PrinterPapers()
    {
        RecordingPrintSystem::Installed system;
        const QPageSize custom(QSizeF(100, 150), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
        // Each printer entry gives a name, a flag set only on Office, a list of paper sizes and a
        // size of its own. Office lists A4 twice and also an invalid QPageSize.
        system->printers = {
            {QStringLiteral("Office"), true, {QPageSize(QPageSize::A4), QPageSize(QPageSize::A4), custom,
                                              QPageSize(QPageSize::Letter), QPageSize()},
             QPageSize(QPageSize::A4)},
            {QStringLiteral("Label"), false, {QPageSize(QPageSize::A5), QPageSize(QPageSize::Letter)},
             QPageSize(QPageSize::Letter)},
            {QStringLiteral("Wide"), false, {QPageSize(QPageSize::A3), QPageSize(QPageSize::A4)},
             QPageSize(QPageSize::A3)}};
        PrintDialogFixture fixture({A4});
        Dialog dialog(fixture.NewDialog(0));
        QVERIFY(ShowSettled(*dialog));
        const FormOfdPrint::Form *ui = dialog->GetForm();
        QCOMPARE(ui->comboBoxPrinterName->currentText(), QStringLiteral("Office"));
        // The duplicate A4 and the invalid size are dropped, and the remaining order is kept: A4,
        // the custom size, then Letter as id:2.
        QCOMPARE(ItemKeys(ui->comboBoxPageSize), QStringList({"id:0", "custom:100.00x150.00", "id:2"}));
        QVERIFY(ui->comboBoxPageSize->itemText(1).endsWith(QStringLiteral("(100毫米x150毫米)")));
        QCOMPARE(ui->comboBoxPageSize->itemText(2), QStringLiteral("Letter / ANSI A(215.9毫米x279.4毫米)"));
        QCOMPARE(ui->comboBoxPageSize->currentData().toString(), QStringLiteral("id:0"));
        ui->comboBoxPrinterName->setCurrentText(QStringLiteral("Label"));
        // Label's A5 and Letter are listed, and its own Letter size is selected.
        QCOMPARE(ItemKeys(ui->comboBoxPageSize), QStringList({"id:9", "id:2"}));
        QCOMPARE(ui->comboBoxPageSize->currentData().toString(), QStringLiteral("id:2"));
        ui->comboBoxPrinterName->setCurrentText(QStringLiteral("Office"));
        // Returning to Office keeps Letter, since Office offers it, rather than going back to A4.
        QCOMPARE(ui->comboBoxPageSize->currentData().toString(), QStringLiteral("id:2"));
        ui->comboBoxPageSize->setCurrentIndex(0);
        ui->comboBoxPrinterName->setCurrentText(QStringLiteral("Wide"));
        // The chosen A4 survives the switch to Wide, which lists A4, instead of Wide's own A3.
        QCOMPARE(ui->comboBoxPageSize->currentData().toString(), QStringLiteral("id:0"));
    }

    // The printer of the last job is chosen again, though another is the default.
    void LastPrinterIsPreselected()
    {
        RecordingPrintSystem::Installed system;
        system->printers = {{QStringLiteral("Office"), true, {}, {}}, {QStringLiteral("Label"), false, {}, {}}};
        // The fixture is shared, and the first dialog lives in an inner block, so it is destroyed
        // before the second is built.
        PrintDialogFixture fixture({A4});
        {
            Dialog first(fixture.NewDialog(0));
            QVERIFY(ShowSettled(*first));
            first->GetForm()->comboBoxPrinterName->setCurrentText(QStringLiteral("Label"));
            // With a printer chosen, OK prints to the recording system and hides the dialog.
            first->GetForm()->pushButtonOk->click();
            QVERIFY(!first->isVisible());
        }
        // The name is kept in a static, so it outlives the first dialog. The second dialog picks
        // Label although Office carries the flag.
        QCOMPARE(FormOfdPrint::LastPrinterName(), QStringLiteral("Label"));
        Dialog second(fixture.NewDialog(0));
        QVERIFY(ShowSettled(*second));
        QCOMPARE(second->GetForm()->comboBoxPrinterName->currentText(), QStringLiteral("Label"));
    }

    void FormatMmNumber_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // A value this close to a whole number prints without decimals. 100.25 below is not close
        // enough and keeps two decimals, while 215.9 keeps one, so trailing zeros are dropped.
        QTest::newRow("near a whole number") << 210.04 << "210";
        QTest::newRow("one decimal") << 215.9 << "215.9";
        QTest::newRow("two decimals") << 100.25 << "100.25";
        QTest::newRow("whole") << 297.0 << "297";
    }
    void FormatMmNumber()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(FormOfdPrint::FormatMmNumber(value), text);
    }

    void PaperSizeKeys()
    {
        // Known sizes are keyed "id:" with a number (A4 gives 0, A3 gives 8), an invalid size
        // gives an empty key, and a custom size gives its millimetre width and height to two
        // decimals.
        QCOMPARE(FormOfdPrint::PaperSizeKey(QPageSize(QPageSize::A4)), QStringLiteral("id:0"));
        QCOMPARE(FormOfdPrint::PaperSizeKey(QPageSize(QPageSize::A3)), QStringLiteral("id:8"));
        QCOMPARE(FormOfdPrint::PaperSizeKey(QPageSize()), QString());
        QCOMPARE(FormOfdPrint::PaperSizeKey(QPageSize(QSizeF(100, 150), QPageSize::Millimeter, QString(),
                                                      QPageSize::ExactMatch)),
                 QStringLiteral("custom:100.00x150.00"));
    }

    void PaperGeometryTurnsForLandscape()
    {
        RecordingPrintSystem::Installed system;
        PrintDialogFixture fixture({A4});
        Dialog dialog(fixture.NewDialog(0));
        // No printer is listed, so this uses the selected fallback paper, A4.
        const FormOfdPrint::PaperGeometryResult landscape = dialog->PaperGeometry(QPageLayout::Landscape);
        QVERIFY(landscape.ok);
        // Landscape swaps the sides to 297 by 210.
        QVERIFY(qAbs(landscape.sizeMm.width() - 297) < 0.01 && qAbs(landscape.sizeMm.height() - 210) < 0.01);
        // The printable area is the whole sheet from its origin, with no margin.
        QVERIFY(Near(landscape.printableMm, QRectF(0, 0, 297, 210)));
    }

    // A4 page on A4 paper at 3.6 units per millimetre: the page fills the sheet.
    void PreviewPlacesThePageOnTheSheet()
    {
        RecordingPrintSystem::Installed system;
        PrintDialogFixture fixture({A4});
        Dialog dialog(fixture.NewDialog(0));
        QVERIFY(ShowSettled(*dialog));
        const PrintPreviewGraphicsView *view = dialog->GetPreviewView();
        // The sheet is the A4 page at 3.6 units per millimetre with 24 units around it: 756 + 48 =
        // 804 wide and 1069.2 + 48 = 1117.2 high, starting at -24.
        QVERIFY(Near(view->PageRect(), QRectF(-24, -24, 804, 1117.2)));
        QVERIFY(Near(view->PreviewScene()->sceneRect(), QRectF(-24, -24, 804, 1117.2)));
        QVERIFY2(Near(PageItemRect(*dialog), QRectF(0, 0, 756, 1069.2), 0.5), qPrintable(Text(PageItemRect(*dialog))));
        const QImage image = RenderPreview(*dialog);
        const QColor page = ColouredPagesPackage::PageColour(0);
        // The page centre, at page point (378, 700), has the colour of page 0.
        QCOMPARE(ColouredPagesPackage::PageOfColour(image.pixelColor(24 + 378, 24 + 700)), 0);
        // Page point (30, 30) is black, which the next check keeps apart from the page colour.
        QCOMPARE(image.pixelColor(24 + 30, 24 + 30), QColor(Qt::black));
        QVERIFY(page != QColor(Qt::black));

        dialog->GetForm()->comboBoxRatio->setValue(50);
        // At 50 percent the page is 378 by 534.6 and centred on the sheet: (756 - 378) / 2 = 189
        // and (1069.2 - 534.6) / 2 = 267.3.
        QTRY_VERIFY(Near(PageItemRect(*dialog), QRectF(189, 267.3, 378, 534.6), 0.5));
        const double zoom = view->transform().m11();
        QWheelEvent wheel(QPointF(50, 50), view->viewport()->mapToGlobal(QPoint(50, 50)), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view->viewport(), &wheel);
        // A control-wheel event on the viewport must leave the zoom unchanged.
        QCOMPARE(view->transform().m11(), zoom);
        // The whole sheet stays in view when the dialog shrinks.
        dialog->resize(820, 680);
        // After the resize, the zoomed sheet must fit the viewport in both directions, within a
        // pixel.
        QTRY_VERIFY(view->Zoom() * view->PageRect().height() <= view->viewport()->height() + 1);
        QVERIFY(view->Zoom() * view->PageRect().width() <= view->viewport()->width() + 1);
    }

    // Landscape paper for a portrait page with auto-rotate on: the page is turned by 270
    // degrees, so its black top-left corner lands bottom left.
    void PreviewTurnsThePageOnLandscapePaper()
    {
        RecordingPrintSystem::Installed system;
        PrintDialogFixture fixture({A4});
        Dialog dialog(fixture.NewDialog(0));
        QVERIFY(ShowSettled(*dialog));
        dialog->GetForm()->radioButtonDirTransverse->click();
        // Landscape paper swaps the sheet to 1117.2 by 804.
        QTRY_VERIFY(Near(dialog->GetPreviewView()->PageRect(), QRectF(-24, -24, 1117.2, 804)));
        QTRY_VERIFY(Near(PageItemRect(*dialog), QRectF(0, 0, 1069.2, 756), 0.5));
        const QImage image = RenderPreview(*dialog);
        // Probe (20, 740) is near the bottom-left corner and must be black, while the top-left and
        // bottom-right probes show page colour, which places the corner after the turn.
        QCOMPARE(image.pixelColor(24 + 20, 24 + 740), QColor(Qt::black));
        QCOMPARE(ColouredPagesPackage::PageOfColour(image.pixelColor(24 + 20, 24 + 20)), 0);
        QCOMPARE(ColouredPagesPackage::PageOfColour(image.pixelColor(24 + 1050, 24 + 740)), 0);
    }

    void PreviewFollowsTheMarginAndThePaper()
    {
        RecordingPrintSystem::Installed system;
        PrintDialogFixture fixture({QSizeF(100, 100)});
        Dialog dialog(fixture.NewDialog(0));
        QVERIFY(ShowSettled(*dialog));
        // A 100 mm square page is centred on A4: (210 - 100) / 2 = 55 mm and (297 - 100) / 2 =
        // 98.5 mm, times 3.6 for units, with a size of 360.
        QVERIFY(Near(PageItemRect(*dialog), QRectF(55 * 3.6, 98.5 * 3.6, 360, 360), 0.5));
        dialog->GetForm()->checkBoxAutoCenter->setChecked(false);
        // With centring off, the page moves to the sheet's origin.
        QTRY_VERIFY(Near(PageItemRect(*dialog), QRectF(0, 0, 360, 360), 0.5));
        dialog->findChild<QDoubleSpinBox *>("spinBoxCustomMargin")->setValue(10);
        // A 10 mm margin moves it by 36 units on both axes.
        QTRY_VERIFY(Near(PageItemRect(*dialog), QRectF(36, 36, 360, 360), 0.5));
        QComboBox *paper = dialog->GetForm()->comboBoxPageSize;
        paper->setCurrentIndex(paper->findData(QStringLiteral("id:8")));
        // A3 (id:8) is 297 by 420 mm, and the sheet grows to those sides times 3.6 plus 48.
        QTRY_VERIFY(Near(dialog->GetPreviewView()->PageRect(), QRectF(-24, -24, 297 * 3.6 + 48, 420 * 3.6 + 48)));
    }

    // A printer that reports only sizes it cannot describe: no paper, so nothing to preview
    // and nothing to print.
    void NoPaperLeavesThePreviewEmpty()
    {
        RecordingPrintSystem::Installed system;
        // The printer offers only an invalid size, which is dropped, so no paper is left.
        system->printers = {{QStringLiteral("Broken"), true, {QPageSize()}, {}}};
        PrintDialogFixture fixture({A4});
        Dialog dialog(fixture.NewDialog(0));
        // ShowSettled cannot be used because it waits for a page item, and here none ever appears.
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.data()));
        QTRY_COMPARE(dialog->GetForm()->comboBoxPrinterName->currentText(), QStringLiteral("Broken"));
        QCOMPARE(dialog->GetForm()->comboBoxPageSize->count(), 0);
        QVERIFY(!dialog->PaperGeometry(QPageLayout::Portrait).ok);
        // A refresh is scheduled directly so that the empty preview gets built, and its empty
        // scene rect is then awaited.
        dialog->ScheduleRefresh(0);
        QTRY_VERIFY(dialog->GetPreviewView()->PreviewScene()
                    && dialog->GetPreviewView()->PreviewScene()->sceneRect().isEmpty());
        QVERIFY(!PageItem(*dialog));
        dialog->GetForm()->pushButtonOk->click();
        // OK with no paper posts one message instead of printing.
        QCOMPARE(RecordingNotifier::Current()->messages.size(), 1);
        QCOMPARE(RecordingNotifier::Current()->messages.first().text, QStringLiteral("当前打印机没有可用的纸张大小配置。"));
    }

    void SelectFlagMovesToTheSender()
    {
        RecordingPrintSystem::Installed system;
        PrintDialogFixture fixture(QVector<QSizeF>(3, A4));
        Dialog dialog(fixture.NewDialog(0));
        const QList<FormOfdPage *> pages = dialog->GetPreviewPages();
        // The flag moves to the page passed first, and page 0 loses it.
        dialog->OnShowSelectFlag(pages.at(2), nullptr);
        QVERIFY(!pages.at(0)->IsSelectFlag());
        QVERIFY(pages.at(2)->IsSelectFlag());
        QCOMPARE(dialog->GetSelectedPage(), pages.at(2));
    }

    // A scene without a page size shows its own rectangle; no scene clears the view.
    void SetPreviewSceneShowsTheSceneOnItsOwnSheet()
    {
        // The view is used on its own, without a dialog.
        PrintPreviewGraphicsView view;
        view.resize(400, 400);
        OfdPageScene scene;
        scene.setSceneRect(0, 0, 100, 50);
        view.SetPreviewScene(&scene);
        // A scene with no page size uses its own 100 by 50 rect, plus 24 units on each side: 148
        // by 98 from -24.
        QVERIFY(Near(view.PageRect(), QRectF(-24, -24, 148, 98)));
        QCOMPARE(view.SourceScene(), &scene);
        // The preview scene holds four items while a source scene is set.
        QCOMPARE(view.PreviewScene()->items().size(), 4);
        view.SetPreviewScene(nullptr);
        QVERIFY(view.PreviewScene()->items().isEmpty());
        // Passing null leaves a preview scene that is empty, with a zero rect, rather than no
        // scene at all.
        QCOMPARE(view.PreviewScene()->sceneRect(), QRectF(0, 0, 0, 0));
    }
};

// The test class is declared in this .cpp file, so the moc output included after the main is what
// supplies its Q_OBJECT code.
OFD_TEST_MAIN(TestFormOfdPrint)
#include "tst_formofdprint.moc"
