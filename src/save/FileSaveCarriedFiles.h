#ifndef FILESAVECARRIEDFILES_H
#define FILESAVECARRIEDFILES_H

#include "creator/OfdCreatorFile.h"

// Files of the opened document that a rebuilt package carries over at the place the
// document's own references give them (the extensions part and its data files).
class FileSaveCarriedFiles : public OfdCreatorFile
{
public:
    ~FileSaveCarriedFiles() override;

    // The path from the package root; a second file for the same path is not added.
    void AddFile(const QString &filePath, const QByteArray &bytes);
    PackageEntryList GetFiles() override { return files; }

private:
    PackageEntryList files;
};

#endif // FILESAVECARRIEDFILES_H
