#ifndef OFDCREATORSIGNATURES_H
#define OFDCREATORSIGNATURES_H

#include "creator/CreatorSignatureRecord.h"
#include "creator/OfdCreatorFile.h"

#include <QSharedPointer>
#include <QVector>

// The writer of Signatures.xml and, per signature, its Signature.xml, signed value and
// seal under Signs/Sign_N of the document folder.
class OfdCreatorSignatures : public OfdCreatorFile
{
public:
    ~OfdCreatorSignatures() override;

    bool IsEmpty() const { return signatures.isEmpty(); }
    void Init();
    void AddSignature(const QSharedPointer<CreatorSignatureRecord> &record);

    int GetKind() const override { return Kind_Signatures; }
    PackageEntryList GetFiles() override;

private:
    QVector<QSharedPointer<CreatorSignatureRecord>> signatures;
};

#endif // OFDCREATORSIGNATURES_H
