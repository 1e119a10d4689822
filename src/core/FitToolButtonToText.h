#ifndef FITTOOLBUTTONTOTEXT_H
#define FITTOOLBUTTONTOTEXT_H

class QToolButton;

// Gives a ribbon button the 8 pt interface font and a fixed size just around its text,
// with room above for a 32-pixel icon.
void FitToolButtonToText(QToolButton *button);

#endif // FITTOOLBUTTONTOTEXT_H
