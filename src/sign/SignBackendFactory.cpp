/*
 * Picks the signing back-end from the configuration, read anew on each call. Each gateway kind
 * gets a gateway object with its own address, app id and secret. The driver kind gets an
 * OfdSignKg, and Mock an OfdSignMock.
 */
#include "sign/SignBackendFactory.h"

#include "sign/OfdSignGateway.h"
#include "sign/OfdSignKg.h"
#include "sign/OfdSignMock.h"
#include "sign/SealConfig.h"
#include "sign/SignLog.h"

namespace {
QSharedPointer<OfdSignBase> MakeGateway(const QString &url, const QString &appId, const QString &secret)
{
    auto gateway = QSharedPointer<OfdSignGateway>::create();
    gateway->BaseUrl = url;
    gateway->AppId = appId;
    gateway->Secret = secret;
    return gateway;
}
} // namespace

QSharedPointer<OfdSignBase> SignBackendFactory::CreateSignBackend()
{
    const SealConfig config = ReadSealConfig();
    switch (config.SignType) {
    case SignBackendKind::InternalGateway:
        return MakeGateway(config.InternalUrl, config.InternalAppId, config.InternalSecret);
    case SignBackendKind::CloudGateway:
        return MakeGateway(config.CloudUrl, config.CloudAppId, config.CloudSecret);
    case SignBackendKind::OesDriver:
        return QSharedPointer<OfdSignKg>::create();
    case SignBackendKind::Mock:
        break;
    }
    // Mock, and any value outside the listed kinds, fall through to the mock back-end.
    return QSharedPointer<OfdSignMock>::create();
}
