#ifndef STAMPANNOT_H
#define STAMPANNOT_H

#include <QString>

// One StampAnnot of a signature: where its seal stands, as the texts of Signature.xml.
class StampAnnot
{
public:
    QString Boundary;
    QString PageRef;
    QString ID;
    QString Clip;
};

#endif // STAMPANNOT_H
