#include "view/FormPageManage.h"

#include "view/FormOfdPage.h"

void FormPageManage::ClearAllSearch()
{
    for (FormOfdPage *page : qAsConst(_listPages))
        page->ClearSearch();
}
