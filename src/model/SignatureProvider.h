#ifndef SIGNATUREPROVIDER_H
#define SIGNATUREPROVIDER_H

#include <QString>

// The Provider of a signature part: who made the signature, as the part's texts.
class SignatureProvider
{
public:
    QString Company;
    QString Version;
    QString ProviderName;
};

#endif // SIGNATUREPROVIDER_H
