/*
 * In test builds, yields the loopback URL named by the environment; otherwise always an empty URL.
 */
#include "ai/AiTestEndpoint.h"

#include <QString>

namespace AiTestEndpoint {

QUrl Url()
{
#ifdef PELMORA_AI_TEST_BUILD
    const QUrl url(QString::fromUtf8(qgetenv("PELMORA_AI_TEST_ENDPOINT")));
    return url.isValid() && url.host() == QLatin1String("127.0.0.1") ? url : QUrl();
#else
    return QUrl();
#endif
}

} // namespace AiTestEndpoint
