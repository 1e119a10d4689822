/*
 * Turns a requested page size into an image size within PageImageBudget's pixel and side caps,
 * logging whenever it refuses or shrinks a request.
 */
#include "render/PageImageBudget.h"

#include "render/RenderLog.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

QSize PageImageBudget::Fit(double width, double height, const char *caller)
{
    // NaN fails every comparison, so it is caught here too.
    if (!(std::isfinite(width) && std::isfinite(height) && width > 0 && height > 0)) {
        qCWarning(lcRender) << "[PageImageBudget::Fit] no page image of" << width << "x" << height << "pixels for"
                            << caller;
        return QSize();
    }
    const double wide = std::ceil(width);
    const double high = std::ceil(height);
    if (wide <= MaxSide && high <= MaxSide && wide * high <= double(MaxPixels))
        return QSize(int(wide), int(high));
    // Takes the smallest of the area factor and both side factors. A 20000x20000 request gives
    // sqrt(134217728/4e8), about 0.579, so 11585x11585, which is 134,212,225 pixels.
    const double factor = std::min({std::sqrt(double(MaxPixels) / width / height), MaxSide / width, MaxSide / height});
    // Rounded down, so the product stays within the budget; a sliver of a page keeps one pixel.
    const QSize fitted(int(std::clamp(std::floor(width * factor), 1.0, double(MaxSide))),
                       int(std::clamp(std::floor(height * factor), 1.0, double(MaxSide))));
    qCWarning(lcRender) << "[PageImageBudget::Fit] page image of" << wide << "x" << high << "pixels above the budget of"
                        << MaxPixels << "pixels and" << MaxSide << "a side; made at" << fitted.width() << "x" << fitted.height() << "for" << caller;
    return fitted;
}
