#ifndef DOCUMENTEXPORT_H
#define DOCUMENTEXPORT_H

#include "view/PdfPagesWriter.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class FormPageManage;
class QImage;
class QTimer;

// The pages of a page view written out: one picture per page, one PDF, one SVG per page, the
// document's text as a file, on the clipboard or in a text tab. Made on first request as a
// child of the page view. GUI thread only.
class DocumentExport : public QObject
{
    Q_OBJECT

public:
    // The page view's; made when it has none yet.
    static DocumentExport *Of(FormPageManage *pages);

    struct ImageExportResult
    {
        bool success = false;
        bool canceled = false;
        int pageCount = 0;
        int exportedCount = 0;
        QString basePath;
        QString format;
        QString errorText;
        QString hintText;
        QStringList exportedFiles;
        QList<int> failedPages;
    };
    using PdfExportResult = PdfPagesWriter::Result;
    // One image file per page; pageNumberOffset shifts the numbers in the file names.
    ImageExportResult SaveToImage(const QString &path, const QString &format, int pageNumberOffset);
    // The whole document as one PDF, written beside the target and moved into place only
    // when every page succeeded.
    PdfExportResult SaveToPdfInner(const QString &targetPath);
    // SaveToPdfInner, with a failure reported to the user.
    PdfExportResult ExportPdf(const QString &targetPath);
    // The line a text export writes after the page of that 1-based number.
    static QString PageSeparator(int pageNumber);
    // The image drawn on white when it is not RGB32 already, as JPEG keeps no alpha.
    static QImage FlattenOnWhite(const QImage &image);
    // One "<base><n>.svg" per page; path comes back without its extension.
    int ExportSvg(QString &path);

    // Writes now when all text is ready, otherwise once a timer has prepared the pages; the
    // page count.
    int ExportText(const QString &path);
    // Timer work: the waiting text exports go once every page's text is ready.
    void ProcessPendingTextExports();
    // Every page's text in list order; waits up to about five seconds for missing text.
    QStringList CollectPageTexts();
    void CopyDocumentText();
    // The text of every page in a text tab of the shell, titled after the document's path.
    void ShowDocumentAsText();
    // The text of every page in list order, each followed by its page-number separator,
    // written as UTF-8; the page count, whether or not the write succeeded.
    int WriteDocumentText(const QString &path);

signals:
    // A text or SVG export file could not be written.
    void SignalExportWriteFailed(QString path);

private:
    explicit DocumentExport(FormPageManage *pages);
    // Writes one page image; false with the reason logged.
    static bool WritePageImage(QImage image, const QString &file, const QString &format);

    FormPageManage *_pages;
    QTimer *_pendingTimer;
    QStringList _pendingTextExports;
};

#endif // DOCUMENTEXPORT_H
