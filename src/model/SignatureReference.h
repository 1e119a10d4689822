#ifndef SIGNATUREREFERENCE_H
#define SIGNATUREREFERENCE_H

#include <QString>

// One Reference of a signature: a signed package file and the digest it must keep.
class SignatureReference
{
public:
    // The FileRef resolved to a package path.
    QString path;
    // The CheckValue text; empty when there is none.
    QString checkValue;
};

#endif // SIGNATUREREFERENCE_H
