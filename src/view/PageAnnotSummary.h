#ifndef PAGEANNOTSUMMARY_H
#define PAGEANNOTSUMMARY_H

#include "view/AnnotSummary.h"

#include <QSharedPointer>
#include <QVector>

class OfdFileManage;
class OfdPageId;

// The annotations of one page of one document, in the order its page scene lists them.
class PageAnnotSummary
{
public:
    void SetPageId(int id) { pageId = id; }
    int GetPageId() const { return pageId; }
    QVector<QSharedPointer<AnnotSummary>> &GetAnnots() { return annots; }
    bool IsEmpty() const { return annots.isEmpty(); }
    void AddAnnot(const QSharedPointer<AnnotSummary> &annot) { annots.append(annot); }
    void AddAnnots(const QVector<QSharedPointer<AnnotSummary>> &more) { annots += more; }
    QSharedPointer<OfdPageId> MakePageId() const;

    QSharedPointer<OfdFileManage> document;
    // Written by the page view when it lists the page.
    int pageIndex = -1;

private:
    int pageId = -1;
    QVector<QSharedPointer<AnnotSummary>> annots;
};

#endif // PAGEANNOTSUMMARY_H
