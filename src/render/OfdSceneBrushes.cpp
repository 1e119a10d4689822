/*
 * Each function allocates a new solid brush of a fixed colour on the heap, which the caller owns
 * and must delete.
 */
#include "render/OfdSceneBrushes.h"

#include <QBrush>
#include <QColor>

QBrush *NewSolidBrushBlue()
{
    return new QBrush(QColor(50, 130, 200), Qt::SolidPattern);
}

QBrush *NewSolidBrushAmber()
{
    return new QBrush(QColor(255, 213, 79), Qt::SolidPattern);
}

QBrush *NewSolidBrushPaleBlue()
{
    return new QBrush(QColor(212, 236, 255), Qt::SolidPattern);
}

QBrush *NewSolidBrushPaleYellow()
{
    return new QBrush(QColor(255, 244, 143), Qt::SolidPattern);
}
