#ifndef OFDTOIMAGE_H
#define OFDTOIMAGE_H

#include <QByteArray>
#include <QPixmap>
#include <QSharedPointer>
#include <QVector>

#include <functional>

class FormOfdPage;
class OfdFileManage;
class OfdPageScene;
class QImage;

// Page scenes and pictures of a package held in memory, without a document window.
// Scenes and the document handed out stay valid after this object is gone.
// GUI thread only.
class OfdToImage
{
public:
    OfdToImage() = default;

    bool ParseOfdData(const QByteArray &data, int docIndex);
    QSharedPointer<OfdFileManage> GetFileManage() const { return document; }
    // -1 without a document.
    int GetDocumentId() const;
    int GetDocCount() const;
    int GetPageCount() const;
    QSharedPointer<FormOfdPage> CreateOfdPage(int pageIndex) const;
    // Null when the index is out of range.
    QSharedPointer<OfdPageScene> GetPageScene(int pageIndex) const;
    // The page painted at the scale; a null pixmap on failure.
    QPixmap GetPageImage(int pageIndex, float scale) const;
    // Receives the images of RenderPageImages in the order asked for; false stops.
    using PageImageSink = std::function<bool(int pageIndex, const QImage &image)>;
    // The pages painted at the scale, handed to the sink one by one in the order given. Each
    // page is parsed, built, recorded and rasterised on the tile pool, as many at a time as the
    // pool and a memory bound allow; a page with seals or annotations, or too large for the
    // pool, is painted here. An index out of range or a page that fails comes as a null image.
    // Returns the number of pages handed over.
    int RenderPageImages(const QVector<int> &pageIndexes, float scale, const PageImageSink &sink) const;
    void CreateAllPages();

private:
    struct PendingPageImage;

    bool IsPageIndex(int pageIndex) const { return pageIndex >= 0 && pageIndex < GetPageCount(); }

    PendingPageImage StartPageImage(int pageIndex, float scale, QImage spare) const;
    QImage TakePageImage(PendingPageImage &pending, float scale) const;

    QSharedPointer<OfdFileManage> document;
    QVector<QSharedPointer<FormOfdPage>> pages;
};

#endif // OFDTOIMAGE_H
