/*
 * Keeps a per-thread stack of dpi values pushed by open DpiScope objects. CurrentDpi reads the top
 * of that stack and falls back to the process-wide screen dpi, which any thread may set
 * atomically.
 */
#include "DpiScope.h"

#include <atomic>
#include <cmath>
#include <vector>

namespace {

// 96 dpi until the screen is read, so modes that never read it still convert sanely.
std::atomic<double> screenDpi{96.0};

std::vector<double> &ThreadScopes()
{
    thread_local std::vector<double> scopes;
    return scopes;
}

bool IsUsableDpi(double dpi)
{
    return std::isfinite(dpi) && dpi > 0;
}

} // namespace

DpiScope::DpiScope(double dpi)
{
    // A rejected dpi pushes nothing and leaves active false, so the destructor pops nothing
    // either.
    if (!IsUsableDpi(dpi))
        return;
    ThreadScopes().push_back(dpi);
    active = true;
}

DpiScope::~DpiScope()
{
    std::vector<double> &scopes = ThreadScopes();
    if (active && !scopes.empty())
        scopes.pop_back();
}

double DpiScope::CurrentDpi()
{
    const std::vector<double> &scopes = ThreadScopes();
    return scopes.empty() ? screenDpi.load(std::memory_order_relaxed) : scopes.back();
}

void DpiScope::SetScreenDpi(double dpi)
{
    if (IsUsableDpi(dpi))
        screenDpi.store(dpi, std::memory_order_relaxed);
}
