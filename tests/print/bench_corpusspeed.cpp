#include "core/DpiScope.h"
#include "core/OfdCommon.h"
#include "print/OfdToImage.h"
#include "render/TileRasterizer.h"
#include "support/OfdPackageBuilder.h"
#include "support/PeakResident.h"
#include "support/TestMain.h"
#include "support/CorpusFiles.h"
#include "view/FormOfdPage.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThreadPool>

#include <algorithm>
#include <cstdio>
#include <numeric>

#include <sched.h>

// How fast documents open and render off screen, as a reader sees it: each document in a
// fresh process (so the first page pays for loading fonts), then every page again warm.
//   quick (default, run once by CTest): three in-tree corpus files, a 1,000-page document;
//   full (PELMORA_BENCH_FULL=1): every file of PELMORA_CORPUS_DIR, a 10,000-page document.
// The measuring child is this executable started with --measure-file or --measure-walk;
// it prints one line of JSON after ResultMarker.
namespace {

const char ResultMarker[] = "PELMORA_BENCH_RESULT ";
const char MeasureFileArgument[] = "--measure-file";
const char MeasureWalkArgument[] = "--measure-walk";
const char MeasureCoresArgument[] = "--measure-cores";
const double ScreenDpi = 96;
const double PrintDpi = 150;
const int ChildTimeoutMs = 30 * 60 * 1000;

bool FullMode()
{
    return qEnvironmentVariableIntValue("PELMORA_BENCH_FULL") == 1;
}

// Passes over every page at each resolution; the median per page evens out a busy machine.
int WarmRounds()
{
    return FullMode() ? 3 : 1;
}

// Whole-document passes per core count, and their resolution: quick runs stay short.
int ThreadRounds()
{
    return FullMode() ? 5 : 1;
}

double ThreadDpi()
{
    return FullMode() ? PrintDpi : ScreenDpi;
}

double ElapsedMs(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

double Median(QVector<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

double Max(const QVector<double> &values)
{
    return values.isEmpty() ? 0 : *std::max_element(values.cbegin(), values.cend());
}

QJsonArray ToJson(const QVector<double> &values)
{
    QJsonArray array;
    for (const double value : values)
        array.append(value);
    return array;
}

QVector<double> FromJson(const QJsonValue &value)
{
    QVector<double> values;
    for (const QJsonValue &item : value.toArray())
        values.append(item.toDouble());
    return values;
}

// Milliseconds to render the page; -1 when no image came.
double TimePage(const OfdToImage &toImage, int index, double dpi)
{
    DpiScope scope(dpi);
    QElapsedTimer timer;
    timer.start();
    const QPixmap image = toImage.GetPageImage(index, 1.0f);
    return image.isNull() ? -1 : ElapsedMs(timer);
}

// Per page, the median of the rounds at this resolution; empty when a page failed.
QVector<double> TimeEveryPage(const OfdToImage &toImage, double dpi)
{
    QVector<QVector<double>> rounds(toImage.GetPageCount());
    for (int round = 0; round < WarmRounds(); ++round) {
        for (int index = 0; index < toImage.GetPageCount(); ++index) {
            const double ms = TimePage(toImage, index, dpi);
            if (ms < 0)
                return {};
            rounds[index].append(ms);
        }
    }
    QVector<double> pages;
    for (const QVector<double> &page : rounds)
        pages.append(Median(page));
    return pages;
}

void PrintResult(const QJsonObject &result)
{
    const QByteArray line = ResultMarker + QJsonDocument(result).toJson(QJsonDocument::Compact) + '\n';
    fputs(line.constData(), stdout);
    fflush(stdout);
}

// Child: opens the file, renders its first page cold, then every page warm.
int MeasureFile(const QString &path)
{
    QJsonObject result;
    QElapsedTimer timer;
    timer.start();
    OfdToImage toImage;
    if (!toImage.ParseOfdData(ReadFileBytes(path), 0) || toImage.GetPageCount() < 1)
        return 1;
    result["openMs"] = ElapsedMs(timer);
    result["pages"] = toImage.GetPageCount();
    result["coldFirstMs"] = TimePage(toImage, 0, ScreenDpi);
    // Untimed: every page once, so each font and resource a page names is loaded.
    if (TimeEveryPage(toImage, ScreenDpi).isEmpty())
        return 1;
    const QVector<double> screen = TimeEveryPage(toImage, ScreenDpi);
    const QVector<double> print = TimeEveryPage(toImage, PrintDpi);
    if (result["coldFirstMs"].toDouble() < 0 || screen.isEmpty() || print.isEmpty())
        return 1;
    result["warm96"] = ToJson(screen);
    result["warm150"] = ToJson(print);
    result["peakKb"] = qRound64(PeakResident::StatusMib("VmHWM") * 1024);
    PrintResult(result);
    return 0;
}

// Child: opens a long document to its first image, then renders pages in turn and notes
// the resident memory after the first tenth and after all of them.
int MeasureWalk(const QString &path, int walkPages)
{
    QJsonObject result;
    const QByteArray bytes = ReadFileBytes(path);
    QElapsedTimer timer;
    timer.start();
    OfdToImage toImage;
    if (!toImage.ParseOfdData(bytes, 0) || toImage.GetPageCount() < walkPages)
        return 1;
    result["openMs"] = ElapsedMs(timer);
    if (TimePage(toImage, 0, ScreenDpi) < 0)
        return 1;
    result["openToFirstImageMs"] = ElapsedMs(timer);
    result["pages"] = toImage.GetPageCount();
    QVector<double> pageMs;
    for (int index = 1; index < walkPages; ++index) {
        const double ms = TimePage(toImage, index, ScreenDpi);
        if (ms < 0)
            return 1;
        pageMs.append(ms);
        if (index + 1 == walkPages / 10)
            result["rssAfterTenthKb"] = qRound64(PeakResident::StatusMib("VmRSS") * 1024);
    }
    result["rssAfterAllKb"] = qRound64(PeakResident::StatusMib("VmRSS") * 1024);
    result["walkPages"] = walkPages;
    result["walkMedianMs"] = Median(pageMs);
    result["peakKb"] = qRound64(PeakResident::StatusMib("VmHWM") * 1024);
    PrintResult(result);
    return 0;
}

// Runs this executable as a measuring child; an empty object when it failed.
QJsonObject RunChild(const QStringList &arguments)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(ChildTimeoutMs) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        qWarning().noquote() << "[BenchCorpusSpeed::RunChild] failed:" << arguments.join(' ') << child.errorString()
                             << QString::fromLocal8Bit(child.readAllStandardError().right(2000));
        return {};
    }
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        if (line.startsWith(ResultMarker))
            return QJsonDocument::fromJson(line.mid(int(qstrlen(ResultMarker)))).object();
    }
    return {};
}

