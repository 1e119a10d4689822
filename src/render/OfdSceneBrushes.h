#ifndef OFDSCENEBRUSHES_H
#define OFDSCENEBRUSHES_H

class QBrush;

// Solid brushes of the page scene's palette; each call returns a new brush owned by the caller.
QBrush *NewSolidBrushBlue();
QBrush *NewSolidBrushAmber();
QBrush *NewSolidBrushPaleBlue();
QBrush *NewSolidBrushPaleYellow();

#endif // OFDSCENEBRUSHES_H
