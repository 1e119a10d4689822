/*
 * Captures the profiling switch at construction and logs the elapsed time at destruction, so
 * switching profiling on within a scope has no effect.
 */
#include "view/NavPerfScope.h"

#include "view/NavPerfLog.h"

NavPerfScope::NavPerfScope(const char *name, int page, qint64 thresholdMs)
    : _enabled(IsNavProfileEnabled())
    , _name(name)
    , _page(page)
    , _threshold(thresholdMs)
{
    if (_enabled) {
        _timer.start();
    }
}

NavPerfScope::~NavPerfScope()
{
    if (_enabled) {
        NavPerfLog(_name, _page, _timer.elapsed(), _threshold, _detail);
    }
}
