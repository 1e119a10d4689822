#ifndef SCANNEDPAGES_H
#define SCANNEDPAGES_H

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

// Scanned pages the tests draw themselves: lines of text in a given font file, black on white
// at a given resolution, with the box of every drawn character, put into an OFD package by the
// creator's images-to-OFD road (one picture over each page). And the project's recognition
// service, started on a free loopback port.
namespace ScannedPages {

struct DrawnChar
{
    QString text;
    // Pixels of the picture.
    QRectF box;
};

struct DrawnPage
{
    QImage image;
    int dpi = 300;
    QString text;
    QVector<DrawnChar> chars;
    QSizeF SizeMm() const;
};

// The family the font file gives Qt; empty when it does not load.
QString LoadFamily(const QString &fontFile);
// An A-size page of width x height millimetres with the lines drawn from its top left margin.
DrawnPage Draw(const QStringList &lines, const QString &family, double pointSize, int dpi = 300,
               const QSizeF &pageMm = QSizeF(105, 74));
// The package of one picture page per drawn page (PNG); empty on failure.
QByteArray Package(const QVector<DrawnPage> &pages);
bool WritePackage(const QVector<DrawnPage> &pages, const QString &path);

// The built service and engine library.
QString ServiceProgram();
QString EngineLibrary();

// pelmora-ocr-service on a free port of 127.0.0.1, ended with the object.
class Service
{
public:
    Service();
    ~Service();
    bool Start();
    quint16 Port() const { return port; }
    QString InferenceUrl() const;
    QString EngineServerUrl() const;
    // A tanzhiurl.txt naming this service in the folder.
    bool WriteUrlFile(const QString &folder) const;

private:
    std::unique_ptr<QProcess> process;
    quint16 port = 0;
};

// A port of 127.0.0.1 nothing listens on (free at the time of asking).
quint16 FreePort();
// 1 - edit distance / length of the expected text.
double CharacterAccuracy(const QString &expected, const QString &recognised);

} // namespace ScannedPages

#endif // SCANNEDPAGES_H

namespace ScannedPages {

// One text object of a recognised page: its text, Boundary (millimetres) and whether it is filled.
struct LayerChar
{
    QString text;
    QRectF boundary;
    bool filled = true;
};

struct LayerPage
{
    QSizeF sizeMm;
    int imageCount = 0;
    QVector<LayerChar> chars;
    QString Text() const;
};

// The pages of a package, read through the program's own model; empty when it does not open.
QVector<LayerPage> ReadLayers(const QByteArray &package);

} // namespace ScannedPages

namespace ScannedPages {

// The recognised box (millimetres) a text object's Boundary was written from: the builder
// shrinks the box to 0.8, moves it in by a fifth, and writes twice the size plus 10.
QRectF RecognisedBoxMm(const LayerChar &ch);
QVector<DrawnChar> RecognisedChars(const LayerPage &page);
// The share of recognised characters (boxes in millimetres) whose centre lies within 1 mm of
// the centre of a drawn character of the same text.
double PlacedShare(const DrawnPage &drawn, const QVector<DrawnChar> &recognisedMm);

} // namespace ScannedPages
