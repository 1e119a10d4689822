#ifndef EDITFILEREADER_H
#define EDITFILEREADER_H

#include <QSharedPointer>
#include <QWeakPointer>

class OfdFileManageBase;

// The save-side reader of one opened document.
class EditFileReader
{
public:
    void SetFileManage(const QSharedPointer<OfdFileManageBase> &fileManage) { this->fileManage = fileManage; }
    QSharedPointer<OfdFileManageBase> GetFileManage() const { return fileManage.toStrongRef(); }

private:
    QWeakPointer<OfdFileManageBase> fileManage;
};

#endif // EDITFILEREADER_H
