/*
 * TZ is set and tzset called so C time calls see it; the destructor restores or unsets the old TZ.
 */
#include "TimeZoneScope.h"

#include <QtGlobal>

#include <time.h>

TimeZoneScope::TimeZoneScope(const QByteArray &zone)
    : previous(qgetenv("TZ"))
    , hadPrevious(qEnvironmentVariableIsSet("TZ"))
{
    qputenv("TZ", zone);
    tzset();
}

TimeZoneScope::~TimeZoneScope()
{
    if (hadPrevious)
        qputenv("TZ", previous);
    else
        qunsetenv("TZ");
    tzset();
}
