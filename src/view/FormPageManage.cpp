#include "view/FormPageManage.h"

FormPageManage::FormPageManage(QWidget *parent)
    : QWidget(parent)
{
}

double FormPageManage::ComputeFitZoom(int) const
{
    // No page list yet, so nothing can be measured.
    return 1.0;
}
