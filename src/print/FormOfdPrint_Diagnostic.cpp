/*
 * Exports the pages of the current print range through the dialog's normal side-printing path,
 * either to the PDF printer or to a named printer whose output is redirected to a file, and can
 * also return one line of placement metrics. ExportDiagnosticPdf checks its inputs and evaluates
 * the range. It then creates and configures the device, opens a painter on it and calls
 * PrintSides. When metrics are wanted, a BeforeSides callback runs DiagnosticMetrics.
 * DiagnosticMetrics recomputes the placement for the first scene from the run state it is given,
 * and PlacementMetrics formats that placement.
 */
#include "print/FormOfdPrint.h"

#include "print/PrintDevice.h"
#include "print/PrintPlacement.h"
#include "print/PrintRunState.h"
#include "view/OfdPageScene.h"

#include <QComboBox>
#include <QCheckBox>
#include <QPainter>
#include <QSpinBox>

namespace {
// Turns a QPrinter paper source value into a Chinese label for the metrics line. Any value not
// listed gets a generic label carrying the raw number, so 99 gives "纸张来源 99".
QString PaperSourceName(int source)
{
    switch (source) {
    case QPrinter::OnlyOne:
        return QStringLiteral("上纸盒");
    case QPrinter::Lower:
        return QStringLiteral("下纸盒");
    case QPrinter::Middle:
        return QStringLiteral("中间纸盒");
    case QPrinter::Manual:
        return QStringLiteral("手送");
    case QPrinter::Envelope:
        return QStringLiteral("信封纸盒");
    case QPrinter::EnvelopeManual:
        return QStringLiteral("手送信封");
    case QPrinter::Auto:
        return QStringLiteral("自动选择（推荐）");
    case QPrinter::Tractor:
        return QStringLiteral("连续纸");
    case QPrinter::SmallFormat:
        return QStringLiteral("小幅面纸盒");
    case QPrinter::LargeFormat:
        return QStringLiteral("大幅面纸盒");
    case QPrinter::LargeCapacity:
        return QStringLiteral("大容量纸盒");
    case QPrinter::Cassette:
        return QStringLiteral("盒式纸盒");
    case QPrinter::FormSource:
        return QStringLiteral("表单来源");
    case QPrinter::CustomSource:
        return QStringLiteral("自定义纸源");
    default:
        return QStringLiteral("纸张来源 %1").arg(source);
    }
}

// Fixed-point text with a set number of decimals, so Fixed(2.5, 3) gives "2.500".
QString Fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

// Scene pixels per scaled millimetre, so 800 px over 200 mm gives 4. A zero or negative scaled
// side gives 0 instead of dividing by it.
double RatioOf(double sceneSide, double scaledSide)
{
    return scaledSide > 0 ? sceneSide / scaledSide : 0;
}

// Builds three space-prefixed groups: sizes in mm and px, then densities with the rotation and fit
// scale, then the target and source rectangles. Each group has eight values and uses the
// multi-argument arg overload, which substitutes all of them in one pass. sceneRatio is the
// rotated scene pixels divided by the scaled millimetres.
QString PlacementMetrics(const PrintPlacement &p)
{
    return QStringLiteral(" sceneMM=%1x%2 scenePx=%3x%4 paperMM=%5x%6 paperPx=%7x%8")
               .arg(Fixed(p.rotatedPageMm.width(), 3), Fixed(p.rotatedPageMm.height(), 3),
                    Fixed(p.rotatedScenePx.width(), 3), Fixed(p.rotatedScenePx.height(), 3),
                    Fixed(p.areaMm.width(), 3), Fixed(p.areaMm.height(), 3), Fixed(p.areaPx.width(), 3),
                    Fixed(p.areaPx.height(), 3))
           + QStringLiteral(" scenePxPerMM=%1x%2 paperPxPerMM=%3x%4 sceneRatio=%5x%6 rotate=%7 fitRatio=%8")
                 .arg(Fixed(p.scenePxPerMm.x(), 4), Fixed(p.scenePxPerMm.y(), 4), Fixed(p.areaPxPerMm.x(), 4),
                      Fixed(p.areaPxPerMm.y(), 4),
                      Fixed(RatioOf(p.rotatedScenePx.width(), p.scaledMm.width()), 4),
                      Fixed(RatioOf(p.rotatedScenePx.height(), p.scaledMm.height()), 4),
                      QString::number(p.rotation), Fixed(p.scale, 4))
           + QStringLiteral(" targetPx=%1,%2,%3,%4 sourcePx=%5,%6,%7,%8")
                 .arg(Fixed(p.targetRect.x(), 3), Fixed(p.targetRect.y(), 3), Fixed(p.targetRect.width(), 3),
                      Fixed(p.targetRect.height(), 3), Fixed(p.sourceRect.x(), 3), Fixed(p.sourceRect.y(), 3),
                      Fixed(p.sourceRect.width(), 3), Fixed(p.sourceRect.height(), 3));
}

// Writes the message only when an error pointer was given and always returns false, so each check
// can end with a single "return Fail(...)".
bool Fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}
} // namespace

