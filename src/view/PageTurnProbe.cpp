#include "PageTurnProbe.h"

PageTurnProbe &PageTurnProbe::Instance()
{
    static PageTurnProbe probe;
    return probe;
}
