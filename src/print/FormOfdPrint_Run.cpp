/*
 * Runs a print job from the dialog's settings. OnPrintClicked locks the buttons while RunPrint
 * checks the preview pages, paper, page range and printer, then configures the device. PrintSides
 * then sends the chosen pages in the passes given by PrintSideOrder. Each side goes through
 * PrintPageToSheet, which switches orientation and duplex for its page, opens a new sheet after
 * the first and paints that page's own scene at its computed placement. One PrintRunState carries
 * the device, painter, orientation, printable area and failure flag through the whole run.
 */
#include "print/FormOfdPrint.h"

#include "core/DpiScope.h"
#include "core/OfdNotifier.h"
#include "print/PrintDevice.h"
#include "print/PrintLog.h"
#include "print/PrintPlacement.h"
#include "print/PrintRunState.h"
#include "print/PrintSideOrder.h"
#include "view/FormOfdPage.h"
#include "view/OfdPageRenderer.h"
#include "view/OfdPageScene.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDoubleSpinBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <memory>

void FormOfdPrint::OnPrintClicked()
{
    // The label is kept so it can be restored. RunPrint runs to its end inside this call, so
    // repaint draws the busy label before the job starts.
    const QString text = ui->pushButtonOk->text();
    ui->pushButtonOk->setEnabled(false);
    ui->pushButtonCancel->setEnabled(false);
    ui->pushButtonOk->setText(tr("正在打印..."));
    ui->pushButtonOk->repaint();
    RunPrint();
    // A successful run ends in accept(), which hides the dialog. The buttons come back only while
    // it is still shown, that is after a warning or a silent return.
    if (isVisible()) {
        ui->pushButtonOk->setText(text);
        ui->pushButtonOk->setEnabled(true);
        ui->pushButtonCancel->setEnabled(true);
    }
}

PrintSideOrder::Mode FormOfdPrint::SideMode() const
{
    // Double means the printer's own duplex and odd means the manual two-pass mode. Any other
    // choice prints one side.
    if (ui->radioButtonPageDouble->isChecked())
        return PrintSideOrder::Mode::PrinterTwoSided;
    if (ui->radioButtonPageOdd->isChecked())
        return PrintSideOrder::Mode::ManualTwoSided;
    return PrintSideOrder::Mode::OneSided;
}

void FormOfdPrint::ConfigurePrinter(PrintDevice &device, const QPageSize &pageSize,
                                    QPageLayout::Orientation orientation) const
{
    // Duplex binding follows the orientation: landscape turns on the short side and portrait on
    // the long side.
    const bool duplex = SideMode() == PrintSideOrder::Mode::PrinterTwoSided;
    QPrinter *printer = device.Printer();
    printer->setColorMode(ui->checkBoxGray->isChecked() ? QPrinter::GrayScale : QPrinter::Color);
    printer->setPageSize(pageSize);
    printer->setPageOrientation(orientation);
    device.SetDuplex(duplex ? DuplexModeFor(orientation == QPageLayout::Landscape) : QPrinter::DuplexNone);
}

void FormOfdPrint::Warn(const QString &text)
{
    OfdNotifier::Instance()->Warning(this, tr("打印"), text);
}

void FormOfdPrint::RunPrint()
{
    // These first two checks return without a warning. Every check below returns before a printer
    // is opened.
    if (_previewPages.isEmpty())
        return;
    if (ui->spinBoxCount->value() < 1)
        return;
    const int paper = ui->comboBoxPageSize->currentIndex();
    // The index must address _paperSizes. It is -1 when the printer offered no sizes.
    if (paper < 0 || paper >= _paperSizes.size()) {
        Warn(tr("当前打印机没有可用的纸张大小配置。"));
        return;
    }
    const QPageSize pageSize = _paperSizes.at(paper);
    // The range is evaluated afresh and pushed to the preview, error label and button before
    // anything else. The dialog then shows this range even when the run stops here.
    const PrintRangeResult range = EvaluatePageRange();
    ApplyRangeToPreview(range);
    ShowRangeError(range);
    UpdatePrintButton(range);
    if (!range.ok) {
        Warn(range.message);
        return;
    }
    if (range.pages.isEmpty()) {
        Warn(tr("没有可打印的页面。"));
        return;
    }
    const QString name = ui->comboBoxPrinterName->currentText().trimmed();
    if (name.isEmpty()) {
        Warn(tr("请选择可用的打印机。"));
        return;
    }
    const std::unique_ptr<PrintDevice> device = CreatePrinter(name);
    if (!device) {
        Warn(tr("当前选择的打印机不可用或已被移除，请重新选择。"));
        return;
    }
    if (device->Name().isEmpty()) {
        Warn(tr("请选择可用的打印机。"));
        return;
    }
    if (!device->IsValid()) {
        Warn(tr("当前打印机不可用，请检查打印机状态。"));
        return;
    }
    // The first page of the range sets the starting orientation. PrintPageToSheet changes it page
    // by page after that.
    const QPageLayout::Orientation orientation = OrientationFor(range.pages.first());
    ConfigurePrinter(*device, pageSize, orientation);
    // This is stored before Begin, so the choice is kept even if the job then fails to start.
    _lastPrinterName = device->Name();
    QPainter painter;
    if (!device->Begin(painter)) {
        Warn(tr("打印任务启动失败，请检查打印机连接和驱动状态。"));
        return;
    }
    // This prompts between passes and runs no hook before the sides.
    if (!PrintSides(*device, painter, range.pages, orientation, true, {})) {
        Warn(tr("打印任务未能完成，请检查打印机连接和驱动状态。"));
        return;
    }
    accept();
}

