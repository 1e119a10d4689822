/*
 * Fills one row of the merge dialog from a file on disk. SetFile records the path and size first,
 * so even an unreadable file shows them, then reads and opens the package. A failure at any stage
 * leaves only errorText set. The spec gains data and a page count only for a file that has pages.
 */
#include "organise/MergeFileEntry.h"

#include "core/OfdFileReader.h"
#include "model/OfdFileManage.h"
#include "model/SignatureSaveCheck.h"
#include "organise/OrganiseLog.h"
#include "print/PageRangeSpec.h"

#include <QFileInfo>

namespace {
const qint64 KiB = 1024;
const qint64 MiB = 1048576;
const QString NoPagesReason = QStringLiteral("不是OFD文件（找不到可读的页面）");
} // namespace

MergeFileEntry::MergeFileEntry()
    : spec(QSharedPointer<PageRangeSpec>::create())
{
}

void MergeFileEntry::SetFile(const QString &path)
{
    const QFileInfo info(path);
    absolutePath = info.absoluteFilePath();
    fileSize = info.size();
    spec->sourceName = path;
    const QByteArray bytes = ReadPackage(path);
    if (bytes.isEmpty())
        return;
    // A package that opens but has no countable pages still fails, with its own reason.
    pageCount = CountOfdPagesInBytes(bytes, 0);
    if (pageCount <= 0) {
        pageCount = 0;
        errorText = NoPagesReason;
        qCWarning(lcOrganise) << "[MergeFileEntry::SetFile] no pages in" << path;
        return;
    }
    spec->sourceData = bytes;
    spec->pageCount = pageCount;
    signatureCount = SignatureSaveCheck::CountSignaturesInBytes(bytes);
}

// Empty, with the reason kept, when the file is too large, unreadable or no package.
QByteArray MergeFileEntry::ReadPackage(const QString &path)
{
    OfdFileReader::OpenFailure failure = OfdFileReader::OpenFailure::None;
    const QByteArray bytes = OfdFileReader::ReadPackageFile(path, &failure);
    // A file that reads is also opened, so bytes that are not a package fail here with the
    // reader's reason.
    if (failure == OfdFileReader::OpenFailure::None) {
        OfdFileReader reader;
        if (reader.Open(bytes))
            return bytes;
        failure = reader.GetOpenFailure();
    }
    errorText = OfdFileReader::OpenFailureReason(failure);
    qCWarning(lcOrganise) << "[MergeFileEntry::ReadPackage]" << path << errorText;
    return QByteArray();
}

QString MergeFileEntry::GetFileName() const
{
    return QFileInfo(absolutePath).fileName();
}

QString MergeFileEntry::GetSizeText() const
{
    return SizeTextOf(fileSize);
}

int MergeFileEntry::GetPageCount() const
{
    return pageCount;
}

QString MergeFileEntry::GetErrorText() const
{
    return errorText;
}

bool MergeFileEntry::IsReadable() const
{
    return errorText.isEmpty();
}

QString MergeFileEntry::SizeTextOf(qint64 byteCount)
{
    // Sizes show one decimal place: 1536 bytes give "1.5 KB" and 1572864 give "1.5 MB".
    if (byteCount >= MiB)
        return QStringLiteral("%1 MB").arg(double(byteCount) / MiB, 0, 'f', 1);
    if (byteCount >= KiB)
        return QStringLiteral("%1 KB").arg(double(byteCount) / KiB, 0, 'f', 1);
    return QStringLiteral("%1 B").arg(byteCount);
}
