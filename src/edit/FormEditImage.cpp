#include "edit/FormEditImage.h"

#include "edit/EditActionEvent.h"
#include "edit/EditViewStatus_Image.h"
#include "edit/Ui_FormEditImage.h"

FormEditImage::FormEditImage(QWidget *parent)
    : QWidget(parent)
{
}

FormEditImage::~FormEditImage() = default;

void FormEditImage::SetEmbedded(bool value)
{
    embedded = value;
}

void FormEditImage::ShowEditStatus(const QSharedPointer<EditViewStatus_Image> &status)
{
    currentStatus = status;
}

bool FormEditImage::IsActionValidate() const
{
    return false;
}

QSharedPointer<EditImageManage> FormEditImage::SelectedImageManage() const
{
    return {};
}

bool FormEditImage::ExtractImage()
{
    return false;
}

bool FormEditImage::ReplaceImage()
{
    return false;
}

QByteArray FormEditImage::EncodeForSuffix(const QByteArray &, const QString &)
{
    return {};
}

int AlphaToPercent(double alpha)
{
    return int(alpha * 100);
}

double PercentToAlpha(int percent)
{
    return percent / 100.0;
}
