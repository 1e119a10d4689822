/*
 * Drives the export of organiser pages. ExportPages runs the dialog and stores its choices in the
 * static fields, then a short-lived PageExportFlow dispatches on the format through ExportPagesAs.
 * Each Export method asks for a target path, adds the suffix, records the path as the last save
 * path, and calls a Write method. Every Write method resolves indexes through EntriesOf, so
 * indexes outside the list drop out without a word. Text and image exports read each page's scene,
 * so they build the scenes first; PDF export hands the writer each page's document and page id
 * instead.
 */
#include "organise/PageExportFlow.h"

#include "core/FileReplace.h"
#include "core/OfdCommon.h"
#include "core/OfdFileDialogs.h"
#include "core/OfdNotifier.h"
#include "model/OfdFileManage.h"
#include "organise/DialogExportPage.h"
#include "organise/OrganiseLog.h"
#include "view/FormPageManage.h"
#include "view/LastSavePath.h"
#include "view/OfdPageRenderer.h"
#include "view/OfdPageScene.h"
#include "view/PageRotation.h"
#include "view/DocumentExport.h"

#include <QBuffer>
#include <QDebug>
#include <QImageWriter>
#include <QPainter>
#include <QProgressDialog>

namespace {
// Appends "." plus the suffix unless the path already ends with it; the check is case-sensitive,
// so "a.PDF" with suffix pdf becomes "a.PDF.pdf".
QString WithSuffix(const QString &path, const QString &suffix)
{
    const QString ending = QStringLiteral(".") + suffix;
    return path.endsWith(ending) ? path : path + ending;
}

// Null for an entry without a source; otherwise Scene() with its default create flag builds the
// scene on first use.
QSharedPointer<OfdPageScene> SceneOf(const OrganiserExportPage &entry)
{
    return entry.source ? entry.source->Scene() : QSharedPointer<OfdPageScene>();
}

// The rotation always carries over. The page id comes from the live scene when one exists, else
// from the document at pageIndex, and is left unset when there is neither.
PdfPagesWriter::Page PdfPageOf(const OrganiserExportPage &entry)
{
    PdfPagesWriter::Page page;
    page.rotation = entry.rotation;
    if (!entry.source)
        return page;
    page.document = entry.source->doc;
    if (entry.source->scene)
        page.pageId = entry.source->scene->GetPageId();
    else if (page.document)
        page.pageId = page.document->GetPageIdAt(entry.source->pageIndex);
    return page;
}

// The image encoded in the format its suffix names; empty when the encoder fails.
QByteArray EncodeImage(const QImage &image, const QString &suffix)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format name is the upper-cased suffix, so "png" asks the writer for "PNG".
    QImageWriter writer(&buffer, suffix.toUpper().toLatin1());
    if (!writer.write(image)) {
        qCWarning(lcOrganise) << "[PageExportFlow::WriteImages] encoder failed:" << suffix << writer.errorString();
        return QByteArray();
    }
    return bytes;
}
} // namespace

// Keeps its own copy of the page list, so indexes resolve against the list as it was passed in.
PageExportFlow::PageExportFlow(QWidget *parent, const QVector<OrganiserExportPage> &pages,
                               const QString &documentPath)
    : parent(parent)
    , pages(pages)
    , documentPath(documentPath)
{
}

void PageExportFlow::ExportPages(QWidget *parent, const QVector<OrganiserExportPage> &pages,
                                 const QList<int> &selected, const QString &documentPath)
{
    // The dialog starts from the last accepted format and page choice, and gets the page count and
    // selection so it can offer them.
    DialogExportPage dialog(nullptr);
    dialog.SetFormat(LastExportFormat);
    dialog.SetPageChoice(LastExportPageChoice);
    dialog.SetPageCount(pages.size());
    dialog.SetSelectedPages(selected);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Stored only on acceptance, so a cancelled dialog keeps the previous choices for next time.
    LastExportPageChoice = dialog.GetPageChoice();
    LastExportFormat = dialog.GetFormat();
    // A temporary flow exports the indexes the dialog chose and lives only for this statement.
    PageExportFlow(parent, pages, documentPath).ExportPagesAs(LastExportFormat, dialog.GetChosenPages());
}

void PageExportFlow::ExportPagesAs(int format, const QList<int> &indexes) const
{
    // An empty choice would write an empty file or nothing at all without a word.
    if (EntriesOf(indexes).isEmpty()) {
        ReportFailure(QStringLiteral("提取页面"), QStringLiteral("没有可导出的页面，请检查页面范围。"));
        return;
    }
    switch (format) {
    case DialogExportPage::Format_Pdf:
        ExportPdf(indexes);
        break;
    case DialogExportPage::Format_Txt:
        ExportText(indexes);
        break;
    // PNG, JPG and BMP share one path; the format only picks the suffix.
    case DialogExportPage::Format_Png:
    case DialogExportPage::Format_Jpg:
    case DialogExportPage::Format_Bmp:
        ExportImages(format, indexes);
        break;
    default:
        qCWarning(lcOrganise) << "[PageExportFlow::ExportPagesAs] unknown format" << format;
        break;
    }
}

