/*
 * Accepts a URL only when it parses and its scheme, in any case, is http or https with a host, or
 * mailto with a non-blank path; every other scheme is refused.
 */
#include "core/LinkUrlPolicy.h"

bool LinkUrlPolicy::IsAllowed(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    if (scheme == QLatin1String("mailto"))
        return !url.path().trimmed().isEmpty();
    return false;
}

bool LinkUrlPolicy::IsAllowed(const QString &text)
{
    return IsAllowed(QUrl(text.trimmed(), QUrl::TolerantMode));
}
