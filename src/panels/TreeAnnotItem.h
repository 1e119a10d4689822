#ifndef TREEANNOTITEM_H
#define TREEANNOTITEM_H

#include <QSharedPointer>
#include <QStandardItem>

class AnnotSummary;
class PageAnnotSummary;

// One node or row of the annotation list: a page, or one of the three rows of an annotation.
class TreeAnnotItem : public QStandardItem
{
public:
    enum Kind { Kind_None = 0, Kind_Page = 1, Kind_Head = 2, Kind_Date = 3, Kind_Type = 4 };

    TreeAnnotItem(Kind kind, const QSharedPointer<PageAnnotSummary> &page,
                  const QSharedPointer<AnnotSummary> &annotation = QSharedPointer<AnnotSummary>());
    ~TreeAnnotItem() override;
    TreeAnnotItem(const TreeAnnotItem &) = delete;
    TreeAnnotItem &operator=(const TreeAnnotItem &) = delete;

    Kind GetKind() const { return kind; }
    QSharedPointer<AnnotSummary> GetAnnot() const { return annotation; }
    QSharedPointer<PageAnnotSummary> GetPage() const { return page; }

private:
    Kind kind;
    QSharedPointer<AnnotSummary> annotation;
    QSharedPointer<PageAnnotSummary> page;
};

#endif // TREEANNOTITEM_H
