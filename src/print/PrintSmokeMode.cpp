/*
 * Runs a command-line print check. It parses the OFD named on the command line and builds a scene
 * for every page. It hands the scenes to a print dialog that is never shown, then drives that
 * dialog through its own scale, orientation and paper controls, found by object name, before each
 * diagnostic PDF export. SmokeRun sets the order of the cases: base exports, scale ratios,
 * auto-rotate orientation, then A4 against A3. Each case reads fitRatio, paperMM and rotate back
 * from the metrics text of its export and checks them. Report lines go to out, set-up failures to
 * err, and the two decide the exit code.
 */
#include "print/PrintSmokeMode.h"

#include "core/DocumentPasswordGate.h"
#include "core/OfdFileReader.h"
#include "model/OfdFileManage.h"
#include "print/FormOfdPrint.h"
#include "print/OfdToImage.h"
#include "view/OfdPageScene.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryFile>
#include <QTextStream>

#include <cmath>

namespace {
// The switch Run looks for; the input file, the output folder and an optional printer name must
// follow it in that order.
const QString Flag = QStringLiteral("--print-smoke-pdf");
// Prefix of every report and error line, so the diagnostic lines can be picked out of other
// output.
const QString Tag = QStringLiteral("[print-smoke] ");

// Matches "paperMM=<w>x<h>" with optional decimals; "paperMM=210x297" captures 210 and 297. The \b
// stops a longer key ending in paperMM from matching. The static local is compiled once.
const QRegularExpression &PaperPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("\\bpaperMM=([0-9]+(?:\\.[0-9]+)?)x([0-9]+(?:\\.[0-9]+)?)"));
    return pattern;
}

// Only an unsigned number matches: "fitRatio=0.95" captures 0.95, while a negative value does not
// match at all.
const QRegularExpression &FitRatioPattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\bfitRatio=([0-9]+(?:\\.[0-9]+)?)"));
    return pattern;
}

// A leading minus is allowed, so "rotate=-90" captures -90 and "rotate=270" captures 270.
const QRegularExpression &RotatePattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\brotate=(-?[0-9]+)"));
    return pattern;
}

bool Near(double a, double b)
{
    return std::fabs(a - b) < 0.0001;
}

// Replaces each character that file names on Windows reject with '_'; a name like "\\host\queue"
// becomes "__host_queue", usable inside the output file name.
QString SafePrinterName(QString name)
{
    for (const QChar c : {'\\', '/', ':', '*', '?', '"', '<', '>', '|'})
        name.replace(c, QLatin1Char('_'));
    return name;
}

// An export counts only when its file exists with at least one byte; Export deletes the file
// first, so a file left by an earlier run cannot pass.
bool Produced(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && info.size() > 0;
}

// Reports 0 for a missing file so the size field is always present in the report line.
qint64 SizeOf(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() ? info.size() : 0;
}

// Creating a file is the only sure test: permission bits say nothing for root.
bool CanWriteInto(const QString &folder)
{
    // QTemporaryFile replaces XXXXXX with a unique suffix and, by default, deletes the file when
    // the probe goes out of scope, so the check leaves nothing behind.
    QTemporaryFile probe(folder + QStringLiteral("/.print-smoke-XXXXXX"));
    return probe.open();
}

// One export of the run and what came of it.
struct ExportOutcome
{
    QString path;
    // What ExportDiagnosticPdf returned; Ok also requires a non-empty file at path.
    bool exported = false;
    QString error;
    // Placement text from the dialog, read by the parse functions; stays empty when the export was
    // never attempted, which makes every parse fail.
    QString metrics;

    bool Ok() const { return exported && Produced(path); }
};

// Deletes any file at path before exporting so Ok describes this export only. The dialog fills
// error and metrics through the pointers.
ExportOutcome Export(FormOfdPrint &dialog, const QString &path, int dpi, const QString &printer, bool native)
{
    ExportOutcome outcome;
    outcome.path = path;
    QFile::remove(path);
    outcome.exported = dialog.ExportDiagnosticPdf(path, dpi, printer, native, &outcome.error, &outcome.metrics);
    return outcome;
}

QLatin1String Bool(bool value)
{
    return value ? QLatin1String("true") : QLatin1String("false");
}

