/*
 * Exports the document's pages as image files or as one PDF. For images, a page whose scene the
 * view already built is recorded on this thread; any other page becomes an offscreen job on the
 * tile rasteriser pool. A bounded queue of these jobs is settled oldest first: a page the pool
 * declines is retried after its fonts are registered, or else recorded here, and the written and
 * failed pages are counted into an ImageExportResult. PDF export builds a fresh 72-DPI scene for
 * each page, sizes each printer page from its millimetre size and paints into a temporary file.
 * That file replaces the target only when every page succeeded.
 */
#include "view/FormPageManage.h"

#include "core/DpiScope.h"
#include "core/FileReplace.h"
#include "core/OfdNotifier.h"
#include "model/OfdFileManage.h"
#include "render/TileRasterizer.h"
#include "view/FormOfdPage.h"
#include "view/OfdPageRenderer.h"
#include "view/OfdPageScene.h"
#include "view/OfdPageScenePool.h"
#include "view/ViewLog.h"

#include <QApplication>
#include <QBuffer>
#include <QDebug>
#include <QDir>
#include <QFuture>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPrinter>
#include <QProgressDialog>
#include <QQueue>
#include <QThreadPool>
#include <QtConcurrent>

#include <memory>

namespace {
// The image scale handed to the renderer to size page images, the pixel density stamped on every
// written image, and the resolution set on the PDF printer.
const float ImageScale = 3.125f;
const int ImageDotsPerMeter = 11811;
const int PdfResolution = 300;
const QString NoPagesText = QStringLiteral("当前文档没有可导出的页面。");

// Turns the failed-page list into message text, so the list [3, 7] becomes "3, 7".
QString JoinNumbers(const QList<int> &numbers)
{
    QStringList texts;
    for (int n : numbers)
        texts.append(QString::number(n));
    return texts.join(QStringLiteral(", "));
}

// The dialog is window-modal and can be cancelled; through QProgressDialog's minimum duration it
// appears only once the work has lasted past 400 ms.
void SetupProgress(QProgressDialog &dialog, int pageCount)
{
    dialog.setCancelButtonText(QStringLiteral("取消"));
    dialog.setRange(0, pageCount);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(400);
}

// Written, NoImage and WriteFailed come from the writer. Skipped is the default for a page that
// never started (no directory or a null page). LeftToGuiThread means the offscreen recording
// declined the page.
enum class PageImageOutcome { Written, NoImage, WriteFailed, Skipped, LeftToGuiThread };

// A page whose image is on its way to its file, rasterised and written on the tile pool
// unless it was settled here; a page no view shows is built and recorded there too.
struct PendingPageImage
{
    FormOfdPage *page = nullptr;
    int index = 0;
    // The page number as it appears in file names and in the failure list: index plus the caller's
    // offset plus one.
    int number = 0;
    QString file;
    // Tells which field holds the result: job when the work went to the pool, outcome when it was
    // settled on this thread.
    bool pooled = false;
    QFuture<PageImageOutcome> job;
    PageImageOutcome outcome = PageImageOutcome::Skipped;
    // The font files the pool left the page for, to register here.
    std::shared_ptr<QStringList> fontsWanted = std::make_shared<QStringList>();
};

// A page image keeps the format its pixmap would give it: opaque pages as RGB32.
QImage OpaqueAsRgb32(QImage image)
{
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        return image;
    // Checks every pixel; a single one that is not fully opaque keeps the premultiplied format,
    // otherwise the image becomes RGB32.
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) != 255)
                return image;
        }
    }
    return std::move(image).convertToFormat(QImage::Format_RGB32);
}

using PageImageWriter = std::function<PageImageOutcome(const QImage &image, const QString &file)>;

// Both the on-thread recording and the offscreen recording size a page through this one function,
// so both give the same pixel size.
QSize ExportImageSize(const OfdPageRenderer &renderer)
{
    return renderer.PageImageSize(ImageScale, "FormOfdPage");
}

