#include "edit/OfdEditPageManage.h"

#include "edit/OfdEditPage.h"

OfdEditPageManage::OfdEditPageManage(QObject *parent)
    : OfdEditPageManageBase(parent)
{
}

OfdEditPageManage::~OfdEditPageManage() = default;

void OfdEditPageManage::SetViewStatus(const QSharedPointer<OfdViewStatus> &status)
{
    viewStatus = status;
}

void OfdEditPageManage::SetEditType(int type)
{
    editType = type;
}

bool OfdEditPageManage::IsTextEditable() const
{
    return editType == 1 || editType == 2;
}

bool OfdEditPageManage::IsImageEditable() const
{
    return editType == 1 || editType == 3;
}

bool OfdEditPageManage::IsPathEditable() const
{
    return editType == 1 || editType == 4;
}

void OfdEditPageManage::AddEditPageIfReady(FormOfdPage *) {}
void OfdEditPageManage::AddEditPage(FormOfdPage *) {}
void OfdEditPageManage::ReleasePageItems(FormOfdPage *) {}
void OfdEditPageManage::RemoveEditPage(FormOfdPage *) {}
bool OfdEditPageManage::SavePage(const QSharedPointer<FileSaveContextBase> &, FormOfdPage *) { return false; }
void OfdEditPageManage::DealEditAction(QSharedPointer<EditActionEvent>) {}
void OfdEditPageManage::DealMouseEvent(OfdPageScene *, QSharedPointer<SceneMosueEvent>) {}
void OfdEditPageManage::DealKeyPressEvent(OfdPageScene *, QKeyEvent *, QPointF) {}

void OfdEditPageManage::SetInsertTextPending(bool pending)
{
    insertState = pending ? InsertText : InsertNone;
}

void OfdEditPageManage::ResetInsertImage(bool pending)
{
    insertState = pending ? InsertImage : InsertNone;
    if (!pending)
        insertImageData.clear();
}

QSharedPointer<OfdEditPage> OfdEditPageManage::FindEditPage(FormOfdPage *) const { return nullptr; }
QSharedPointer<OfdEditPage> OfdEditPageManage::FindEditPageByScene(const OfdPageScene *) const { return nullptr; }
QPointF OfdEditPageManage::ClampKeyPosition(QPointF pos, const QRectF &) { return pos; }
void OfdEditPageManage::DealOperation(const QSharedPointer<EditActionEvent_Operation> &) {}
void OfdEditPageManage::DealFont(const QSharedPointer<EditActionEvent_Font> &) {}
void OfdEditPageManage::DealBlock(const QSharedPointer<EditActionEvent_Block> &) {}
void OfdEditPageManage::OnEditChange(OfdEditPage *, const QSharedPointer<TextBlockEditInfo> &) {}
void OfdEditPageManage::OnViewStatus(OfdEditPage *, const QSharedPointer<EditViewStatus> &) {}