QString Ms(double value)
{
    return QString::number(value, 'f', 1);
}

QString Mb(double kb)
{
    return QString::number(kb / 1024, 'f', 1);
}

QString Row(const QString &name, const QStringList &cells)
{
    QString row = name.leftJustified(46);
    for (const QString &cell : cells)
        row += cell.rightJustified(10);
    return row;
}

QStringList BenchCorpusFiles()
{
    const QStringList files = FullMode() ? ExtraCorpusFiles() : InTreeCorpusFiles();
    if (FullMode())
        return files;
    // Quick: a one-page invoice, a five-page list and the eleven-page document.
    const QStringList quick = {QStringLiteral("ofdrw_converter_invoice_sample.ofd"),
                               QStringLiteral("ofdrw_converter_999.ofd"),
                               QStringLiteral("ofdrw_sign_doc1File.ofd")};
    QStringList chosen;
    for (const QString &file : files) {
        if (quick.contains(QFileInfo(file).fileName()))
            chosen.append(file);
    }
    return chosen;
}

QString PageXml(const QString &objects)
{
    return OfdPackageBuilder::Part(QStringLiteral("Page"),
                QStringLiteral("<ofd:Content><ofd:Layer ID=\"9\" Type=\"Body\">%1</ofd:Layer></ofd:Content>").arg(objects));
}

