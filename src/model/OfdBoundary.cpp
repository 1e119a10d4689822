/*
 * Decides whether a written Boundary can place and clip. A NaN or infinite number in any of the
 * four values rules out both.
 */
#include "model/OfdBoundary.h"

#include <cmath>

bool OfdBoundary::HasOrigin() const
{
    return std::isfinite(written.x()) && std::isfinite(written.y()) && std::isfinite(written.width())
        && std::isfinite(written.height());
}

bool OfdBoundary::HasBox() const
{
    return HasOrigin() && written.width() != 0 && written.height() != 0;
}
