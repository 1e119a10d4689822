/*
 * Sets up a page-edit session over a temporary copy of a package and drives it. The constructor
 * writes the copy, opens it in a SavedDocumentView, installs an EditPageTool on the view and takes
 * the tool's editor. A failed step leaves the later members empty, so document or manage may be
 * null. Edit, Paint, MmToScene and Save all assume the constructor went the whole way.
 */
#include "support/PageEditorSession.h"

#include "edit/EditPageTool.h"
#include "edit/EditTextBlock.h"
#include "edit/OfdEditPage.h"
#include "edit/OfdEditPageManage.h"
#include "save/DocumentSaver.h"
#include "view/FormOfdPage.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QFile>
#include <QImage>
#include <QPainter>

PageEditorSession::PageEditorSession(const QByteArray &package)
{
    path = dir.filePath(QStringLiteral("document.ofd"));
    QFile file(path);
    // A failed or short write stops here, leaving original empty and no document.
    if (!file.open(QIODevice::WriteOnly) || file.write(package) != package.size())
        return;
    file.close();
    original = package;
    document = std::make_unique<SavedDocumentView>(path);
    // A document that does not open leaves manage null.
    if (!document->IsOpen())
        return;
    auto *tool = new EditPageTool(document->Status(), &document->View());
    document->View().SetModelTool(tool);
    document->Status()->SetModelType(OfdModelType_PageEdit);
    manage = tool->MakeEditor();
    manage->SetEditType(OfdEditPage::EditAll);
}

PageEditorSession::~PageEditorSession() = default;

QSharedPointer<OfdEditPage> PageEditorSession::Edit(int index)
{
    FormOfdPage *page = document->View().GetPageAt(index);
    // The page is shown and painted before AddEditPage, so the edit page is made over a scene that
    // has been rendered once.
    page->ShowViewReal();
    Paint(index);
    manage->AddEditPage(page);
    return manage->FindEditPage(page);
}

void PageEditorSession::Paint(int index)
{
    const QSharedPointer<OfdPageScene> scene = document->View().GetPageAt(index)->GetPageScene();
    // The image is sized to the scene rect and thrown away afterwards; only the render pass
    // matters.
    QImage image(scene->sceneRect().size().toSize(), QImage::Format_RGB32);
    QPainter painter(&image);
    scene->render(&painter);
}

double PageEditorSession::MmToScene(int index) const
{
    const QSharedPointer<OfdPageScene> scene = document->View().GetPageAt(index)->GetPageScene();
    // Page width in scene pixels over its width in millimetres: a 210 mm page 794 pixels wide
    // gives about 3.78.
    return scene->GetPageWidth() / scene->GetPageWidthMm();
}

bool PageEditorSession::Save(const QString &target)
{
    DocumentSaver saver(document->View());
    // An empty target saves over the copy at path, while original keeps the bytes first written.
    return saver.SaveDocument(target.isEmpty() ? path : target);
}

void PageEditorSession::SelectAll(const QSharedPointer<EditTextBlock> &block)
{
    bool changed = false;
    // The block is marked selected before SelectAll, and the changed flag SelectAll reports is not
    // used.
    block->SetSelected(true);
    block->SelectAll(changed);
}
