#ifndef OFDXMLPAGEMANAGE_H
#define OFDXMLPAGEMANAGE_H

#include <QHash>
#include <QRectF>
#include <QSharedPointer>
#include <QVector>
#include <QWeakPointer>

class OfdFileManageBase;
class OfdXmlPage;

// The page parts of one opened document in page order. Built while the document
// opens and only read afterwards, so it takes no lock.
class OfdXmlPageManage
{
public:
    void SetFileManage(const QSharedPointer<OfdFileManageBase> &document);
    // One unparsed page part per page entry; no content is read.
    void Build();

    QSharedPointer<OfdXmlPage> GetPage(int position) const;
    int GetPageIdAt(int position) const;
    // When IDs repeat, the later page answers.
    int GetPageIndexById(int pageId) const;
    QRectF GetPageBox(int position, int boxType) const;

private:
    QWeakPointer<OfdFileManageBase> fileManage;
    QVector<QSharedPointer<OfdXmlPage>> pages;
    QHash<int, int> pageIdMap;
};

#endif // OFDXMLPAGEMANAGE_H
