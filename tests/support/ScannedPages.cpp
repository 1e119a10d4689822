/*
 * Builds scanned-page fixtures and measures recognition against them. Draw renders text lines into
 * a white picture and keeps each character's pixel box and the spaceless text. Package and
 * WritePackage turn the drawn pages into an OFD package of one full-page picture each. Service
 * starts the recognition program on a free loopback port and waits until it says it listens.
 * ReadLayers reads the text objects back out of a produced package. RecognisedBoxMm, PlacedShare
 * and CharacterAccuracy compare what was recognised with what was drawn, by position and by text.
 */
#include "ScannedPages.h"

#include "creator/ImageToOfdConverter.h"

#include <cstdio>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QTcpServer>

#include <algorithm>

#ifndef PELMORA_TEST_BUILD_DIR
#error "PELMORA_TEST_BUILD_DIR names the build folder"
#endif

namespace ScannedPages {

namespace {

const double MmPerInch = 25.4;
const double MarginMm = 8;

} // namespace

// Pixels back to millimetres: 1240 pixels at 300 dpi are 1240 × 25.4 / 300 ≈ 105 mm.
QSizeF DrawnPage::SizeMm() const
{
    return QSizeF(image.width() * MmPerInch / dpi, image.height() * MmPerInch / dpi);
}

QString LoadFamily(const QString &fontFile)
{
    const int id = QFontDatabase::addApplicationFont(fontFile);
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.first();
}

DrawnPage Draw(const QStringList &lines, const QString &family, double pointSize, int dpi, const QSizeF &pageMm)
{
    DrawnPage page;
    page.dpi = dpi;
    // Example: 105 × 74 mm at 300 dpi rounds to 1240 × 874 pixels.
    page.image = QImage(qRound(pageMm.width() / MmPerInch * dpi), qRound(pageMm.height() / MmPerInch * dpi),
                        QImage::Format_RGB32);
    // Stores the resolution in the image, so a saved PNG also carries it.
    page.image.setDotsPerMeterX(qRound(dpi / 0.0254));
    page.image.setDotsPerMeterY(qRound(dpi / 0.0254));
    page.image.fill(Qt::white);
    QFont font(family);
    // Points to pixels at the page resolution: 12 pt at 300 dpi is 50 pixels.
    font.setPixelSize(qRound(pointSize / 72.0 * dpi));
    // Without merging, characters missing from the family are not drawn from another font, so the
    // shapes and boxes come from the given font only.
    font.setStyleStrategy(QFont::NoFontMerging);
    QPainter painter(&page.image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QFontMetricsF metrics(font, &page.image);
    // The same margin is used from the left and from the top: 8 mm at 300 dpi is about 94.5
    // pixels.
    const double left = MarginMm / MmPerInch * dpi;
    double baseline = left + metrics.ascent();
    for (const QString &line : lines) {
        painter.drawText(QPointF(left, baseline), line);
        for (int i = 0; i < line.size(); ++i) {
            // Whitespace gets no box. The text advance of the characters before it places each box
            // within the line.
            const QString ch = line.mid(i, 1);
            if (ch.trimmed().isEmpty())
                continue;
            const double x = left + metrics.horizontalAdvance(line.left(i));
            page.chars.append({ch, metrics.tightBoundingRect(ch).translated(x, baseline)});
        }
        // Only plain spaces are removed from the expected text, matching the characters given
        // boxes on ordinary lines.
        page.text += QString(line).remove(QLatin1Char(' '));
        // Lines are 1.5 times the font's line spacing apart.
        baseline += metrics.lineSpacing() * 1.5;
    }
    return page;
}

QByteArray Package(const QVector<DrawnPage> &pages)
{
    QVector<QSharedPointer<ImageToOfdPageSpec>> specs;
    for (const DrawnPage &page : pages) {
        QByteArray png;
        QBuffer buffer(&png);
        // A page that cannot be encoded as PNG makes the whole package empty, not a package with a
        // page missing.
        if (!buffer.open(QIODevice::WriteOnly) || !page.image.save(&buffer, "PNG"))
            return QByteArray();
        auto image = QSharedPointer<ImageToOfdImageSpec>::create();
        image->bytes = png;
        image->format = QStringLiteral("png");
        // The picture gets the page's own millimetre size, so it covers the whole page.
        image->width = page.SizeMm().width();
        image->height = page.SizeMm().height();
        auto spec = QSharedPointer<ImageToOfdPageSpec>::create();
        spec->size = page.SizeMm();
        spec->images.append(image);
        specs.append(spec);
    }
    return ImageToOfdConverter().CreateOfd(specs);
}

bool WritePackage(const QVector<DrawnPage> &pages, const QString &path)
{
    const QByteArray bytes = Package(pages);
    QFile file(path);
    // Short-circuits on an empty package before the file is opened, so no empty file is created. A
    // short write also gives false.
    return !bytes.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QString ServiceProgram()
{
    return QDir(QStringLiteral(PELMORA_TEST_BUILD_DIR)).filePath(QStringLiteral("pelmora-ocr-service"));
}

QString EngineLibrary()
{
    return QDir(QStringLiteral(PELMORA_TEST_BUILD_DIR)).filePath(QStringLiteral("libhwocrdetect.so"));
}

Service::Service() = default;

Service::~Service()
{
    // Kills the program and waits up to 5 s for it, so no service outlives the test object.
    if (process) {
        process->kill();
        process->waitForFinished(5000);
    }
}

bool Service::Start()
{
    // The port is chosen before the program starts and passed to it on the command line.
    port = FreePort();
    process = std::make_unique<QProcess>();
    process->setReadChannel(QProcess::StandardError);
    process->start(ServiceProgram(), {QStringLiteral("--port"), QString::number(port)});
    // On a timeout here or below, the process is left for the destructor to kill.
    if (!process->waitForStarted(10000))
        return false;
    // The service says when it listens; what it writes later is passed on to the tests' own log.
    QByteArray said;
    // Output arrives in pieces, so it is collected until the phrase appears in the joined text.
    // Each wait allows up to 10 s.
    while (!said.contains("listening on")) {
        if (!process->waitForReadyRead(10000))
            return false;
        said += process->readAllStandardError();
    }
    QProcess *service = process.get();
    // The connection is made only after the startup read, so the wait above sees the startup lines
    // and later lines go to the test process's stderr.
    QObject::connect(service, &QProcess::readyReadStandardError, service,
                     [service] { std::fputs(service->readAllStandardError().constData(), stderr); });
    return true;
}

QString Service::InferenceUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/inference/5d21e0f4-9a6c-4e13-8f27-d0b3c9e1a846/raw/sync?count=1").arg(port);
}

QString Service::EngineServerUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/imageocr").arg(port);
}

bool Service::WriteUrlFile(const QString &folder) const
{
    QFile file(QDir(folder).filePath(QStringLiteral("tanzhiurl.txt")));
    // A newline ends the URL. The result is true once any bytes were written.
    return file.open(QIODevice::WriteOnly) && file.write(InferenceUrl().toUtf8() + "\n") > 0;
}

quint16 FreePort()
{
    QTcpServer server;
    // Port 0 makes the system pick an unused port. The server closes on return, so the port is
    // free but not reserved, and the result is 0 when listening fails.
    return server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : 0;
}

// Edit distance kept in two rows. Example: "abc" against "abd" is one substitution, so the result
// is 1 − 1/3 ≈ 0.67. An empty expected text scores 1. A recognised text much longer than the
// expected one can push the result below zero, as "a" against "xyz" gives 1 − 3 = −2.
double CharacterAccuracy(const QString &expected, const QString &recognised)
{
    const int n = expected.size(), m = recognised.size();
    QVector<int> previous(m + 1), current(m + 1);
    for (int j = 0; j <= m; ++j)
        previous[j] = j;
    for (int i = 1; i <= n; ++i) {
        current[0] = i;
        for (int j = 1; j <= m; ++j) {
            const int cost = expected.at(i - 1) == recognised.at(j - 1) ? 0 : 1;
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
        }
        // After the swap, previous holds row i, so the final distance ends up in previous[m].
        std::swap(previous, current);
    }
    return n == 0 ? 1.0 : 1.0 - double(previous[m]) / n;
}

} // namespace ScannedPages

