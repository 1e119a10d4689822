#include "TessPageReader.h"

#include <QBuffer>
#include <QImageReader>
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
// An A3 page at 600 dpi has 70 million.
const qint64 MaxPixels = 100 * 1000 * 1000;
// Bands thinner than this are rules or specks, not text.
const int MinLineHeight = 6;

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
        auto api = std::make_unique<tesseract::TessBaseAPI>();
        // Tesseract's own data folder, where Debian's tesseract-ocr-chi-sim and -eng put it.
        if (api->Init(nullptr, Languages, tesseract::OEM_LSTM_ONLY) == 0) {
            api->SetPageSegMode(tesseract::PSM_AUTO);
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

// Columns x0..x1 of the rows top..bottom that hold a dark pixel.
QVector<bool> InkColumns(const QImage &gray, int top, int bottom, int x0, int x1)
{
    QVector<bool> ink(qMax(0, x1 - x0 + 1), false);
    for (int y = qMax(0, top); y <= qMin(bottom, gray.height() - 1); ++y) {
        const uchar *row = gray.constScanLine(y);
        for (int x = x0; x <= x1; ++x) {
            if (row[x] < 128)
                ink[x - x0] = true;
        }
    }
    return ink;
}

// The rows of the band that hold ink between the columns; the band itself without ink.
QRect InkRows(const QImage &gray, const QRect &band, int x0, int x1)
{
    int top = -1, bottom = -1;
    for (int y = qMax(0, band.top()); y <= qMin(band.bottom(), gray.height() - 1); ++y) {
        const uchar *row = gray.constScanLine(y);
        for (int x = x0; x <= x1; ++x) {
            if (row[x] < 128) {
                if (top < 0)
                    top = y;
                bottom = y;
                break;
            }
        }
    }
    return top < 0 ? QRect(x0, band.top(), x1 - x0 + 1, band.height()) : QRect(x0, top, x1 - x0 + 1, bottom - top + 1);
}

// The ink of the columns as characters: runs of inked columns, neighbours joined while the
// whole stays within one character's width.
QVector<QPair<int, int>> InkCharacters(const QVector<bool> &ink, int first, int last, double maxWidth)
{
    QVector<QPair<int, int>> chars;
    for (int x = first; x <= last; ++x) {
        if (!ink[x])
            continue;
        int end = x;
        while (end + 1 <= last && ink[end + 1])
            ++end;
        if (!chars.isEmpty() && end - chars.last().first + 1 <= maxWidth)
            chars.last().second = end;
        else
            chars.append({x, end});
        x = end;
    }
    return chars;
}

// Tesseract's boxes of single Chinese characters stray by up to half a character. A run of
// them is laid out again from the ink under it: when the ink falls into as many characters as
// were read, each gets its own; otherwise the run's ink is split evenly, as the faces give
// every character the same width.
void PlaceWideRun(QVector<OcrGlyph> &glyphs, int start, int end, const QImage &gray)
{
    QRect band = glyphs.at(start).box;
    for (int i = start + 1; i < end; ++i)
        band = band.united(glyphs.at(i).box);
    const int reach = band.height() / 4;
    int x0 = qMax(0, band.left() - reach);
    int x1 = qMin(gray.width() - 1, band.right() + reach);
    // Up to the neighbours on the line; ink cut at such an edge is theirs.
    const bool cutLeft = start > 0 && glyphs.at(start - 1).line == glyphs.at(start).line
        && glyphs.at(start - 1).box.right() + 1 > x0;
    const bool cutRight = end < glyphs.size() && glyphs.at(end).line == glyphs.at(start).line
        && glyphs.at(end).box.left() - 1 < x1;
    if (cutLeft)
        x0 = glyphs.at(start - 1).box.right() + 1;
    if (cutRight)
        x1 = glyphs.at(end).box.left() - 1;
    if (x1 <= x0)
        return;
    const QVector<bool> ink = InkColumns(gray, band.top(), band.bottom(), x0, x1);
    const int first = ink.indexOf(true);
    const int last = ink.lastIndexOf(true);
    const int count = end - start;
    if (first < 0 || last <= first)
        return;
    // A character is about as wide as the run's ink is high.
    QVector<QPair<int, int>> chars = InkCharacters(ink, first, last, 1.05 * InkRows(gray, band, x0 + first, x0 + last).height());
    if (chars.size() > count && cutRight && chars.last().second >= ink.size() - 1)
        chars.removeLast();
    if (chars.size() > count && cutLeft && chars.first().first == 0)
        chars.removeFirst();
    const double step = double(last - first + 1) / count;
    for (int i = 0; i < count; ++i) {
        const int left = chars.size() == count ? chars.at(i).first : first + qRound(i * step);
        const int right = chars.size() == count ? chars.at(i).second + 1 : first + qRound((i + 1) * step);
        glyphs[start + i].box = QRect(x0 + left, band.top(), qMax(1, right - left), band.height());
    }
}

// The Chinese characters of one line placed on the ink of the line: the ink falls into
// characters, those under a Latin character's box are left to it, and the rest go in order
// to the Chinese characters read, when there are as many. False otherwise.
bool PlaceWideLine(QVector<OcrGlyph> &glyphs, int line, const QRect &lineBox, const QImage &gray)
{
    QVector<int> wide;
    QVector<QRect> narrow;
    for (int i = 0; i < glyphs.size(); ++i) {
        if (glyphs.at(i).line != line)
            continue;
        // Chinese punctuation read as its Latin look-alike still fills a whole cell.
        const bool betweenWide = i > 0 && i + 1 < glyphs.size() && IsWide(glyphs.at(i - 1).text)
            && IsWide(glyphs.at(i + 1).text) && glyphs.at(i).text.size() == 1 && glyphs.at(i).text.at(0).isPunct();
        if (IsWide(glyphs.at(i).text) || betweenWide)
            wide.append(i);
        else
            narrow.append(glyphs.at(i).box);
    }
    if (wide.isEmpty())
        return true;
    const int reach = lineBox.height() / 2;
    const int x0 = qMax(0, lineBox.left() - reach);
    const int x1 = qMin(gray.width() - 1, lineBox.right() + reach);
    const QVector<bool> ink = InkColumns(gray, lineBox.top(), lineBox.bottom(), x0, x1);
    const int first = ink.indexOf(true);
    const int last = ink.lastIndexOf(true);
    if (first < 0)
        return false;
    const double width = 1.05 * InkRows(gray, lineBox, x0 + first, x0 + last).height();
    QVector<QPair<int, int>> cells;
    for (const QPair<int, int> &cell : InkCharacters(ink, first, last, width)) {
        const int middle = x0 + (cell.first + cell.second) / 2;
        const bool latin = std::any_of(narrow.begin(), narrow.end(), [middle](const QRect &box) {
            return middle >= box.left() && middle <= box.right();
        });
        if (!latin)
            cells.append(cell);
    }
    if (cells.size() != wide.size())
        return false;
    for (int i = 0; i < wide.size(); ++i)
        glyphs[wide.at(i)].box = InkRows(gray, lineBox, x0 + cells.at(i).first, x0 + cells.at(i).second);
    return true;
}

// Runs of Chinese characters on one line, broken where a space lies between two of them.
void PlaceWideRuns(QVector<OcrGlyph> &glyphs, const QVector<QRect> &lineBoxes, const QImage &gray)
{
    QVector<bool> placed(lineBoxes.size(), false);
    for (int line = 0; line < lineBoxes.size(); ++line)
        placed[line] = PlaceWideLine(glyphs, line, lineBoxes.at(line), gray);
    for (int start = 0; start < glyphs.size();) {
        int end = start + 1;
        if (IsWide(glyphs.at(start).text) && !placed.value(glyphs.at(start).line)) {
            while (end < glyphs.size() && IsWide(glyphs.at(end).text) && glyphs.at(end).line == glyphs.at(start).line
                   && glyphs.at(end).box.left() - glyphs.at(end - 1).box.right() < glyphs.at(end - 1).box.height() / 2)
                ++end;
            PlaceWideRun(glyphs, start, end, gray);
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
    QVector<QRect> lineBoxes;
    if (it) {
        do {
            if (it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) {
                ++line;
                page.lines.append(QString());
                int left = 0, top = 0, right = 0, bottom = 0;
                it->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom);
                lineBoxes.append(QRect(QPoint(qRound(left / scale), qRound(top / scale)),
                                       QPoint(qRound(right / scale) - 1, qRound(bottom / scale) - 1)));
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
    PlaceWideRuns(page.glyphs, lineBoxes, gray);
    page.ok = true;
    return page;
}

OcrPageText TessPageReader::RecognizeBytes(const QByteArray &encoded)
{
    QBuffer buffer;
    buffer.setData(encoded);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // A picture that claims more pixels than any scan has is not decoded at all.
    const QSize size = reader.size();
    if (qint64(size.width()) * size.height() > MaxPixels) {
        qWarning("[TessPageReader::RecognizeBytes] a picture of %dx%d pixels is refused", size.width(), size.height());
        return OcrPageText();
    }
    return Recognize(reader.read());
}