void PageExportFlow::ExportText(const QList<int> &indexes) const
{
    // Text comes from each page's scene, which must exist before WritePagesText reads it.
    EnsurePageScenes(indexes);
    const QString chosen =
        ChooseSaveFile(parent, QStringLiteral("将OFD保存为文本"), DefaultTarget(), QStringLiteral("文本(*.txt)"));
    if (chosen.isEmpty())
        return;
    const QString path = WithSuffix(chosen, QStringLiteral("txt"));
    SetLastSavePath(path);
    QString error;
    if (!WritePagesText(indexes, path, &error))
        ReportFailure(QStringLiteral("导出文本"), error);
}

void PageExportFlow::ExportPdf(const QList<int> &indexes) const
{
    const QString chosen =
        ChooseSaveFile(parent, QStringLiteral("将OFD转换为PDF"), DefaultTarget(), QStringLiteral("PDF(*.pdf)"));
    if (chosen.isEmpty())
        return;
    const QString path = WithSuffix(chosen, QStringLiteral("pdf"));
    SetLastSavePath(path);
    // The writer builds each page anew at the PDF's resolution: no organiser scene is needed.
    const int count = EntriesOf(indexes).size();
    QProgressDialog progress(QStringLiteral("正在导出 PDF…"), QStringLiteral("取消"), 0, count, parent);
    progress.setWindowTitle(QStringLiteral("提取页面"));
    progress.setWindowModality(Qt::WindowModal);
    // A short export finishes before the progress dialog would appear.
    progress.setMinimumDuration(400);
    QString error;
    // The step callback reports progress and returns false once the user cancels, which ends the
    // write as cancelled.
    const bool written = WritePdf(path, indexes, &error, [&progress](int index) {
        progress.setValue(index);
        return !progress.wasCanceled();
    });
    // Setting the maximum closes the progress dialog, also after a cancel.
    progress.setValue(count);
    // A cancel gives false with an empty error, so it is not reported as a failure.
    if (!written && !error.isEmpty())
        ReportFailure(QStringLiteral("导出PDF"), error);
}

void PageExportFlow::ExportImages(int format, const QList<int> &indexes) const
{
    const QString suffix = GetImageSuffix(format);
    const QString path = ChooseImageFile(parent, DefaultTarget(), format);
    if (path.isEmpty())
        return;
    // Scenes are built only once a path is chosen, so cancelling the file dialog builds none.
    EnsurePageScenes(indexes);
    SetLastSavePath(path);
    QString error;
    // Any shortfall from the number of valid entries is a failure; error then names the page that
    // stopped the run.
    if (WriteImages(path, suffix, indexes, &error) != EntriesOf(indexes).size())
        ReportFailure(QStringLiteral("导出图片"), error);
}

bool PageExportFlow::WritePagesText(const QList<int> &indexes, const QString &path, QString *error) const
{
    QString text;
    int number = 0;
    for (const OrganiserExportPage &entry : EntriesOf(indexes)) {
        // Pages are joined with CRLF and the first gets no leading break; a page without a scene
        // still gets its separator, so the numbering stays 1, 2, 3 in export order.
        if (!text.isEmpty())
            text += QStringLiteral("\r\n");
        if (const QSharedPointer<OfdPageScene> scene = SceneOf(entry))
            text += scene->GetPageText();
        text += DocumentExport::PageSeparator(++number);
    }
    if (!WriteFileThroughTemp(path, text.toUtf8(), error, MissingFolder::Refuse)) {
        qCWarning(lcOrganise) << "[PageExportFlow::WritePagesText] write failed:" << path << *error;
        return false;
    }
    return true;
}

bool PageExportFlow::WritePdf(const QString &path, const QList<int> &indexes, QString *error,
                              const PdfPagesWriter::PageStep &step) const
{
    QVector<PdfPagesWriter::Page> pdfPages;
    // Keeps the order of indexes, so the PDF follows organiser order, not source order.
    for (const OrganiserExportPage &entry : EntriesOf(indexes))
        pdfPages.append(PdfPageOf(entry));
    const PdfPagesWriter::Result result = PdfPagesWriter::Write(path, pdfPages, step);
    // A cancel leaves error untouched, which ExportPdf reads as no failure.
    if (!result.success && !result.canceled) {
        qCWarning(lcOrganise) << "[PageExportFlow::WritePdf] failed:" << path << result.errorText;
        *error = result.errorText;
    }
    return result.success;
}

