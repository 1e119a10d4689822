#ifndef TESSPAGEREADER_H
#define TESSPAGEREADER_H

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVector>

// One recognised character: its text and box in pixels of the picture given, with the
// number of the text line it belongs to.
struct OcrGlyph
{
    QString text;
    QRect box;
    int line = 0;
};

// What was read on one picture.
struct OcrPageText
{
    bool ok = false;
    QSize size;
    QVector<OcrGlyph> glyphs;
    QStringList lines;
};

// Tesseract over one picture, Chinese and Latin. The picture is scaled so that its text lines
// are about 32 pixels high before recognition, and the boxes are mapped back. Each calling
// thread keeps an engine of its own, so pictures are recognised in parallel on the pool.
class TessPageReader
{
public:
    // The OpenMP runtime reads its limit when it is loaded: a program calls this before
    // anything loads Tesseract (or starts with the variable set).
    static void LimitThreads();
    static OcrPageText Recognize(const QImage &image);
    static OcrPageText RecognizeBytes(const QByteArray &encoded);

private:
    static double ScaleForText(const QImage &gray);
};

#endif // TESSPAGEREADER_H
