#ifndef CORPUSFILES_H
#define CORPUSFILES_H

#include <QStringList>

// The sample documents the corpus tests walk: the copies in tests/model/data/corpus, and
// every .ofd file of the folder named by PELMORA_CORPUS_DIR when it is set.
QStringList CorpusFiles();

#endif // CORPUSFILES_H
