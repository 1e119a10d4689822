#ifndef PAGELAYERSELECTINFOMANAGE_H
#define PAGELAYERSELECTINFOMANAGE_H

#include <QList>
#include <QSharedPointer>
#include <QString>

class OfdFileManage;
class PageLayerSelectInfo;

// The layer states of every page at one change of the layer panel, with the page
// whose own node the user changed.
class PageLayerSelectInfoManage
{
public:
    void AddPage(const QSharedPointer<PageLayerSelectInfo> &page) { pages.append(page); }
    // The first record of the same document object and page ID; null when none.
    QSharedPointer<PageLayerSelectInfo> FindPage(const QSharedPointer<OfdFileManage> &document, int pageId) const;
    void SetCurrentPage(const QSharedPointer<OfdFileManage> &document, int pageId);
    QSharedPointer<PageLayerSelectInfo> GetCurrentPage() const { return currentPage; }
    QList<QSharedPointer<PageLayerSelectInfo>> GetPages() const { return pages; }

    // Qt check states (unchecked, partially checked, checked) the summary branch shows.
    int ContentCheckState() const;
    int AnnotCheckState() const;
    int TemplateCheckState(int templateId) const;
    int SealCheckState(const QString &sealKey) const;

private:
    QSharedPointer<PageLayerSelectInfo> currentPage;
    QList<QSharedPointer<PageLayerSelectInfo>> pages;
};

#endif // PAGELAYERSELECTINFOMANAGE_H
