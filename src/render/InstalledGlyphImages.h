#ifndef INSTALLEDGLYPHIMAGES_H
#define INSTALLEDGLYPHIMAGES_H

#include <QRgb>

class AppFontEngine;

// What one paint pass needs to draw a text object of an installed font through the
// glyph images of the installed face: the face's engine, the fill colour and the em size
// in device pixels. Without an engine the pass draws outlines. Each glyph is rendered at
// the quarter-pixel phase of its origin and set on whole device pixels, where a filled
// outline would fall.
struct InstalledGlyphImages
{
    AppFontEngine *engine = nullptr;
    QRgb color = 0xFF000000;
    float devicePixels = 0;

    bool IsActive() const { return engine != nullptr; }
};

#endif // INSTALLEDGLYPHIMAGES_H