// Skips empty messages, so a case that went well prints no error line.
void ReportOptional(QTextStream &out, const QString &label, const QString &text)
{
    if (!text.isEmpty())
        out << Tag << label << text << Qt::endl;
}

// One pass over all cases against one dialog. base is the output folder joined with the input's
// name up to its last dot: input "/in/a.b.ofd" and folder "/out" give "/out/a.b", to which each
// case appends its own suffix. The dialog keeps its settings between cases, so each case sets the
// controls it depends on.
class SmokeRun
{
public:
    SmokeRun(QTextStream &out, const QString &input, const QString &outputDir, const QString &printer)
        : out(out)
        , input(input)
        , printer(printer)
        , base(QDir(outputDir).filePath(QFileInfo(input).completeBaseName()))
    {
    }

    // scenes must hold at least one scene, since first() is read; PrintSmokeMode::Run only gets
    // here after every page yielded one. The first page's size in millimetres drives the
    // orientation case.
    bool Run(FormOfdPrint &dialog, int pageCount, const QVector<QSharedPointer<OfdPageScene>> &scenes)
    {
        const QSharedPointer<OfdPageScene> source = scenes.first();
        out << Tag << "input=" << input << Qt::endl;
        out << Tag << "totalPages=" << pageCount << " testedPages=" << scenes.size() << Qt::endl;
        out << Tag << "sourceScene mm=" << source->GetPageWidthMm() << "x" << source->GetPageHeightMm()
            << " px=" << source->GetPageWidth() << "x" << source->GetPageHeight() << Qt::endl;
        bool passed = BaseExports(dialog);
        // The call comes before "&& passed", so each case still runs and reports after an earlier
        // failure.
        passed = ScaleCases(dialog) && passed;
        QString error;
        // An empty value means 100 in setPrintScaleRatio, returning the dialog to full size after
        // the ratio cases. A failure here is reported but does not fail the run.
        if (!PrintSmokeMode::setPrintScaleRatio(&dialog, QString(), &error))
            out << Tag << "restore-scale error: " << error << Qt::endl;
        passed = OrientationCase(dialog, source->GetPageWidthMm(), source->GetPageHeightMm()) && passed;
        return PageSizeCases(dialog) && passed;
    }

private:
    void ReportExport(const QString &label, const ExportOutcome &outcome)
    {
        out << Tag << label << " ok=" << Bool(outcome.Ok()) << " size=" << SizeOf(outcome.path)
            << " path=" << outcome.path << Qt::endl;
        out << Tag << label << " metrics: " << outcome.metrics << Qt::endl;
        ReportOptional(out, label + QStringLiteral(" error: "), outcome.error);
    }

    // The 96 and 600 dpi exports go through the PDF path with no printer. The native export runs
    // only when a printer name was given, at 600 dpi with the native flag set. Both PDF exports
    // must succeed, and the native one as well when it ran.
    bool BaseExports(FormOfdPrint &dialog)
    {
        const ExportOutcome low = Export(dialog, base + QStringLiteral("_printchain_96dpi.pdf"), 96, QString(), false);
        ReportExport(QStringLiteral("96dpi"), low);
        const ExportOutcome high =
            Export(dialog, base + QStringLiteral("_printchain_600dpi.pdf"), 600, QString(), false);
        ReportExport(QStringLiteral("600dpi"), high);
        // Starts true so leaving out the printer argument does not fail the run.
        bool nativeOk = true;
        if (!printer.isEmpty()) {
            const ExportOutcome native = Export(
                dialog, base + QStringLiteral("_printchain_native_") + SafePrinterName(printer) + QStringLiteral(".pdf"),
                600, printer, true);
            nativeOk = native.Ok();
            out << Tag << "native printer=" << printer << " ok=" << Bool(nativeOk) << " size=" << SizeOf(native.path)
                << " path=" << native.path << Qt::endl;
            out << Tag << "native metrics: " << native.metrics << Qt::endl;
            ReportOptional(out, QStringLiteral("native error: "), native.error);
        }
        return low.Ok() && high.Ok() && nativeOk;
    }

