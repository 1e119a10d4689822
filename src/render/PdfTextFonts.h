#ifndef PDFTEXTFONTS_H
#define PDFTEXTFONTS_H

#include <QColor>
#include <QRawFont>
#include <QString>
#include <QVector>

class QPainter;

// Text drawn into a PDF as text: Qt's PDF writer embeds a subset of a font and keeps the
// characters only for fonts it loaded itself, so a face is registered with Qt's font
// database once and its glyphs are drawn as a glyph run. A face that Qt resolves to other
// glyphs than the ones our engine chose is refused, and the caller draws outlines.
class PdfTextFonts
{
public:
    // A painter writing a PDF on the GUI thread, where Qt's font database may be used.
    static bool IsPdfPainter(const QPainter *painter);
    // Draws the glyphs of the font file's face at the pixel size, on the baseline through the painter's origin, each at its x. False, drawing
    // nothing, when the face cannot be embedded or does not map the text to these glyphs.
    static bool DrawFileGlyphs(QPainter *painter, const QString &filePath, int faceIndex, double pixelSize,
                               const QString &text, const QVector<quint32> &glyphs, const QVector<double> &xs,
                               const QColor &color);

private:
    static QRawFont RegisteredFont(const QString &filePath, int faceIndex, double pixelSize, const QString &text,
                                   const QVector<quint32> &glyphs);
    static bool Draw(QPainter *painter, const QRawFont &font, const QVector<quint32> &glyphs,
                     const QVector<double> &xs, const QColor &color);
};

#endif // PDFTEXTFONTS_H