#include "core/OfdFileReader.h"
#include "model/OfdFileManage.h"
#include "model/OfdPageContentBlock.h"
#include "model/OfdPageItemText.h"
#include "model/OfdTypeTextCodeList.h"
#include "model/OfdPageLayer.h"
#include "model/OfdXmlPage.h"

namespace ScannedPages {

// Characters are joined with no separator, in object order.
QString LayerPage::Text() const
{
    QString text;
    for (const LayerChar &ch : chars)
        text += ch.text;
    return text;
}

QVector<LayerPage> ReadLayers(const QByteArray &package)
{
    QVector<LayerPage> pages;
    auto reader = QSharedPointer<OfdFileReader>::create();
    // A package that does not open, or does not parse, gives no pages at all.
    if (!reader->Open(package))
        return pages;
    const QSharedPointer<OfdFileManage> document = OfdFileManage::OpenParsed(reader, 0);
    if (!document)
        return pages;
    for (int i = 0; i < document->GetPageCount(); ++i) {
        LayerPage page;
        const int id = document->GetPageIdAt(i);
        // Each page is listed, with its size, even when its content part is missing.
        page.sizeMm = document->GetPageArea(id, 0).size();
        const QSharedPointer<OfdXmlPage> part = document->GetPage(id);
        if (part) {
            part->EnsureParsed();
            // Only the first content block's first layer is read. Objects in any other layer are
            // not seen.
            const auto blocks = part->GetLayers();
            const QVector<QSharedPointer<OfdPageLayer>> layers =
                blocks.isEmpty() ? QVector<QSharedPointer<OfdPageLayer>>() : blocks.first()->GetLayers();
            const QSharedPointer<OfdPageObjectList> items = layers.isEmpty() ? nullptr : layers.first()->GetPageItems();
            for (const QSharedPointer<OfdPageItem> &item : items ? *items : OfdPageObjectList()) {
                // Pictures are only counted; text objects are the only ones read further.
                if (item->GetType() == OfdPageItem::TypeImage)
                    ++page.imageCount;
                if (item->GetType() != OfdPageItem::TypeText)
                    continue;
                const auto text = item.staticCast<OfdPageItemText>();
                // A text object without codes contributes empty text but still keeps its boundary
                // and fill.
                page.chars.append({text->TextCodes ? text->TextCodes->GetMergedText() : QString(), text->Boundary, text->Fill});
            }
        }
        pages.append(page);
    }
    return pages;
}

} // namespace ScannedPages