// Records the page here and leaves rasterising and writing to the tile pool; a page too
// large for the pool is painted and written here.
void RecordPageImageHere(PendingPageImage &pending, const PageImageWriter &write)
{
    FormOfdPage *page = pending.page;
    const QString file = pending.file;
    pending.pooled = false;
    // The renderer records from the scene's items, so they must exist before the renderer is made.
    page->EnsureSceneItems();
    // A page the view shows as its tile is recorded from its items, not the tile enlarged.
    const OfdPageRenderer renderer(*page->GetPageScene());
    const QSize size = ExportImageSize(renderer);
    TileRenderCmdBuffer buffer;
    if (!size.isEmpty())
        buffer = renderer.Record(size, renderer.PageRect(), OfdPageRenderer::Purpose::ImageExport);
    // The pool takes the page only when the recording has width and fits the rasteriser's tile
    // limits. Otherwise a pixmap is painted and written here, and the outcome is stored directly
    // in the entry.
    pending.pooled = buffer.width > 0 && TileRasterizer::FitsTileCaps(buffer.width, buffer.height);
    if (pending.pooled) {
        // The job owns the recording, the writer and the file name, so nothing it uses depends on
        // this frame or on the page's scene staying alive.
        pending.job = QtConcurrent::run(TileRasterizer::Pool(), [buffer = std::move(buffer), write, file] {
            return write(OpaqueAsRgb32(TileRasterizer::RasterizeToImage(buffer)), file);
        });
    } else {
        pending.outcome = write(renderer.PaintPixmap(size, OfdPageRenderer::Purpose::ImageExport).toImage(), file);
    }
    // The recording holds what the pool paints; a scene built only for it goes.
    page->ReleaseUnshownScene();
}

// A page the view has not built is built, recorded, rasterised and written on the pool in a
// scene of its own; the view's own scene, with any unsaved work, is recorded here.
PendingPageImage StartPageImage(FormOfdPage *page, int index, int number, const QString &file,
                                const PageImageWriter &write)
{
    PendingPageImage pending;
    pending.page = page;
    pending.index = index;
    pending.number = number;
    pending.file = file;
    // An early return leaves the entry unpooled with outcome Skipped, which later counts as a
    // failed page.
    if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
        qCWarning(lcView) << "SaveToImage: cannot create directory for" << file;
        return pending;
    }
    if (!page) {
        qCWarning(lcView) << "SaveToImage: page is null at index" << index;
        return pending;
    }
    // A scene that is already built is the one the view draws, so it is recorded on this thread
    // instead of being rebuilt.
    if (page->GetPageScene() && page->GetPageScene()->IsSceneBuilt()) {
        RecordPageImageHere(pending, write);
        return pending;
    }
    // Only the document, page id, view and layer settings and the current DPI are copied into the
    // job; the pool builds its own scene from them.
    OfdPageRenderer::OffscreenPage offscreen;
    offscreen.document = page->GetOfdFileManage();
    offscreen.pageId = page->GetPageId();
    offscreen.viewStatus = page->GetViewStatus();
    offscreen.layerDisplay = page->GetLayerDisplay();
    offscreen.dpi = DpiScope::CurrentDpi();
    pending.pooled = true;
    // The fonts list is shared with the pending entry, so any fonts the offscreen recording asks
    // for can be read by SettlePageImage after the job ends.
    pending.job = QtConcurrent::run(TileRasterizer::Pool(), [offscreen, write, file, fonts = pending.fontsWanted] {
        TileRenderCmdBuffer buffer;
        if (!OfdPageRenderer::RecordOffscreen(offscreen, ExportImageSize, OfdPageRenderer::Purpose::ImageExport,
                                              buffer, fonts.get()))
            return PageImageOutcome::LeftToGuiThread;
        return write(OpaqueAsRgb32(TileRasterizer::RasterizeToImage(buffer)), file);
    });
    return pending;
}

// The outcome of a page once its job is done. A page the pool left (seals or annotations on it,
// or too large for it) is recorded here; one left for a font goes back to the pool once the
// font is registered here.
PageImageOutcome SettlePageImage(PendingPageImage &pending, const PageImageWriter &write)
{
    // Blocks until the pool job finishes when the page went to the pool.
    PageImageOutcome outcome = pending.pooled ? pending.job.result() : pending.outcome;
    if (outcome != PageImageOutcome::LeftToGuiThread)
        return outcome;
    // When fonts were requested, they are registered on this thread and the page is started over
    // once. If that retry is declined again, or no fonts were asked for, the page is recorded
    // here.
    if (!pending.fontsWanted->isEmpty()) {
        OfdPageRenderer::RegisterFonts(pending.page->GetOfdFileManage(), *pending.fontsWanted);
        PendingPageImage again = StartPageImage(pending.page, pending.index, pending.number, pending.file, write);
        outcome = again.pooled ? again.job.result() : again.outcome;
        if (outcome != PageImageOutcome::LeftToGuiThread)
            return outcome;
    }
    // The pending entry is reused, so its pooled, job and outcome fields now describe this
    // recording.
    RecordPageImageHere(pending, write);
    return pending.pooled ? pending.job.result() : pending.outcome;
}

