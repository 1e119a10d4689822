/*
 * Two configurations are equal only when the back-end kind and all nine address, app ID and secret
 * fields match.
 */
#include "sign/SealConfig.h"

bool SealConfig::operator==(const SealConfig &other) const
{
    return SignType == other.SignType && Url == other.Url && AppId == other.AppId && Secret == other.Secret
        && InternalUrl == other.InternalUrl && InternalAppId == other.InternalAppId
        && InternalSecret == other.InternalSecret && CloudUrl == other.CloudUrl && CloudAppId == other.CloudAppId
        && CloudSecret == other.CloudSecret;
}
