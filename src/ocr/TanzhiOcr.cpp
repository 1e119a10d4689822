/*
 * Sends the page pictures of an OFD file to the inference service and collects the raw replies.
 * StartOcr scans the file, builds one single-picture request per page with pictures, and posts
 * each as a JSON body. Each finished reply is matched to its request through the id property and
 * stored with its network error and text. The caller keeps the event loop running, polls
 * IsFinished and then calls CheckReplies; the JSON of the replies is not parsed here. The service
 * address comes from a per-process cache guarded by urlLock, filled from a file beside the
 * application or else from the built-in address.
 */
#include "ocr/TanzhiOcr.h"

#include "core/RarEvuzurConfig.h"
#include "model/OfdFileManage.h"
#include "ocr/OcrImageCollector.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace {

const char *const PostDataIdProperty = "PostDataId";

// Process-wide, so the request ids of different clients and runs are distinct; the first id is 1.
QAtomicInt requestCounter(0);

QMutex urlLock;
QString cachedUrl;
QString urlFolder;
// Tells an explicitly set folder, even an empty one, apart from the default of the application
// folder.
bool urlFolderSet = false;

// Cuts at the first NUL byte, e.g. "abc\0def" gives "abc"; bytes without a NUL are returned whole.
QByteArray UpToZero(const QByteArray &bytes)
{
    const int zero = bytes.indexOf('\0');
    return zero < 0 ? bytes : bytes.left(zero);
}

} // namespace

TanzhiOcr::TanzhiOcr()
    : network(new QNetworkAccessManager(this))
{
}

TanzhiOcr::~TanzhiOcr()
{
    // Replies still open are aborted without reaching a half-destroyed client.
    for (QNetworkReply *reply : network->findChildren<QNetworkReply *>()) {
        reply->disconnect(this);
        reply->abort();
    }
}

bool TanzhiOcr::StartOcr(const QString &path, QString &error)
{
    OcrImageCollector collector;
    if (!collector.Collect(path)) {
        error = tr("解析ofd文件失败！");
        return false;
    }
    document = collector.GetFileManage();
    const OcrPageList pages = *collector.GetPages();
    // Requests are built before the fit check, but nothing is posted unless every page passes.
    const QList<QSharedPointer<TanzhiRequest>> made = BuildRequests(pages);
    if (made.isEmpty()) {
        error = tr("ofd文件中未包含图片！");
        return false;
    }
    for (const QSharedPointer<OcrPageImages> &page : pages) {
        if (!page->IsFit()) {
            error = tr("ofd文件不符合要求，不能ocr！");
            return false;
        }
    }
    // Each request is listed before it is posted, so its reply finds it through FindRequest.
    for (const QSharedPointer<TanzhiRequest> &request : made) {
        requests.append(request);
        PostRequest(request);
    }
    return true;
}

QList<QSharedPointer<TanzhiRequest>> TanzhiOcr::BuildRequests(const OcrPageList &pages)
{
    QList<QSharedPointer<TanzhiRequest>> made;
    for (const QSharedPointer<OcrPageImages> &page : pages) {
        if (page->images.isEmpty())
            continue;
        const QSharedPointer<OcrPageImage> &first = page->images.first();
        auto image = QSharedPointer<TanzhiImage>::create();
        image->pageIndex = page->pageIndex;
        // A first id from the page index; PostRequest replaces it with the media file name.
        image->imageId = QString::number(page->pageIndex);
        image->imageContent = QString::fromLatin1(first->data.toBase64());
        image->mediaFile = first->mediaFile;
        auto request = QSharedPointer<TanzhiRequest>::create();
        request->id = requestCounter.fetchAndAddOrdered(1) + 1;
        request->images.append(image);
        made.append(request);
    }
    return made;
}

void TanzhiOcr::PostRequest(const QSharedPointer<TanzhiRequest> &request)
{
    QJsonArray images;
    for (const QSharedPointer<TanzhiImage> &image : qAsConst(request->images)) {
        // The id sent is the picture's file name, e.g. "Res/img1.png" gives "img1.png",
        // overwriting the page-index id.
        image->imageId = QFileInfo(image->mediaFile).fileName();
        images.append(QJsonObject{{QStringLiteral("imageContent"), image->imageContent},
                                  {QStringLiteral("imageId"), image->imageId}});
    }
    // lastBody keeps only the most recent body.
    lastBody = QJsonDocument(QJsonObject{{QStringLiteral("inferenceData"), images}}).toJson(QJsonDocument::Indented);
    QNetworkRequest post(QUrl(ServiceUrl(), QUrl::TolerantMode));
    post.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply *reply = network->post(post, lastBody);
    reply->setProperty(PostDataIdProperty, request->id);
    // The reply is captured because finished has no argument; the connection ends if the client is
    // destroyed.
    connect(reply, &QNetworkReply::finished, this, [this, reply] { OnReplyFinished(reply); });
}

