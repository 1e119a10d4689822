#include "ocr/OfdOcrManageBase.h"

#include "model/OfdFileManage.h"

OfdOcrManageBase::OfdOcrManageBase(QObject *parent)
    : QObject(parent)
{
}

OfdOcrManageBase::~OfdOcrManageBase() = default;

bool OfdOcrManageBase::StartOcr(const QString &, QString &)
{
    return false;
}

bool OfdOcrManageBase::IsFinished()
{
    return true;
}

bool OfdOcrManageBase::CheckResult(QString &)
{
    return true;
}

QByteArray OfdOcrManageBase::GetResultOfd()
{
    return QByteArray();
}

int OfdOcrManageBase::PagesDone() const
{
    return 0;
}

int OfdOcrManageBase::PagesTotal() const
{
    return 0;
}
