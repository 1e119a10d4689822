#ifndef CORPUSFILES_H
#define CORPUSFILES_H

#include <QStringList>

// The sample documents the corpus tests walk, each list by file name.

// The copies in tests/model/data/corpus.
QStringList InTreeCorpusFiles();

// The .ofd files of the folder named by PELMORA_CORPUS_DIR; empty when it is not set.
QStringList ExtraCorpusFiles();

// Both: the copies first.
QStringList CorpusFiles();

// The path of a file of tests/model/data/corpus.
QString InTreeCorpusFile(const QString &fileName);

// The .ofd files of a folder of tests/ (e.g. "save/data").
QStringList TestOfdFiles(const QString &testFolder);

// The largest of the files; empty for none.
QString LargestFile(const QStringList &files);

#endif // CORPUSFILES_H
