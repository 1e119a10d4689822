#ifndef GLYPHPATHOPS_H
#define GLYPHPATHOPS_H

#include <QPainterPath>
#include <QRectF>

class AppFontEngine;

// Path operations shared by the glyph caches and the text drawing of text items.

// Outlines are asked for this many times larger than drawn and scaled back, so that small
// sizes keep their shape: the request is at least 500 px and at most 5000 px.
double GlyphOversampleFactor(double size);
// A glyph outline at size pixels, asked oversampled and scaled back, with the winding
// rule; empty when the font gives none.
QPainterPath OversampledGlyphPath(AppFontEngine &engine, int glyph, double size);
// Append source scaled about the origin / moved by (dx, dy). A move directly followed by
// another move is dropped; the target's fill rule is kept.
void AppendScaledPath(QPainterPath &target, const QPainterPath &source, double factor);
void AppendTranslatedPath(QPainterPath &target, const QPainterPath &source, double dx, double dy);
bool IsFiniteRect(const QRectF &rect);

#endif // GLYPHPATHOPS_H