// A document of A4 pages, each with a line of text in the installed font and a box.
QByteArray LongDocument(int pageCount)
{
    OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
    QString pages;
    for (int index = 0; index < pageCount; ++index) {
        const int id = 100 + index * 10;
        pages += OfdPackageBuilder::PageEntry(id, index);
        builder.SetXml(QStringLiteral("Doc_0/Pages/Page_%1/Content.xml").arg(index),
                       PageXml(QStringLiteral("<ofd:TextObject ID=\"%1\" Boundary=\"20 20 170 12\" Font=\"2\" Size=\"8\">"
                                              "<ofd:TextCode X=\"0\" Y=\"8\">第%3页 Page %3</ofd:TextCode>"
                                              "</ofd:TextObject><ofd:PathObject ID=\"%2\" Boundary=\"20 40 170 200\">"
                                              "<ofd:AbbreviatedData>M 0 0 L 170 0 L 170 200 L 0 200 C"
                                              "</ofd:AbbreviatedData></ofd:PathObject>")
                                   .arg(id + 1)
                                   .arg(id + 2)
                                   .arg(index + 1)));
    }
    builder.SetDocumentXml(100 + pageCount * 10, pages);
    return builder.Build();
}

// One A4 page of 60 lines of 40 CJK characters in the installed (not embedded) SimSun.
QByteArray DenseCjkDocument()
{
    const int lines = 60;
    const int columns = 40;
    QString objects;
    for (int line = 0; line < lines; ++line) {
        QString text;
        for (int column = 0; column < columns; ++column)
            text.append(QChar(0x4E00 + ((line * columns + column) * 37) % 0x4000));
        objects += QStringLiteral("<ofd:TextObject ID=\"%1\" Boundary=\"10 %2 190 5\" Font=\"2\" Size=\"4.2\">"
                                  "<ofd:TextCode X=\"0\" Y=\"4\" DeltaX=\"g %3 4.5\">%4</ofd:TextCode>"
                                  "</ofd:TextObject>")
                       .arg(100 + line)
                       .arg(10 + line * 4.6)
                       .arg(columns - 1)
                       .arg(text);
    }
    return OfdPackageBuilder::Minimal()
        .SetXml(QStringLiteral("Doc_0/Pages/Page_0/Content.xml"), PageXml(objects))
        .Build();
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return !bytes.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The figures of one file measured in a fresh process.
struct FileFigures
{
    QString name;
    QJsonObject result;

    QVector<double> Warm(const char *key) const { return FromJson(result[QLatin1String(key)]); }
};

// Over every page of every file at one resolution: the median and the slowest page by name.
void PrintSlowestPage(const QVector<FileFigures> &files, const char *key, double dpi)
{
    QVector<double> all;
    double slowest = -1;
    QString name;
    for (const FileFigures &file : files) {
        const QVector<double> pages = file.Warm(key);
        for (int index = 0; index < pages.size(); ++index) {
            all.append(pages.at(index));
            if (pages.at(index) > slowest) {
                slowest = pages.at(index);
                name = QStringLiteral("%1 page %2").arg(file.name).arg(index + 1);
            }
        }
    }
    qInfo().noquote() << QStringLiteral("%1 dpi warm: %2 pages, median %3 ms, slowest %4 ms (%5)")
                             .arg(dpi)
                             .arg(all.size())
                             .arg(Ms(Median(all)), Ms(slowest), name);
}

void PrintFileTable(const QVector<FileFigures> &files)
{
    qInfo().noquote() << Row(QStringLiteral("file"), {"pages", "open", "1st cold", "96 med", "96 max", "150 med",
                                                      "150 max", "peak MB"});
    QVector<double> opens, colds, screen, print, peaks;
    for (const FileFigures &file : files) {
        const QVector<double> fileScreen = file.Warm("warm96");
        const QVector<double> filePrint = file.Warm("warm150");
        qInfo().noquote() << Row(file.name, {QString::number(file.result["pages"].toInt()),
                                             Ms(file.result["openMs"].toDouble()),
                                             Ms(file.result["coldFirstMs"].toDouble()), Ms(Median(fileScreen)),
                                             Ms(Max(fileScreen)), Ms(Median(filePrint)), Ms(Max(filePrint)),
                                             Mb(file.result["peakKb"].toDouble())});
        opens.append(file.result["openMs"].toDouble());
        colds.append(file.result["coldFirstMs"].toDouble());
        screen += fileScreen;
        print += filePrint;
        peaks.append(file.result["peakKb"].toDouble());
    }
    qInfo().noquote() << Row(QStringLiteral("all: median (max for 1st cold, peak)"),
                             {QString::number(screen.size()), Ms(Median(opens)), Ms(Max(colds)), Ms(Median(screen)),
                              Ms(Max(screen)), Ms(Median(print)), Ms(Max(print)), Mb(Max(peaks))});
    qInfo().noquote() << Row(QStringLiteral("all: median of first pages cold"), {"", "", Ms(Median(colds))});
    PrintSlowestPage(files, "warm96", ScreenDpi);
    PrintSlowestPage(files, "warm150", PrintDpi);
}

// Keeps this process, and every thread it starts later, on the first cores it may use;
// returns how many it got. Called before any thread starts.
int PinToCores(int cores)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0)
        return 0;
    cpu_set_t chosen;
    CPU_ZERO(&chosen);
    int count = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && count < cores; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &chosen);
            ++count;
        }
    }
    return sched_setaffinity(0, sizeof(chosen), &chosen) == 0 ? count : 0;
}

