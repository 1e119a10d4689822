#include "view/FormPageManage.h"

#include "view/FormOfdPage.h"

bool FormPageManage::IsAllTextReady() const
{
    for (const PageSlot &slot : qAsConst(_pageSlots)) {
        if (!slot.page || !slot.page->IsAllTextPainted())
            return false;
    }
    return true;
}

bool FormPageManage::PrepareTextStep(int count)
{
    const int n = _pageSlots.size();
    if (n == 0)
        return true;
    int done = 0;
    for (int j = 0; j < n; ++j) {
        // The cursor moves on each preparation, so the visit continues from it.
        const int i = (_textPrepareCursor + j) % n;
        FormOfdPage *page = GetPageAt(i);
        if (!page || page->IsAllTextPainted())
            continue;
        page->EnsureSceneItems();
        _textPrepareCursor = (i + 1) % n;
        if (++done >= qMax(count, 1))
            return IsAllTextReady();
    }
    if (done > 0)
        return IsAllTextReady();
    _textPrepareCursor = 0;
    return true;
}

// Scenes built only to read their text go once it is read, as the view unloads pages.
void FormPageManage::ReleaseUnshownScenes()
{
    for (FormOfdPage *page : BuiltPages()) {
        if (page)
            page->ReleaseUnshownScene();
    }
}

void FormPageManage::ClearAllSelectText()
{
    for (FormOfdPage *page : BuiltPages())
        page->ClearSelectText();
}

// Later: handing the pages to the package creator on save (WritePagesIntoDocument), with the document saving.
// Later: the annotation summaries, review marks and annotation drawing broadcasts, with the annotations.