namespace ScannedPages {

// Example: a boundary 14 × 14 mm at (10, 10) gives half-sizes w = h = (14 − 10) / 2 = 2. The
// result is a 2.5 × 2.5 mm box at (9.6, 9.6).
QRectF RecognisedBoxMm(const LayerChar &ch)
{
    const double w = (ch.boundary.width() - 10) / 2;
    const double h = (ch.boundary.height() - 10) / 2;
    return QRectF(ch.boundary.x() - 0.2 * w, ch.boundary.y() - 0.2 * h, w / 0.8, h / 0.8);
}

QVector<DrawnChar> RecognisedChars(const LayerPage &page)
{
    QVector<DrawnChar> chars;
    for (const LayerChar &ch : page.chars)
        chars.append({ch.text, RecognisedBoxMm(ch)});
    return chars;
}

double PlacedShare(const DrawnPage &drawn, const QVector<DrawnChar> &recognisedMm)
{
    int placed = 0;
    for (const DrawnChar &ch : recognisedMm) {
        // A misread character is looked for among all drawn ones.
        const bool drawnText = std::any_of(drawn.chars.begin(), drawn.chars.end(),
                                           [&ch](const DrawnChar &d) { return d.text == ch.text; });
        for (const DrawnChar &d : drawn.chars) {
            // Drawn boxes are in pixels: a centre at 118.11 pixels and 300 dpi is 10 mm.
            const QPointF drawnCentre = d.box.center() * MmPerInch / drawn.dpi;
            if ((d.text == ch.text || !drawnText) && QLineF(ch.box.center(), drawnCentre).length() <= 1.0) {
                ++placed;
                // Each recognised character counts at most once, though one drawn character may
                // place several recognised ones.
                break;
            }
        }
    }
    // No recognised characters give 0, not a division by zero.
    return recognisedMm.isEmpty() ? 0 : double(placed) / recognisedMm.size();
}

} // namespace ScannedPages
