/*
 * Tests the OFD print dialog end to end against a recording print system. Each test installs
 * RecordingPrintSystem and builds a dialog over fixture pages. It then sets form controls and
 * clicks OK or calls ExportDiagnosticPdf, and compares the recorded sides, job counts and notifier
 * messages with what the mode should produce. Every fixture page has its own colour, so the centre
 * pixel of a recorded side tells which page was printed, and a white centre marks a blank back.
 * init clears the notifier and resets its answer before every test, so prompts and warnings never
 * carry over between tests.
 */
#include "core/OfdCommon.h"
#include "print/FormOfdPrint.h"
#include "support/ColouredPagesPackage.h"
#include "support/MixedDocumentPackage.h"
#include "support/PopplerTools.h"
#include "support/PrintDialogFixture.h"
#include "support/RecordingPrintSystem.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>

namespace {
// Page sizes are in millimetres, the same unit as the paperMm area check later on.
const QSizeF A4(210, 297);
const QSizeF A4Landscape(297, 210);
// -1 can never be a 0-based page index, so expected side lists use it for a white back added to
// even out a sheet.
const int Blank = -1;

using Dialog = QScopedPointer<FormOfdPrint>;
using Sides = QList<int>;

// The page whose colour fills the middle of a side, or Blank for a white side.
int PageOnSide(const RecordingPrintSystem::Side &side)
{
    // Only the centre pixel is sampled; even the 50 % placement test keeps the page over the
    // centre, so this still identifies it.
    const QColor middle = side.image.pixelColor(side.image.width() / 2, side.image.height() / 2);
    if (middle == QColor(Qt::white))
        return Blank;
    return ColouredPagesPackage::PageOfColour(middle);
}

// Keeps print order, so each comparison checks both which pages came out and in what sequence.
Sides RecordedPages(const RecordingPrintSystem &system)
{
    Sides pages;
    for (const RecordingPrintSystem::Side &side : system.recording->sides)
        pages.append(PageOnSide(side));
    return pages;
}

// Joins title and text with '|' so a whole message list compares with a single QCOMPARE, as in
// "打印|...".
QStringList Messages()
{
    QStringList texts;
    for (const RecordingNotifier::Message &message : RecordingNotifier::Current()->messages)
        texts.append(message.title + QLatin1Char('|') + message.text);
    return texts;
}

// A shown dialog over the fixture's pages with the recording printer "Office" chosen.
FormOfdPrint *ReadyDialog(const PrintDialogFixture &fixture, RecordingPrintSystem &system, int currentPage = 0)
{
    // Replaces the printer list with "Office" alone, so the combo box has only this printer to
    // settle on.
    system.printers = {{QStringLiteral("Office"), true, {}, {}}};
    FormOfdPrint *dialog = fixture.NewDialog(currentPage);
    dialog->show();
    // The printer list fills after show, so this waits up to 10 s; a timeout only logs a warning,
    // and the test then fails at its own comparisons.
    if (!QTest::qWaitFor([&] { return dialog->GetForm()->comboBoxPrinterName->currentText() == "Office"; }, 10000))
        qWarning() << "the recording printer was not listed";
    return dialog;
}

// "double" selects printer two-sided, "odd" manual two-sided, and any other text falls back to
// one-sided.
QRadioButton *SideButton(const FormOfdPrint &dialog, const QString &mode)
{
    const FormOfdPrint::Form *ui = dialog.GetForm();
    if (mode == "double")
        return ui->radioButtonPageDouble;
    return mode == "odd" ? ui->radioButtonPageOdd : ui->radioButtonPageSingle;
}

// The \b keeps a key from matching inside a longer one: "Ratio" would not hit "fitRatio=0.5000". A
// missing key yields an empty string.
QString Metric(const QString &metrics, const QString &key)
{
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("\\b%1=(\\S+)").arg(key)).match(metrics);
    return match.captured(1);
}
} // namespace

