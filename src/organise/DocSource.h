#ifndef DOCSOURCE_H
#define DOCSOURCE_H

#include <QByteArray>
#include <QSharedPointer>
#include <QString>
#include <QVector>

#include <functional>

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
    // In place of scenes: the page count, and the scene of a page found, or made when create,
    // only when a card or a save needs it.
    int pageCount = 0;
    std::function<QSharedPointer<OfdPageScene>(int index, bool create)> sceneAt;
};

#endif // DOCSOURCE_H
