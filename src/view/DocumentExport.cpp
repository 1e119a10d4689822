#include "view/DocumentExport.h"

#include "core/OfdCommon.h"
#include "core/ShellServices.h"
#include "view/FormPageManage.h"

#include "core/DpiScope.h"
#include "core/FileReplace.h"
#include "core/OfdUnits.h"
#include "core/OfdNotifier.h"
#include "model/OfdFileManage.h"
#include "render/TileRasterizer.h"
#include "view/FormOfdPage.h"
#include "view/OfdPageRenderer.h"
#include "view/OfdPageScene.h"
#include "view/OfdPageScenePool.h"
#include "view/ViewLog.h"

#include <QApplication>
#include <QClipboard>
#include <QPointer>
#include <QTimer>
#include <QBuffer>
#include <QDebug>
#include <QDir>
#include <QFuture>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QProgressDialog>
#include <QQueue>
#include <QThreadPool>
#include <QtConcurrent>

#include <memory>

namespace {
const float ImageScale = 3.125f;
const int ImageDotsPerMeter = 11811;
const QString NoPagesText = QStringLiteral("当前文档没有可导出的页面。");
// Pages are settled in order: a slow page at the head holds every page behind it, so each
// pool thread has several pages in flight, and past this many image bytes no new page starts
// until the oldest is settled. Room for seven A4 pages at print resolution (35 MB each): four
// threads painting and the next pages waiting for them.
constexpr qint64 MaxBytesInFlight = qint64(256) * 1024 * 1024;
constexpr int PagesInFlightPerThread = 4;

QString JoinNumbers(const QList<int> &numbers)
{
    QStringList texts;
    for (int n : numbers)
        texts.append(QString::number(n));
    return texts.join(QStringLiteral(", "));
}

void SetupProgress(QProgressDialog &dialog, int pageCount, const QString &title)
{
    // Without a title the box would be named after the program's file.
    dialog.setWindowTitle(title);
    dialog.setCancelButtonText(QStringLiteral("取消"));
    dialog.setRange(0, pageCount);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(400);
}

enum class PageImageOutcome { Written, NoImage, WriteFailed, Skipped, LeftToGuiThread };

// A page whose image is on its way to its file, rasterised and written on the tile pool
// unless it was settled here; a page no view shows is built and recorded there too.
struct PendingPageImage
{
    FormOfdPage *page = nullptr;
    int index = 0;
    int number = 0;
    // What its image takes, as far as the page size tells before it is built.
    qint64 bytes = 0;
    QString file;
    bool pooled = false;
    QFuture<PageImageOutcome> job;
    PageImageOutcome outcome = PageImageOutcome::Skipped;
    // The font files the pool left the page for, to register here.
    std::shared_ptr<QStringList> fontsWanted = std::make_shared<QStringList>();
};

// The image bytes of the pages whose job still runs or waits: a job writes its image and lets it
// go, so a page done but not yet settled holds none.
qint64 LiveBytes(const QQueue<PendingPageImage> &pending)
{
    qint64 bytes = 0;
    for (const PendingPageImage &page : pending)
        bytes += page.pooled && !page.job.isFinished() ? page.bytes : 0;
    return bytes;
}

// A page image keeps the format its pixmap would give it: opaque pages as RGB32.
QImage OpaqueAsRgb32(QImage image)
{
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        return image;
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
    page->EnsureSceneItems();
    // A page the view shows as its tile is recorded from its items, not the tile enlarged.
    const OfdPageRenderer renderer(*page->GetPageScene());
    const QSize size = ExportImageSize(renderer);
    TileRenderCmdBuffer buffer;
    if (!size.isEmpty())
        buffer = renderer.Record(size, renderer.PageRect(), OfdPageRenderer::Purpose::ImageExport);
    pending.pooled = buffer.width > 0 && TileRasterizer::FitsTileCaps(buffer.width, buffer.height);
    if (pending.pooled) {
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
    if (page && page->GetOfdFileManage()) {
        const QRectF area = page->GetOfdFileManage()->GetKnownPageArea(page->GetPageId());
        const double pixelsPerMm = PixelsPerMm() * ImageScale;
        pending.bytes = qint64(area.width() * pixelsPerMm) * qint64(area.height() * pixelsPerMm) * 4;
    }
    if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
        qCWarning(lcView) << "SaveToImage: cannot create directory for" << file;
        return pending;
    }
    if (!page) {
        qCWarning(lcView) << "SaveToImage: page is null at index" << index;
        return pending;
    }
    if (page->GetPageScene() && page->GetPageScene()->IsSceneBuilt()) {
        RecordPageImageHere(pending, write);
        return pending;
    }
    OfdPageRenderer::OffscreenPage offscreen;
    offscreen.document = page->GetOfdFileManage();
    offscreen.pageId = page->GetPageId();
    offscreen.viewStatus = page->GetViewStatus();
    offscreen.layerDisplay = page->GetLayerDisplay();
    offscreen.dpi = DpiScope::CurrentDpi();
    pending.pooled = true;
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
    PageImageOutcome outcome = pending.pooled ? pending.job.result() : pending.outcome;
    if (outcome != PageImageOutcome::LeftToGuiThread)
        return outcome;
    if (!pending.fontsWanted->isEmpty()) {
        OfdPageRenderer::RegisterFonts(pending.page->GetOfdFileManage(), *pending.fontsWanted);
        PendingPageImage again = StartPageImage(pending.page, pending.index, pending.number, pending.file, write);
        outcome = again.pooled ? again.job.result() : again.outcome;
        if (outcome != PageImageOutcome::LeftToGuiThread)
            return outcome;
    }
    RecordPageImageHere(pending, write);
    return pending.pooled ? pending.job.result() : pending.outcome;
}

void RecordPageImageOutcome(DocumentExport::ImageExportResult &result, const PendingPageImage &page,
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

QString ImageFileName(const QString &basePath, int pageNumber, int total, const QString &format)
{
    if (total < 2)
        return basePath;
    const QString stem = basePath.left(basePath.lastIndexOf(QLatin1Char('.')));
    const int width = qMax(3, QString::number(total).size());
    return QStringLiteral("%1_%2.%3").arg(stem).arg(pageNumber, width, 10, QLatin1Char('0')).arg(format);
}
// Text exports wait for the pages' text a few pages a tick.
const int PagesPerStep = 2;
const int PendingTickMs = 80;
const int CollectMaxSteps = 100;
const int CollectWaitMs = 50;
} // namespace

QImage DocumentExport::FlattenOnWhite(const QImage &image)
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

bool DocumentExport::WritePageImage(QImage image, const QString &file, const QString &format)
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

DocumentExport::ImageExportResult DocumentExport::SaveToImage(const QString &path, const QString &format,
                                                              int pageNumberOffset)
{
    ImageExportResult result;
    result.pageCount = _pages->GetPageCount();
    if (result.pageCount == 0) {
        result.errorText = NoPagesText;
        return result;
    }
    result.format = format.toLower();
    if (result.format == QLatin1String("gif")) {
        result.hintText = QStringLiteral("Qt 不支持导出 GIF，已自动改为 PNG。");
        result.format = QStringLiteral("png");
    }
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    result.basePath = (dot < 0 ? path : path.left(dot)) + QLatin1Char('.') + result.format;

    QProgressDialog dialog(QStringLiteral("正在导出图片…"), QString(), 0, result.pageCount, _pages);
    SetupProgress(dialog, result.pageCount, QStringLiteral("导出图片"));
    const int total = result.pageCount + pageNumberOffset;
    // Enough pages in flight to keep the pool busy past a slow page while this thread records
    // the next one.
    const int maxPending = PagesInFlightPerThread * qMax(1, TileRasterizer::Pool()->maxThreadCount());
    // One more for this thread: waiting for a job the pool has not started, it runs the job itself.
    OfdPageScenePool::Reserve(TileRasterizer::Pool()->maxThreadCount() + 1);
    const QString written = result.format;
    const PageImageWriter write = [written](const QImage &image, const QString &file) {
        if (image.isNull())
            return PageImageOutcome::NoImage;
        const bool jpeg = written == QLatin1String("jpg") || written == QLatin1String("jpeg");
        return WritePageImage(jpeg ? FlattenOnWhite(image) : image, file, written) ? PageImageOutcome::Written
                                                                                   : PageImageOutcome::WriteFailed;
    };
    QQueue<PendingPageImage> pending;
    int settled = 0;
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
        pending.enqueue(StartPageImage(_pages->GetPageAt(i), i, number,
                                       ImageFileName(result.basePath, number, total, result.format), write));
        while (pending.size() >= maxPending || (LiveBytes(pending) > MaxBytesInFlight && !pending.isEmpty()))
            settleOldest();
    }
    // Pages already on the pool are written even after a cancel, and counted.
    while (!pending.isEmpty())
        settleOldest();
    dialog.setValue(result.pageCount);
    if (result.canceled)
        return result;
    if (result.exportedCount == result.pageCount && result.failedPages.isEmpty()) {
        result.success = true;
    } else if (result.failedPages.isEmpty()) {
        if (result.exportedCount == 0)
            result.errorText = QStringLiteral("未能生成任何导出图片，请检查磁盘空间或文件权限。");
    } else {
        result.errorText = (result.exportedCount > 0 ? QStringLiteral("图片导出部分成功，以下页导出失败：%1")
                                                     : QStringLiteral("图片导出失败，以下页导出失败：%1"))
                               .arg(JoinNumbers(result.failedPages));
    }
    return result;
}

