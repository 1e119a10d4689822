#ifndef OFDSEALSTAMP_H
#define OFDSEALSTAMP_H

#include <QString>

// One seal stamp of a signature, as the seal-stamp queries of the document list it.
class OfdSealStamp
{
public:
    bool Valid = true;
    int SignatureIndex = -1;
    int PageId = 0;
    int PageIndex = -1;
    QString SignedValuePath;
    QString Boundary;
    QString PageRef;
    QString StampId;
    QString Clip;
};

#endif // OFDSEALSTAMP_H
