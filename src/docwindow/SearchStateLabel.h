#ifndef SEARCHSTATELABEL_H
#define SEARCHSTATELABEL_H

#include <QLabel>

// The outcome of the document search, floating at the top right of the page view: which
// hit is shown of how many, or that the text was not found. Hidden while no search runs.
class SearchStateLabel : public QLabel
{
    Q_OBJECT

public:
    explicit SearchStateLabel(QWidget *pageView);

    // The page view's search state: text, place of the hit shown (0: none found) and
    // number of hits (0: not counted yet).
    void ShowState(const QString &text, int current, int total);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void PlaceInParent();
};

#endif // SEARCHSTATELABEL_H
