#ifndef QTTEXTLINECACHE_H
#define QTTEXTLINECACHE_H

class QPainter;
class QRectF;
class QString;

// QPainter::drawText(rect, 0, text, &bounds) of a short text, with the text laid out once per
// font and text on each thread: the page's characters are drawn one by one, again for every
// pass over the page (measure, view, tile), and each drawText lays its text out anew. The line
// is laid out and drawn as drawText does it, so pixels and bounds stay drawText's.
class QtTextLineCache
{
public:
    // Any thread. False, having drawn nothing, for what drawText lays out otherwise or the
    // cache does not keep: a right-to-left painter (painters of devices other than widgets and
    // images have no direction: the text has its own), a font without a pixel size or with lines
    // under, over or through the text, control characters, separators and long texts.
    static bool Draw(QPainter *painter, const QRectF &rect, const QString &text, QRectF *bounds);
};

#endif // QTTEXTLINECACHE_H
