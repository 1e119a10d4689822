/*
 * Opens a document file through a reader the way the document window does, and wraps it in a page
 * view that is never shown, so save code has its real inputs. The view exists only when both the
 * file and its parse succeed. AddBookmark and the view accessors assume IsOpen is true.
 */
#include "support/SavedDocumentView.h"

#include "support/OfdPackageBuilder.h"

#include "core/OfdFileReader.h"
#include "panels/OfdBookmarkEditor.h"

#include <QRandomGenerator>

SavedDocumentView::SavedDocumentView(const QString &path)
    : reader(QSharedPointer<OfdFileReader>::create())
{
    // A failed open leaves document and view null, so IsOpen reports false.
    if (!reader->Open(path))
        return;
    document = OfdFileManage::OpenParsed(reader, 0);
    if (document)
        shown = std::make_unique<ShownPageView>(document);
}

bool SavedDocumentView::AddBookmark(const QString &name)
{
    OfdBookmarkEditor editor(document);
    // Dereferences document and targets the first page, so it needs an open document with at least
    // one page.
    if (!editor.AddBookmark(name, document->GetPageIdAt(0), 1.0))
        return false;
    // Marked modified only after the editor accepted the bookmark, as the window marks it.
    Status()->SetFileModified(true);
    return true;
}

QByteArray SavedDocumentView::TestPackage()
{
    // Random bytes from a fixed seed give the same package on every run, while compression cannot
    // shrink the 64 KiB part.
    QByteArray noise(64 * 1024, Qt::Uninitialized);
    QRandomGenerator generator(35);
    for (char &byte : noise)
        byte = char(generator.bounded(256));
    return OfdPackageBuilder::Minimal().SetEntry(QStringLiteral("Doc_0/Res/noise.bin"), noise).Build();
}
