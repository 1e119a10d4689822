#include "edit/FormEditOption.h"

#include "annot/FormAnnotColor.h"
#include "edit/EditActionEvent.h"
#include "edit/EditViewStatus.h"
#include "edit/Ui_FormEditOption.h"

FormEditOption::FormEditOption(QWidget *parent)
    : QWidget(parent)
{
}

FormEditOption::~FormEditOption() = default;

void FormEditOption::SetEmbedded(bool value)
{
    embedded = value;
}

void FormEditOption::ShowEditStatus(const QSharedPointer<EditViewStatus> &)
{
}

void FormEditOption::EmitEditModel(int)
{
}

bool FormEditOption::IsActionValidate() const
{
    return false;
}
