/*
 * Runs the print smoke mode both in a child process of the built program and in process.
 * RunProgram starts the program on the offscreen platform and records the exit code and both
 * output streams. Bad runs must end with the expected code and message. Corpus documents must pass
 * every check and write every named PDF. The 600 dpi PDF is rasterised with pdftoppm and cropped
 * to the reported target, and it must resemble the program's own rendering cropped to the reported
 * source. The last tests call the dialog helpers and metric parsers of PrintSmokeMode directly.
 */
#include "core/DocumentPasswordGate.h"
#include "core/DpiScope.h"
#include "core/OfdCommon.h"
#include "print/OfdToImage.h"
#include "print/PrintSmokeMode.h"
#include "print/FormOfdPrint.h"
#include "support/CorpusFiles.h"
#include "support/PrintDialogFixture.h"
#include "support/RecordingPrintSystem.h"
#include "support/SecuredPackages.h"
#include "support/TestMain.h"
#include "view/FormOfdPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {
// Two minutes per external run; a child still running then is killed and counts as not finished.
const int RunTimeoutMs = 120000;
// Qt's PDF writer keeps 10 pt margins; the printable area starts there.
const double PdfMarginPt = 10;
// Both the pdftoppm raster and the program's own rendering use this resolution, so the two crops
// compare pixel for pixel.
const int RasterDpi = 150;

struct Outcome
{
    // Stays false when the timeout expires, which the tests check before trusting the other
    // fields.
    bool finished = false;
    int exitCode = -1;
    QString out;
    QString err;
};

QString Program()
{
    // The program is looked for one folder above the test binary.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../pelmoraofd");
}

Outcome RunProgram(const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the child open its dialogs without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(Program(), arguments);
    Outcome outcome;
    outcome.finished = process.waitForFinished(RunTimeoutMs);
    if (!outcome.finished)
        process.kill();
    // The streams are read after the wait or kill, so they hold everything the child wrote.
    outcome.exitCode = process.exitCode();
    outcome.out = QString::fromUtf8(process.readAllStandardOutput());
    outcome.err = QString::fromUtf8(process.readAllStandardError());
    return outcome;
}

QString Tool(const QString &name, const QStringList &arguments)
{
    QProcess process;
    process.start(name, arguments);
    process.waitForFinished(RunTimeoutMs);
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString PdfInfo(const QString &pdf, const QString &key)
{
    // Matches a "Key:   value" line of pdfinfo output and returns the value trimmed, or an empty
    // string when the key is absent.
    const QRegularExpression line(QStringLiteral("^%1:\\s+(.*)$").arg(key), QRegularExpression::MultilineOption);
    return line.match(Tool(QStringLiteral("pdfinfo"), {pdf})).captured(1).trimmed();
}

QRectF MetricRect(const QString &report, const QString &line, const QString &key)
{
    // Takes the first line holding the label and reads the four comma-separated numbers after key=
    // as x, y, width and height, so "targetPx=1,2,3,4" gives (1, 2, 3 x 4). No match gives a null
    // rectangle.
    const QRegularExpression pattern(QStringLiteral("%1.*\\b%2=([0-9.]+),([0-9.]+),([0-9.]+),([0-9.]+)").arg(line, key));
    const QRegularExpressionMatch match = pattern.match(report);
    if (!match.hasMatch())
        return QRectF();
    return QRectF(match.captured(1).toDouble(), match.captured(2).toDouble(), match.captured(3).toDouble(),
                  match.captured(4).toDouble());
}

// The first page as the program shows it, at the raster resolution.
QImage OwnRendering(const QString &file)
{
    OfdToImage document;
    // A document that does not parse yields a null image.
    if (!document.ParseOfdData(ReadFileBytes(file), 0))
        return QImage();
    // The DpiScope lives until return, so it covers both creating the page and grabbing its image.
    DpiScope dpi(RasterDpi);
    const QSharedPointer<FormOfdPage> page = document.CreateOfdPage(0);
    page->ShowViewReal();
    return page->GetPageImage(1.0f).toImage().convertToFormat(QImage::Format_RGB32);
}

// Mean difference of the grey levels of two images brought to one small size.
double MeanGreyDifference(const QImage &a, const QImage &b, const QSize &size)
{
    // Both images are smoothed down to the probe size first, so small offsets and antialiasing
    // average out. The result is the mean absolute grey gap, from 0 to 255.
    const QImage small1 = a.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage small2 = b.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double sum = 0;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            sum += qAbs(qGray(small1.pixel(x, y)) - qGray(small2.pixel(x, y)));
    }
    return sum / (size.width() * size.height());
}

int Ink(const QImage &image, const QSize &size)
{
    // Counts pixels of the downscaled image darker than grey 200, a rough measure of how much was
    // printed.
    const QImage small = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    int dark = 0;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            dark += qGray(small.pixel(x, y)) < 200 ? 1 : 0;
    }
    return dark;
}
} // namespace

