#include "docwindow/OfdViewEdit.h"

#include "edit/EditViewStatus.h"

OfdViewEdit::OfdViewEdit(QWidget *parent)
    : OfdViewBase(parent)
{
}

OfdViewEdit::~OfdViewEdit() = default;

void OfdViewEdit::InitView()
{
}

void OfdViewEdit::UpdateActionState()
{
}

void OfdViewEdit::SetEditControlsEnabled(bool)
{
}

void OfdViewEdit::EnterEditModel()
{
}

void OfdViewEdit::ShowEditViewStatus(const QSharedPointer<EditViewStatus> &status)
{
    lastEditStatus = status;
}

void OfdViewEdit::BeginAddImage()
{
}

OfdViewEdit::LoadedImage OfdViewEdit::LoadImageForInsert(const QString &)
{
    return {};
}
