#ifndef TEXTPENS_H
#define TEXTPENS_H

#include <QPen>
#include <QSharedPointer>

// The fallback pen of text: opaque black through the glyph gamma table, hairline.
QSharedPointer<QPen> MakeBlackHairlinePen();

#endif // TEXTPENS_H
