/*
 * Writes a list of pages into a temporary PDF through QPrinter and puts it in the target's place
 * only when every page was written. Write sets up the printer (300 dpi, full page) and hands it to
 * WritePages. WritePages asks the step callback before each page, builds a 72 dpi scene for a page
 * without one, sets the PDF page to the page's turned size and paints it through the page
 * renderer. One QPainter spans the whole file: the first page begins it and each later page calls
 * newPage. Failures collect in Result, and any failure, cancel or empty file removes the temporary
 * file.
 */
#include "view/PdfPagesWriter.h"

#include "core/DpiScope.h"
#include "core/FileReplace.h"
#include "model/OfdFileManage.h"
#include "view/OfdPageRenderer.h"
#include "view/OfdPageScene.h"
#include "view/PageRotation.h"
#include "view/ViewLog.h"

#include <QFileInfo>
#include <QPainter>
#include <QPrinter>

namespace {
const int PdfResolution = 300;
// Scene units are points, so the renderer paints the page at its size in the PDF.
const int SceneDpi = 72;

// Page numbers for the error text, such as {2, 5} giving "2, 5".
QString JoinNumbers(const QList<int> &numbers)
{
    QStringList texts;
    for (int n : numbers)
        texts.append(QString::number(n));
    return texts.join(QStringLiteral(", "));
}

// The page as it lies on the PDF page, turned with its rotation; empty when unknown.
QSizeF TurnedPageSizeMm(const PdfPagesWriter::Page &page, const OfdPageScene &scene)
{
    // The size comes from the scene in millimetres, or from the document's page area when the
    // scene has none; at 90 or 270 degrees it is transposed, so 210x297 turned 90 gives 297x210.
    QSizeF size(scene.GetPageWidthMm(), scene.GetPageHeightMm());
    if (size.isEmpty())
        size = page.document->GetPageArea(page.pageId, 0).size();
    const int turn = NormalizedDegrees(page.rotation);
    return turn == 90 || turn == 270 ? size.transposed() : size;
}

// Sets the printer to the page's own size and orientation before its PDF page starts.
void ApplyPageSize(QPrinter &printer, const QSizeF &sizeMm)
{
    // The page size is always given in portrait form and the orientation carries the turn, so
    // 297x210 becomes a 210x297 size with Landscape; zero margins let the paint target cover the
    // whole sheet.
    const QSizeF portrait(qMin(sizeMm.width(), sizeMm.height()), qMax(sizeMm.width(), sizeMm.height()));
    printer.setPageSize(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    printer.setPageOrientation(sizeMm.width() > sizeMm.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// Starts the next PDF page (the file with the first); an error text for the user on failure.
QString StartPdfPage(QPrinter &printer, QPainter &painter, const QSizeF &sizeMm)
{
    ApplyPageSize(printer, sizeMm);
    // Once the painter is active, each later page only asks for a new page; the first page begins
    // the painter, which opens the file. ApplyPageSize runs before either, so the new page takes
    // this size.
    if (painter.isActive())
        return printer.newPage() ? QString() : QStringLiteral("PDF 写入下一页失败，导出已中止。");
    if (!painter.begin(&printer))
        return QStringLiteral("无法创建 PDF 输出文件，请检查目录权限或磁盘状态。");
    // HighQualityAntialiasing is folded into Antialiasing in Qt 5.15.
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    return QString();
}

void PaintPage(QPainter &painter, const QPrinter &printer, OfdPageScene &scene, const QSizeF &sizeMm, int rotation,
               double sceneDpi)
{
    // The target is the printer's page in device pixels; when that is empty it is worked out from
    // millimetres at the printer's resolution, so 210 mm at 300 dpi gives about 2480 px.
    QRectF target = printer.pageRect(QPrinter::DevicePixel);
    if (target.isEmpty()) {
        const double dpi = qMax(1, printer.resolution());
        target = QRectF(0, 0, sizeMm.width() * dpi / 25.4, sizeMm.height() * dpi / 25.4);
    }
    // The scene is painted with sceneDpi held in a DpiScope for as long as the renderer lives.
    const DpiScope dpi(sceneDpi);
    const OfdPageRenderer renderer(scene);
    renderer.Paint(&painter, target, renderer.PageRect(), OfdPageRenderer::Purpose::PdfExport, rotation);
}

QSharedPointer<OfdPageScene> BuildScene(const PdfPagesWriter::Page &page)
{
    const DpiScope dpi(SceneDpi);
    return OfdPageRenderer::BuildPageScene(page.document, page.pageId, OfdPageSceneContext::OffScreenPage);
}

// Only the first error text is kept; later failures add just their page numbers.
void FailPage(PdfPagesWriter::Result &result, int number, const QString &error)
{
    result.failedPages.append(number);
    if (result.errorText.isEmpty())
        result.errorText = error;
}

// Writes the pages into the open temporary file; false when writing has to stop.
bool WritePages(QPrinter &printer, const QVector<PdfPagesWriter::Page> &pages, const PdfPagesWriter::PageStep &step,
                PdfPagesWriter::Result &result)
{
    QPainter painter;
    for (int i = 0; i < pages.size(); ++i) {
        const int number = i + 1;
        // Cancelling stops the loop; the pages already written go with the temporary file that
        // Write removes.
        if (step && !step(i)) {
            result.canceled = true;
            break;
        }
        const PdfPagesWriter::Page &page = pages.at(i);
        // A page without a document fails alone and the loop goes on, though the export as a whole
        // then fails.
        if (!page.document) {
            qCWarning(lcView) << "[PdfPagesWriter::Write] no document for page" << number;
            FailPage(result, number, QStringLiteral("导出页面缺少文件上下文，无法创建稳定导出场景。"));
            continue;
        }
        // A view scene is painted at the current dpi, a scene built here at 72 dpi.
        const QSharedPointer<OfdPageScene> scene = page.scene ? page.scene : BuildScene(page);
        const QSizeF sizeMm = TurnedPageSizeMm(page, *scene);
        if (sizeMm.isEmpty()) {
            qCWarning(lcView) << "[PdfPagesWriter::Write] invalid page size for page" << number << sizeMm;
            // An empty error text leaves the final message to list the failed pages.
            FailPage(result, number, QString());
            continue;
        }
        const QString error = StartPdfPage(printer, painter, sizeMm);
        // A page that cannot start stops writing, and its error replaces any earlier one.
        if (!error.isEmpty()) {
            qCWarning(lcView) << "[PdfPagesWriter::Write] cannot start page" << number << error;
            result.failedPages.append(number);
            result.errorText = error;
            break;
        }
        PaintPage(painter, printer, *scene, sizeMm, page.rotation,
                  page.scene ? DpiScope::CurrentDpi() : SceneDpi);
        ++result.exportedCount;
    }
    // Ending the painter finishes the file; its failure is reported only when no earlier error
    // was.
    if (painter.isActive() && !painter.end() && result.errorText.isEmpty())
        result.errorText = QStringLiteral("无法创建 PDF 输出文件，请检查目录权限或磁盘状态。");
    // Every page has to be exported: with three pages and one failing, exportedCount is 2, not 3.
    return !result.canceled && result.errorText.isEmpty() && result.failedPages.isEmpty()
           && result.exportedCount == result.pageCount;
}
} // namespace

PdfPagesWriter::Result PdfPagesWriter::Write(const QString &targetPath, const QVector<Page> &pages,
                                             const PageStep &step)
{
    Result result;
    result.targetPath = targetPath;
    result.pageCount = pages.size();
    // An empty list fails before any file is made.
    if (pages.isEmpty()) {
        qCWarning(lcView) << "[PdfPagesWriter::Write] no pages for" << targetPath;
        result.errorText = QStringLiteral("没有可导出的页面。");
        return result;
    }
    const QString tempPath = CreateExportTempFile(targetPath, QStringLiteral("pdf"), &result.errorText);
    // Without a temporary path the result carries whatever error text CreateExportTempFile wrote
    // into it.
    if (tempPath.isEmpty())
        return result;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(tempPath);
    printer.setResolution(PdfResolution);
    printer.setFullPage(true);
    const bool written = WritePages(printer, pages, step, result);
    // The writer says nothing of a file it could not fill: an empty one is a failure too.
    if (written && QFileInfo(tempPath).size() == 0)
        result.errorText = QStringLiteral("无法创建 PDF 输出文件，请检查目录权限或磁盘状态。");
    if (!written || !result.errorText.isEmpty()) {
        // Failures without text of their own, such as invalid page sizes, get a message listing
        // the failed pages; a cancel keeps its empty error text.
        if (!result.canceled && result.errorText.isEmpty())
            result.errorText = QStringLiteral("PDF 导出未完成，以下页导出失败：%1").arg(JoinNumbers(result.failedPages));
        RemoveExportTempFile(tempPath);
        return result;
    }
    // Success depends only on replacing the target with the finished temporary file.
    result.success = replaceFileFromTemp(tempPath, targetPath, &result.errorText);
    return result;
}
