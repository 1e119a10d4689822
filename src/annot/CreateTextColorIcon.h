#ifndef CREATETEXTCOLORICON_H
#define CREATETEXTCOLORICON_H

#include <QColor>
#include <QIcon>

// A 24-pixel "A" over a bar of the colour, for text-colour buttons.
QIcon CreateTextColorIcon(const QColor &color);

#endif // CREATETEXTCOLORICON_H
