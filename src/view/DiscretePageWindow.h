#ifndef DISCRETEPAGEWINDOW_H
#define DISCRETEPAGEWINDOW_H

class FormPageManage;

// The row of pages shown when the page view turns page by page instead of scrolling.
class DiscretePageWindow
{
public:
    void SetOwner(FormPageManage *owner) { _owner = owner; }

    // The first page of the row holding index.
    int GetRowStart(int index) const;
    // Makes the row starting at rowStart the shown one; nothing when it already is.
    void ShowRow(int rowStart);
    // The page of index's row with the largest displayed height, the first of equals;
    // index itself with fewer than 2 pages per row.
    int GetTallestPageOfRow(int index) const;

    int firstShown = -1;
    int lastShown = -1;

private:
    FormPageManage *_owner = nullptr;
};

#endif // DISCRETEPAGEWINDOW_H
