/*
 * Resolves faces for drawing PDF text as glyph runs through Qt. Font files are registered with
 * Qt's font database once per file and face index. Embedded font bytes are loaded and then
 * unregistered again. Each face is picked out among the families Qt reports by comparing its
 * "head" table with the one read from the bytes. Both caches keep one LoadedFace per face, handing
 * out copies per pixel size; RegisteredFont accepts a face only when Qt maps the text to exactly
 * the engine's glyphs.
 */
#include "render/PdfTextFonts.h"

#include "core/GuiThread.h"
#include "render/RenderLog.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>
#include <QDebug>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QHash>
#include <QPaintEngine>
#include <QPainter>


namespace {

// A face as Qt's font database loaded it, invalid when it refused it, and the face at each
// pixel size asked for: each size keeps the glyphs Qt loaded for it.
struct LoadedFace
{
    QRawFont face;
    QHash<double, QRawFont> sizes;
    // An embedded font's bytes, kept so that their address, its key, is never another's.
    QByteArray bytes;

    QRawFont AtPixelSize(double pixelSize)
    {
        // A face Qt refused stays cached as invalid, so the failed load is not retried and every
        // size returns an invalid font.
        if (!face.isValid())
            return QRawFont();
        auto sized = sizes.find(pixelSize);
        if (sized == sizes.end()) {
            // Bounded: a long session meets many sizes.
            if (sizes.size() >= 64)
                sizes.clear();
            // Copies the face and sets the size on the copy, leaving the unsized face as loaded.
            QRawFont raw = face;
            raw.setPixelSize(pixelSize);
            sized = sizes.insert(pixelSize, raw);
        }
        return *sized;
    }
};

QHash<QString, LoadedFace> &RegisteredFaces()
{
    static QHash<QString, LoadedFace> faces;
    return faces;
}

quint32 ReadUInt32(QIODevice &device, qint64 at, bool &ok)
{
    QByteArray bytes;
    // ok is sticky: after one failed seek or short read, every later call returns 0 without
    // reading, so the caller checks it once.
    if (ok && device.seek(at))
        bytes = device.read(4);
    ok = ok && bytes.size() == 4;
    return ok ? qFromBigEndian<quint32>(bytes.constData()) : 0;
}

// The face's "head" table, which tells a face from its siblings (dates, checksum, style
// bits); empty when the data is no sfnt font.
QByteArray HeadTable(QIODevice &device, int faceIndex)
{
    bool ok = true;
    qint64 directory = 0;
    if (ReadUInt32(device, 0, ok) == 0x74746366) { // 'ttcf'
        // In a collection, offset 8 holds the face count and offset 12 starts the four-byte
        // directory offsets, one per face; an index past the count gives no table.
        if (quint32(faceIndex) >= ReadUInt32(device, 8, ok))
            return QByteArray();
        directory = ReadUInt32(device, 12 + 4 * qint64(faceIndex), ok);
    }
    // The table count sits 4 bytes into the directory, and 16-byte records start at 12. Each
    // record holds its tag, then its offset at +8 and its length at +12.
    if (!device.seek(directory + 4))
        return QByteArray();
    const QByteArray count = device.read(2);
    const int tables = count.size() == 2 ? qFromBigEndian<quint16>(count.constData()) : 0;
    for (int i = 0; i < tables && ok; ++i) {
        const qint64 record = directory + 12 + 16 * qint64(i);
        if (ReadUInt32(device, record, ok) != 0x68656164) // 'head'
            continue;
        const qint64 offset = ReadUInt32(device, record + 8, ok);
        const qint64 length = ReadUInt32(device, record + 12, ok);
        // Reads at most 1024 bytes; the result is compared byte for byte with Qt's copy of the
        // table.
        return ok && device.seek(offset) ? device.read(qMin<qint64>(length, 1024)) : QByteArray();
    }
    return QByteArray();
}

// The registered face among the families and styles Qt gave it, at the pixel size.
QRawFont FindFace(const QStringList &families, const QByteArray &head)
{
    QFontDatabase database;
    for (const QString &family : families) {
        for (const QString &style : database.styles(family)) {
            // Every style of every family is loaded at 12 points; the head table picks the exact
            // face when several share a family.
            const QRawFont raw = QRawFont::fromFont(database.font(family, style, 12));
            if (raw.isValid() && raw.fontTable("head") == head)
                return raw;
        }
    }
    return QRawFont();
}

// Past this many, the faces are loaded again as needed: a PDF keeps the faces it embeds itself.
constexpr int MaxEmbeddedFaces = 32;

QHash<const char *, LoadedFace> &EmbeddedFaces()
{
    static QHash<const char *, LoadedFace> faces;
    return faces;
}

QRawFont LoadEmbeddedFace(const QByteArray &fontBytes)
{
    QBuffer buffer;
    buffer.setData(fontBytes);
    // Only the first face of embedded bytes is looked up, and data without a head table is never
    // handed to Qt.
    const QByteArray head = buffer.open(QIODevice::ReadOnly) ? HeadTable(buffer, 0) : QByteArray();
    const int id = head.isEmpty() ? -1 : QFontDatabase::addApplicationFontFromData(fontBytes);
    if (id < 0)
        return QRawFont();
    const QRawFont face = FindFace(QFontDatabase::applicationFontFamilies(id), head);
    // The face keeps its engine; the family must not stand in for an installed one.
    QFontDatabase::removeApplicationFont(id);
    return face;
}

bool MapsTextToGlyphs(const QRawFont &raw, const QString &text, const QVector<quint32> &glyphs)
{
    return raw.isValid() && raw.glyphIndexesForString(text) == glyphs;
}

} // namespace

