/*
 * Keeps the launch mode in one atomic value, so any thread reads a whole value; it starts as
 * Normal.
 */
#include "core/LaunchMode.h"

#include <atomic>

namespace {
std::atomic<LaunchMode> launchMode{LaunchMode::Normal};
}

LaunchMode GetLaunchMode()
{
    return launchMode.load();
}

void SetLaunchMode(LaunchMode mode)
{
    launchMode.store(mode);
}

bool IsExternalLaunchMode()
{
    const LaunchMode mode = GetLaunchMode();
    return mode == LaunchMode::Link || mode == LaunchMode::Plugin;
}
