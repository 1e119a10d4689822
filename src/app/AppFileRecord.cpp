#include "app/AppFileRecord.h"

#include "app/AppLog.h"

#include <QDebug>

// Later: the record file "ofdRecord.txt" of recent and starred files, with the recent-file store.

AppFileRecord *AppFileRecord::GetInstance()
{
    static AppFileRecord record;
    return &record;
}

void AppFileRecord::Load()
{
    qCDebug(lcApp) << "[AppFileRecord::Load] not available yet";
}

bool AppFileRecord::Add(const QString &path)
{
    qCDebug(lcApp) << "[AppFileRecord::Add] not available yet:" << path;
    return false;
}

bool AppFileRecord::Save()
{
    qCDebug(lcApp) << "[AppFileRecord::Save] not available yet";
    return false;
}

QString AppFileRecord::GetLastOpenDir() const
{
    return QString();
}
