#ifndef OFDCOPYTEXTCHAR_H
#define OFDCOPYTEXTCHAR_H

#include <QRectF>
#include <QString>

// One character collected for copying text, with its scene rectangle.
struct OfdCopyTextChar
{
    // The whole character (a surrogate pair stays together); a single 0 character for a
    // record without text.
    QString ch;
    QRectF rect;
};

#endif // OFDCOPYTEXTCHAR_H