class TestPrintSmokeMode : public QObject
{
    Q_OBJECT
private:
    // Holds the fixture files and every test's output; it is removed with the test object.
    QTemporaryDir folder;

private slots:
    void initTestCase()
    {
        // Every test here needs the built program, so a missing one fails at once with its path.
        QVERIFY2(QFileInfo(Program()).isExecutable(), qPrintable(Program()));
        QVERIFY(folder.isValid());
        // A file named .ofd that holds no package, and a plain file under which no folder can be
        // made.
        QVERIFY(WriteFileBytes(folder.filePath("notes.ofd"), "not a package"));
        QVERIFY(WriteFileBytes(folder.filePath("plain"), "x"));
    }

    // No window, no hang, and the code and message the problem calls for.
    void BadRuns_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        const QString invoice = InTreeCorpusFile("ofdrw_converter_invoice_sample.ofd");
        const QString out = folder.filePath("out");
        // Exit code 2 marks a usage or path problem and 1 a file that does not parse, as the rows
        // below expect.
        const QString usage = "usage: Pelmoraofd.exe --print-smoke-pdf <input.ofd> <output-dir> [printer-name]";
        QTest::newRow("no output folder") << QStringList{"--print-smoke-pdf", invoice} << 2 << usage;
        // The flag is matched case-sensitively, so capitals give the usage message.
        QTest::newRow("flag in capitals") << QStringList{"--PRINT-SMOKE-PDF", invoice, out} << 2 << usage;
        QTest::newRow("missing input") << QStringList{"--print-smoke-pdf", folder.filePath("none.ofd"), out} << 2
                                       << "[print-smoke] input not found: " + folder.filePath("none.ofd");
        QTest::newRow("not an OFD file") << QStringList{"--print-smoke-pdf", folder.filePath("notes.ofd"), out} << 1
                                         << "[print-smoke] failed to parse OFD: " + folder.filePath("notes.ofd");
        QTest::newRow("output folder under a file")
            << QStringList{"--print-smoke-pdf", invoice, folder.filePath("plain/out")} << 2
            << "[print-smoke] cannot create output dir: " + folder.filePath("plain/out");
        QTest::newRow("output folder that takes no files") << QStringList{"--print-smoke-pdf", invoice, "/proc/self"}
                                                           << 2 << "[print-smoke] cannot create output dir: /proc/self";
    }
    void BadRuns()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const Outcome outcome = RunProgram(arguments);
        QVERIFY(outcome.finished);
        QCOMPARE(outcome.exitCode, exitCode);
        QVERIFY2(outcome.err.contains(message), qPrintable(outcome.err));
        // No 96 dpi report line shows that the run stopped before any printing.
        QVERIFY(!outcome.out.contains("[print-smoke] 96dpi"));
    }

    // A protected document is printed only once its password was given.
    void ProtectedDocumentAsksFirst_data()
    {
        QTest::addColumn<bool>("shell");
        QTest::addColumn<bool>("password");
        QTest::newRow("nobody to ask") << false << false;
        QTest::newRow("password not given") << true << false;
        QTest::newRow("password given") << true << true;
    }
    void ProtectedDocumentAsksFirst()
    {
        QFETCH(bool, shell);
        QFETCH(bool, password);
        const QString input = folder.filePath("locked.ofd");
        // Each row writes the same protected package but prints into its own folder, named by the
        // data tag.
        const QString out = folder.filePath(QStringLiteral("locked-%1").arg(QTest::currentDataTag()));
        QVERIFY(WriteFileBytes(input, SecuredPackages::ProtectedPackage(QStringLiteral("Abc123"))));
        int asked = 0;
        // Without an asker the run has nobody to ask. Otherwise the asker counts its calls and
        // returns the row's answer.
        if (shell)
            DocumentPasswordGate::SetAsker([&](QWidget *, const QString &, const QByteArray &) {
                ++asked;
                return password;
            });
        QString report;
        QString errors;
        QTextStream reportStream(&report);
        QTextStream errorStream(&errors);
        const PrintSmokeMode::ExitCode code =
            PrintSmokeMode::Run({"pelmoraofd", "--print-smoke-pdf", input, out}, reportStream, errorStream);
        // Resets the asker so later tests run without one.
        DocumentPasswordGate::SetAsker(DocumentPasswordGate::Asker());
        QCOMPARE(asked, shell ? 1 : 0);
        const QStringList pdfs = QDir(out).entryList({"*.pdf"}, QDir::Files);
        if (password) {
            QCOMPARE(code, PrintSmokeMode::ExitCode::Passed);
            QVERIFY(!pdfs.isEmpty());
        } else {
            QCOMPARE(code, PrintSmokeMode::ExitCode::CheckFailed);
            QVERIFY2(errors.contains("[print-smoke] password-protected OFD, password not given: " + input),
                     qPrintable(errors));
            QVERIFY(pdfs.isEmpty());
        }
    }

    // Every check passes on real documents; the PDFs hold every page on the chosen paper,
    // and the first page printed at 600 dpi looks as the program shows it.
    void CorpusDocumentsPrint_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("paper");
        QTest::newRow("landscape invoice") << "ofdrw_converter_invoice_sample.ofd" << 1 << "842 x 595 pts (A4)";
        QTest::newRow("five pages of both orientations") << "ofdrw_converter_999.ofd" << 5 << "842 x 595 pts (A4)";
        QTest::newRow("portrait receipt") << "ofdrw_converter_signout.ofd" << 1 << "595 x 842 pts (A4)";
    }
    void CorpusDocumentsPrint()
    {
        QFETCH(QString, file);
        QFETCH(int, pages);
        QFETCH(QString, paper);
        // pdftoppm rasterises the printed PDF for the picture comparison below.
        QVERIFY2(!QStandardPaths::findExecutable("pdftoppm").isEmpty(), "pdftoppm missing: install poppler-utils");
        const QString input = InTreeCorpusFile(file);
        const QString out = folder.filePath(QFileInfo(file).completeBaseName());
        const Outcome outcome = RunProgram({"--print-smoke-pdf", input, out});
        QVERIFY(outcome.finished);
        QVERIFY2(outcome.exitCode == 0, qPrintable(outcome.out + outcome.err));
        QVERIFY(outcome.out.contains(QStringLiteral("[print-smoke] totalPages=%1 testedPages=%1").arg(pages)));
        QVERIFY(outcome.out.contains("[print-smoke] pagesize-compare ok=true"));
        const QString base = QDir(out).filePath(QFileInfo(file).completeBaseName()) + "_printchain_";
        // Every named print variant must have written a non-empty PDF.
        for (const char *name : {"96dpi", "600dpi", "ratio25_600dpi", "ratio50_600dpi", "ratio95_600dpi",
                                    "ratio100_600dpi", "ratio200_600dpi", "autorotate_orientation_600dpi",
                                    "pagesize_a4_600dpi", "pagesize_a3_600dpi"})
            QVERIFY2(QFileInfo(base + name + ".pdf").size() > 0, name);
        const QString pdf = base + "600dpi.pdf";
        QCOMPARE(PdfInfo(pdf, "Pages").toInt(), pages);
        // pdfinfo reports the paper in points, so landscape documents print on landscape A4 and
        // the portrait receipt on portrait A4.
        QCOMPARE(PdfInfo(pdf, "Page size"), paper);
        QCOMPARE(PdfInfo(base + "pagesize_a3_600dpi.pdf", "Page size"), QStringLiteral("842 x 1191 pts (A3)"));

        const QString prefix = folder.filePath("raster");
        // Renders only page 1 at the raster resolution into prefix-1.png.
        Tool("pdftoppm", {"-r", QString::number(RasterDpi), "-f", "1", "-l", "1", "-png", pdf, prefix});
        const QImage printed = QImage(prefix + "-1.png").convertToFormat(QImage::Format_RGB32);
        QVERIFY(!printed.isNull());
        const QRectF target = MetricRect(outcome.out, "600dpi metrics:", "targetPx");
        const QRectF source = MetricRect(outcome.out, "600dpi metrics:", "sourcePx");
        QVERIFY(!target.isEmpty() && !source.isEmpty());
        // The printable area starts 10 pt in, which at 150 dpi is 10 / 72 * 150, about 20.8 raster
        // pixels.
        const double origin = PdfMarginPt / 72 * RasterDpi;
        // Target metrics are in 600 dpi pixels, and times 150 / 600 = 0.25 they become raster
        // pixels, so a target x of 400 lands at 20.8 + 100.
        const double toRaster = RasterDpi / 600.0;
        const QRect onPaper(qRound(origin + target.x() * toRaster), qRound(origin + target.y() * toRaster),
                            qRound(target.width() * toRaster), qRound(target.height() * toRaster));
        const QImage own = OwnRendering(input);
        // Source metrics are in scene units, and this factor treats one unit as 1/72 inch at the
        // raster resolution.
        const double sceneToRaster = RasterDpi / 72.0;
        const QRect inPage(qRound(source.x() * sceneToRaster), qRound(source.y() * sceneToRaster),
                           qRound(source.width() * sceneToRaster), qRound(source.height() * sceneToRaster));
        const QImage printedPage = printed.copy(onPaper);
        const QImage ownPage = own.copy(inPage);
        // The probe is a quarter of the printed crop on each side, so a 1200 x 850 crop is
        // compared at 300 x 212.
        const QSize probe(onPaper.width() / 4, onPaper.height() / 4);
        const double difference = MeanGreyDifference(printedPage, ownPage, probe);
        const int printedInk = Ink(printedPage, probe);
        const int ownInk = Ink(ownPage, probe);
        // A mean grey gap under 6 of 255 counts as the same picture.
        QVERIFY2(difference < 6, qPrintable(QString::number(difference)));
        // The PDF rasteriser draws hairlines a little heavier than the program does.
        QVERIFY2(ownInk > 0 && printedInk >= ownInk * 0.8 && printedInk <= ownInk * 1.35,
                 qPrintable(QStringLiteral("%1 %2").arg(printedInk).arg(ownInk)));
    }

    void DialogControls()
    {
        // Locals are destroyed in reverse order, so the dialog goes before the fixture and the
        // installed print system.
        RecordingPrintSystem::Installed system;
        PrintDialogFixture fixture({QSizeF(210, 297)});
        QScopedPointer<FormOfdPrint> dialog(fixture.NewDialog(0));
        QString error;
        // The ratio text is trimmed. Values out of range and words fail with the same message,
        // while 50 sets the scale to 0.5.
        QVERIFY(!PrintSmokeMode::setPrintScaleRatio(dialog.data(), " 250 ", &error));
        QCOMPARE(error, QStringLiteral("print scale ratio out of range: 250"));
        QVERIFY(!PrintSmokeMode::setPrintScaleRatio(dialog.data(), "half", &error));
        QCOMPARE(error, QStringLiteral("print scale ratio out of range: half"));
        QVERIFY(PrintSmokeMode::setPrintScaleRatio(dialog.data(), " 50 ", &error));
        QVERIFY(error.isEmpty());
        QCOMPARE(dialog->GetScale(), 0.5);
        // Empty text puts the scale back to 1.
        QVERIFY(PrintSmokeMode::setPrintScaleRatio(dialog.data(), "", &error));
        QCOMPARE(dialog->GetScale(), 1.0);
        // A3 with id 8 selects id:8. For "letter" the name alone finds id:2 despite id 999. An
        // unknown name fails, and the message reports both name and id.
        QVERIFY(PrintSmokeMode::selectPrintPageSize(dialog.data(), "A3", 8, &error));
        QCOMPARE(dialog->GetForm()->comboBoxPageSize->currentData().toString(), QStringLiteral("id:8"));
        QVERIFY(PrintSmokeMode::selectPrintPageSize(dialog.data(), "letter", 999, &error));
        QCOMPARE(dialog->GetForm()->comboBoxPageSize->currentData().toString(), QStringLiteral("id:2"));
        QVERIFY(!PrintSmokeMode::selectPrintPageSize(dialog.data(), "Nope", 99, &error));
        QCOMPARE(error, QStringLiteral("page size not found: Nope (id:99)"));
        // Auto-rotate is cleared first, so the test can see setPrintOrientation turn it back on
        // with the landscape button.
        dialog->GetForm()->checkBoxAutoRotate->setChecked(false);
        QVERIFY(PrintSmokeMode::setPrintOrientation(dialog.data(), true, &error));
        QVERIFY(dialog->GetForm()->radioButtonDirTransverse->isChecked());
        QVERIFY(dialog->GetForm()->checkBoxAutoRotate->isChecked());
        QCOMPARE(dialog->OrientationFor(dialog->GetPreviewPages().first()), QPageLayout::Landscape);
    }

    void MetricsParsing()
    {
        // One sample metrics line. Each parser picks out its own key and ignores the rest.
        const QString metrics = "resolution=600 source=x sceneMM=210.000x297.000 paperMM=202.940x289.940 "
                                "rotate=270 fitRatio=0.2500 targetPx=1,2,3,4";
        double width = 0;
        double height = 0;
        QVERIFY(PrintSmokeMode::parsePaperMm(metrics, &width, &height));
        QCOMPARE(width, 202.94);
        QCOMPARE(height, 289.94);
        double ratio = 0;
        QVERIFY(PrintSmokeMode::parseFitRatio(metrics, &ratio));
        QCOMPARE(ratio, 0.25);
        int rotate = 0;
        QVERIFY(PrintSmokeMode::parseRotate(metrics, &rotate));
        QCOMPARE(rotate, 270);
        // A missing key makes the parser return false.
        QVERIFY(!PrintSmokeMode::parsePaperMm("resolution=600 source=x", &width, &height));
        // A key must stand on its own, so "xfitRatio=1" is not read as fitRatio.
        QVERIFY(!PrintSmokeMode::parseFitRatio("xfitRatio=1", &ratio));
    }
};

OFD_TEST_MAIN(TestPrintSmokeMode)
#include "tst_printsmokemode.moc"