// Renders every page, handed over in page order; false when one failed.
bool RenderAllPages(const OfdToImage &toImage)
{
    DpiScope scope(ThreadDpi());
    QVector<int> indexes(toImage.GetPageCount());
    std::iota(indexes.begin(), indexes.end(), 0);
    bool allPainted = true;
    const int handed = toImage.RenderPageImages(indexes, 1.0f, [&allPainted](int, const QImage &image) {
        allPainted = allPainted && !image.isNull();
        return allPainted;
    });
    return allPainted && handed == indexes.size();
}

// Every page once on this thread, the two halves of the work timed apart: the scene built
// and recorded (GUI thread work), then the recording rasterised (pool work).
bool TimeSerialParts(const OfdToImage &toImage, double &sceneMs, double &rasterMs)
{
    DpiScope scope(ThreadDpi());
    sceneMs = rasterMs = 0;
    for (int index = 0; index < toImage.GetPageCount(); ++index) {
        QElapsedTimer timer;
        timer.start();
        const QSharedPointer<FormOfdPage> page = toImage.CreateOfdPage(index);
        page->ShowViewReal();
        const TileRenderCmdBuffer buffer = page->RecordPageImage(1.0f);
        sceneMs += ElapsedMs(timer);
        timer.restart();
        QImage image = TileRasterizer::RasterizeToImage(buffer);
        rasterMs += ElapsedMs(timer);
        if (image.isNull())
            return false;
        TileRasterizer::RecycleImage(std::move(image));
    }
    return true;
}

