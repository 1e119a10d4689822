#ifndef PDFPAGESWRITER_H
#define PDFPAGESWRITER_H

#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QVector>

#include <functional>

class OfdFileManage;
class OfdPageScene;

// Writes pages into one PDF as vectors (text stays text): each page is painted from the view's
// scene or built in a scene of its own at 72 dpi, and painted through the page renderer onto a PDF page of the page's own size
// and orientation. The file is written beside the target and put in its place only when every
// page succeeded; on failure or cancel the target is as it was. GUI thread only.
class PdfPagesWriter
{
public:
    struct Page
    {
        QSharedPointer<OfdFileManage> document;
        int pageId = -1;
        // Clockwise degrees, a multiple of 90; at 90 and 270 the PDF page is turned too.
        int rotation = 0;
        // The view's built scene, with the annotations and watermarks not yet saved; when
        // null the page is built afresh from the document.
        QSharedPointer<OfdPageScene> scene;
    };
    struct Result
    {
        bool success = false;
        bool canceled = false;
        int pageCount = 0;
        int exportedCount = 0;
        QString targetPath;
        QString errorText;
        // 1-based places in the page list.
        QList<int> failedPages;
    };
    // Called before each page with its 0-based place in the list; false cancels the export.
    using PageStep = std::function<bool(int index)>;

    static Result Write(const QString &targetPath, const QVector<Page> &pages, const PageStep &step = PageStep());
};

#endif // PDFPAGESWRITER_H
