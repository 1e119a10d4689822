/*
 * Carries out watermark steps on the document's pages through WatermarkPages and keeps what each
 * step needs to be reversed. Both factories run Do at once, so a returned command is already
 * applied. Undo removes any added watermark and restores what was taken, and Redo reruns Do only
 * after an undo. _pages is a guarded pointer, so a command whose page manager is gone does nothing
 * and reports itself obsolete.
 */
#include "watermark/OfdWatermarkCmd.h"

#include "model/WatermarkTemplate.h"
#include "view/FormPageManage.h"
#include "view/OfdViewStatus.h"
#include "watermark/WatermarkPages.h"

std::unique_ptr<OfdWatermarkCmd> OfdWatermarkCmd::Apply(FormPageManage *pages,
                                                        const QSharedPointer<WatermarkTemplate> &watermark)
{
    if (!pages || !watermark)
        return nullptr;
    std::unique_ptr<OfdWatermarkCmd> command(new OfdWatermarkCmd(pages, watermark, watermark->WatermarkId));
    command->Do();
    return command;
}

std::unique_ptr<OfdWatermarkCmd> OfdWatermarkCmd::Take(FormPageManage *pages, const QString &watermarkId)
{
    if (!pages)
        return nullptr;
    std::unique_ptr<OfdWatermarkCmd> command(new OfdWatermarkCmd(pages, nullptr, watermarkId));
    command->Do();
    // A removal that found nothing yields no command, so no empty undo step is made.
    if (command->_taken.isEmpty())
        return nullptr;
    return command;
}

OfdWatermarkCmd::OfdWatermarkCmd(FormPageManage *pages, const QSharedPointer<WatermarkTemplate> &watermark,
                                 const QString &watermarkId)
    : _pages(pages), _watermark(watermark), _watermarkId(watermarkId)
{
}

void OfdWatermarkCmd::Undo()
{
    if (!_done || !_pages)
        return;
    if (_watermark)
        WatermarkPages::TakeFromPages(_pages, _watermarkId);
    WatermarkPages::RestoreOnPages(_pages, _taken);
    _done = false;
    Changed();
}

// The stack runs a pushed step once more: it was done already.
void OfdWatermarkCmd::Redo()
{
    if (!_done && _pages)
        Do();
}

QString OfdWatermarkCmd::Text() const
{
    return _watermark ? QStringLiteral("添加水印") : QStringLiteral("去除水印");
}

bool OfdWatermarkCmd::IsObsolete() const
{
    return !_pages;
}

void OfdWatermarkCmd::Do()
{
    // Taking first makes an add replace an earlier watermark of the same ID, which then comes back
    // on undo.
    _taken = WatermarkPages::TakeFromPages(_pages, _watermarkId);
    if (_watermark)
        WatermarkPages::SetOnPages(_pages, _watermark);
    _done = true;
    if (_watermark || !_taken.isEmpty())
        Changed();
}

void OfdWatermarkCmd::Changed()
{
    if (const QSharedPointer<OfdViewStatus> status = _pages->GetViewStatus())
        status->RecordChange(DocumentChangeRecord::ChangeKind_Annotation, QStringLiteral("水印"));
    _pages->RepaintAllPages();
}
