#ifndef OCROFDBUILDER_H
#define OCROFDBUILDER_H

#include "ocr/HanwangRecords.h"
#include "ocr/TanzhiReply.h"
#include "ocr/TanzhiRequest.h"

#include <QByteArray>
#include <QSharedPointer>
#include <QSizeF>
#include <QString>
#include <QVector>

class OfdCreator;
class OfdCreatorPage;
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
    void SetHanwangResults(const HanwangResultList &results) { hanwangResults = results; }
    // The same from the engine-server answers; results without request or answer give no page.
    QByteArray BuildHanwangOfd();
    // How many pages the last build wrote.
    int GetWrittenPageCount() const { return writtenPages; }

private:
    void AddTanzhiPage(const QSharedPointer<TanzhiResult> &result);
    void WriteTanzhiPage(int pageIndex, const QByteArray &bytes, const QString &name,
                         const QSharedPointer<TanzhiResultItem> &item);
    void WriteHanwangPage(int pageIndex, const QByteArray &bytes, const QString &format,
                          const QSharedPointer<HanwangPageResult> &result);
    // A new page of the source page's size with the picture over it; null without such a page.
    QSharedPointer<OfdCreatorPage> AddPageFrame(int pageIndex, const QByteArray &bytes, const QString &format,
                                                QSizeF &pageSize);
    // The recognised picture's size, else the picture's own; empty (and logged) without either.
    static QSizeF UsableImageSize(const QSizeF &answered, const QByteArray &bytes, int pageIndex);

    QString filePath;
    QSharedPointer<OfdFileManage> sourceDocument;
    TanzhiResultList tanzhiResults;
    HanwangResultList hanwangResults;
    QSharedPointer<OfdCreator> creator;
    int writtenPages = 0;
};

// Strictly by the page index of the first picture of each result's request.
bool TanzhiResultBefore(const QSharedPointer<TanzhiResult> &a, const QSharedPointer<TanzhiResult> &b);
// The bounds of eight numbers x1 y1 .. x4 y4; false for any other count.
bool QuadBounds(const QVector<double> &numbers, double &left, double &top, double &width, double &height);
// Image pixels to page millimetres.
QPointF ScaleToPage(const QSizeF &imageSize, const QSizeF &pageSize, double x, double y);
// Strictly by the page index of the first picture of each result's request.
bool HanwangResultBefore(const QSharedPointer<HanwangResult> &a, const QSharedPointer<HanwangResult> &b);
// Four numbers left, top, right, bottom as a box; false for any other count.
bool PositionToRect(const QVector<int> &position, double &left, double &top, double &width, double &height);
// The first two-entry image size of the item's documents; (-1, -1) without one.
QSizeF TanzhiImageSize(const QSharedPointer<TanzhiResultItem> &item);
QList<QSharedPointer<TanzhiCharInfo>> CollectTanzhiChars(const QSharedPointer<TanzhiResultItem> &item);

#endif // OCROFDBUILDER_H
