#ifndef CROSSPAGETEXTSELECTION_H
#define CROSSPAGETEXTSELECTION_H

#include <QList>
#include <QPair>
#include <QPointer>
#include <QRectF>
#include <QString>

#include "view/FormOfdPage.h"

class FormPageManage;

// The pages of the page view that hold the last text selection, in page order.
class CrossPageTextSelection
{
public:
    explicit CrossPageTextSelection(FormPageManage *owner)
        : _owner(owner)
    {
    }

    void Clear();
    int CountPagesWithSelection() const;
    // The selected text of each listed page, joined by "\r\n".
    QString SelectedText() const;
    // Selects from the page's drag rectangle and grows over neighbours while they take text.
    void SelectFromPage(FormOfdPage *page);
    // Indexes of the first and last listed pages; (-1, -1) when there are none.
    QPair<int, int> PageRange() const;
    void AddPage(FormOfdPage *page);
    QList<FormOfdPage *> Pages() const;

private:
    bool SelectInNeighbour(int index, const QRectF &globalRect);

    FormPageManage *_owner = nullptr;
    // Guarded: the page view may drop its pages while a selection is listed.
    QList<QPointer<FormOfdPage>> _pages;
};

#endif // CROSSPAGETEXTSELECTION_H