    // Each case sets the spin box to a percentage and expects fitRatio to equal it divided by 100,
    // e.g. "25" gives 0.25. All values lie inside the 20 to 200 range that setPrintScaleRatio
    // accepts. When set-up fails, no export runs: the outcome keeps its path but has empty
    // metrics, so the parse fails and the case is reported as failed.
    bool ScaleCases(FormOfdPrint &dialog)
    {
        const struct
        {
            const char *name;
            const char *value;
            double expected;
        } cases[] = {{"ratio25", "25", 0.25},
                     {"ratio50", "50", 0.5},
                     {"ratio95", "95", 0.95},
                     {"ratio100", "100", 1.0},
                     {"ratio200", "200", 2.0}};
        bool passed = true;
        for (const auto &scaleCase : cases) {
            const QString name = QLatin1String(scaleCase.name);
            QString setupError;
            ExportOutcome outcome;
            outcome.path = base + QStringLiteral("_printchain_") + name + QStringLiteral("_600dpi.pdf");
            if (PrintSmokeMode::setPrintScaleRatio(&dialog, QLatin1String(scaleCase.value), &setupError))
                outcome = Export(dialog, outcome.path, 600, QString(), false);
            // Stays 0 when no fitRatio was read, and is reported as actualFitRatio=0.
            double ratio = 0;
            const bool parsed = PrintSmokeMode::parseFitRatio(outcome.metrics, &ratio);
            const bool ok = parsed && Near(ratio, scaleCase.expected) && outcome.Ok();
            passed = passed && ok;
            out << Tag << name << " ok=" << Bool(ok) << " expectedFitRatio=" << scaleCase.expected
                << " actualFitRatio=" << ratio << " size=" << SizeOf(outcome.path) << " path=" << outcome.path
                << Qt::endl;
            out << Tag << name << " metrics: " << outcome.metrics << Qt::endl;
            ReportOptional(out, name + QStringLiteral(" setup error: "), setupError);
            ReportOptional(out, name + QStringLiteral(" error: "), outcome.error);
        }
        return passed;
    }

    // A page whose sides differ by less than 0.01 mm is skipped and counts as passed. Otherwise
    // the case asks for the paper orientation opposite to the page's shape. A 210x297 page asks
    // for landscape and expects landscape paper from paperMM and rotate=270. The set-up chain (100
    // %, A4 with id 0, orientation with auto-rotate on) stops at the first failing step, leaving
    // later error strings empty and skipping the export.
    bool OrientationCase(FormOfdPrint &dialog, double widthMm, double heightMm)
    {
        if (std::fabs(widthMm - heightMm) < 0.01) {
            out << Tag << "auto-rotate-orientation skipped: source page is square" << Qt::endl;
            return true;
        }
        // A landscape source such as 297x210 requests portrait paper instead; the rotate of 270 is
        // expected either way.
        const bool requestedLandscape = heightMm >= widthMm;
        QString scaleError;
        QString pageSizeError;
        QString setupError;
        ExportOutcome outcome;
        outcome.path = base + QStringLiteral("_printchain_autorotate_orientation_600dpi.pdf");
        const bool ready = PrintSmokeMode::setPrintScaleRatio(&dialog, QStringLiteral("100"), &scaleError)
                           && PrintSmokeMode::selectPrintPageSize(&dialog, QStringLiteral("A4"), 0, &pageSizeError)
                           && PrintSmokeMode::setPrintOrientation(&dialog, requestedLandscape, &setupError);
        if (ready)
            outcome = Export(dialog, outcome.path, 600, QString(), false);
        double paperWidth = 0;
        double paperHeight = 0;
        int rotate = 0;
        const bool parsed = PrintSmokeMode::parsePaperMm(outcome.metrics, &paperWidth, &paperHeight)
                            && PrintSmokeMode::parseRotate(outcome.metrics, &rotate);
        // When paperMM was not read, both sides stay 0 and this is false.
        const bool paperLandscape = paperWidth > paperHeight;
        const bool ok = outcome.Ok() && parsed && paperLandscape == requestedLandscape && rotate == 270;
        out << Tag << "auto-rotate-orientation ok=" << Bool(ok) << " requestedLandscape=" << Bool(requestedLandscape)
            << " paperLandscape=" << Bool(paperLandscape) << " rotate=" << rotate << " size=" << SizeOf(outcome.path)
            << " path=" << outcome.path << Qt::endl;
        out << Tag << "auto-rotate-orientation metrics: " << outcome.metrics << Qt::endl;
        ReportOptional(out, QStringLiteral("auto-rotate-orientation scale error: "), scaleError);
        ReportOptional(out, QStringLiteral("auto-rotate-orientation page size error: "), pageSizeError);
        ReportOptional(out, QStringLiteral("auto-rotate-orientation setup error: "), setupError);
        ReportOptional(out, QStringLiteral("auto-rotate-orientation error: "), outcome.error);
        return ok;
    }

