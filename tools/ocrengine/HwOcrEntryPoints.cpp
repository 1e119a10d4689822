// libhwocrdetect: the engine library of our own over Tesseract, with the four entry points
// the reader's local engine binding calls. Every call returns 0 on success. The result file
// is JSON in GB18030: nWidth, nHeight and Block[].line[].char[] with left, top, right,
// bottom and character.
#include "TessPageReader.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextCodec>

#define HWOCR_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct HwOcrHandle
{
    // The constant set here marks a handle made by HWOCR_SDKInitialize; IsHandle compares against
    // it before a handle is used.
    int magic = 0x48574f43;
};

// The encoded picture handed to HWOCR_RecognizeImage.
struct HwOcrImageBytes
{
    // The pointer and length are read as given; RecognizeImage checks both before it wraps them.
    const unsigned char *data;
    long long size;
};

bool IsHandle(void *handle)
{
    // A handle is accepted when it is non-null and its first field holds the value set at
    // creation.
    return handle && static_cast<HwOcrHandle *>(handle)->magic == 0x48574f43;
}

int WriteResult(const OcrPageText &page, const char *resultPath)
{
    // Returns 3 when recognition failed or no result path was given, and 4 when the codec, the
    // file or the write fails.
    if (!page.ok || !resultPath)
        return 3;
    QJsonArray lines;
    for (int line = 0; line < page.lines.size(); ++line) {
        QJsonArray chars;
        // The glyph list is scanned once per line, so each line keeps the glyphs' page order.
        // Glyphs whose line index is outside 0 to lines-1 are left out.
        for (const OcrGlyph &glyph : page.glyphs) {
            if (glyph.line == line)
                chars.append(QJsonObject{{"left", glyph.box.x()}, {"top", glyph.box.y()},
                                         {"right", glyph.box.x() + glyph.box.width()},
                                         {"bottom", glyph.box.y() + glyph.box.height()}, {"character", glyph.text}});
        }
        lines.append(QJsonObject{{"char", chars}});
    }
    // A single block holds every line.
    const QJsonObject root{{"nWidth", page.size.width()}, {"nHeight", page.size.height()},
                           {"Block", QJsonArray{QJsonObject{{"line", lines}}}}};
    const QString text = QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Indented));
    QTextCodec *codec = QTextCodec::codecForName("GB18030");
    QFile file(QString::fromUtf8(resultPath));
    if (!codec || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 4;
    const QByteArray bytes = codec->fromUnicode(text);
    // Returns 0 only when every byte was written and the flush succeeded.
    return file.write(bytes) == bytes.size() && file.flush() ? 0 : 4;
}

} // namespace

HWOCR_EXPORT int HWOCR_SDKInitialize(void **handle)
{
    if (!handle)
        return 1;
    *handle = new HwOcrHandle;
    return 0;
}

HWOCR_EXPORT int HWOCR_RecognizeFile(const char *imagePath, const char *resultPath, int, void *handle, int,
                                     const char *)
{
    if (!IsHandle(handle) || !imagePath)
        return 1;
    QFile file(QString::fromUtf8(imagePath));
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    // Returns 2 when the picture file cannot be opened.
    return WriteResult(TessPageReader::RecognizeBytes(file.readAll()), resultPath);
}

HWOCR_EXPORT int HWOCR_RecognizeImage(const HwOcrImageBytes *image, int, int, int, const char *resultPath, int,
                                      void *handle, int, const char *)
{
    // The size is capped at INT_MAX because the QByteArray below takes an int length.
    if (!IsHandle(handle) || !image || !image->data || image->size <= 0 || image->size > INT_MAX)
        return 1;
    // fromRawData does not copy, so the caller's buffer must stay valid until RecognizeBytes
    // returns.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(image->data), int(image->size));
    return WriteResult(TessPageReader::RecognizeBytes(bytes), resultPath);
}

HWOCR_EXPORT int HWOCR_SDKExit(void *handle)
{
    if (!IsHandle(handle))
        return 1;
    // Frees the handle that HWOCR_SDKInitialize allocated.
    delete static_cast<HwOcrHandle *>(handle);
    return 0;
}
