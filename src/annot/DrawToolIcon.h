#ifndef DRAWTOOLICON_H
#define DRAWTOOLICON_H

#include "annot/FloatingToolBar.h"

#include <QColor>
#include <QRectF>

class QPainter;

// Paints a tool's icon, drawn in a 24-unit square, into the target in the colour. Each icon
// is rendered once per tool, colour and pixel size into a process-wide cache (GUI thread
// only) and then only scaled.
void DrawToolIcon(QPainter *painter, const QRectF &target, FloatingToolBar::ToolType tool, const QColor &color);

#endif // DRAWTOOLICON_H