DocumentExport::PdfExportResult DocumentExport::SaveToPdfInner(const QString &targetPath)
{
    if (_pages->GetPageCount() == 0) {
        qCWarning(lcView) << "SaveToPdfInner: the page list is empty";
        PdfExportResult result;
        result.targetPath = targetPath;
        result.errorText = NoPagesText;
        return result;
    }
    QVector<PdfPagesWriter::Page> pages;
    for (int i = 0; i < _pages->GetPageCount(); ++i) {
        PdfPagesWriter::Page page;
        if (FormOfdPage *shown = _pages->GetPageAt(i)) {
            page.document = shown->GetOfdFileManage();
            page.pageId = shown->GetPageId();
            // A built scene holds what is not saved yet, and what a save wrote since opening.
            const QSharedPointer<OfdPageScene> scene = shown->GetPageScene();
            if (scene && scene->IsSceneBuilt())
                page.scene = scene;
        }
        pages.append(page);
    }
    QProgressDialog dialog(QStringLiteral("正在导出 PDF…"), QString(), 0, pages.size(), _pages);
    SetupProgress(dialog, pages.size(), QStringLiteral("导出 PDF"));
    const PdfExportResult result = PdfPagesWriter::Write(targetPath, pages, [&dialog](int index) {
        dialog.setValue(index);
        QApplication::processEvents();
        return !dialog.wasCanceled();
    });
    dialog.setValue(pages.size());
    return result;
}

