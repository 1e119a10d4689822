#ifndef OFDPAGETEMPLATELIST_H
#define OFDPAGETEMPLATELIST_H

#include <QSharedPointer>
#include <QVector>

class OfdPageTemplate;

// The template references of one or more pages, sorted by order.
class OfdPageTemplateList
{
public:
    // False, and nothing changes, when a template of the same TemplateID is in the list.
    bool AddTemplate(const QSharedPointer<OfdPageTemplate> &pageTemplate);
    // Appends every template, duplicates included, keeping the list sorted by order.
    void AppendAll(const QVector<QSharedPointer<OfdPageTemplate>> &templates);
    // True when at least one template of the other list was added.
    bool MergeFrom(const OfdPageTemplateList &other);

    QVector<QSharedPointer<OfdPageTemplate>> GetItems() const { return items; }
    int GetCount() const { return items.size(); }

private:
    void SortByOrder();

    QVector<QSharedPointer<OfdPageTemplate>> items;
};

#endif // OFDPAGETEMPLATELIST_H
