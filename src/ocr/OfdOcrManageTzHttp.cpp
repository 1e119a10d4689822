/*
 * Adapts the TanzhiOcr client to the manager interface. Start, finish, check and progress calls go
 * straight through to the client. Only GetResultOfd does its own work, building the package with
 * OcrOfdBuilder from the client's results.
 */
#include "ocr/OfdOcrManageTzHttp.h"

#include "model/OfdFileManage.h"
#include "ocr/OcrOfdBuilder.h"
#include "ocr/TanzhiOcr.h"

OfdOcrManageTzHttp::OfdOcrManageTzHttp()
    : ocr(new TanzhiOcr)
{
}

OfdOcrManageTzHttp::~OfdOcrManageTzHttp() = default;

bool OfdOcrManageTzHttp::StartOcr(const QString &filePath, QString &error)
{
    // Kept for the builder in GetResultOfd.
    path = filePath;
    return ocr->StartOcr(filePath, error);
}

bool OfdOcrManageTzHttp::IsFinished()
{
    return ocr->IsFinished();
}

bool OfdOcrManageTzHttp::CheckResult(QString &error)
{
    return ocr->CheckReplies(error);
}

QByteArray OfdOcrManageTzHttp::GetResultOfd()
{
    // The parsed document is taken from the client here, because the client, not PrepareImages,
    // scanned the file.
    document = ocr->GetFileManage();
    OcrOfdBuilder builder;
    builder.SetFilePath(path);
    builder.SetSourceDocument(document);
    builder.SetPageResults(ocr->GetResults());
    const QByteArray bytes = builder.BuildTanzhiOfd();
    if (builder.GetWrittenPageCount() == 0) {
        qWarning("[OfdOcrManageTzHttp::GetResultOfd] no answer gave a page");
        return QByteArray();
    }
    return bytes;
}

int OfdOcrManageTzHttp::PagesDone() const
{
    return ocr->ResultCount();
}

int OfdOcrManageTzHttp::PagesTotal() const
{
    return ocr->RequestCount();
}

QString OfdOcrManageTzHttp::ServiceUrl() const
{
    return TanzhiOcr::ServiceUrl();
}
