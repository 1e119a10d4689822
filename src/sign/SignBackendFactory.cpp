#include "sign/SignBackendFactory.h"

#include "sign/OfdSignGateway.h"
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
        // The seal driver back-end comes with the driver binding.
        qCWarning(lcSign) << "[SignBackendFactory::CreateSignBackend] the seal driver back-end is not built in";
        return {};
    case SignBackendKind::Mock:
        break;
    }
    return QSharedPointer<OfdSignMock>::create();
}
