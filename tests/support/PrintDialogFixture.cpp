/*
 * Opens an OFD package and makes one page view per page, parented to an inner QObject, so tests
 * can build print dialogs over them. The size-list constructor builds a coloured-pages package
 * first and delegates to the package constructor.
 */
#include "support/PrintDialogFixture.h"

#include "model/OfdFileManage.h"
#include "print/FormOfdPrint.h"
#include "support/ColouredPagesPackage.h"
#include "support/OpenedDocument.h"
#include "view/FormOfdPage.h"

PrintDialogFixture::PrintDialogFixture(const QVector<QSizeF> &sizesMm)
    : PrintDialogFixture(ColouredPagesPackage::Build(sizesMm))
{
}

PrintDialogFixture::PrintDialogFixture(const QByteArray &package)
{
    bool opened = false;
    document = OpenOfdDocument(package, 0, &opened);
    // On failure the document is cleared and no pages are made, and that is what makes NewDialog
    // return null.
    if (!opened) {
        document.reset();
        return;
    }
    for (int i = 0; i < document->GetPageCount(); ++i) {
        // owner deletes these pages. Declared last, it is destroyed first, before the fixture's
        // own document reference is released.
        auto *page = new FormOfdPage(&owner);
        page->SetOfdFileManage(document);
        page->SetPageId(document->GetPageIdAt(i));
        pages.append(page);
    }
}

PrintDialogFixture::~PrintDialogFixture() = default;

FormOfdPrint *PrintDialogFixture::NewDialog(int currentPage) const
{
    if (!document)
        return nullptr;
    auto *dialog = new FormOfdPrint;
    dialog->SetPages(pages);
    dialog->Init(currentPage);
    return dialog;
}