DocumentExport::PdfExportResult DocumentExport::ExportPdf(const QString &targetPath)
{
    const PdfExportResult result = SaveToPdfInner(QString(targetPath));
    if (!result.success && !result.canceled)
        OfdNotifier::Instance()->Warning(_pages, QStringLiteral("导出PDF"), result.errorText);
    return result;
}

DocumentExport *DocumentExport::Of(FormPageManage *pages)
{
    if (!pages)
        return nullptr;
    if (auto *exporter = pages->findChild<DocumentExport *>(QString(), Qt::FindDirectChildrenOnly))
        return exporter;
    return new DocumentExport(pages);
}

DocumentExport::DocumentExport(FormPageManage *pages)
    : QObject(pages)
    , _pages(pages)
    , _pendingTimer(new QTimer(this))
{
    _pendingTimer->setInterval(PendingTickMs);
    _pendingTimer->setTimerType(Qt::CoarseTimer);
    connect(_pendingTimer, &QTimer::timeout, this, &DocumentExport::ProcessPendingTextExports);
}

QString DocumentExport::PageSeparator(int pageNumber)
{
    return QStringLiteral("\r\n------------第 %1 页---------------\r\n").arg(pageNumber);
}

int DocumentExport::WriteDocumentText(const QString &path)
{
    QString text;
    int pageNumber = 0;
    for (int index = 0; index < _pages->GetPageCount(); ++index) {
        if (!text.isEmpty())
            text += QStringLiteral("\r\n");
        if (FormOfdPage *page = _pages->GetBuiltPageAt(index))
            text += page->GetPageText();
        text += PageSeparator(++pageNumber);
    }
    // The caller learns only the page count; the log keeps the failure.
    QString error;
    if (!WriteFileThroughTemp(path, text.toUtf8(), &error, MissingFolder::Refuse)) {
        qCWarning(lcView) << "[DocumentExport::WriteDocumentText] write FAILED:" << path << error;
        emit SignalExportWriteFailed(path);
    }
    return _pages->GetPageCount();
}

