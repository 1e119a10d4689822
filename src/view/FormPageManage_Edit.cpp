#include "view/FormPageManage.h"

#include "view/FormOfdPage.h"
#include "view/OfdPageScene.h"
#include "view/ViewLog.h"

void FormPageManage::SetEditMode(int, bool on)
{
    // A selection made in the other mode would be copied or marked up from stale text.
    ClearSelections();
    ClearAllSelectText();
    CreateEditPageManage();
    if (!on)
        return;
    for (FormOfdPage *page : BuiltPages()) {
        if (const QSharedPointer<OfdPageScene> scene = page->GetPageScene())
            scene->DeactivateTileMode();
    }
}

void FormPageManage::SetEditPageManageFactory(const EditPageManageFactory &factory)
{
    _editPageManageFactory = factory;
}

void FormPageManage::CreateEditPageManage()
{
    if (_editPageManage || !_editPageManageFactory)
        return;
    _editPageManage = _editPageManageFactory();
}

void FormPageManage::DealEditAction(const QSharedPointer<EditActionEvent> &action)
{
    if (!_editPageManage || !action)
        return;
}

void FormPageManage::OfferVisiblePagesToEditor()
{
}
