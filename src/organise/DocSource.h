#ifndef DOCSOURCE_H
#define DOCSOURCE_H

#include <QByteArray>
#include <QSharedPointer>
#include <QString>
#include <QVector>

class OfdFileManage;
class OfdPageScene;

// The open document handed to the page organiser by its document window.
struct DocSource
{
    QString path;
    QByteArray data;
    QSharedPointer<OfdFileManage> doc;
    // One per page, in page order.
    QVector<QSharedPointer<OfdPageScene>> scenes;
};

#endif // DOCSOURCE_H
