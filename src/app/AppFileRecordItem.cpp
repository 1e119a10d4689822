/*
 * One record's path, type and open time, with a cache of the file's size and existence that is
 * filled on first use and cleared when the path changes or the file is opened again.
 */
#include "app/AppFileRecordItem.h"

#include <QDir>
#include <QFileInfo>

void AppFileRecordItem::SetFilePath(const QString &path)
{
    filePath = path;
    // A new path makes the cached size and existence stale.
    ForgetFileState();
}

QString AppFileRecordItem::FileName() const
{
    return QFileInfo(filePath).fileName();
}

QString AppFileRecordItem::FolderPath() const
{
    return QFileInfo(filePath).dir().absolutePath();
}

void AppFileRecordItem::ReadFileState() const
{
    // A size of -1 marks the cache as unread; after a read the size is 0 or more, so the disk is
    // asked once until ForgetFileState.
    if (fileSizeCache >= 0)
        return;
    const QFileInfo info(filePath);
    missingCache = !info.isFile();
    fileSizeCache = missingCache ? 0 : info.size();
}

qint64 AppFileRecordItem::FileSize() const
{
    ReadFileState();
    return fileSizeCache;
}

bool AppFileRecordItem::IsMissing() const
{
    ReadFileState();
    return missingCache;
}

void AppFileRecordItem::ForgetFileState()
{
    fileSizeCache = -1;
    missingCache = false;
}

void AppFileRecordItem::ToggleStarred()
{
    // Any type other than Starred, an unknown value included, becomes Starred; Starred becomes
    // Recent.
    itemType = IsStarred() ? ItemType_Recent : ItemType_Starred;
}

void RegisterFileRecordMetaType()
{
    // The static makes the registration run once, however often this is called.
    static const int id = qRegisterMetaType<QSharedPointer<AppFileRecordItem>>("QSharedPointer<AppFileRecordItem>");
    Q_UNUSED(id)
}
