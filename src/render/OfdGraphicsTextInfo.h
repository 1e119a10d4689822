#ifndef OFDGRAPHICSTEXTINFO_H
#define OFDGRAPHICSTEXTINFO_H

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QRectF>
#include <QString>

class OfdGraphicsText;

// One character a text item has drawn: which item, which character and where. Copied
// freely; copies that leave the item's list keep their data after the item is gone.
class OfdGraphicsTextInfo
{
public:
    // The item while it exists; otherwise a stale warning naming the caller, and null.
    OfdGraphicsText *GetLiveText(const char *callerName) const;
    QFont GetFont() const;
    double TextCtmScale() const;
    QColor GetTextColor() const;
    OfdGraphicsText *GetGraphicsTextPtr() const;
    // Stores the flag, then repaints the live item.
    void SetCurrentText(bool on);

    QPointer<QObject> textItem;
    // One character: a single UTF-16 unit, or a surrogate pair for a character
    // outside the BMP. Empty only in rectangle-only records.
    QString text;
    int charIndex = -1;
    bool embeddedGlyph = false;
    QRectF glyphRect;
    QRectF sceneRect;
    bool current = false;
};

#endif // OFDGRAPHICSTEXTINFO_H
