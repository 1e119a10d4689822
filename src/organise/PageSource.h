#ifndef PAGESOURCE_H
#define PAGESOURCE_H

#include <QByteArray>
#include <QSharedPointer>
#include <QString>

class OfdFileManage;
class OfdPageScene;

// The page an organiser card shows; copied deeply when pages are pasted, while the
// document and scene stay shared.
struct PageSource
{
    int docKey = 0;        // instance number of the source document
    QString path;          // source file path, or the label of a generated document
    QByteArray data;       // source package; empty for pages of the open document
    QSharedPointer<OfdFileManage> doc;
    QSharedPointer<OfdPageScene> scene;
    int pageIndex = 0;     // 0-based page in the source document
    int index = 0;         // the card index last written by the card
};

#endif // PAGESOURCE_H
