#include "support/EditedPage.h"

#include "edit/EditCharInfo.h"
#include "render/OfdGraphicsTextInfo.h"
#include "support/FixtureTextPages.h"
#include "support/OpenedDocument.h"
#include "view/OfdPageScene.h"

EditedPage::EditedPage(const QByteArray &package, int mode, OfdEditPageManage *manage)
{
    status->SetModelType(OfdModelType_PageEdit);
    page.SetPageUsage(1);
    const QSharedPointer<OfdFileManage> document = OpenOfdDocument(package);
    page.SetOfdFileManage(document);
    page.SetPageId(document && document->GetPageCount() > 0 ? document->GetPageIdAt(0) : 11);
    page.SetViewStatus(status);
    page.InitViewSize();
    page.ShowViewReal();
    edit.SetEditPageManage(manage);
    edit.SetFormOfdPage(&page);
    edit.SetViewStatus(status);
    started = edit.StartEditing(mode, OfdEditPage::EditAll);
}

EditedPage::EditedPage(const QString &content, int mode)
    : EditedPage(FixtureTextPages::Package({content}), mode)
{
}

int EditedPage::PageCharCount() const
{
    QVector<QSharedPointer<OfdGraphicsTextInfo>> chars;
    page.GetPageScene()->CollectPageChars(false, chars);
    return chars.size();
}

QSharedPointer<EditTextBlock> EditedPage::BlockAt(double xMm, double yMm) const
{
    for (const auto &block : edit.GetTextBlocks()) {
        for (const auto &ch : block->GetChars()) {
            if (ch->GetAbsoluteRect().contains(QPointF(xMm, yMm) * MmToScene()))
                return block;
        }
    }
    return {};
}

double EditedPage::MmToScene() const
{
    return page.GetPageScene()->GetPageWidth() / page.GetPageScene()->GetPageWidthMm();
}
