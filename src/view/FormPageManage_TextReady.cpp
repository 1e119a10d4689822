#include "view/FormPageManage.h"

#include "core/OfdCommon.h"
#include "core/ShellServices.h"
#include "model/OfdFileManage.h"
#include "view/FormOfdPage.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace {

const int PagesPerStep = 2;
const int CollectMaxSteps = 100;
const int CollectWaitMs = 50;

} // namespace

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

int FormPageManage::ExportText(const QString &path)
{
    if (IsAllTextReady()) {
        const int pages = WriteDocumentText(path);
        ReleaseUnshownScenes();
        return pages;
    }
    _pendingTextExports.append(path);
    PrepareTextStep(PagesPerStep);
    return _pageSlots.size();
}

void FormPageManage::ProcessPendingTextExports()
{
    if (_pendingTextExports.isEmpty())
        return;
    if (!IsAllTextReady()) {
        PrepareTextStep(PagesPerStep);
        return;
    }
    // Taken first: writing may run the event loop and re-enter the timer.
    const QStringList paths = _pendingTextExports;
    _pendingTextExports.clear();
    for (const QString &path : paths)
        WriteDocumentText(path);
    ReleaseUnshownScenes();
}

QStringList FormPageManage::CollectPageTexts()
{
    // The wait runs the event loop: the view may be closed meanwhile.
    const QPointer<FormPageManage> self(this);
    for (int step = 0; step < CollectMaxSteps && !IsAllTextReady(); ++step) {
        PrepareTextStep(PagesPerStep);
        WaitMs(CollectWaitMs);
        if (!self)
            return QStringList();
    }
    // Pages may have gone while waiting, so the list is read only now.
    QStringList texts;
    for (const PageSlot &slot : qAsConst(_pageSlots))
        texts.append(slot.page && slot.page->IsAllTextPainted() ? slot.page->GetPageText() : QString());
    ReleaseUnshownScenes();
    return texts;
}

void FormPageManage::CopyDocumentText()
{
    QString result;
    for (const QString &text : CollectPageTexts()) {
        if (result.isEmpty())
            result = text;
        else
            result += QStringLiteral("\r\n\r\n") + text;
    }
    QApplication::clipboard()->setText(result, QClipboard::Clipboard);
}

void FormPageManage::ShowDocumentAsText()
{
    if (!_ofdFileManage)
        return;
    // Taken first: collecting runs the event loop, and the view may be closed meanwhile.
    const QString path = _ofdFileManage->GetFilePath();
    const QPointer<FormPageManage> self(this);
    const QStringList texts = CollectPageTexts();
    if (self)
        ShellServices::ShowTextPages(path, texts);
}

QString FormPageManage::NormalizeFilePath(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

void FormPageManage::ClearAllSelectText()
{
    for (FormOfdPage *page : BuiltPages())
        page->ClearSelectText();
}

void FormPageManage::ClearAllSearch()
{
    for (FormOfdPage *page : BuiltPages())
        page->ClearSearch();
}

void FormPageManage::ClearSearchAndSelection()
{
    ClearAllSearch();
    ClearAllSelectText();
}

void FormPageManage::SetPagesOutOfView(bool outOfView)
{
    for (FormOfdPage *page : GetPageList())
        page->SetOutOfView(outOfView);
}

void FormPageManage::ShowFirstPages(int n)
{
    const int end = qMin(n, _pageSlots.size());
    for (int i = 0; i < end; ++i)
        GetPageAt(i)->ShowViewReal();
}

// Later: handing the pages to the package creator on save (WritePagesIntoDocument), with the document saving.
// Later: the annotation summaries, review marks and annotation drawing broadcasts, with the annotations.
