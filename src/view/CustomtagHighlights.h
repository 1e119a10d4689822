#ifndef CUSTOMTAGHIGHLIGHTS_H
#define CUSTOMTAGHIGHLIGHTS_H

#include "view/CustomtagPageEntry.h"

#include <QHash>
#include <QObject>
#include <QString>

class FormOfdPage;
class FormPageManage;

// The page objects of a custom-tag node marked on their pages of a page view, the first of
// them scrolled into view. Made on first request as a child of the page view. GUI thread only.
class CustomtagHighlights : public QObject
{
    Q_OBJECT

public:
    using CustomtagTable = QHash<QString, QSharedPointer<CustomtagPageEntry>>;

    // The page view's; made when it has none yet.
    static CustomtagHighlights *Of(FormPageManage *pages);
    // The page view's when it has one; null otherwise.
    static CustomtagHighlights *Find(FormPageManage *pages);

    // Highlights the page objects of a custom-tag node on their pages and scrolls to them.
    void Show(const QSharedPointer<OfdFileManage> &document, const QVector<QSharedPointer<OfdCustomTagObjectRef>> &refs);
    void Clear();
    // Groups the references by page reference text, in the node's order.
    static void BuildTable(const QSharedPointer<OfdFileManage> &document,
                           const QVector<QSharedPointer<OfdCustomTagObjectRef>> &refs, CustomtagTable &table);

private:
    explicit CustomtagHighlights(FormPageManage *pages);
    // The first object of the lowest page comes into view.
    void ScrollToHighlight();
    FormOfdPage *FindPage(const QSharedPointer<CustomtagPageEntry> &entry) const;

    FormPageManage *_pages;
    CustomtagTable _highlights;
};

#endif // CUSTOMTAGHIGHLIGHTS_H
