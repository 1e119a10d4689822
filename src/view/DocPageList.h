#ifndef DOCPAGELIST_H
#define DOCPAGELIST_H

#include <QSharedPointer>
#include <QVector>
#include <QWeakPointer>

class OfdFileManage;
class OfdPageScene;
class PageOrderMap;

// The pages of one document as the page view shows them, with the page scenes already
// built for that document.
class DocPageList
{
public:
    DocPageList(const QSharedPointer<OfdFileManage> &document, const QSharedPointer<PageOrderMap> &pageOrder);

    QSharedPointer<OfdFileManage> GetDocument() const { return _document; }
    QSharedPointer<PageOrderMap> GetPageOrder() const { return _pageOrder; }
    // Held weakly: a scene lives as long as its page controller keeps it. A scene already
    // held is not added twice; scenes gone are forgotten.
    void AddScene(const QSharedPointer<OfdPageScene> &scene);
    // A live scene whose page ID is pageId; null when none.
    QSharedPointer<OfdPageScene> FindScene(int pageId) const;
    // The same document object with equal page orders; the scenes are not compared.
    bool IsEqual(const DocPageList &other) const;

private:
    QSharedPointer<OfdFileManage> _document;
    QSharedPointer<PageOrderMap> _pageOrder;
    QVector<QWeakPointer<OfdPageScene>> _scenes;
};

// The first list of the document in the collection; null when none.
QSharedPointer<DocPageList> FindDocPageList(const QSharedPointer<QVector<QSharedPointer<DocPageList>>> &lists,
                                            const QSharedPointer<OfdFileManage> &document);

#endif // DOCPAGELIST_H
