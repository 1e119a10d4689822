#ifndef FILESAVECUSTOMTAGS_H
#define FILESAVECUSTOMTAGS_H

#include "creator/OfdCreatorFile.h"

// The custom-tags index of a rebuilt package with every tag file (and schema) it names,
// numbered CustomTag_0.xml, CustomTag_1.xml, ... in the order added.
class FileSaveCustomTags : public OfdCreatorFile
{
public:
    ~FileSaveCustomTags() override;

    void Init();
    // The source index element keeps its attributes; its FileLoc and SchemaLoc name the new
    // files. An empty schema leaves SchemaLoc out.
    void AddCustomTag(const XmlNodePtr &sourceEntry, const QByteArray &tagBytes, const QByteArray &schemaBytes);
    // The tag files first, then the index.
    PackageEntryList GetFiles() override;

private:
    PackageEntryList files;
    int tagCount = 0;
};

#endif // FILESAVECUSTOMTAGS_H
