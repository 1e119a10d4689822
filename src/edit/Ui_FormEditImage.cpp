#include "edit/Ui_FormEditImage.h"

#include <QWidget>

void Ui_FormEditImage::setupUi(QWidget *)
{
}

void Ui_FormEditImage::retranslateUi(QWidget *)
{
}
