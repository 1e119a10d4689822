/*
 * Turns one clip Path's abbreviated-data commands into a device-pixel path. It builds the path in
 * millimetres through its own CTM and Boundary offset, scales it to pixels and applies the area
 * transform. The result is cached per DPI under a mutex.
 */
#include "OfdClipPath.h"

#include "core/OfdUnits.h"
#include "core/OfdValueReaders.h"
#include "core/OfdXmlVocabulary.h"
#include "core/XmlNode.h"
#include "model/OfdTypeCTM.h"
#include "model/PathCommandsToPainterPath.h"

QSharedPointer<QPainterPath> OfdClipPath::GetPath(const QTransform &transform)
{
    // A path without an element or commands, or whose CTM cannot be inverted, gives null, which
    // OfdClipArea treats as no outline.
    if (!Node || !Commands || !CoversArea())
        return {};
    const double dpi = GetDpi();
    std::lock_guard<std::mutex> lock(cacheMutex);
    if (CachedPath && qFuzzyCompare(CachedDpi, dpi))
        return CachedPath;

    // Drawn in millimetres and mapped whole, so that arcs (radii, angle and flags)
    // follow the offset and the transform exactly.
    QTransform placement = CTM ? CTM->MmMatrix() : QTransform();
    const QRectF boundary = ParseRect(Node->GetBoundary());
    // Only a Boundary with positive width and height offsets the path; otherwise the path stays
    // where its CTM puts it.
    if (boundary.width() > 0 && boundary.height() > 0)
        placement *= QTransform::fromTranslate(boundary.x(), boundary.y());
    const double scale = PixelsPerMm();
    // Qt composes transforms left to right, so a point goes through the CTM, then the Boundary
    // offset, then the millimetre-to-pixel scale, then the area transform. For example, the point
    // (1,2) with no CTM, a Boundary at (10,20), 4 pixels per mm and an identity transform maps to
    // (44,88).
    placement = placement * QTransform::fromScale(scale, scale) * transform;
    CachedPath = QSharedPointer<QPainterPath>::create(placement.map(BuildMillimetrePath()));
    CachedDpi = dpi;
    return CachedPath;
}

bool OfdClipPath::CoversArea() const
{
    return !CTM || CTM->IsInvertible();
}

QPainterPath OfdClipPath::BuildMillimetrePath() const
{
    QPainterPath path;
    // Rule defaults to NonZero; any other value selects the odd-even fill.
    const bool nonZero = Node->GetAttributeOr(OfdXmlVocabulary::Rule, QStringLiteral("NonZero"))
                         == QLatin1String("NonZero");
    path.setFillRule(nonZero ? Qt::WindingFill : Qt::OddEvenFill);
    for (const OfdPathCommand &command : qAsConst(*Commands)) {
        OfdPathCommand copy = command;
        // The millimetre operands are put where the converter reads, so the commands draw in
        // millimetres. Working on a copy leaves the shared command list unchanged.
        copy.DeviceOperands = command.MmOperands;
        PathCommandsToPainterPath(copy, path);
    }
    return path;
}