bool FormOfdPrint::PrintSides(PrintDevice &device, QPainter &painter, const QList<FormOfdPage *> &rangePages,
                              QPageLayout::Orientation orientation, bool promptBetweenPasses,
                              const BeforeSides &beforeSides)
{
    const PrintSideOrder::Mode mode = SideMode();
    // This DpiScope of 72 lives until the return, after End has been called.
    DpiScope dpi(72);
    PrintRunState state;
    state.printer = &device;
    state.painter = &painter;
    state.orientation = orientation;
    state.autoRotate = ui->checkBoxAutoRotate->isChecked();
    state.autoCenter = ui->checkBoxAutoCenter->isChecked();
    state.duplex = mode == PrintSideOrder::Mode::PrinterTwoSided;
    // The area is read before the hook so beforeSides sees it. It is read again after each new
    // sheet.
    ReadPrintableArea(state);
    if (beforeSides)
        beforeSides(state, CreatePrintScene(rangePages.value(0)).data());
    // Each pass lists indexes into rangePages, or BlankSide, built from the page count, copy count
    // and descending-order box.
    const QVector<QVector<int>> passes = PrintSideOrder::Passes(mode, rangePages.size(), ui->spinBoxCount->value(),
                                                                ui->checkBoxDescOrder->isChecked());
    for (int pass = 0; pass < passes.size(); ++pass) {
        // Cancel skips the remaining passes, but End still runs. The pages already sent are
        // finished, and the result stays true unless a sheet failed.
        if (pass > 0 && promptBetweenPasses
            && OfdNotifier::Instance()->Show(QMessageBox::Warning, this, tr("正在打印"),
                                             tr("正面打印完成，准备打印反面，请准备好纸张，点击确定！"),
                                             QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok)
                   != QMessageBox::Ok)
            break;
        for (const int side : passes.at(pass))
            PrintPageToSheet(side == PrintSideOrder::BlankSide ? nullptr : rangePages.at(side), state);
    }
    // End always runs. The job fails if End fails or if any NewSheet was refused.
    return device.End(painter) && !state.sheetFailed;
}

void FormOfdPrint::ReadPrintableArea(PrintRunState &state)
{
    const QPrinter *printer = state.printer->Printer();
    // Pixels place the page on the device and millimetres size it. Both come from the current
    // layout, so an orientation change needs a fresh read.
    state.areaPx = printer->pageRect(QPrinter::DevicePixel).size();
    state.areaMm = printer->pageLayout().paintRect(QPageLayout::Millimeter).size();
}

double FormOfdPrint::MarginMm() const
{
    const double margin = _marginSpin->value();
    // Negative margins are clamped to zero.
    return margin > 0 ? margin : 0;
}

QPrinter::DuplexMode FormOfdPrint::DuplexModeFor(bool landscape)
{
    return landscape ? QPrinter::DuplexShortSide : QPrinter::DuplexLongSide;
}

void FormOfdPrint::PrintPageToSheet(FormOfdPage *page, PrintRunState &state)
{
    // A null page is a blank side. It keeps the current orientation but still uses a sheet side,
    // so the back sides stay paired.
    if (page) {
        const QPageLayout::Orientation orientation = OrientationFor(page);
        // Orientation and duplex are reset only when this page differs from the last. The first
        // sheet got them from ConfigurePrinter.
        if (orientation != state.orientation) {
            state.orientation = orientation;
            state.printer->Printer()->setPageOrientation(orientation);
            state.printer->SetDuplex(state.duplex ? DuplexModeFor(orientation == QPageLayout::Landscape)
                                                  : QPrinter::DuplexNone);
        }
    }
    // Begin opened the first side, and each later one needs NewSheet. When a sheet is refused, the
    // failure is recorded, the side is still drawn and the run returns false.
    if (state.sheetsStarted > 0) {
        if (!state.printer->NewSheet(*state.painter)) {
            qCWarning(lcPrint) << "[FormOfdPrint::PrintPageToSheet] the printer refused a new sheet side";
            state.sheetFailed = true;
        }
        // The area is read again because a changed orientation changes the printable area.
        ReadPrintableArea(state);
    }
    ++state.sheetsStarted;
    QPainter *painter = state.painter;
    // save and restore bracket each side, so painter state changed while painting one side does
    // not carry into the next.
    painter->save();
    // A scene of its own for this side: a long job never holds the scenes of all its pages.
    const QSharedPointer<OfdPageScene> scene = CreatePrintScene(page);
    // When no scene comes back, the side stays blank.
    if (scene) {
        // The printable area, the page size in millimetres and pixels, the dialog's _scale, the
        // margin and the two check boxes decide the target and source rectangles and the rotation.
        const PrintPlacement placement = ComputePrintPlacement(
            state.areaMm.width(), state.areaMm.height(), state.areaPx.width(), state.areaPx.height(), 0,
            state.autoRotate, scene->GetPageWidthMm(), scene->GetPageHeightMm(), scene->GetPageWidth(),
            scene->GetPageHeight(), _scale, MarginMm(), state.autoCenter);
        if (placement.valid) {
            OfdPageRenderer(*scene).Paint(painter, placement.targetRect, placement.sourceRect,
                                          OfdPageRenderer::Purpose::Print, placement.rotation);
            // The label is drawn after the page content, on top of it, in the same painter state.
            if (page->IsShowPageLabel())
                page->DrawPageLabel(painter);
        }
    }
    painter->restore();
}
