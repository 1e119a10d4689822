#ifndef OFDVIEWSIGN_H
#define OFDVIEWSIGN_H

#include <QString>

// The signing tool panel; for now only the mark pictures its tools and the floating tool
// bar's mark tools place.
class OfdViewSign
{
public:
    // A 48-pixel PNG of the mark text, made once in the user's symbols folder and reused;
    // empty when it cannot be made.
    static QString SymbolImagePath(const QString &symbol, const QString &name);
};

#endif // OFDVIEWSIGN_H
