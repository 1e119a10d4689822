/*
 * Builds a new shared fallback pen on each call.
 */
#include "render/TextPens.h"

#include "render/GlyphGammaTable.h"


QSharedPointer<QPen> MakeBlackHairlinePen()
{
    auto pen = QSharedPointer<QPen>::create(MapColorThroughGamma(QColor(Qt::black)));
    // Width 0 draws one pixel whatever the painter's scale.
    pen->setWidth(0);
    return pen;
}