    // One paper case: 100 %, portrait, the paper, then the export.
    struct PaperCase
    {
        // Each error belongs to one set-up step and is empty when that step succeeded or was never
        // reached.
        QString scaleError;
        QString orientationError;
        QString pageSizeError;
        ExportOutcome outcome;
        // Paper size in millimetres read from paperMM; 0 when the metrics hold none.
        double width = 0;
        double height = 0;
        double ratio = 0;
        // True only when both paperMM and fitRatio were read; false whenever the export was
        // skipped, because the metrics are then empty.
        bool parsed = false;
    };

    // Sets 100 % and portrait before choosing the paper, and stops at the first step that fails.
    // Auto-rotate stays checked from setPrintOrientation.
    PaperCase RunPaperCase(FormOfdPrint &dialog, const QString &name, int id, const QString &path)
    {
        PaperCase paper;
        paper.outcome.path = path;
        const bool ready = PrintSmokeMode::setPrintScaleRatio(&dialog, QStringLiteral("100"), &paper.scaleError)
                           && PrintSmokeMode::setPrintOrientation(&dialog, false, &paper.orientationError)
                           && PrintSmokeMode::selectPrintPageSize(&dialog, name, id, &paper.pageSizeError);
        if (ready)
            paper.outcome = Export(dialog, path, 600, QString(), false);
        paper.parsed = PrintSmokeMode::parsePaperMm(paper.outcome.metrics, &paper.width, &paper.height)
                       && PrintSmokeMode::parseFitRatio(paper.outcome.metrics, &paper.ratio);
        return paper;
    }

    // ok here reflects only whether the file was produced; the size and ratio checks appear on the
    // pagesize-compare line.
    void ReportPaperCase(const QString &label, const PaperCase &paper)
    {
        out << Tag << label << " ok=" << Bool(paper.outcome.Ok()) << " fitRatio=" << paper.ratio
            << " size=" << SizeOf(paper.outcome.path) << " path=" << paper.outcome.path << Qt::endl;
        out << Tag << label << " metrics: " << paper.outcome.metrics << Qt::endl;
    }

    void ReportPaperErrors(const QString &label, const PaperCase &paper)
    {
        ReportOptional(out, label + QStringLiteral(" scale error: "), paper.scaleError);
        ReportOptional(out, label + QStringLiteral(" orientation error: "), paper.orientationError);
        ReportOptional(out, label + QStringLiteral(" page size error: "), paper.pageSizeError);
        ReportOptional(out, label + QStringLiteral(" error: "), paper.outcome.error);
    }

    // 0 and 8 are the "id:" keys looked up in the paper combo, with the names as a fallback match
    // on display text. The check expects A3 to give a larger sheet area than A4, A4 to keep
    // fitRatio 1.0, and A3 to keep the same ratio at 100 %, not to scale up to the bigger sheet.
    // For example, 210x297 against 297x420 with both ratios 1.0 passes.
    bool PageSizeCases(FormOfdPrint &dialog)
    {
        const PaperCase a4 = RunPaperCase(dialog, QStringLiteral("A4"), 0,
                                          base + QStringLiteral("_printchain_pagesize_a4_600dpi.pdf"));
        const PaperCase a3 = RunPaperCase(dialog, QStringLiteral("A3"), 8,
                                          base + QStringLiteral("_printchain_pagesize_a3_600dpi.pdf"));
        const bool ok = a4.outcome.Ok() && a3.outcome.Ok() && a4.parsed && a3.parsed
                        && a3.width * a3.height > a4.width * a4.height && Near(a4.ratio, 1.0)
                        && Near(a3.ratio, a4.ratio);
        // A4's errors follow its own line, while A3's come after the comparison line.
        ReportPaperCase(QStringLiteral("pagesize-a4"), a4);
        ReportPaperErrors(QStringLiteral("pagesize-a4"), a4);
        ReportPaperCase(QStringLiteral("pagesize-a3"), a3);
        out << Tag << "pagesize-compare ok=" << Bool(ok) << " a4PaperMM=" << a4.width << "x" << a4.height
            << " a3PaperMM=" << a3.width << "x" << a3.height << " a4FitRatio=" << a4.ratio
            << " a3FitRatio=" << a3.ratio << Qt::endl;
        ReportPaperErrors(QStringLiteral("pagesize-a3"), a3);
        return ok;
    }

