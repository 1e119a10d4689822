#include "edit/Ui_FormEditOption.h"

#include <QWidget>

void Ui_FormEditOption::setupUi(QWidget *)
{
}

void Ui_FormEditOption::retranslateUi(QWidget *)
{
}