bool PdfTextFonts::IsPdfPainter(const QPainter *painter)
{
    const QPaintEngine *engine = painter ? painter->paintEngine() : nullptr;
    return engine && engine->type() == QPaintEngine::Pdf && IsGuiThread();
}

bool PdfTextFonts::DrawFileGlyphs(QPainter *painter, const QString &filePath, int faceIndex, double pixelSize,
                                  const QString &text, const QVector<quint32> &glyphs, const QVector<double> &xs,
                                  const QColor &color)
{
    QVector<QPointF> positions;
    positions.reserve(xs.size());
    for (double x : xs)
        positions.append(QPointF(x, 0));
    return DrawGlyphs(painter, RegisteredFont(filePath, faceIndex, pixelSize, text, glyphs), glyphs, positions, color);
}

QRawFont PdfTextFonts::EmbeddedFont(const QByteArray &fontBytes, double pixelSize)
{
    // An empty buffer, or a pixel size that is zero, negative or NaN, gives an invalid font.
    if (fontBytes.isEmpty() || !(pixelSize > 0))
        return QRawFont();
    // Keyed by the address of the data. An entry holds its own copy of the bytes, so that address
    // stays allocated while cached, and a size mismatch forces a reload.
    auto found = EmbeddedFaces().find(fontBytes.constData());
    if (found == EmbeddedFaces().end() || found->bytes.size() != fontBytes.size()) {
        const QRawFont face = LoadEmbeddedFace(fontBytes);
        if (!face.isValid())
            qCWarning(lcRender) << "[PdfTextFonts::EmbeddedFont] Qt cannot load the embedded face; outlines drawn";
        // When full, the whole cache is dropped rather than one entry, and faces drawn afterwards
        // are loaded again.
        if (EmbeddedFaces().size() >= MaxEmbeddedFaces)
            EmbeddedFaces().clear();
        found = EmbeddedFaces().insert(fontBytes.constData(), {face, {}, fontBytes});
    }
    return found->AtPixelSize(pixelSize);
}

QRawFont PdfTextFonts::RegisteredFont(const QString &filePath, int faceIndex, double pixelSize, const QString &text,
                                      const QVector<quint32> &glyphs)
{
    if (filePath.isEmpty() || text.isEmpty() || !(pixelSize > 0))
        return QRawFont();
    // One entry per file and face index, e.g. the path followed by "#2" for the third face of a
    // collection.
    const QString faceKey = filePath + QLatin1Char('#') + QString::number(faceIndex);
    auto found = RegisteredFaces().find(faceKey);
    if (found == RegisteredFaces().end()) {
        QFile file(filePath);
        const QByteArray head = file.open(QIODevice::ReadOnly) ? HeadTable(file, faceIndex) : QByteArray();
        // Unlike embedded faces, a file's font is never removed from Qt's database here.
        const int id = head.isEmpty() ? -1 : QFontDatabase::addApplicationFont(filePath);
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        const QRawFont face = families.isEmpty() ? QRawFont() : FindFace(families, head);
        if (!face.isValid())
            qCWarning(lcRender) << "[PdfTextFonts::RegisteredFont] Qt cannot load the face; outlines drawn" << faceKey;
        found = RegisteredFaces().insert(faceKey, {face, {}, {}});
    }
    const QRawFont raw = found->AtPixelSize(pixelSize);
    // Checked on each call with this text: a face whose character map yields any other glyph list,
    // or one of another length, is refused.
    return MapsTextToGlyphs(raw, text, glyphs) ? raw : QRawFont();
}

bool PdfTextFonts::DrawGlyphs(QPainter *painter, const QRawFont &font, const QVector<quint32> &glyphs,
                              const QVector<QPointF> &positions, const QColor &color)
{
    if (!font.isValid() || glyphs.size() != positions.size())
        return false;
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    painter->save();
    painter->setPen(color);
    // Drawn at the origin, so the positions alone place the glyphs in the painter's frame.
    painter->drawGlyphRun(QPointF(0, 0), run);
    painter->restore();
    return true;
}
