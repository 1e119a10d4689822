#ifndef OCROFDBUILDER_H
#define OCROFDBUILDER_H

#include "ocr/TanzhiReply.h"
#include "ocr/TanzhiRequest.h"

#include <QByteArray>
#include <QSharedPointer>
#include <QSizeF>
#include <QString>
#include <QVector>

class OfdCreator;
class OfdFileManage;

// Builds the searchable document from recognition answers: one page per recognised picture,
// the picture over the whole page and one text object per character at its place, unfilled
// unless the settings show the text.
class OcrOfdBuilder
{
public:
    OcrOfdBuilder();
    ~OcrOfdBuilder();

    void SetFilePath(const QString &path) { filePath = path; }
    void SetSourceDocument(const QSharedPointer<OfdFileManage> &document) { sourceDocument = document; }
    void SetPageResults(const TanzhiResultList &results) { tanzhiResults = results; }
    // The zipped package; results without a request or with an unreadable answer give no page.
    QByteArray BuildTanzhiOfd();
    // How many pages the last build wrote.
    int GetWrittenPageCount() const { return writtenPages; }

private:
    void AddTanzhiPage(const QSharedPointer<TanzhiResult> &result);
    void WriteTanzhiPage(int pageIndex, const QByteArray &bytes, const QString &name,
                         const QSharedPointer<TanzhiResultItem> &item);

    QString filePath;
    QSharedPointer<OfdFileManage> sourceDocument;
    TanzhiResultList tanzhiResults;
    QSharedPointer<OfdCreator> creator;
    int writtenPages = 0;
};

// Strictly by the page index of the first picture of each result's request.
bool TanzhiResultBefore(const QSharedPointer<TanzhiResult> &a, const QSharedPointer<TanzhiResult> &b);
// The bounds of eight numbers x1 y1 .. x4 y4; false for any other count.
bool QuadBounds(const QVector<double> &numbers, double &left, double &top, double &width, double &height);
// Image pixels to page millimetres.
QPointF ScaleToPage(const QSizeF &imageSize, const QSizeF &pageSize, double x, double y);
// The first two-entry image size of the item's documents; (-1, -1) without one.
QSizeF TanzhiImageSize(const QSharedPointer<TanzhiResultItem> &item);
QList<QSharedPointer<TanzhiCharInfo>> CollectTanzhiChars(const QSharedPointer<TanzhiResultItem> &item);

#endif // OCROFDBUILDER_H