    // A reference, so the stream given to the constructor must outlive the run.
    QTextStream &out;
    QString input;
    QString printer;
    QString base;
};
} // namespace

// Needs the switch followed by at least two values: for {"app", "--print-smoke-pdf", "a.ofd",
// "out"} the switch is at 1 and the size 4 equals 1 + 3. value() yields an empty printer name when
// the fourth value is absent. File and argument problems return UsageError; an unusable document
// returns CheckFailed.
PrintSmokeMode::ExitCode PrintSmokeMode::Run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    const int flag = arguments.indexOf(Flag);
    if (flag < 0 || arguments.size() < flag + 3) {
        err << "usage: Pelmoraofd.exe --print-smoke-pdf <input.ofd> <output-dir> [printer-name]" << Qt::endl;
        return ExitCode::UsageError;
    }
    // Paths are made absolute against the current folder, so the report and the output names show
    // full paths.
    const QString input = QFileInfo(arguments.at(flag + 1)).absoluteFilePath();
    const QString outputDir = QFileInfo(arguments.at(flag + 2)).absoluteFilePath();
    const QString printer = arguments.value(flag + 3);
    if (!QFileInfo::exists(input)) {
        err << Tag << "input not found: " << input << Qt::endl;
        return ExitCode::UsageError;
    }
    // mkpath also succeeds for an existing folder, so the probe file is what shows that the folder
    // accepts new files.
    if (!QDir().mkpath(outputDir) || !CanWriteInto(outputDir)) {
        err << Tag << "cannot create output dir: " << outputDir << Qt::endl;
        return ExitCode::UsageError;
    }
    QFile file(input);
    if (!file.open(QIODevice::ReadOnly)) {
        err << Tag << "cannot open input: " << input << Qt::endl;
        return ExitCode::UsageError;
    }
    OfdToImage document;
    if (!document.ParseOfdData(file.readAll(), 0)) {
        err << Tag << "failed to parse OFD: " << input << Qt::endl;
        return ExitCode::CheckFailed;
    }
    // With no file manager or no reader the password check is skipped.
    const QSharedPointer<OfdFileReader> reader =
        document.GetFileManage() ? document.GetFileManage()->GetFileReader() : nullptr;
    // When the gate does not pass, the run stops before any export.
    if (reader && !DocumentPasswordGate::Pass(nullptr, *reader, input)) {
        err << Tag << "password-protected OFD, password not given: " << input << Qt::endl;
        return ExitCode::CheckFailed;
    }
    const int pageCount = document.GetPageCount();
    // This check also keeps SmokeRun::Run from reading the first scene of an empty list.
    if (pageCount == 0) {
        err << Tag << "no pages in OFD: " << input << Qt::endl;
        return ExitCode::CheckFailed;
    }
    // Every page must yield a scene; the first one that does not stops the run and names the page.
    QVector<QSharedPointer<OfdPageScene>> scenes;
    for (int i = 0; i < pageCount; ++i) {
        const QSharedPointer<OfdPageScene> scene = document.GetPageScene(i);
        if (!scene) {
            err << Tag << "failed to create page scene, page=" << i << Qt::endl;
            return ExitCode::CheckFailed;
        }
        scenes.append(scene);
    }
    // The dialog is never shown; the scenes are handed over before Init.
    FormOfdPrint dialog;
    dialog.SetPageScenes(scenes);
    dialog.Init(0);
    SmokeRun run(out, input, outputDir, printer);
    // Passed only when every case reported ok.
    return run.Run(dialog, pageCount, scenes) ? ExitCode::Passed : ExitCode::CheckFailed;
}

