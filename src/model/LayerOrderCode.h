#ifndef LAYERORDERCODE_H
#define LAYERORDERCODE_H

#include <QString>

// The drawing order code of a layer of a page (kind 0) or template page (kind 1):
// foreground before body before background, a page's layer before its template's.
int LayerOrderCode(int pageKind, const QString &layerType);

#endif // LAYERORDERCODE_H
