#ifndef PDFTEXTFONTS_H
#define PDFTEXTFONTS_H

#include <QByteArray>
#include <QColor>
#include <QPointF>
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

    // The face of a font embedded in a document, at the pixel size, loaded by Qt's font
    // database once and taken out of it again, so that no installed family of the same name
    // resolves to it; invalid when Qt cannot load it.
    static QRawFont EmbeddedFont(const QByteArray &fontBytes, double pixelSize);
    // Draws the glyphs of the face each at its position in the painter's frame: one run of
    // text in the PDF. False, drawing nothing, for an invalid face.
    static bool DrawGlyphs(QPainter *painter, const QRawFont &font, const QVector<quint32> &glyphs,
                           const QVector<QPointF> &positions, const QColor &color);

private:
    static QRawFont RegisteredFont(const QString &filePath, int faceIndex, double pixelSize, const QString &text,
                                   const QVector<quint32> &glyphs);
};

#endif // PDFTEXTFONTS_H