// The ratio control is a QSpinBox looked up by that object name. A blank value means 100. Only
// integers from 20 to 200 inclusive are set; "250" or "abc" leaves the box untouched and puts the
// trimmed value in error. processEvents lets events posted by the change be handled before the
// next step, since no event loop runs.
bool PrintSmokeMode::setPrintScaleRatio(FormOfdPrint *dialog, const QString &value, QString *error)
{
    // Cleared first so a success leaves error empty, which ReportOptional then skips.
    error->clear();
    auto *box = dialog->findChild<QSpinBox *>(QStringLiteral("comboBoxRatio"));
    if (!box) {
        *error = QStringLiteral("print scale ratio spinbox not found");
        return false;
    }
    QString text = value.trimmed();
    if (text.isEmpty())
        text = QStringLiteral("100");
    bool converted = false;
    const int ratio = text.toInt(&converted, 10);
    if (!converted || ratio < 20 || ratio > 200) {
        *error = QStringLiteral("print scale ratio out of range: %1").arg(value.trimmed());
        return false;
    }
    box->setValue(ratio);
    QCoreApplication::processEvents();
    return true;
}

// Prefers the item whose user data is exactly "id:<pageSizeId>", e.g. id 8 gives "id:8". Failing
// that, it takes the first item whose display text starts with name. When neither matches, the
// combo keeps its selection and error names both keys.
bool PrintSmokeMode::selectPrintPageSize(FormOfdPrint *dialog, const QString &name, int pageSizeId,
                                         QString *error)
{
    error->clear();
    auto *box = dialog->findChild<QComboBox *>(QStringLiteral("comboBoxPageSize"));
    if (!box) {
        *error = QStringLiteral("page size combo not found");
        return false;
    }
    const QString key = QStringLiteral("id:%1").arg(pageSizeId);
    int index = box->findData(key, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        index = box->findData(name, Qt::DisplayRole, Qt::MatchStartsWith);
    if (index < 0) {
        *error = QStringLiteral("page size not found: %1 (%2)").arg(name, key);
        return false;
    }
    box->setCurrentIndex(index);
    QCoreApplication::processEvents();
    return true;
}

// All three controls must exist before anything changes. Auto-rotate is checked first, then the
// chosen radio button is clicked rather than set, so the dialog's clicked handlers run as for a
// user. Nothing here ever unchecks auto-rotate.
bool PrintSmokeMode::setPrintOrientation(FormOfdPrint *dialog, bool landscape, QString *error)
{
    error->clear();
    auto *portrait = dialog->findChild<QRadioButton *>(QStringLiteral("radioButtonDirLongitudinal"));
    auto *wide = dialog->findChild<QRadioButton *>(QStringLiteral("radioButtonDirTransverse"));
    auto *autoRotate = dialog->findChild<QCheckBox *>(QStringLiteral("checkBoxAutoRotate"));
    if (!portrait || !wide || !autoRotate) {
        *error = QStringLiteral("print orientation controls not found");
        return false;
    }
    autoRotate->setChecked(true);
    (landscape ? wide : portrait)->click();
    QCoreApplication::processEvents();
    return true;
}

// Only the first match counts. Without a match the outputs are left untouched and false is
// returned.
bool PrintSmokeMode::parsePaperMm(const QString &metrics, double *width, double *height)
{
    const QRegularExpressionMatch match = PaperPattern().match(metrics);
    if (!match.hasMatch())
        return false;
    bool widthOk = false;
    bool heightOk = false;
    *width = match.captured(1).toDouble(&widthOk);
    *height = match.captured(2).toDouble(&heightOk);
    return widthOk && heightOk;
}

// ratio is written only on a match; without one it keeps its value and false is returned.
bool PrintSmokeMode::parseFitRatio(const QString &metrics, double *ratio)
{
    const QRegularExpressionMatch match = FitRatioPattern().match(metrics);
    bool converted = false;
    if (match.hasMatch())
        *ratio = match.captured(1).toDouble(&converted);
    return converted;
}

// Same contract as parseFitRatio, reading an integer that may be negative.
bool PrintSmokeMode::parseRotate(const QString &metrics, int *rotate)
{
    const QRegularExpressionMatch match = RotatePattern().match(metrics);
    bool converted = false;
    if (match.hasMatch())
        *rotate = match.captured(1).toInt(&converted);
    return converted;
}