int DocumentExport::ExportText(const QString &path)
{
    if (_pages->IsAllTextReady()) {
        const int pages = WriteDocumentText(path);
        _pages->ReleaseUnshownScenes();
        return pages;
    }
    _pendingTextExports.append(path);
    _pages->PrepareTextStep(PagesPerStep);
    _pendingTimer->start();
    return _pages->GetPageCount();
}

void DocumentExport::ProcessPendingTextExports()
{
    if (_pendingTextExports.isEmpty()) {
        _pendingTimer->stop();
        return;
    }
    if (!_pages->IsAllTextReady()) {
        _pages->PrepareTextStep(PagesPerStep);
        return;
    }
    // Taken first: writing may run the event loop and re-enter the timer.
    const QStringList paths = _pendingTextExports;
    _pendingTextExports.clear();
    for (const QString &path : paths)
        WriteDocumentText(path);
    _pages->ReleaseUnshownScenes();
}

QStringList DocumentExport::CollectPageTexts()
{
    // The wait runs the event loop: the view may be closed meanwhile.
    const QPointer<DocumentExport> self(this);
    for (int step = 0; step < CollectMaxSteps && !_pages->IsAllTextReady(); ++step) {
        _pages->PrepareTextStep(PagesPerStep);
        WaitMs(CollectWaitMs);
        if (!self)
            return QStringList();
    }
    // Pages may have gone while waiting, so the list is read only now.
    QStringList texts;
    for (int index = 0; index < _pages->GetPageCount(); ++index) {
        FormOfdPage *page = _pages->GetBuiltPageAt(index);
        texts.append(page && page->IsAllTextPainted() ? page->GetPageText() : QString());
    }
    _pages->ReleaseUnshownScenes();
    return texts;
}

void DocumentExport::CopyDocumentText()
{
    QString result;
    for (const QString &text : CollectPageTexts()) {
        if (result.isEmpty())
            result = text;
        else
            result += QStringLiteral("\r\n\r\n") + text;
    }
    QApplication::clipboard()->setText(result, QClipboard::Clipboard);
}

void DocumentExport::ShowDocumentAsText()
{
    const QSharedPointer<OfdFileManage> document = _pages->GetOfdFileManage();
    if (!document)
        return;
    // Taken first: collecting runs the event loop, and the view may be closed meanwhile.
    const QString path = document->GetFilePath();
    const QPointer<DocumentExport> self(this);
    const QStringList texts = CollectPageTexts();
    if (self)
        ShellServices::ShowTextPages(path, texts);
}

int DocumentExport::ExportSvg(QString &path)
{
    QVector<FormOfdPage *> unshown;
    for (FormOfdPage *page : _pages->GetPageList()) {
        if (!page->IsViewShown())
            unshown.append(page);
    }
    _pages->ForceInitPaint();
    // Only a dot of the file name starts an extension, not one of a folder name.
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot > path.lastIndexOf(QLatin1Char('/')))
        path.truncate(dot);
    for (int index = 0; index < _pages->GetPageCount(); ++index) {
        QByteArray bytes;
        _pages->GetPageAt(index)->RenderToSvg(&bytes);
        const QString file = path + QString::number(index + 1) + QStringLiteral(".svg");
        QString error;
        if (!bytes.isEmpty() && !WriteFileThroughTemp(file, bytes, &error, MissingFolder::Refuse)) {
            qCWarning(lcView) << "[DocumentExport::ExportSvg] write FAILED:" << file << error;
            emit SignalExportWriteFailed(file);
        }
    }
    // Pages shown only to be written are unloaded as the view unloads pages.
    for (FormOfdPage *page : qAsConst(unshown))
        page->ClearSceneCache();
    return _pages->GetPageCount();
}