// Child, pinned to its cores with both pools sized to them: every page of the document
// again and again in one opened document (warm), and once in each newly opened document
// (fresh, as an export meets it: the pages are parsed in the pass; opening is not timed).
int MeasureCores(const QString &path, int cores)
{
    QThreadPool::globalInstance()->setMaxThreadCount(cores);
    TileRasterizer::Pool()->setMaxThreadCount(cores);
    const QByteArray bytes = ReadFileBytes(path);
    OfdToImage warm;
    // Untimed: the first passes still load fonts and fill caches.
    if (!warm.ParseOfdData(bytes, 0) || !RenderAllPages(warm) || !RenderAllPages(warm))
        return 1;
    QVector<double> warmRuns, freshRuns, sceneRuns, rasterRuns;
    for (int round = 0; round < ThreadRounds(); ++round) {
        QElapsedTimer timer;
        timer.start();
        if (!RenderAllPages(warm))
            return 1;
        warmRuns.append(ElapsedMs(timer));
        OfdToImage fresh;
        if (!fresh.ParseOfdData(bytes, 0))
            return 1;
        timer.restart();
        if (!RenderAllPages(fresh))
            return 1;
        freshRuns.append(ElapsedMs(timer));
        double sceneMs = 0, rasterMs = 0;
        if (!TimeSerialParts(warm, sceneMs, rasterMs))
            return 1;
        sceneRuns.append(sceneMs);
        rasterRuns.append(rasterMs);
    }
    QJsonObject result;
    result["pages"] = warm.GetPageCount();
    result["cores"] = cores;
    result["warmMs"] = Median(warmRuns);
    result["freshMs"] = Median(freshRuns);
    result["sceneMs"] = Median(sceneRuns);
    result["rasterMs"] = Median(rasterRuns);
    PrintResult(result);
    return 0;
}

} // namespace

class BenchCorpusSpeed : public QObject
{
    Q_OBJECT

private slots:
    void corpusFilesInFreshProcesses()
    {
        if (FullMode() && !QFileInfo(qEnvironmentVariable("PELMORA_CORPUS_DIR")).isDir())
            QSKIP("set PELMORA_CORPUS_DIR to the folder of corpus files for the full run");
        const QStringList paths = BenchCorpusFiles();
        QVERIFY(!paths.isEmpty());
        // Untimed: the first child fills whatever caches persist between runs, as the
        // reader's earlier runs would have.
        if (FullMode())
            QVERIFY(!RunChild({MeasureFileArgument, paths.first()}).isEmpty());
        QVector<FileFigures> files;
        for (const QString &path : paths) {
            const QJsonObject result = RunChild({MeasureFileArgument, path});
            QVERIFY2(!result.isEmpty(), qPrintable(path));
            QCOMPARE(FromJson(result["warm96"]).size(), result["pages"].toInt());
            files.append({QFileInfo(path).completeBaseName(), result});
        }
        PrintFileTable(files);
    }

