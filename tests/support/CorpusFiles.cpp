/*
 * Lists .ofd sample files as absolute paths, sorted by name within each folder; every list comes
 * from OfdFilesIn, which answers empty for an empty folder path.
 */
#include "CorpusFiles.h"

#include "TestSourcePath.h"

#include <QDir>
#include <QFileInfo>

namespace {

QStringList OfdFilesIn(const QString &folder)
{
    QStringList files;
    // An unset environment variable gives an empty string here, and QDir of an empty path would
    // list the current directory.
    if (folder.isEmpty())
        return files;
    for (const QFileInfo &info : QDir(folder).entryInfoList({QStringLiteral("*.ofd")}, QDir::Files, QDir::Name))
        files.append(info.absoluteFilePath());
    return files;
}

} // namespace

QStringList InTreeCorpusFiles()
{
    return OfdFilesIn(TestSourcePath(QStringLiteral("model/data/corpus")));
}

QStringList ExtraCorpusFiles()
{
    return OfdFilesIn(qEnvironmentVariable("PELMORA_CORPUS_DIR"));
}

QStringList CorpusFiles()
{
    return InTreeCorpusFiles() + ExtraCorpusFiles();
}

QString InTreeCorpusFile(const QString &fileName)
{
    return TestSourcePath(QStringLiteral("model/data/corpus/") + fileName);
}

QStringList TestOfdFiles(const QString &testFolder)
{
    return OfdFilesIn(TestSourcePath(testFolder));
}

QString LargestFile(const QStringList &files)
{
    QString largest;
    for (const QString &file : files) {
        // Ties keep the earlier file, so among equal sizes the first listed wins.
        if (largest.isEmpty() || QFileInfo(file).size() > QFileInfo(largest).size())
            largest = file;
    }
    return largest;
}
