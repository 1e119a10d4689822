#ifndef OFDCREATORROOT_H
#define OFDCREATORROOT_H

#include "creator/OfdCreatorFile.h"

// The writer of OFD.xml: one DocBody per document with its DocRoot, DocInfo and
// Signatures entries.
class OfdCreatorRoot : public OfdCreatorFile
{
public:
    ~OfdCreatorRoot() override;

    void Init();
    static QString GetDocFolderName(int docIndex);
    static QString GetDocRootPath(int docIndex);
    XmlNodePtr GetDocBody(int docIndex);
    void AddDocRoot(int docIndex);
    XmlNodePtr GetDocInfo(int docIndex);
    void AddDocInfoItem(const QString &name, const QString &value, int docIndex);
    // Records the Signatures part of the document and returns its path (no leading "/").
    QString SetSignaturesPath(int docIndex);

    int GetKind() const override { return Kind_Root; }
};

#endif // OFDCREATORROOT_H
