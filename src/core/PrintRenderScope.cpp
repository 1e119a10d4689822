/*
 * Counts live scopes in one atomic shared by all threads; IsAnyOpen is true while any thread holds
 * one.
 */
#include "PrintRenderScope.h"

#include <atomic>

namespace {
std::atomic<int> openScopes{0};
} // namespace

PrintRenderScope::PrintRenderScope()
{
    openScopes.fetch_add(1);
}

PrintRenderScope::~PrintRenderScope()
{
    openScopes.fetch_sub(1);
}

bool PrintRenderScope::IsAnyOpen()
{
    return openScopes.load() > 0;
}
