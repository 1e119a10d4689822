#include "CorpusFiles.h"

#include <QDir>
#include <QFileInfo>

QStringList CorpusFiles()
{
    const QString sourceDir = qEnvironmentVariable(
        "PELMORA_TEST_SOURCE_DIR", QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/.."));
    QStringList files;
    for (const QString &dir : {sourceDir + QStringLiteral("/model/data/corpus"), qEnvironmentVariable("PELMORA_CORPUS_DIR")}) {
        if (dir.isEmpty())
            continue;
        for (const QFileInfo &info : QDir(dir).entryInfoList({QStringLiteral("*.ofd")}, QDir::Files, QDir::Name))
            files.append(info.absoluteFilePath());
    }
    return files;
}