// Written adds the file and raises the count. Every other outcome adds the page number to
// failedPages, and only NoImage sets an error text, keeping the first one set.
void RecordPageImageOutcome(FormPageManage::ImageExportResult &result, const PendingPageImage &page,
                            PageImageOutcome outcome)
{
    switch (outcome) {
    case PageImageOutcome::Written:
        result.exportedFiles.append(page.file);
        ++result.exportedCount;
        return;
    case PageImageOutcome::NoImage:
        qCWarning(lcView) << "SaveToImage: screenshot image is null for page" << page.number << "截图获取失败";
        if (result.errorText.isEmpty())
            result.errorText = QStringLiteral("截图获取失败");
        break;
    case PageImageOutcome::WriteFailed:
    case PageImageOutcome::Skipped:
    case PageImageOutcome::LeftToGuiThread:
        break;
    }
    result.failedPages.append(page.number);
}

// A single page keeps the base path. Otherwise the part before the last dot gets an underscore and
// a zero-padded page number: with base out.png, total 12 and page 7, the name is out_007.png; a
// total of 1234 pads to four digits.
QString ImageFileName(const QString &basePath, int pageNumber, int total, const QString &format)
{
    if (total < 2)
        return basePath;
    const QString stem = basePath.left(basePath.lastIndexOf(QLatin1Char('.')));
    const int width = qMax(3, QString::number(total).size());
    return QStringLiteral("%1_%2.%3").arg(stem).arg(pageNumber, width, 10, QLatin1Char('0')).arg(format);
}
} // namespace

// Null and RGB32 images pass through unchanged. Anything else is drawn over a white RGB32 canvas,
// which gives a JPEG, having no alpha channel, a white background.
QImage FormPageManage::FlattenOnWhite(const QImage &image)
{
    if (image.isNull() || image.format() == QImage::Format_RGB32)
        return image;
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter painter(&opaque);
    painter.drawImage(0, 0, image);
    painter.end();
    return opaque;
}

// Static, so it can run on pool threads. The image is encoded into memory first, so a failed
// encode never touches the target; the bytes then go to WriteFileThroughTemp. JPEG is saved at
// quality 100, and each failure is logged and returns false.
bool FormPageManage::WritePageImage(QImage image, const QString &file, const QString &format)
{
    const bool jpeg = format == QLatin1String("jpg") || format == QLatin1String("jpeg");
    image.setDotsPerMeterX(ImageDotsPerMeter);
    image.setDotsPerMeterY(ImageDotsPerMeter);
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format.toUpper().toLatin1());
    if (jpeg)
        writer.setQuality(100);
    if (!writer.write(image)) {
        qCWarning(lcView) << "SaveToImage: writer failed for" << file << writer.errorString();
        return false;
    }
    QString error;
    if (!WriteFileThroughTemp(file, encoded, &error)) {
        qCWarning(lcView) << "SaveToImage: write failed for" << file << error;
        return false;
    }
    return true;
}

