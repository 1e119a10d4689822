#include "docwindow/FormOfdView.h"

void FormOfdView::ReloadAfterEditSave()
{
}
