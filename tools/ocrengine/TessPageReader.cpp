#include "TessPageReader.h"

#include <QBuffer>
#include <QImageReader>
#include <QMutex>
#include <QtGlobal>

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <leptonica/allheaders.h>

#include <algorithm>
#include <memory>

namespace {

const char *const Languages = "chi_sim+eng";
// Line heights (pixels) Tesseract reads best.
const double TargetLineHeight = 32.0;
const double MinScale = 0.25;
const double MaxScale = 4.0;
// Bands thinner than this are rules or specks, not text.
const int MinLineHeight = 6;

QMutex folderLock;
QString dataFolder;

struct PixDeleter
{
    void operator()(Pix *pix) const { pixDestroy(&pix); }
};
using PixPtr = std::unique_ptr<Pix, PixDeleter>;

// An 8-bit grey Leptonica copy of the picture.
PixPtr ToPix(const QImage &image)
{
    // Smooth scaling may have given another format.
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    Pix *pix = pixCreate(gray.width(), gray.height(), 8);
    if (!pix)
        return PixPtr();
    for (int y = 0; y < gray.height(); ++y) {
        const uchar *row = gray.constScanLine(y);
        l_uint32 *line = pixGetData(pix) + y * pixGetWpl(pix);
        for (int x = 0; x < gray.width(); ++x)
            SET_DATA_BYTE(line, x, row[x]);
    }
    return PixPtr(pix);
}

// One engine per thread, made on the thread's first picture; null when the data is missing.
tesseract::TessBaseAPI *ThreadEngine()
{
    thread_local std::unique_ptr<tesseract::TessBaseAPI> engine;
    thread_local bool tried = false;
    if (!tried) {
        tried = true;
        QString folder;
        {
            QMutexLocker locker(&folderLock);
            folder = dataFolder;
        }
        auto api = std::make_unique<tesseract::TessBaseAPI>();
        const QByteArray path = folder.toUtf8();
        if (api->Init(folder.isEmpty() ? nullptr : path.constData(), Languages, tesseract::OEM_LSTM_ONLY) == 0) {
            api->SetPageSegMode(tesseract::PSM_AUTO);
            // Chinese text has no spaces between its characters.

            engine = std::move(api);
        } else {
            qWarning("[TessPageReader::Recognize] the trained data for %s was not found", Languages);
        }
    }
    return engine.get();
}

bool IsWide(const QString &text)
{
    return text.size() == 1 && text.at(0).unicode() >= 0x2E80;
}

// Tesseract's boxes of single Chinese characters stray by half a character; their faces are
// monospaced, so each run of them on a line is split evenly instead.
void EvenOutWideRuns(QVector<OcrGlyph> &glyphs)
{
    for (int start = 0; start < glyphs.size();) {
        int end = start;
        while (end < glyphs.size() && IsWide(glyphs.at(end).text) && glyphs.at(end).line == glyphs.at(start).line)
            ++end;
        if (end - start < 2) {
            start = qMax(end, start + 1);
            continue;
        }
        QRect band = glyphs.at(start).box;
        for (int i = start + 1; i < end; ++i)
            band = band.united(glyphs.at(i).box);
        const double step = double(band.width()) / (end - start);
        for (int i = start; i < end; ++i) {
            const int left = band.left() + qRound((i - start) * step);
            const int right = band.left() + qRound((i - start + 1) * step);
            glyphs[i].box = QRect(left, band.top(), right - left, band.height());
        }
        start = end;
    }
}

double Median(QVector<int> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

void TessPageReader::LimitThreads()
{
    qputenv("OMP_THREAD_LIMIT", "1");
}

void TessPageReader::SetDataFolder(const QString &folder)
{
    QMutexLocker locker(&folderLock);
    dataFolder = folder;
}

double TessPageReader::ScaleForText(const QImage &gray)
{
    // The text lines are the bands of rows holding dark pixels; Tesseract's own layout pass
    // would leave state behind that spoils the recognition after it.
    const int minDark = qMax(2, gray.width() / 500);
    QVector<int> heights;
    int run = 0;
    for (int y = 0; y <= gray.height(); ++y) {
        int dark = 0;
        if (y < gray.height()) {
            const uchar *row = gray.constScanLine(y);
            for (int x = 0; x < gray.width() && dark < minDark; ++x)
                dark += row[x] < 128 ? 1 : 0;
        }
        if (dark >= minDark) {
            ++run;
        } else {
            if (run >= MinLineHeight)
                heights.append(run);
            run = 0;
        }
    }
    const double median = Median(heights);
    return median > 0 ? qBound(MinScale, TargetLineHeight / median, MaxScale) : 1.0;
}

OcrPageText TessPageReader::Recognize(const QImage &image)
{
    OcrPageText page;
    if (image.isNull())
        return page;
    page.size = image.size();
    tesseract::TessBaseAPI *api = ThreadEngine();
    if (!api)
        return page;
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    const double scale = ScaleForText(gray);
    const QImage scaled = qFuzzyCompare(scale, 1.0)
        ? gray
        : gray.scaled(qRound(gray.width() * scale), qRound(gray.height() * scale), Qt::IgnoreAspectRatio,
                      Qt::SmoothTransformation);
    PixPtr pix = ToPix(scaled);
    if (!pix)
        return page;
    api->SetImage(pix.get());
    api->SetSourceResolution(300);
    if (api->Recognize(nullptr) != 0) {
        api->Clear();
        return page;
    }
    std::unique_ptr<tesseract::ResultIterator> it(api->GetIterator());
    int line = -1;
    if (it) {
        do {
            if (it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) {
                ++line;
                page.lines.append(QString());
            }
            std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_SYMBOL));
            int left = 0, top = 0, right = 0, bottom = 0;
            if (!text || !it->BoundingBox(tesseract::RIL_SYMBOL, &left, &top, &right, &bottom))
                continue;
            const QString symbol = QString::fromUtf8(text.get()).trimmed();
            if (symbol.isEmpty() || line < 0)
                continue;
            OcrGlyph glyph;
            glyph.text = symbol;
            glyph.box = QRect(QPoint(qRound(left / scale), qRound(top / scale)),
                              QPoint(qRound(right / scale) - 1, qRound(bottom / scale) - 1));
            glyph.line = line;
            page.glyphs.append(glyph);
            page.lines[line] += symbol;
        } while (it->Next(tesseract::RIL_SYMBOL));
    }
    api->Clear();
    EvenOutWideRuns(page.glyphs);
    page.ok = true;
    return page;
}

OcrPageText TessPageReader::RecognizeBytes(const QByteArray &encoded)
{
    QBuffer buffer;
    buffer.setData(encoded);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    return Recognize(reader.read());
}
