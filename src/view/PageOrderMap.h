#ifndef PAGEORDERMAP_H
#define PAGEORDERMAP_H

#include <QPair>
#include <QSharedPointer>
#include <QVector>

// Which page of a document sits at which position of the page view.
class PageOrderMap
{
public:
    using Mapping = QSharedPointer<QPair<int, int>>;

    // (i, i) for every page.
    static QSharedPointer<PageOrderMap> CreateIdentity(int pageCount);

    void AddMapping(int sourceIndex, int position);
    // (source index in the document, position in the view), in the order they were added.
    QVector<Mapping> GetMappings() const { return _mappings; }

private:
    QVector<Mapping> _mappings;
};

#endif // PAGEORDERMAP_H
