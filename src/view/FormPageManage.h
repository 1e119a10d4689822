#ifndef FORMPAGEMANAGE_H
#define FORMPAGEMANAGE_H

#include <QWidget>

// The scrolling page view of one document. Only the fit-zoom query exists so far.
class FormPageManage : public QWidget
{
    Q_OBJECT

public:
    explicit FormPageManage(QWidget *parent = nullptr);

    // The zoom that fits the current row of pages: 7 its width, 8 its tallest page's
    // height. 1 while no page can be measured.
    double ComputeFitZoom(int kind) const;
};

#endif // FORMPAGEMANAGE_H
