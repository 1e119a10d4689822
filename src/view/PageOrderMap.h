#ifndef PAGEORDERMAP_H
#define PAGEORDERMAP_H

#include <QSharedPointer>
#include <QVector>

// One shown page: its 0-based index in the document and its 0-based position in the view.
struct PageMapping
{
    int sourceIndex = 0;
    int position = 0;
};

// Which page of a document sits at which position of the page view.
class PageOrderMap
{
public:
    // Held by value: a long document has one per page.
    using Mapping = PageMapping;

    // (i, i) for every page.
    static QSharedPointer<PageOrderMap> CreateIdentity(int pageCount);

    // The document's page count; the mappings stay.
    void SetPageCount(int pageCount) { _pageCount = pageCount; }
    // The mappings become (i, i) for every page of the page count.
    void ResetIdentity();
    void AddMapping(int sourceIndex, int position);
    // The mappings in the order they were added.
    const QVector<Mapping> &GetMappings() const { return _mappings; }
    // Whether the first mapping at the mapping's position shows the same page.
    bool HasSameMapping(const Mapping &mapping) const;
    // The same pages at the same positions, in any order; the page counts are not compared.
    bool IsEqual(const PageOrderMap &other) const;

private:
    int _pageCount = 0;
    QVector<Mapping> _mappings;
};

#endif // PAGEORDERMAP_H
