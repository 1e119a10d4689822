#ifndef ICONHELPER_H
#define ICONHELPER_H

#include <QFont>
#include <QObject>
#include <QPixmap>

class QAbstractButton;
class QLabel;

// Writes glyphs of the Font Awesome icon font onto buttons and labels or into pixmaps.
// One per process; GUI thread only.
class IconHelper : public QObject
{
    Q_OBJECT

public:
    static constexpr ushort AngleLeft = 0xF104;
    static constexpr ushort AngleRight = 0xF105;

    // Created on first use; null after it was destroyed at process exit.
    static IconHelper *Instance();

    // The pixel size stays on the shared font until the next call.
    void SetIcon(QAbstractButton *button, QChar glyph, int size);
    void SetIcon(QLabel *label, QChar glyph, int size);
    // The glyph painted in a transparent width x height pixmap with the alignment flags.
    QPixmap GlyphPixmap(const QColor &color, QChar glyph, int size, int width, int height, int flags);

private:
    explicit IconHelper(QObject *parent = nullptr);

    QFont iconFont;
};

#endif // ICONHELPER_H