int PageExportFlow::WriteImages(const QString &path, const QString &suffix, const QList<int> &indexes,
                                QString *error) const
{
    // With "out.png" and suffix png the files are out_1.png, out_2.png and so on.
    const QString base = StripLastExtension(path);
    int written = 0;
    for (const OrganiserExportPage &entry : EntriesOf(indexes)) {
        // The number is written + 1; as the loop stops at the first failure, the numbers run from
        // 1 without gaps.
        const QString file = QStringLiteral("%1_%2.%3").arg(base).arg(written + 1).arg(suffix);
        const QImage image = RenderPagePixmap(entry, 1.0).toImage();
        // A null render (no scene, an empty size or a failed allocation) and a failed encoding
        // both count as no image.
        const QByteArray bytes = image.isNull() ? QByteArray() : EncodeImage(image, suffix);
        if (bytes.isEmpty()) {
            *error = QStringLiteral("第 %1 页没有可导出的图像：%2").arg(written + 1).arg(file);
            // Stops here; files already written stay, and the count tells the caller how far it
            // got.
            return written;
        }
        QString writeError;
        if (!WriteFileThroughTemp(file, bytes, &writeError, MissingFolder::Refuse)) {
            qCWarning(lcOrganise) << "[PageExportFlow::WriteImages] write failed:" << file << writeError;
            *error = QStringLiteral("图片写入失败：%1\n%2").arg(file, writeError);
            return written;
        }
        ++written;
    }
    return written;
}

QPixmap PageExportFlow::RenderPagePixmap(const OrganiserExportPage &entry, double scale)
{
    const QSharedPointer<OfdPageScene> scene = SceneOf(entry);
    if (!scene)
        return QPixmap();
    // The renderer draws from the scene, so it is built first if it is not there yet.
    scene->TryCreateScene(true);
    const OfdPageRenderer renderer(*scene);
    // Within the page image budget, so that a page declared huge cannot take all memory.
    QSize size = renderer.PageImageSize(scale, "PageExportFlow");
    if (size.isEmpty())
        return QPixmap();
    // A quarter turn swaps width and height: a 600x800 page turned by 90 gives an 800x600 image.
    const int turn = NormalizedDegrees(entry.rotation);
    if (turn == 90 || turn == 270)
        size.transpose();
    QImage image(size, QImage::Format_RGB32);
    // The image is null when its memory cannot be allocated.
    if (image.isNull())
        return QPixmap();
    // Filled white so that any area the page does not paint comes out white.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // The whole page rect is drawn into the whole image, and the renderer applies the entry's
    // rotation.
    renderer.Paint(&painter, QRectF(QPointF(0, 0), QSizeF(size)), renderer.PageRect(),
                   OfdPageRenderer::Purpose::ImageExport, entry.rotation);
    // The painter is ended before the image is moved into the pixmap.
    painter.end();
    return QPixmap::fromImage(std::move(image));
}

void PageExportFlow::EnsurePageScenes(const QList<int> &indexes) const
{
    for (const OrganiserExportPage &entry : EntriesOf(indexes)) {
        if (const QSharedPointer<OfdPageScene> scene = SceneOf(entry))
            scene->TryCreateScene(true);
    }
}

QString PageExportFlow::ChooseImageFile(QWidget *parent, const QString &defaultName, int format)
{
    const QString suffix = GetImageSuffix(format);
    const QString chosen = ChooseSaveFile(parent, QStringLiteral("将OFD保存为图片"), defaultName,
                                          QStringLiteral("图片(*.%1)").arg(suffix));
    // A cancel stays empty instead of becoming a bare suffix.
    return chosen.isEmpty() ? chosen : WithSuffix(chosen, suffix);
}

QString PageExportFlow::GetImageSuffix(int format)
{
    switch (format) {
    case DialogExportPage::Format_Png:
        return QStringLiteral("png");
    case DialogExportPage::Format_Bmp:
        return QStringLiteral("bmp");
    // Format_Jpg and any unknown format both give jpg.
    default:
        return QStringLiteral("jpg");
    }
}

QVector<OrganiserExportPage> PageExportFlow::EntriesOf(const QList<int> &indexes) const
{
    QVector<OrganiserExportPage> entries;
    // Indexes outside the list are dropped and duplicates are kept, so an index listed twice
    // exports its page twice.
    for (int index : indexes) {
        if (index >= 0 && index < pages.size())
            entries.append(pages.at(index));
    }
    return entries;
}

QString PageExportFlow::DefaultTarget() const
{
    // The default name is made from the last save path and the open document's path.
    return MakeCopyFileName(GetLastSavePath(), documentPath);
}

void PageExportFlow::ReportFailure(const QString &title, const QString &error) const
{
    // Shown as a warning over the flow's parent widget.
    OfdNotifier::Instance()->Warning(parent, title, error);
}
