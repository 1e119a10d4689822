/*
 * Supplies the do-nothing defaults of a recognition run and the shared preparation used by the
 * engine-server runs. PrepareImages scans the OFD file with OcrImageCollector and keeps the file
 * path and parsed document for the later package build. It rejects the file if any page is unfit,
 * then hands the pages to BuildHanwangRequests, which makes one single-picture request per page
 * that has pictures. Request ids come from one process-wide counter, so ids stay distinct across
 * managers of the same process.
 */
#include "ocr/OfdOcrManageBase.h"

#include "model/OfdFileManage.h"
#include "ocr/OcrImageCollector.h"

#include <QAtomicInt>
#include <QFileInfo>

namespace {

// Shared by every manager of the process; fetchAndAddOrdered returns the old value, so the first
// id handed out is 1.
QAtomicInt hanwangCounter(0);

} // namespace

OfdOcrManageBase::OfdOcrManageBase(QObject *parent)
    : QObject(parent)
{
}

OfdOcrManageBase::~OfdOcrManageBase() = default;

// Defaults: StartOcr fails without setting an error, IsFinished reports done at once so a poller
// never waits, and CheckResult passes.
bool OfdOcrManageBase::StartOcr(const QString &, QString &)
{
    return false;
}

bool OfdOcrManageBase::IsFinished()
{
    return true;
}

bool OfdOcrManageBase::CheckResult(QString &)
{
    return true;
}

QByteArray OfdOcrManageBase::GetResultOfd()
{
    return QByteArray();
}

int OfdOcrManageBase::PagesDone() const
{
    return 0;
}

int OfdOcrManageBase::PagesTotal() const
{
    return 0;
}

QString OfdOcrManageBase::ServiceUrl() const
{
    return QString();
}

bool OfdOcrManageBase::PrepareImages(const QString &filePath, QString &error,
                                     QList<QSharedPointer<HanwangRequest>> &requests)
{
    // Stored before collecting, so path holds the file even when the scan fails.
    path = filePath;
    OcrImageCollector collector;
    if (!collector.Collect(filePath)) {
        error = tr("解析ofd文件失败！");
        return false;
    }
    document = collector.GetFileManage();
    const OcrPageList pages = *collector.GetPages();
    // One unfit page rejects the whole file before any request is built.
    for (const QSharedPointer<OcrPageImages> &page : pages) {
        if (!page->IsFit()) {
            error = tr("ofd文件不符合要求，不能ocr！");
            return false;
        }
    }
    requests = BuildHanwangRequests(pages);
    // Empty only when no page had a picture, since every page with one gives exactly one request.
    if (requests.isEmpty()) {
        error = tr("ofd文件中未包含图片！");
        return false;
    }
    return true;
}

QList<QSharedPointer<HanwangRequest>> OfdOcrManageBase::BuildHanwangRequests(const OcrPageList &pages)
{
    QList<QSharedPointer<HanwangRequest>> requests;
    for (const QSharedPointer<OcrPageImages> &page : pages) {
        if (page->images.isEmpty())
            continue;
        // Only the page's first picture is sent; any further pictures of the page are not
        // recognised.
        const QSharedPointer<OcrPageImage> &first = page->images.first();
        auto image = QSharedPointer<HanwangImage>::create();
        image->pageIndex = page->pageIndex;
        // The format is the media file's suffix, e.g. "Res/img1.jpg" gives "jpg"; a name without a
        // suffix falls back to "png".
        image->format = QFileInfo(first->mediaFile).suffix();
        if (image->format.isEmpty())
            image->format = QStringLiteral("png");
        image->content = QString::fromLatin1(first->data.toBase64());
        auto request = QSharedPointer<HanwangRequest>::create();
        request->id = hanwangCounter.fetchAndAddOrdered(1) + 1;
        request->images.append(image);
        requests.append(request);
    }
    return requests;
}