QSharedPointer<TanzhiRequest> TanzhiOcr::FindRequest(int id) const
{
    for (const QSharedPointer<TanzhiRequest> &request : requests) {
        if (request->id == id)
            return request;
    }
    return {};
}

void TanzhiOcr::OnReplyFinished(QNetworkReply *reply)
{
    // Deferred deletion keeps the reply readable here and frees it on every return path.
    reply->deleteLater();
    const int id = reply->property(PostDataIdProperty).toInt();
    const QSharedPointer<TanzhiRequest> request = FindRequest(id);
    // A reply of an earlier run would complete this one with a page it never asked for.
    if (!request) {
        qWarning("[TanzhiOcr::OnReplyFinished] reply %d answers no current request; dropped", id);
        return;
    }
    auto result = QSharedPointer<TanzhiResult>::create();
    result->request = request;
    result->error = reply->error();
    // The body is read for every reply but kept as text only when there was no network error.
    const QByteArray body = UpToZero(reply->readAll());
    if (result->error == QNetworkReply::NoError) {
        result->text = QString::fromUtf8(body);
        RarEvuzurConfig *config = RarEvuzurConfig::Instance();
        if (config->IsWriteTestData()) {
            QFile dump(config->WorkFilePath(QStringLiteral("ocr/debug"), QStringLiteral("ocrResult_tanzhi.json")));
            if (dump.open(QIODevice::WriteOnly | QIODevice::Truncate))
                dump.write(body);
        }
    }
    results.append(result);
}

bool TanzhiOcr::IsFinished() const
{
    // Replies with errors count as well; with no requests this is true at once.
    return results.size() >= requests.size();
}

bool TanzhiOcr::CheckReplies(QString &error) const
{
    if (!IsFinished()) {
        error = tr("超时未返回！");
        return false;
    }
    // Network errors are checked only after every reply is in, in arrival order; the reply bodies
    // are not inspected.
    for (const QSharedPointer<TanzhiResult> &result : results) {
        if (result->error != 0) {
            error = tr("网络错误：%1").arg(NetworkErrorName(result->error));
            return false;
        }
    }
    return true;
}

void TanzhiOcr::ClearRequests()
{
    // Replies still outstanding then find no request and are dropped in OnReplyFinished.
    requests.clear();
    results.clear();
}

QString TanzhiOcr::DefaultServiceUrl()
{
    return QStringLiteral("http://127.0.0.1:%1/inference/5d21e0f4-9a6c-4e13-8f27-d0b3c9e1a846/raw/sync?count=1")
        .arg(DefaultPort);
}

QString TanzhiOcr::ServiceUrl()
{
    QMutexLocker locker(&urlLock);
    // Once filled, the cache is returned without reading the file again until SetUrlFolder clears
    // it.
    if (!cachedUrl.isEmpty())
        return cachedUrl;
    // An explicitly set empty folder skips the file and yields the built-in address.
    const QString folder = urlFolderSet ? urlFolder : QCoreApplication::applicationDirPath();
    if (!folder.isEmpty()) {
        QFile file(QDir(folder).filePath(QLatin1String(UrlFileName)));
        if (file.open(QIODevice::ReadOnly))
            cachedUrl = QString::fromUtf8(UpToZero(file.readAll())).trimmed();
    }
    if (cachedUrl.isEmpty())
        cachedUrl = DefaultServiceUrl();
    return cachedUrl;
}

void TanzhiOcr::SetUrlFolder(const QString &folder)
{
    QMutexLocker locker(&urlLock);
    urlFolder = folder;
    urlFolderSet = true;
    // Cleared so that the next ServiceUrl call reads from the new folder.
    cachedUrl.clear();
}

QString TanzhiOcr::NetworkErrorName(int code)
{
    const QMetaEnum names = QMetaEnum::fromType<QNetworkReply::NetworkError>();
    // valueToKey gives null for a code outside the enum, which becomes an empty string; e.g. 0
    // gives "NoError".
    const char *key = names.valueToKey(code);
    return key ? QString::fromLatin1(key) : QString();
}
