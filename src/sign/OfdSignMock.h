#ifndef OFDSIGNMOCK_H
#define OFDSIGNMOCK_H

#include "sign/OfdSignBase.h"

// The offline back-end for demonstrations: three built-in seals and, for each, a stored
// sample signed value that was not computed from any document. It therefore never says a
// value is valid, and a document signed with it does not verify.
class OfdSignMock : public OfdSignBase
{
public:
    bool Initialize(QString &error) override;
    bool NeedsLogin() override;
    bool Login(QString password) override;
    // Built on the first call; later calls share the same list.
    SealList GetSealList() override;
    int GetSignMethod(QString &method) override;
    int GetSignDateTime(QString &dateTime) override;
    // The stored value of the seal "id001", "id002" or "id003" (exact ids); ResultUnknownSeal
    // for any other id.
    int Sign(QSharedPointer<SignRequest> request, QByteArray &signedValue) override;
    // ResultNotValid for every request: the mock cannot check a signature.
    int Verify(QSharedPointer<VerifyRequest> request) override;

private:
    void BuildSeals();

    SealList seals;
};

#endif // OFDSIGNMOCK_H
