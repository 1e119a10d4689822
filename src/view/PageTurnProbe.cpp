#include "PageTurnProbe.h"

namespace {
// A turn that has not painted within this time is not measured any more.
const qint64 MaxLiveMs = 4999;
} // namespace

void PageTurnProbe::Arm(int targetPage)
{
    ++sequence;
    this->targetPage = targetPage;
    armed = true;
    paintStartLogged = false;
    presentLogged = false;
    aheadFirst = 0;
    aheadLast = -1;
    clickTimer.start();
}

bool PageTurnProbe::IsLive() const
{
    return armed && clickTimer.isValid() && clickTimer.elapsed() <= MaxLiveMs;
}

PageTurnProbe &PageTurnProbe::Instance()
{
    static PageTurnProbe probe;
    return probe;
}
