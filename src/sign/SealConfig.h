#ifndef SEALCONFIG_H
#define SEALCONFIG_H

#include <QString>

// Which signing back-end the configuration names.
enum class SignBackendKind : int {
    Mock = 1,
    OesDriver = 3,
    InternalGateway = 4,
    CloudGateway = 5,
};

// The signing configuration ("SealConfig.txt"). Url, AppId and Secret are carried but never
// stored or read by a back-end; the internal and cloud triples address the two gateways.
struct SealConfig
{
    SignBackendKind SignType = SignBackendKind::Mock;
    QString Url = QStringLiteral("http://127.0.0.1:8080");
    QString AppId;
    QString Secret;
    QString InternalUrl;
    QString InternalAppId;
    QString InternalSecret;
    QString CloudUrl;
    QString CloudAppId;
    QString CloudSecret;

    bool operator==(const SealConfig &other) const;
    bool operator!=(const SealConfig &other) const { return !(*this == other); }
};

#endif // SEALCONFIG_H