// state.printer must be non-null. Without a scene the text holds only the printer's resolution and
// paper source. The placement part is added only when ComputePrintPlacement reports a valid
// result.
QString FormOfdPrint::DiagnosticMetrics(const PrintRunState &state, const OfdPageScene *scene) const
{
    const QPrinter *printer = state.printer->Printer();
    QString text = QStringLiteral("resolution=%1 source=%2")
                       .arg(printer->resolution())
                       .arg(PaperSourceName(int(printer->paperSource())));
    if (!scene)
        return text;
    // Recomputed from the run state's area, auto-rotate and auto-center settings together with the
    // dialog's current scale and margin. The fifth argument is passed as 0, as in the preview.
    const PrintPlacement placement = ComputePrintPlacement(
        state.areaMm.width(), state.areaMm.height(), state.areaPx.width(), state.areaPx.height(), 0,
        state.autoRotate, scene->GetPageWidthMm(), scene->GetPageHeightMm(), scene->GetPageWidth(),
        scene->GetPageHeight(), _scale, MarginMm(), state.autoCenter);
    return placement.valid ? text + PlacementMetrics(placement) : text;
}

bool FormOfdPrint::ExportDiagnosticPdf(const QString &outputPath, int dpi, const QString &printerName, bool native,
                                       QString *error, QString *metrics)
{
    // Both outputs are cleared first, so an early failure never leaves values from an earlier
    // call.
    if (error)
        error->clear();
    if (metrics)
        metrics->clear();
    // A path made only of whitespace counts as empty.
    if (outputPath.trimmed().isEmpty())
        return Fail(error, tr("PDF 输出路径不能为空。"));
    if (_previewPages.isEmpty())
        return Fail(error, tr("当前没有可用于诊断导出的页面。"));
    if (ui->spinBoxCount->value() < 1)
        return Fail(error, tr("打印份数无效。"));
    const int paper = ui->comboBoxPageSize->currentIndex();
    if (paper < 0 || paper >= _paperSizes.size())
        return Fail(error, tr("纸张大小配置无效。"));
    // These calls repeat RefreshRange's steps, so the preview, the range hint and the print button
    // also match the range being exported.
    const PrintRangeResult range = EvaluatePageRange();
    ApplyRangeToPreview(range);
    ShowRangeError(range);
    UpdatePrintButton(range);
    if (!range.ok)
        return Fail(error, range.message);
    if (range.pages.isEmpty())
        return Fail(error, tr("没有可导出的打印页面。"));

    std::unique_ptr<PrintDevice> device;
    // Non-native export needs no printer name. Native export needs a printer name that
    // CreatePrinter can still resolve.
    if (!native) {
        device = PrintSystem::Instance()->CreatePdfPrinter();
    } else {
        if (printerName.trimmed().isEmpty())
            return Fail(error, tr("打印诊断缺少目标打印机名称。"));
        device = CreatePrinter(printerName);
        if (!device)
            return Fail(error, tr("打印诊断目标打印机不存在或已被移除。"));
    }
    QPrinter *printer = device->Printer();
    // The output file is set on both kinds of device, so native printer output also goes to
    // outputPath.
    printer->setOutputFileName(outputPath);
    // A dpi of 0 or below keeps the device's own resolution.
    if (dpi > 0)
        printer->setResolution(dpi);
    // Validity is checked only for a native printer, after the file name and resolution have been
    // applied.
    if (native && !device->IsValid())
        return Fail(error, tr("打印诊断目标打印机不可用。"));
    // The orientation of the first page in the range is used for the whole job.
    const QPageLayout::Orientation orientation = OrientationFor(range.pages.first());
    ConfigurePrinter(*device, _paperSizes.at(paper), orientation);

    QPainter painter;
    if (!device->Begin(painter))
        return Fail(error, tr("打印诊断 PDF 任务启动失败。"));
    QString text;
    // Captures text by reference, so whatever the last call to the callback wrote is read after
    // PrintSides returns.
    const BeforeSides measure = [&](const PrintRunState &state, const OfdPageScene *first) {
        text = DiagnosticMetrics(state, first);
    };
    // When no metrics are requested, nullptr is passed and DiagnosticMetrics never runs.
    const bool written = PrintSides(*device, painter, range.pages, orientation, false, metrics ? measure : nullptr);
    if (!written)
        return Fail(error, tr("打印诊断 PDF 写入失败。"));
    // Metrics are handed back only on success. If PrintSides never called the callback, the text
    // is empty.
    if (metrics)
        *metrics = text;
    return true;
}
