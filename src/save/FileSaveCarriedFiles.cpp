/*
 * Collects files a rebuilt package copies unchanged; for a repeated path, the first bytes given
 * win.
 */
#include "save/FileSaveCarriedFiles.h"

FileSaveCarriedFiles::~FileSaveCarriedFiles() = default;

void FileSaveCarriedFiles::AddFile(const QString &filePath, const QByteArray &bytes)
{
    for (const PackageEntryPtr &file : qAsConst(files)) {
        if (file->Path == filePath)
            return;
    }
    files.append(MakeEntry(filePath, bytes));
}
