/*
 * Runs recognition with the engine library inside this process. StartOcr prepares the requests
 * through the base class and hands them to one QtConcurrent worker. The worker takes them one at a
 * time from pending, writes each picture to a work file, runs the engine on it and appends the
 * parsed page to results. The mutex guards pending, expected and results, which the worker writes
 * while the GUI thread polls IsFinished, PagesDone and PagesTotal. The stopping flag is read only
 * between requests, so destruction waits for the picture in progress.
 */
#include "ocr/OfdOcrManageHwLocal.h"

#include "core/RarEvuzurConfig.h"
#include "model/OfdFileManage.h"
#include "ocr/HwOcrEngine.h"
#include "ocr/OcrOfdBuilder.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QtConcurrent>

namespace {

// Numbers the work files of every manager of the process.
QAtomicInt fileCounter(0);

// The folder the engine reads pictures from and writes its result files into.
QString WorkFolder()
{
    return RarEvuzurConfig::Instance()->WorkDir(QStringLiteral("ocr/hwlocal"));
}

} // namespace

OfdOcrManageHwLocal::OfdOcrManageHwLocal() = default;

OfdOcrManageHwLocal::~OfdOcrManageHwLocal()
{
    // Release store paired with the worker's acquire load; the worker sees it before taking its
    // next request.
    stopping.storeRelease(1);
    worker.waitForFinished();
}

bool OfdOcrManageHwLocal::StartOcr(const QString &filePath, QString &error)
{
    // A local list: after this call the requests live on only in pending and in the results made
    // from them.
    QList<QSharedPointer<HanwangRequest>> requests;
    if (!PrepareImages(filePath, error, requests)) {
        finished = true;
        return false;
    }
    finished = false;
    {
        // Written under the same lock the pollers take, before the worker starts.
        QMutexLocker locker(&mutex);
        pending = requests;
        expected = requests.size();
    }
    // The future is kept so the destructor can wait on it.
    worker = QtConcurrent::run([this] { RunAll(); });
    return true;
}

void OfdOcrManageHwLocal::RunAll()
{
    while (!stopping.loadAcquire()) {
        QSharedPointer<HanwangRequest> request;
        {
            QMutexLocker locker(&mutex);
            // An empty queue ends the worker.
            if (pending.isEmpty())
                return;
            request = pending.takeFirst();
        }
        // Recognition runs without the lock, so pollers are not held up by a slow engine call.
        auto result = QSharedPointer<HanwangResult>::create();
        result->request = request;
        result->response = RecognizeRequest(request);
        QMutexLocker locker(&mutex);
        // Every taken request yields one result, failures included, so results reaches expected
        // unless stopping ends the loop early.
        results.append(result);
    }
}

QSharedPointer<HanwangResponse> OfdOcrManageHwLocal::RecognizeRequest(const QSharedPointer<HanwangRequest> &request)
{
    auto response = QSharedPointer<HanwangResponse>::create();
    response->dataId = request->id;
    for (const QSharedPointer<HanwangImage> &image : qAsConst(request->images)) {
        QString failure;
        const QSharedPointer<HanwangPageResult> page = RecognizeImage(image, failure);
        // The first failed picture marks the response with error 1 and stops; pages recognised
        // before it stay in the response.
        if (!page) {
            response->error = 1;
            response->message = failure.isEmpty() ? QStringLiteral("image ocr fail") : failure;
            break;
        }
        page->pageIndex = image->pageIndex;
        response->pages.append(page);
    }
    return response;
}

QSharedPointer<HanwangPageResult> OfdOcrManageHwLocal::RecognizeImage(const QSharedPointer<HanwangImage> &image,
                                                                      QString &failure)
{
    QElapsedTimer total;
    total.start();
    const QString folder = WorkFolder();
    // Each call gets fresh names, so pictures in the same folder do not overwrite one another.
    const QString imagePath = QDir(folder).filePath(NewFileName(QStringLiteral("image_%1_%2"),
                                                                image->format.isEmpty() ? QStringLiteral("png") : image->format));
    const QString resultPath = QDir(folder).filePath(NewFileName(QStringLiteral("json_%1_%2"), QStringLiteral("txt")));
    QFile file(imagePath);
    // write returns the byte count, so a picture that decodes to zero bytes is also treated as a
    // failed write.
    if (!file.open(QIODevice::WriteOnly) || !file.write(QByteArray::fromBase64(image->content.toUtf8()))) {
        failure = tr("无法写入识别用的图像文件：%1").arg(imagePath);
        return nullptr;
    }
    file.close();
    QByteArray result;
    double engineMs = 0;
    const bool recognised = HwOcrEngine::RecognizeFile(imagePath, resultPath, folder, result, engineMs);
    // Work files are kept only while test data is being written.
    if (!RarEvuzurConfig::Instance()->IsWriteTestData()) {
        QFile::remove(imagePath);
        QFile::remove(resultPath);
    }
    // A false engine call and an unparsable result both end with HwOcrEngine::LastError() as the
    // failure.
    const QSharedPointer<HanwangPageResult> page = recognised ? ParseHwOcrResult(result) : nullptr;
    if (!page) {
        failure = HwOcrEngine::LastError();
        return nullptr;
    }
    page->ocrCallTimespan = engineMs;
    // Nanoseconds to milliseconds, e.g. 1500000 ns gives 1.5; this also covers the file writing
    // and parsing, not only the engine call.
    page->ocrTotalTimespan = total.nsecsElapsed() / 1e6;
    return page;
}

QString OfdOcrManageHwLocal::NewFileName(const QString &pattern, const QString &suffix)
{
    // E.g. "image_%1_%2" with "png" gives image_<yyyyMMddhhmmss>_7.png; the counter keeps names
    // distinct within the same second.
    return pattern.arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")))
               .arg(fileCounter.fetchAndAddOrdered(1) + 1)
        + QLatin1Char('.') + suffix;
}

bool OfdOcrManageHwLocal::IsFinished()
{
    QMutexLocker locker(&mutex);
    // True after a failed start, or once the queue is drained and every expected result is in;
    // e.g. 4 expected with 3 results and an empty queue means the fourth picture is still being
    // recognised.
    return finished || (pending.isEmpty() && results.size() == expected);
}

bool OfdOcrManageHwLocal::CheckResult(QString &error)
{
    QMutexLocker locker(&mutex);
    // Zero expected means no start succeeded, so there is nothing to check.
    if (expected == 0) {
        error = QStringLiteral("no image");
        return false;
    }
    for (const QSharedPointer<HanwangResult> &result : qAsConst(results)) {
        // RecognizeRequest always creates a response, so it is read without a null check.
        if (result->response->error != 0) {
            error = result->response->message;
            return false;
        }
    }
    // Short while the worker is still running or after it was stopped early.
    if (results.size() < expected) {
        error = tr("超时未返回！");
        return false;
    }
    return true;
}

QByteArray OfdOcrManageHwLocal::GetResultOfd()
{
    OcrOfdBuilder builder;
    builder.SetFilePath(path);
    builder.SetSourceDocument(document);
    {
        // The lock covers only the handing over of results; the build runs without it.
        QMutexLocker locker(&mutex);
        builder.SetHanwangResults(results);
    }
    const QByteArray bytes = builder.BuildHanwangOfd();
    return builder.GetWrittenPageCount() == 0 ? QByteArray() : bytes;
}

int OfdOcrManageHwLocal::PagesDone() const
{
    QMutexLocker locker(&mutex);
    return results.size();
}

int OfdOcrManageHwLocal::PagesTotal() const
{
    QMutexLocker locker(&mutex);
    return expected;
}
