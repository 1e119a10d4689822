/*
 * Reads a file, extracts the text of each page and reports the texts or an error by signal, on
 * whatever thread doWork runs.
 */
#include "OfdTextWorker.h"

#include "core/OfdCommon.h"
#include "print/OfdTextExtractor.h"

OfdTextWorker::OfdTextWorker(const QString &filePath, QObject *parent) : QObject(parent), filePath(filePath)
{
}

void OfdTextWorker::doWork()
{
    const QByteArray bytes = ReadFileBytes(filePath);
    // An empty file is reported as unreadable as well.
    if (bytes.isEmpty()) {
        emit signalError(QStringLiteral("无法读取文件：") + filePath);
        return;
    }
    OfdTextExtractor extractor;
    extractor.SetFileName(filePath);
    if (!extractor.ParseOfdData(bytes)) {
        emit signalError(QStringLiteral("OFD 解析失败，无法提取文本。"));
        return;
    }
    QList<QString> allPageText;
    const int count = extractor.GetPageCount();
    for (int index = 0; index < count; ++index)
        allPageText.append(extractor.GetPageTextInfo(index)->text);
    emit signalTextReady(allPageText);
}
