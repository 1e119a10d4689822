#ifndef GLYPHCLUSTERLAYOUT_H
#define GLYPHCLUSTERLAYOUT_H

class OfdPageItemText;

// Where a character of a text object whose font is not embedded stands when its CGTransform
// maps runs of characters onto another number of glyphs (ligatures, split vowels). Producers
// give such a text one advance per glyph, so each run takes the advances of its glyphs and
// its characters, drawn one by one from a substitute, share the run's span evenly.

// The position (millimetres, as the text codes give them) of the character; false when the
// character is placed by its text code alone: an embedded font, no CGTransform, or mappings
// of one character to one glyph only.
bool GlyphClusterPosition(OfdPageItemText &text, int index, double &x, double &y);

#endif // GLYPHCLUSTERLAYOUT_H
