/*
 * Keeps one process-wide opener in a function-local static. Open calls it when one is set,
 * otherwise QDesktopServices::openUrl, and returns its result.
 */
#include "core/DesktopOpener.h"

#include <QDesktopServices>

#include <utility>

namespace {
DesktopOpener::Opener &CurrentOpener()
{
    static DesktopOpener::Opener opener;
    return opener;
}
} // namespace

bool DesktopOpener::Open(const QUrl &url)
{
    const Opener &opener = CurrentOpener();
    return opener ? opener(url) : QDesktopServices::openUrl(url);
}

void DesktopOpener::SetOpener(Opener opener)
{
    CurrentOpener() = std::move(opener);
}