FormPageManage::ImageExportResult FormPageManage::SaveToImage(const QString &path, const QString &format,
                                                              int pageNumberOffset)
{
    ImageExportResult result;
    result.pageCount = _pageSlots.size();
    if (result.pageCount == 0) {
        result.errorText = NoPagesText;
        return result;
    }
    result.format = format.toLower();
    // GIF is swapped for PNG, with a hint text saying so.
    if (result.format == QLatin1String("gif")) {
        result.hintText = QStringLiteral("Qt 不支持导出 GIF，已自动改为 PNG。");
        result.format = QStringLiteral("png");
    }
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    // The extension after the last dot is replaced by the chosen format: "scan.GIF" exported as
    // gif becomes "scan.png", and a path with no dot gets ".png" appended.
    result.basePath = (dot < 0 ? path : path.left(dot)) + QLatin1Char('.') + result.format;

    QProgressDialog dialog(QStringLiteral("正在导出图片…"), QString(), 0, result.pageCount, this);
    SetupProgress(dialog, result.pageCount);
    // The highest page number sets the padding width of file names; with 5 pages and offset 10 it
    // is 15.
    const int total = result.pageCount + pageNumberOffset;
    // Enough pages in flight to keep the pool busy while this thread records the next one.
    const int maxPending = 2 * qMax(1, TileRasterizer::Pool()->maxThreadCount());
    // One more for this thread: waiting for a job the pool has not started, it runs the job itself.
    OfdPageScenePool::Reserve(TileRasterizer::Pool()->maxThreadCount() + 1);
    const QString written = result.format;
    // The writer runs on pool threads as well as here, so it captures only the format, by value,
    // and calls only static functions.
    const PageImageWriter write = [written](const QImage &image, const QString &file) {
        if (image.isNull())
            return PageImageOutcome::NoImage;
        const bool jpeg = written == QLatin1String("jpg") || written == QLatin1String("jpeg");
        return WritePageImage(jpeg ? FlattenOnWhite(image) : image, file, written) ? PageImageOutcome::Written
                                                                                   : PageImageOutcome::WriteFailed;
    };
    QQueue<PendingPageImage> pending;
    int settled = 0;
    // Pages are settled strictly in start order, so the progress value and the failed-page list
    // follow page order.
    const auto settleOldest = [&] {
        PendingPageImage oldest = pending.dequeue();
        RecordPageImageOutcome(result, oldest, SettlePageImage(oldest, write));
        // The picture is all the export keeps: content parsed on the pool goes.
        if (oldest.page)
            oldest.page->ReleasePageModel();
        dialog.setValue(++settled);
        QApplication::processEvents();
    };
    for (int i = 0; i < result.pageCount; ++i) {
        if (dialog.wasCanceled()) {
            result.canceled = true;
            break;
        }
        const int number = i + pageNumberOffset + 1;
        pending.enqueue(StartPageImage(GetPageAt(i), i, number,
                                       ImageFileName(result.basePath, number, total, result.format), write));
        if (pending.size() >= maxPending)
            settleOldest();
    }
    // Pages already on the pool are written even after a cancel, and counted.
    while (!pending.isEmpty())
        settleOldest();
    dialog.setValue(result.pageCount);
    // A canceled run returns without success; files written before the cancel stay on disk, and
    // any error text already set is kept.
    if (result.canceled)
        return result;
    if (result.exportedCount == result.pageCount && result.failedPages.isEmpty()) {
        result.success = true;
    } else if (result.failedPages.isEmpty()) {
        if (result.exportedCount == 0)
            result.errorText = QStringLiteral("未能生成任何导出图片，请检查磁盘空间或文件权限。");
    } else {
        // Failed pages are listed by number under a partial or a total failure message, chosen by
        // whether any page was written.
        result.errorText = (result.exportedCount > 0 ? QStringLiteral("图片导出部分成功，以下页导出失败：%1")
                                                     : QStringLiteral("图片导出失败，以下页导出失败：%1"))
                               .arg(JoinNumbers(result.failedPages));
    }
    return result;
}

