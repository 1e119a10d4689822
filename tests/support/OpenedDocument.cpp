#include "OpenedDocument.h"

#include "core/OfdFileReader.h"

QSharedPointer<OfdFileManage> OpenOfdDocument(const QByteArray &packageBytes, int docIndex, bool *opened)
{
    auto reader = QSharedPointer<OfdFileReader>::create();
    if (!reader->Open(packageBytes))
        reader.reset();
    QSharedPointer<OfdFileManage> document(new OfdFileManage);
    document->SetWeakSelf(document);
    document->SetDocIndex(docIndex);
    document->SetFileReader(reader);
    const bool parsed = document->ParseFile();
    if (opened)
        *opened = parsed;
    return document;
}
