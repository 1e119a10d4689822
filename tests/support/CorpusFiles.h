#ifndef CORPUSFILES_H
#define CORPUSFILES_H

#include <QStringList>

// The sample documents the corpus tests walk: the copies in tests/model/data/corpus, and
// every .ofd file of the folder named by PELMORA_CORPUS_DIR when it is set.
QStringList CorpusFiles();

// The path of one of the copies in tests/model/data/corpus.
QString InTreeCorpusFile(const QString &fileName);

#endif // CORPUSFILES_H
