#ifndef PAGESOURCE_H
#define PAGESOURCE_H

#include <QByteArray>
#include <QSharedPointer>
#include <QString>

#include <functional>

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
    // Finds the scene, or makes it when create, the first time it is needed, so that only the
    // cards shown build scenes; empty when the scene is given.
    std::function<QSharedPointer<OfdPageScene>(bool create)> sceneOf;
    int pageIndex = 0;     // 0-based page in the source document
    int index = 0;         // the card index last written by the card

    // The scene, made now when create and there is none yet; GUI thread.
    QSharedPointer<OfdPageScene> Scene(bool create = true)
    {
        if (!scene && sceneOf)
            scene = sceneOf(create);
        return scene;
    }
};

#endif // PAGESOURCE_H