class TestFormOfdPrintRun : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        RecordingNotifier::Current()->messages.clear();
        // Ok is the default answer, so the manual two-sided prompt goes on to print the backs
        // unless a test changes it.
        RecordingNotifier::Current()->answer = QMessageBox::Ok;
    }

    // Pages are 0-based; each side is recognised by the colour of its page.
    void SidesFollowTheModeCopiesAndOrder_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("copies");
        QTest::addColumn<bool>("reverse");
        QTest::addColumn<Sides>("sides");
        QTest::addColumn<bool>("prompted");
        // One-sided with one copy: each of the five pages once, in order, with no prompt.
        QTest::newRow("one-sided") << "single" << 1 << false << Sides{0, 1, 2, 3, 4} << false;
        QTest::newRow("one-sided, two copies, reverse")
            << "single" << 2 << true << Sides{4, 3, 2, 1, 0, 4, 3, 2, 1, 0} << false;
        // Printer two-sided pads five pages with a blank so the last sheet has a back: sheets
        // (0,1), (2,3), (4,Blank).
        QTest::newRow("printer two-sided") << "double" << 1 << false << Sides{0, 1, 2, 3, 4, Blank} << false;
        // Reverse reorders whole sheets but keeps front before back inside each: (4,Blank), (2,3),
        // (0,1).
        QTest::newRow("printer two-sided, reverse") << "double" << 1 << true << Sides{4, Blank, 2, 3, 0, 1} << false;
        // Manual two-sided sends the fronts 0, 2, 4 first, then the backs 1, 3 plus a blank to
        // match the third front.
        QTest::newRow("manual two-sided") << "odd" << 1 << false << Sides{0, 2, 4, 1, 3, Blank} << true;
        // Reversed, the fronts run 4, 2, 0 and the backs Blank, 3, 1, so the blank back still
        // pairs with page 4.
        QTest::newRow("manual two-sided, reverse") << "odd" << 1 << true << Sides{4, 2, 0, Blank, 3, 1} << true;
        // With two copies, all fronts of both copies come first and then all backs, each copy's
        // backs padded with its own blank.
        QTest::newRow("manual two-sided, two copies")
            << "odd" << 2 << false << Sides{0, 2, 4, 0, 2, 4, 1, 3, Blank, 1, 3, Blank} << true;
    }
    void SidesFollowTheModeCopiesAndOrder()
    {
        QFETCH(QString, mode);
        QFETCH(int, copies);
        QFETCH(bool, reverse);
        QFETCH(Sides, sides);
        QFETCH(bool, prompted);
        RecordingPrintSystem::Installed system;
        PrintDialogFixture fixture(QVector<QSizeF>(5, A4));
        // QScopedPointer deletes the dialog when the test ends, whatever the outcome.
        Dialog dialog(ReadyDialog(fixture, *system));
        SideButton(*dialog, mode)->setChecked(true);
        dialog->GetForm()->spinBoxCount->setValue(copies);
        dialog->GetForm()->checkBoxDescOrder->setChecked(reverse);
        dialog->GetForm()->pushButtonOk->click();
        QCOMPARE(RecordedPages(*system), sides);
        // Every copy and both manual passes go into a single job, which is started and ended once.
        QCOMPARE(system->recording->jobs, 1);
        QCOMPARE(system->recording->endedJobs, 1);
        // The prompt appears only in manual two-sided mode, between the fronts and the backs.
        QCOMPARE(Messages(), prompted ? QStringList{"正在打印|正面打印完成，准备打印反面，请准备好纸张，点击确定！"}
                                      : QStringList());
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        // After a successful print the chosen printer is remembered as the last printer name.
        QCOMPARE(FormOfdPrint::LastPrinterName(), QStringLiteral("Office"));
        for (const RecordingPrintSystem::Side &side : system->recording->sides)
            QCOMPARE(side.duplex, mode == "double" ? QPrinter::DuplexLongSide : QPrinter::DuplexNone);
    }

    // Cancel at the prompt: the fronts are still sent and the dialog closes.
    void ManualCancelSendsOnlyTheFronts()
    {
        RecordingPrintSystem::Installed system;
        PrintDialogFixture fixture(QVector<QSizeF>(5, A4));
        Dialog dialog(ReadyDialog(fixture, *system));
        dialog->GetForm()->radioButtonPageOdd->setChecked(true);
        // Cancelling at the prompt between the two passes must skip the backs.
        RecordingNotifier::Current()->answer = QMessageBox::Cancel;
        dialog->GetForm()->pushButtonOk->click();
        // The fronts of all five pages still go out, and the job is ended once rather than left
        // open.
        QCOMPARE(RecordedPages(*system), Sides({0, 2, 4}));
        QCOMPARE(system->recording->endedJobs, 1);
        QVERIFY(!dialog->isVisible());
    }

    void RangeAndOptionsReachThePrinter()
    {
        RecordingPrintSystem::Installed system;
        PrintDialogFixture fixture({A4, A4Landscape, A4});
        Dialog dialog(ReadyDialog(fixture, *system));
        const FormOfdPrint::Form *ui = dialog->GetForm();
        // The range field is 1-based: "2-3" selects the 0-based pages 1 and 2 checked below.
        ui->lineEditPageRange->setText(QStringLiteral("2-3"));
        ui->radioButtonRangeSet->setChecked(true);
        ui->checkBoxGray->setChecked(true);
        ui->radioButtonPageDouble->setChecked(true);
        // The paper is picked by its item data, not its label; the area check at the end expects a
        // sheet near 297 × 420 mm.
        ui->comboBoxPageSize->setCurrentIndex(ui->comboBoxPageSize->findData(QStringLiteral("id:8")));
        ui->pushButtonOk->click();
        const QList<RecordingPrintSystem::Side> &sides = system->recording->sides;
        QCOMPARE(RecordedPages(*system), Sides({1, 2}));
        // The job starts in the orientation of the range's first page and turns per page,
        // the duplex edge with it.
        QCOMPARE(sides.at(0).orientation, QPageLayout::Landscape);
        QCOMPARE(sides.at(0).duplex, QPrinter::DuplexShortSide);
        QCOMPARE(sides.at(1).orientation, QPageLayout::Portrait);
        QCOMPARE(sides.at(1).duplex, QPrinter::DuplexLongSide);
        for (const RecordingPrintSystem::Side &side : sides) {
            QCOMPARE(side.colorMode, QPrinter::GrayScale);
            // Comparing areas ignores which way the sheet is turned, and the 50 mm² slack absorbs
            // rounding of the paper size.
            QVERIFY(qAbs(side.paperMm.width() * side.paperMm.height() - 297.0 * 420.0) < 50);
        }
    }

    // Scale 50 %, centred: the page sits in the middle with white bands around it; with
    // the orientation forced to landscape the portrait page is turned, its black corner
    // bottom left.
    void PagesArePlacedOnTheSheet()
    {
        RecordingPrintSystem::Installed system;
        PrintDialogFixture fixture({A4});
        Dialog dialog(ReadyDialog(fixture, *system));
        // Scale 50 % halves the page on the sheet; radioButtonDirTransverse then forces landscape.
        dialog->GetForm()->comboBoxRatio->setValue(50);
        dialog->GetForm()->radioButtonDirTransverse->click();
        dialog->GetForm()->pushButtonOk->click();
        QCOMPARE(system->recording->sides.size(), 1);
        const RecordingPrintSystem::Side &side = system->recording->sides.first();
        QCOMPARE(side.orientation, QPageLayout::Landscape);
        const QImage &image = side.image;
        QVERIFY(image.width() > image.height());
        QCOMPARE(PageOnSide(side), 0);
        // Points just inside the top-left and bottom-right corners fall in the white bands outside
        // the half-size page.
        QCOMPARE(image.pixelColor(3, 3), QColor(Qt::white));
        QCOMPARE(image.pixelColor(image.width() - 4, image.height() - 4), QColor(Qt::white));
        // The turned page covers the middle half of each side of the sheet.
        const int left = image.width() / 4 + 3;
        const int bottom = image.height() * 3 / 4 - 3;
        QCOMPARE(image.pixelColor(left, bottom), QColor(Qt::black));
        // The top-left corner of the placed page shows page 0's colour, so the black corner
        // appears only where rotation put it.
        QCOMPARE(ColouredPagesPackage::PageOfColour(image.pixelColor(left, image.height() / 4 + 3)), 0);
    }

    void JobChecksReportTheirWarnings_data()
    {
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("endedJobs");
        // endedJobs is 0 when the check fails before or at job start, and 1 when only the end is
        // refused, since the job was ended.
        QTest::newRow("printer removed after the listing") << "removed"
                                                           << "当前选择的打印机不可用或已被移除，请重新选择。" << 0;
        QTest::newRow("printer not usable") << "invalid" << "当前打印机不可用，请检查打印机状态。" << 0;
        QTest::newRow("printer refuses to start") << "begin" << "打印任务启动失败，请检查打印机连接和驱动状态。" << 0;
        QTest::newRow("printer refuses the job at the end")
            << "end" << "打印任务未能完成，请检查打印机连接和驱动状态。" << 1;
    }
    void JobChecksReportTheirWarnings()
    {
        QFETCH(QString, problem);
        QFETCH(QString, message);
        QFETCH(int, endedJobs);
        RecordingPrintSystem::Installed system;
        PrintDialogFixture fixture({A4});
        Dialog dialog(ReadyDialog(fixture, *system));
        // ReadyDialog already listed "Office", so removing it now simulates a printer that
        // disappears after listing.
        if (problem == "removed")
            system->removed = QStringList{QStringLiteral("Office")};
        system->recording->invalidPrinter = problem == "invalid" ? QStringLiteral("Office") : QString();
        system->recording->beginSucceeds = problem != "begin";
        system->recording->endSucceeds = problem != "end";
        dialog->GetForm()->pushButtonOk->click();
        // Every job check reports through the notifier with the title "打印" and exactly one
        // message.
        QCOMPARE(Messages(), QStringList{"打印|" + message});
        QCOMPARE(system->recording->endedJobs, endedJobs);
        // The dialog stays open with both buttons enabled and OK still reading "打印", so the user
        // can try again.
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->GetForm()->pushButtonOk->isEnabled());
        QVERIFY(dialog->GetForm()->pushButtonCancel->isEnabled());
        QCOMPARE(dialog->GetForm()->pushButtonOk->text(), QStringLiteral("打印"));
    }

    void RangeProblemsStopTheJob()
    {
        RecordingPrintSystem::Installed system;
        PrintDialogFixture fixture({A4, A4});
        Dialog dialog(ReadyDialog(fixture, *system));
        // Page 7 lies outside a two-page document.
        dialog->GetForm()->lineEditPageRange->setText(QStringLiteral("7"));
        dialog->GetForm()->radioButtonRangeSet->setChecked(true);
        // An invalid range already disables OK; enabling it by hand reaches the print-time check,
        // which must warn and start no job.
        QVERIFY(!dialog->GetForm()->pushButtonOk->isEnabled());
        dialog->GetForm()->pushButtonOk->setEnabled(true);
        dialog->GetForm()->pushButtonOk->click();
        QCOMPARE(Messages(), QStringList{"打印|页码范围无效，请重新输入。"});
        QCOMPARE(system->recording->jobs, 0);
    }

    void DiagnosticExportChecks_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("printer");
        QTest::addColumn<bool>("native");
        QTest::addColumn<QString>("error");
        QTest::newRow("no path") << "" << "" << false << "PDF 输出路径不能为空。";
        // A path of spaces counts as empty, just as no path does.
        QTest::newRow("blank path") << "   " << "" << false << "PDF 输出路径不能为空。";
        // Only native export needs a printer name, and a lone space is treated as none.
        QTest::newRow("native without a printer name") << "x.pdf" << " " << true << "打印诊断缺少目标打印机名称。";
        QTest::newRow("native with an unknown printer") << "x.pdf" << "Nowhere" << true
                                                        << "打印诊断目标打印机不存在或已被移除。";
    }
    void DiagnosticExportChecks()
    {
        QFETCH(QString, path);
        QFETCH(QString, printer);
        QFETCH(bool, native);
        QFETCH(QString, error);
        RecordingPrintSystem::Installed system;
        PrintDialogFixture fixture({A4});
        // The dialog is never shown; the export works straight from the fixture's pages.
        Dialog dialog(fixture.NewDialog(0));
        // Starting the out-parameters as "stale" proves a failure overwrites them: the error
        // replaces the text and the metrics are cleared.
        QString text = "stale";
        QString metrics = "stale";
        QVERIFY(!dialog->ExportDiagnosticPdf(path, 96, printer, native, &text, &metrics));
        QCOMPARE(text, error);
        QVERIFY(metrics.isEmpty());
        // Export failures are reported only through the out-parameter, never through the notifier.
        QVERIFY(RecordingNotifier::Current()->messages.isEmpty());
    }

    void DiagnosticExportWithoutPagesOrPaper()
    {
        RecordingPrintSystem::Installed system;
        // A dialog initialised with no pages has nothing to export.
        FormOfdPrint empty;
        empty.Init(0);
        QString error;
        QVERIFY(!empty.ExportDiagnosticPdf("x.pdf", 96, QString(), false, &error, nullptr));
        QCOMPARE(error, QStringLiteral("当前没有可用于诊断导出的页面。"));
        PrintDialogFixture fixture({A4});
        Dialog dialog(fixture.NewDialog(0));
        // Index -1 leaves no paper selected, which the export rejects as an invalid paper size.
        dialog->GetForm()->comboBoxPageSize->setCurrentIndex(-1);
        QVERIFY(!dialog->ExportDiagnosticPdf("x.pdf", 96, QString(), false, &error, nullptr));
        QCOMPARE(error, QStringLiteral("纸张大小配置无效。"));
    }

    // An A4 page through a PDF printer whose printable area leaves Qt's default 10 pt margins.
    void DiagnosticExportWritesAPdfAndItsMetrics()
    {
        RecordingPrintSystem::Installed system;
        PrintDialogFixture fixture({A4});
        Dialog dialog(fixture.NewDialog(0));
        QTemporaryDir folder;
        const QString path = folder.filePath("page.pdf");
        QString error;
        QString metrics;
        // 96 is the requested resolution, and it appears as the first metric.
        QVERIFY2(dialog->ExportDiagnosticPdf(path, 96, QString(), false, &error, &metrics), qPrintable(error));
        QVERIFY(error.isEmpty());
        QVERIFY(QFileInfo(path).size() > 0);
        QVERIFY(metrics.startsWith(QStringLiteral("resolution=96 source=自动选择（推荐） sceneMM=210.000x297.000")));
        // Each dimension is about 7.06 mm smaller than A4: two 10 pt margins of roughly 3.53 mm
        // each.
        QCOMPARE(Metric(metrics, "paperMM"), QStringLiteral("202.940x289.940"));
        QCOMPARE(Metric(metrics, "rotate"), QStringLiteral("0"));
        // At the default 100 % scale the fit ratio is exactly 1.
        QCOMPARE(Metric(metrics, "fitRatio"), QStringLiteral("1.0000"));
        // 2.8346 is 72 / 25.4, so the scene uses 72 units per inch.
        QCOMPARE(Metric(metrics, "scenePxPerMM"), QStringLiteral("2.8346x2.8346"));
        QCOMPARE(Metric(metrics, "sceneRatio"), QStringLiteral("2.8346x2.8346"));
        // The whole metrics line has a fixed field order; targetPx and sourcePx are four
        // comma-separated numbers each.
        QVERIFY(QRegularExpression("^resolution=\\d+ source=\\S+ sceneMM=[0-9.]+x[0-9.]+ scenePx=[0-9.]+x[0-9.]+ "
                                   "paperMM=[0-9.]+x[0-9.]+ paperPx=[0-9.]+x[0-9.]+ scenePxPerMM=[0-9.]+x[0-9.]+ "
                                   "paperPxPerMM=[0-9.]+x[0-9.]+ sceneRatio=[0-9.]+x[0-9.]+ rotate=\\d+ "
                                   "fitRatio=[0-9.]+ targetPx=([0-9.]+,){3}[0-9.]+ sourcePx=([0-9.]+,){3}[0-9.]+$")
                    .match(metrics)
                    .hasMatch());

        dialog->GetForm()->comboBoxRatio->setValue(50);
        // A resolution of 0 is reported as 1200, and the 50 % scale set above shows up as fitRatio
        // 0.5000.
        QVERIFY(dialog->ExportDiagnosticPdf(path, 0, QString(), false, &error, &metrics));
        QCOMPARE(Metric(metrics, "fitRatio"), QStringLiteral("0.5000"));
        QCOMPARE(Metric(metrics, "resolution"), QStringLiteral("1200"));
        // Both out-pointers may be null, and the export still succeeds.
        QVERIFY(dialog->ExportDiagnosticPdf(path, 96, QString(), false, nullptr, nullptr));
        // Exporting never shows the dialog and raises no notifier message.
        QVERIFY(!dialog->isVisible());
        QVERIFY(RecordingNotifier::Current()->messages.isEmpty());
    }

    // Printed text stays text in its font, embedded or installed: no page carries a picture of
    // each glyph.
    void PrintedGlyphsAreNeverPictures()
    {
        RecordingPrintSystem::Installed system;
        PrintDialogFixture fixture(MixedDocumentPackage::Build(2));
        Dialog dialog(fixture.NewDialog(0));
        QVERIFY(dialog);
        QTemporaryDir folder;
        const QString path = folder.filePath("text.pdf");
        QString error;
        // Exported at 600 dpi so any glyph turned into a picture would show up as an image object.
        QVERIFY2(dialog->ExportDiagnosticPdf(path, 600, QString(), false, &error, nullptr), qPrintable(error));
        QCOMPARE(PopplerTools::ImageCount(path), 0);
        QCOMPARE(PopplerTools::EmbeddedFontCount(path), 2);
        // The ink share must exceed 1 %, so the absence of images does not come from an empty
        // page.
        QVERIFY2(PopplerTools::InkShare(path, 1, 48) > 0.01, "the printed page has no text");
    }

    void DiagnosticExportToAFolderThatCannotBeWritten()
    {
        RecordingPrintSystem::Installed system;
        PrintDialogFixture fixture({A4});
        Dialog dialog(fixture.NewDialog(0));
        QTemporaryDir folder;
        // A file takes the folder's name, so nothing can be created beneath it and starting the
        // PDF job fails.
        QVERIFY(WriteFileBytes(folder.filePath("file"), "x"));
        QString error;
        QString metrics;
        QVERIFY(!dialog->ExportDiagnosticPdf(folder.filePath("file/page.pdf"), 96, QString(), false, &error,
                                             &metrics));
        QCOMPARE(error, QStringLiteral("打印诊断 PDF 任务启动失败。"));
        QVERIFY(metrics.isEmpty());
    }

    // The export emits exactly the sides of the print job: each page once when one-sided,
    // and for "奇偶页" the fronts and then the backs.
    void DiagnosticExportFollowsTheJobsSides_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<Sides>("sides");
        QTest::newRow("one-sided") << "single" << Sides{0, 1, 2};
        // For three pages, manual two-sided gives fronts 0 and 2, then back 1 and a blank to match
        // page 2.
        QTest::newRow("manual two-sided") << "odd" << Sides{0, 2, 1, Blank};
        // Printer two-sided pads the three pages to an even four sides.
        QTest::newRow("printer two-sided") << "double" << Sides{0, 1, 2, Blank};
    }
    void DiagnosticExportFollowsTheJobsSides()
    {
        QFETCH(QString, mode);
        QFETCH(Sides, sides);
        RecordingPrintSystem::Installed system;
        // recordPdf makes the recording system capture the export's sides like a print job's, so
        // RecordedPages can check them.
        system->recordPdf = true;
        PrintDialogFixture fixture(QVector<QSizeF>(3, A4));
        Dialog dialog(fixture.NewDialog(0));
        SideButton(*dialog, mode)->setChecked(true);
        QString error;
        QVERIFY2(dialog->ExportDiagnosticPdf("unused.pdf", 72, QString(), false, &error, nullptr), qPrintable(error));
        QCOMPARE(RecordedPages(*system), sides);
        // The export never prompts between the fronts and backs, even in manual two-sided mode.
        QVERIFY(RecordingNotifier::Current()->messages.isEmpty());
    }

    void DiagnosticExportReportsAFailedEnd()
    {
        RecordingPrintSystem::Installed system;
        system->recordPdf = true;
        // The PDF job starts but is refused at the end, which must count as a write failure and
        // clear the metrics.
        system->recording->endSucceeds = false;
        PrintDialogFixture fixture({A4});
        Dialog dialog(fixture.NewDialog(0));
        QString error;
        QString metrics;
        QVERIFY(!dialog->ExportDiagnosticPdf("unused.pdf", 72, QString(), false, &error, &metrics));
        QCOMPARE(error, QStringLiteral("打印诊断 PDF 写入失败。"));
        QVERIFY(metrics.isEmpty());
    }
};

OFD_TEST_MAIN(TestFormOfdPrintRun)
#include "tst_formofdprintrun.moc"
