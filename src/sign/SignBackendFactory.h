#ifndef SIGNBACKENDFACTORY_H
#define SIGNBACKENDFACTORY_H

#include "sign/OfdSignBase.h"

#include <QSharedPointer>

// Makes the back-end the signing configuration names (ReadSealConfig); the gateway kinds
// take their address triple from it. The caller still calls Initialize.
class SignBackendFactory
{
public:
    static QSharedPointer<OfdSignBase> CreateSignBackend();
};

#endif // SIGNBACKENDFACTORY_H
