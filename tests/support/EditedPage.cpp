/*
 * Opens a package, shows its first page in a FormOfdPage under a page-edit view status and, for
 * EditedPage, attaches an OfdEditPage to that page and starts editing it. The helpers count the
 * characters in the page scene, convert millimetres to scene units and find the edit block under a
 * point.
 */
#include "support/EditedPage.h"

#include "edit/EditCharInfo.h"
#include "render/OfdGraphicsTextInfo.h"
#include "support/FixtureTextPages.h"
#include "support/OpenedDocument.h"
#include "view/OfdPageScene.h"

ShownPage::ShownPage(const QByteArray &package)
{
    status->SetModelType(OfdModelType_PageEdit);
    page.SetPageUsage(1);
    const QSharedPointer<OfdFileManage> document = OpenOfdDocument(package);
    page.SetOfdFileManage(document);
    // With no document, or a document without pages, the page id falls back to 11.
    page.SetPageId(document && document->GetPageCount() > 0 ? document->GetPageIdAt(0) : 11);
    page.SetViewStatus(status);
    page.InitViewSize();
    page.ShowViewReal();
}

EditedPage::EditedPage(const QByteArray &package, int mode, OfdEditPageManage *manage) : ShownPage(package)
{
    edit.SetEditPageManage(manage);
    edit.SetFormOfdPage(&page);
    edit.SetViewStatus(status);
    // The result of StartEditing is kept so a test can check that editing really began.
    started = edit.StartEditing(mode, OfdEditPage::EditAll);
}

EditedPage::EditedPage(const QString &content, int mode)
    : EditedPage(FixtureTextPages::Package({content}), mode)
{
}

int ShownPage::PageCharCount() const
{
    QVector<QSharedPointer<OfdGraphicsTextInfo>> chars;
    page.GetPageScene()->CollectPageChars(false, chars);
    return chars.size();
}

QSharedPointer<EditTextBlock> EditedPage::BlockAt(double xMm, double yMm) const
{
    for (const auto &block : edit.GetTextBlocks()) {
        for (const auto &ch : block->GetChars()) {
            // The point is scaled to scene units: a page 840 units wide and 210 mm wide gives a
            // ratio of 4, so (10, 20) mm is tested at (40, 80). The first block in editor order
            // whose character contains it wins.
            if (ch->GetAbsoluteRect().contains(QPointF(xMm, yMm) * MmToScene()))
                return block;
        }
    }
    return {};
}

double ShownPage::MmToScene() const
{
    return page.GetPageScene()->GetPageWidth() / page.GetPageScene()->GetPageWidthMm();
}
