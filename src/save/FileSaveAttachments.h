#ifndef FILESAVEATTACHMENTS_H
#define FILESAVEATTACHMENTS_H

#include "creator/OfdCreatorFile.h"

#include <QSharedPointer>

class OfdXmlAttachment;

// The attachments index of a rebuilt package with the attached files it names. Each
// attachment keeps its attributes under a new ID; its file is stored as "<ID>_<name>".
class FileSaveAttachments : public OfdCreatorFile
{
public:
    ~FileSaveAttachments() override;

    void Init();
    void AddAttachment(const OfdXmlAttachment &attachment, const QByteArray &bytes);
    // The index first, then the attached files.
    PackageEntryList GetFiles() override;

private:
    PackageEntryList files;
};

#endif // FILESAVEATTACHMENTS_H
