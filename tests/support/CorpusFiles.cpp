#include "CorpusFiles.h"

#include "TestSourcePath.h"

#include <QDir>
#include <QFileInfo>

QStringList CorpusFiles()
{
    QStringList files;
    for (const QString &dir : {TestSourcePath(QStringLiteral("model/data/corpus")),
                               qEnvironmentVariable("PELMORA_CORPUS_DIR")}) {
        if (dir.isEmpty())
            continue;
        for (const QFileInfo &info : QDir(dir).entryInfoList({QStringLiteral("*.ofd")}, QDir::Files, QDir::Name))
            files.append(info.absoluteFilePath());
    }
    return files;
}

QString InTreeCorpusFile(const QString &fileName)
{
    return TestSourcePath(QStringLiteral("model/data/corpus/") + fileName);
}
