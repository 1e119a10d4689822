#ifndef APPFILERECORDITEM_H
#define APPFILERECORDITEM_H

#include <QDateTime>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>

// One recorded file of the recent-file store: when it was last opened, where it is and
// whether it is starred. Shared by pointer between the store and the widgets that show
// it, so a new time or star is seen by all of them.
class AppFileRecordItem
{
public:
    enum ItemType : int {
        ItemType_Recent = 0,
        ItemType_Starred = 1,
    };

    QDateTime LastOpenTime() const { return lastOpenTime; }
    void SetLastOpenTime(const QDateTime &time) { lastOpenTime = time; }
    QString FilePath() const { return filePath; }
    void SetFilePath(const QString &path);
    QString FileName() const;
    // The folder's absolute path; the file need not exist.
    QString FolderPath() const;
    // Read once from the disk (0 for a missing file), then kept.
    qint64 FileSize() const;
    // Read once together with the size, then kept.
    bool IsMissing() const;
    // Forgets the size and existence read so far, for a file opened again.
    void ForgetFileState();
    int GetItemType() const { return itemType; }
    void SetItemType(int type) { itemType = type; }
    bool IsStarred() const { return itemType == ItemType_Starred; }
    void ToggleStarred();

private:
    void ReadFileState() const;

    QDateTime lastOpenTime;
    QString filePath;
    // Values other than 0 and 1 read from a record file are kept as they are.
    int itemType = ItemType_Recent;
    mutable qint64 fileSizeCache = -1;
    mutable bool missingCache = false;
};

Q_DECLARE_METATYPE(QSharedPointer<AppFileRecordItem>)

// Registers the shared record type under its name, so it can travel in a QVariant.
void RegisterFileRecordMetaType();

#endif // APPFILERECORDITEM_H