    void longGeneratedDocument()
    {
        const int pageCount = FullMode() ? 10000 : 1000;
        const int walkPages = FullMode() ? 1000 : 50;
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("long.ofd"));
        QVERIFY(WriteFile(path, LongDocument(pageCount)));
        const QJsonObject result = RunChild({MeasureWalkArgument, path, QString::number(walkPages)});
        QVERIFY(!result.isEmpty());
        QCOMPARE(result["pages"].toInt(), pageCount);
        const double tenth = result["rssAfterTenthKb"].toDouble();
        const double all = result["rssAfterAllKb"].toDouble();
        qInfo().noquote() << QStringLiteral("%1 pages: open %2 ms, open to first image %3 ms, page median %4 ms; "
                                            "resident after %5 pages %6 MB, after %7 pages %8 MB (%9 %), peak %10 MB")
                                 .arg(pageCount)
                                 .arg(Ms(result["openMs"].toDouble()), Ms(result["openToFirstImageMs"].toDouble()),
                                      Ms(result["walkMedianMs"].toDouble()))
                                 .arg(walkPages / 10)
                                 .arg(Mb(tenth))
                                 .arg(walkPages)
                                 .arg(Mb(all))
                                 .arg(tenth > 0 ? QString::number(all * 100 / tenth, 'f', 0) : QStringLiteral("?"))
                                 .arg(Mb(result["peakKb"].toDouble()));
    }

    void denseCjkPageInInstalledFont()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("cjk.ofd"));
        QVERIFY(WriteFile(path, DenseCjkDocument()));
        // Untimed, as for the corpus files: the font index an earlier run would have left.
        if (FullMode())
            QVERIFY(!RunChild({MeasureFileArgument, path}).isEmpty());
        const QJsonObject result = RunChild({MeasureFileArgument, path});
        QVERIFY(!result.isEmpty());
        qInfo().noquote() << QStringLiteral("dense CJK page, installed font: first cold %1 ms, warm 96 dpi %2 ms, "
                                            "warm 150 dpi %3 ms")
                                 .arg(Ms(result["coldFirstMs"].toDouble()),
                                      Ms(Median(FromJson(result["warm96"]))),
                                      Ms(Median(FromJson(result["warm150"]))));
    }

    // The corpus file of eleven pages rendered whole on 1 core and on 4 (as many as the machine
    // has, when fewer), each in a child process pinned to them.
    void allPagesOnOneAndFourCores()
    {
        QString elevenPages;
        for (const QString &path : BenchCorpusFiles()) {
            OfdToImage probe;
            if (probe.ParseOfdData(ReadFileBytes(path), 0) && probe.GetPageCount() == 11) {
                elevenPages = path;
                break;
            }
        }
        QVERIFY2(!elevenPages.isEmpty(), "no corpus file of 11 pages");
        QJsonObject results[2];
        const int coreCounts[] = {1, 4};
        for (int which = 0; which < 2; ++which) {
            results[which] = RunChild({MeasureCoresArgument, elevenPages, QString::number(coreCounts[which])});
            QVERIFY(!results[which].isEmpty());
            QCOMPARE(results[which]["pages"].toInt(), 11);
        }
        const QString name = QFileInfo(elevenPages).fileName();
        for (const char *key : {"warmMs", "freshMs"}) {
            const double one = results[0][QLatin1String(key)].toDouble();
            const double four = results[1][QLatin1String(key)].toDouble();
            qInfo().noquote() << QStringLiteral("%1, all 11 pages at %2 dpi, %3: 1 core %4 ms, %5 cores %6 ms (%7x)")
                                     .arg(name)
                                     .arg(ThreadDpi())
                                     .arg(QLatin1String(key) == "warmMs" ? QStringLiteral("warm")
                                                                         : QStringLiteral("fresh document"))
                                     .arg(Ms(one))
                                     .arg(results[1]["cores"].toInt())
                                     .arg(Ms(four))
                                     .arg(one / four, 0, 'f', 2);
        }
        qInfo().noquote() << QStringLiteral("%1, the parts on one thread: scenes built and recorded %2 ms, "
                                            "recordings rasterised %3 ms")
                                 .arg(name, Ms(results[0]["sceneMs"].toDouble()),
                                      Ms(results[0]["rasterMs"].toDouble()));
    }
};

int main(int argc, char **argv)
{
    const QStringList arguments = [argc, argv] {
        QStringList list;
        for (int index = 0; index < argc; ++index)
            list.append(QString::fromLocal8Bit(argv[index]));
        return list;
    }();
    // A measuring child keeps the parent's isolated folders, so caches that persist between
    // runs persist between children.
    if (arguments.value(1) == MeasureFileArgument || arguments.value(1) == MeasureWalkArgument
        || arguments.value(1) == MeasureCoresArgument) {
        // Pinned before the application starts any thread, so that all of them inherit it.
        const int cores = arguments.value(1) == MeasureCoresArgument ? PinToCores(arguments.value(3).toInt()) : 0;
        QApplication app(argc, argv);
        app.setAttribute(Qt::AA_Use96Dpi, true);
        OfdNotifier::SetInstance(new RecordingNotifier);
        PageFeatures::Install();
        if (arguments.value(1) == MeasureFileArgument)
            return MeasureFile(arguments.value(2));
        if (arguments.value(1) == MeasureCoresArgument)
            return cores > 0 ? MeasureCores(arguments.value(2), cores) : 1;
        return MeasureWalk(arguments.value(2), arguments.value(3).toInt());
    }
    TestEnvironment testEnvironment;
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    OfdNotifier::SetInstance(new RecordingNotifier);
    PageFeatures::Install();
    BenchCorpusSpeed bench;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&bench, argc, argv);
}

#include "bench_corpusspeed.moc"