FormPageManage::PdfExportResult FormPageManage::SaveToPdfInner(const QString &targetPath)
{
    PdfExportResult result;
    result.targetPath = targetPath;
    result.pageCount = _pageSlots.size();
    if (result.pageCount == 0) {
        qCWarning(lcView) << "SaveToPdfInner: the page list is empty";
        result.errorText = NoPagesText;
        return result;
    }
    QProgressDialog dialog(QStringLiteral("正在导出 PDF…"), QString(), 0, result.pageCount, this);
    SetupProgress(dialog, result.pageCount);
    // The PDF goes to a temporary file first. A cancel or any failure removes that file, so the
    // target is replaced only by a complete export.
    const QString tempPath = CreateExportTempFile(targetPath, QStringLiteral("pdf"), &result.errorText);
    if (tempPath.isEmpty())
        return result;

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(tempPath);
    printer.setResolution(PdfResolution);
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    QPainter painter;
    // The dialog value is set before the cancel check, so the bar shows pages finished, not the
    // page being started.
    for (int i = 0; i < result.pageCount; ++i) {
        const int number = i + 1;
        dialog.setValue(i);
        if (dialog.wasCanceled()) {
            result.canceled = true;
            break;
        }
        FormOfdPage *page = GetPageAt(i);
        if (!page) {
            result.failedPages.append(number);
            continue;
        }
        if (!page->GetOfdFileManage()) {
            const QString error = QStringLiteral("导出页面缺少文件上下文，无法创建稳定导出场景。");
            qCWarning(lcView) << "SaveToPdfInner: cannot create stable export page for page" << number << error;
            if (result.errorText.isEmpty())
                result.errorText = error;
            result.failedPages.append(number);
            continue;
        }
        QSharedPointer<OfdPageScene> scene;
        {
            // A scene of its own at the PDF's resolution, whatever the view shows.
            DpiScope dpi(72);
            scene = OfdPageRenderer::BuildPageScene(page->GetOfdFileManage(), page->GetPageId(),
                                                    OfdPageSceneContext::OffScreenPage);
        }
        // A scene without a usable millimetre size falls back to the document's page area. A page
        // with neither fails on its own without stopping the export.
        double widthMm = scene->GetPageWidthMm();
        double heightMm = scene->GetPageHeightMm();
        if (widthMm <= 0 || heightMm <= 0) {
            const QSharedPointer<OfdFileManage> document = page->GetOfdFileManage();
            const QRectF area = document ? document->GetPageArea(page->GetPageId(), 0) : QRectF(0, 0, -1, -1);
            widthMm = area.width();
            heightMm = area.height();
        }
        if (widthMm <= 0 || heightMm <= 0) {
            qCWarning(lcView) << "SaveToPdfInner: invalid page size for page" << number << "mm=" << widthMm << heightMm;
            result.failedPages.append(number);
            continue;
        }
        // The size is given shorter side first and the orientation restores the shape: a 297×210
        // mm page becomes a 210×297 mm size in landscape.
        const QPageSize size(QSizeF(qMin(widthMm, heightMm), qMax(widthMm, heightMm)), QPageSize::Millimeter,
                             QString(), QPageSize::ExactMatch);
        const QPageLayout::Orientation orientation =
            widthMm > heightMm ? QPageLayout::Landscape : QPageLayout::Portrait;
        // Size, orientation and margins are set again for every page, so each PDF page gets its
        // own layout.
        const auto applySettings = [&] {
            printer.setPageSize(size);
            printer.setPageOrientation(orientation);
            printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        };
        // The painter starts on the first page that gets this far, so pages skipped before it
        // leave no blank leading page. A failed begin or newPage stops the whole export, since no
        // later page can be written.
        if (!painter.isActive()) {
            applySettings();
            if (!painter.begin(&printer)) {
                qCWarning(lcView) << "SaveToPdfInner: QPainter begin failed";
                result.failedPages.append(number);
                result.errorText = QStringLiteral("无法创建 PDF 输出文件，请检查目录权限或磁盘状态。");
                break;
            }
            // HighQualityAntialiasing is folded into Antialiasing in Qt 5.15.
            painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                                   QPainter::SmoothPixmapTransform);
        } else {
            applySettings();
            if (!printer.newPage()) {
                result.failedPages.append(number);
                result.errorText = QStringLiteral("PDF 写入下一页失败，导出已中止。");
                break;
            }
        }
        // If the printer gives no page rectangle, it is worked out from the millimetre size: 210
        // mm at 300 dpi gives about 2480 pixels.
        QRectF target = printer.pageRect(QPrinter::DevicePixel);
        if (target.isEmpty()) {
            const double dpi = qMax(1, printer.resolution());
            target = QRectF(0, 0, widthMm * dpi / 25.4, heightMm * dpi / 25.4);
        }
        if (target.isEmpty()) {
            qCWarning(lcView) << "SaveToPdfInner: empty target rect for page" << number;
            result.failedPages.append(number);
            continue;
        }
        {
            // Painting runs at the same 72 DPI the scene was built at, so the scene's coordinates
            // match what it recorded.
            DpiScope dpi(72);
            const OfdPageRenderer renderer(*scene);
            renderer.Paint(&painter, target, renderer.PageRect(), OfdPageRenderer::Purpose::PdfExport);
        }
        ++result.exportedCount;
        // Lets the dialog repaint and register a cancel between pages.
        QApplication::processEvents();
    }
    // Ending the painter finishes the temporary PDF before it is removed or moved into place.
    if (painter.isActive())
        painter.end();
    dialog.setValue(result.pageCount);
    if (result.canceled) {
        RemoveExportTempFile(tempPath);
        return result;
    }
    // Any failed or missing page discards the whole file. A specific error set earlier is kept;
    // otherwise the failed pages are listed.
    if (result.exportedCount != result.pageCount || !result.failedPages.isEmpty()) {
        if (result.errorText.isEmpty())
            result.errorText =
                QStringLiteral("PDF 导出未完成，以下页导出失败：%1").arg(JoinNumbers(result.failedPages));
        RemoveExportTempFile(tempPath);
        return result;
    }
    // Success depends on the temporary file actually replacing the target.
    result.success = replaceFileFromTemp(tempPath, targetPath, &result.errorText);
    return result;
}

// Failures are shown to the user, cancels are not; either way the caller gets the full result.
FormPageManage::PdfExportResult FormPageManage::ExportPdf(const QString &targetPath)
{
    const PdfExportResult result = SaveToPdfInner(QString(targetPath));
    if (!result.success && !result.canceled)
        OfdNotifier::Instance()->Warning(this, QStringLiteral("导出PDF"), result.errorText);
    return result;
}
