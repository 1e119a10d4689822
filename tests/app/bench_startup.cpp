#include "core/OfdCommon.h"
#include "support/BenchWorkload.h"
#include "support/CorpusFiles.h"
#include "support/OfdPackageBuilder.h"
#include "support/TestMain.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

#include <algorithm>

namespace {
// A smoke round starts each kind once.
const int RunsPerKind = BenchWorkload::Pick(1, 5);
const int RunTimeoutMs = 30000;
const int XvfbStartTimeoutMs = 10000;
const int PollMs = 1;
const char *const OnScreenMark = "first_page_on_screen";
const char *const FirstFrameMark = "first_frame_painted";
// Small and large pages, embedded and installed fonts, a large GIF picture.
const char *const InTreeFiles[] = {"ofdrw_converter_invoice_sample.ofd", "itl_bank_receipt_1.ofd",
                                   "ofdrw_converter_signout.ofd", "ofdrw_sign_doc1File.ofd",
                                   "ofdrw_converter_nonstandard_res_path.ofd"};
// A scanned CMYK page of five megapixels, taken when PELMORA_CORPUS_DIR has it.
const char *const ExtraFile = "ofdrw_layout_test001.ofd";
// A long generated document: its first page must come as soon as a one-page file's.
const int LongDocumentPages = BenchWorkload::Pick(100, 10000);
const char *const LongDocumentRow = "generated long document";

// A4 pages of a line of text and a box each, written whole so the package stays small.
QByteArray LongDocument(int pageCount)
{
    OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
    builder.RemoveEntry(QStringLiteral("Doc_0/Pages/Page_0/Content.xml"));
    QString pages;
    for (int index = 0; index < pageCount; ++index) {
        const int id = 100 + index * 10;
        pages += OfdPackageBuilder::PageEntry(id, index);
        const QString objects
            = QStringLiteral("<ofd:TextObject ID=\"%1\" Boundary=\"20 20 170 12\" Font=\"2\" Size=\"8\">"
                             "<ofd:TextCode X=\"0\" Y=\"8\">第%3页 Page %3</ofd:TextCode></ofd:TextObject>"
                             "<ofd:PathObject ID=\"%2\" Boundary=\"20 40 170 200\"><ofd:AbbreviatedData>"
                             "M 0 0 L 170 0 L 170 200 L 0 200 C</ofd:AbbreviatedData></ofd:PathObject>")
                  .arg(id + 1)
                  .arg(id + 2)
                  .arg(index + 1);
        // Appended, not set: each name is new, and a lookup per page would make the build quadratic.
        builder.AddEntry(QStringLiteral("Doc_0/Pages/Page_%1/Content.xml").arg(index),
                         OfdPackageBuilder::Part(QStringLiteral("Page"),
                                                 QStringLiteral("<ofd:Content><ofd:Layer ID=\"9\" Type=\"Body\">%1"
                                                                "</ofd:Layer></ofd:Content>")
                                                     .arg(objects))
                             .toUtf8());
    }
    builder.SetDocumentXml(100 + pageCount * 10, pages);
    return builder.Build();
}

// Processor time (user and system, all threads alive) the process has used so far; -1 when
// unknown. Read from the scheduler's own count, finer than the tick counts of /proc/pid/stat.
double CpuMs(qint64 pid)
{
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    const QStringList threads = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (threads.isEmpty())
        return -1;
    qint64 nanoseconds = 0;
    for (const QString &thread : threads)
        nanoseconds += ReadFileText(tasks.filePath(thread + "/schedstat")).section(QLatin1Char(' '), 0, 0).toLongLong();
    return nanoseconds / 1e6;
}

// The milliseconds of a mark in a start-up trace; -1 when it is missing.
int MarkTime(const QString &trace, const char *mark)
{
    const QRegularExpression line(QStringLiteral("\\+(\\d+)ms\\] %1\\b").arg(QLatin1String(mark)));
    const QRegularExpressionMatch match = line.match(trace);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QString Join(const QVector<int> &values)
{
    QStringList texts;
    for (int value : values)
        texts.append(QString::number(value));
    return texts.join(QLatin1Char(' '));
}

int Median(QVector<int> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? -1 : values.at(values.size() / 2);
}

struct Run
{
    int execToScreen = -1; // measured here, from the program's start to its mark
    int traceToScreen = -1; // the program's own clock, which starts in main
    int firstFrame = -1;
    int cpuMs = -1; // processor time of the process when its first page was on screen
    QString trace;
};
} // namespace

// The whole program under an X server (Xvfb, the xcb platform, as a user meets it), from exec
// to the frame that shows the first page's pixels, read from its own start-up trace. Cold runs
// start in a fresh account (no kept font walk, no settings); warm runs reuse the last one. Beside
// them, the floor: a bare Qt Widgets window measured the same way, which no Widgets program beats;
// and the page alone: that window showing the document's first page as the program draws it, cold
// and warm, which no reader of this renderer beats.
class BenchStartup : public QObject
{
    Q_OBJECT

private:
    QString program;
    QString floorProgram;
    QString pageAloneProgram;
    QProcess xvfb;
    QString display;
    QTemporaryDir generated;

    Run RunOnce(const QString &account, const QString &document)
    {
        return RunOnce(program, account, {document});
    }

    Run RunOnce(const QString &executable, const QString &account, const QStringList &arguments)
    {
        const QString runtimeDir = account + "/run";
        MakePath(account + "/data");
        MakePath(runtimeDir);
        QFile::setPermissions(runtimeDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString tracePath = runtimeDir + "/ofd_startup_trace.log";
        QFile::remove(tracePath);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", account);
        environment.insert("XDG_DATA_HOME", account + "/data");
        environment.insert("XDG_CACHE_HOME", account + "/cache");
        environment.insert("XDG_CONFIG_HOME", account + "/config");
        environment.insert("XDG_RUNTIME_DIR", runtimeDir);
        environment.insert("OFD_STARTUP_TRACE", "1");
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("DISPLAY", display);
        // The installed fonts and Qt's own choice of integration, as a user has them.
        for (const char *name : {"OFD_STARTUP_TRACE_FILE", "PELMORA_FONT_DIRS", "QT_XCB_GL_INTEGRATION"})
            environment.remove(name);
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.setStandardOutputFile(QProcess::nullDevice());
        Run run;
        QElapsedTimer clock;
        clock.start();
        process.start(executable, arguments);
        while (clock.elapsed() < RunTimeoutMs && process.state() != QProcess::NotRunning) {
            process.waitForFinished(PollMs);
            run.trace = ReadFileText(tracePath);
            if (MarkTime(run.trace, OnScreenMark) >= 0) {
                run.execToScreen = int(clock.elapsed());
                run.cpuMs = int(CpuMs(process.processId()));
                break;
            }
        }
        process.kill();
        process.waitForFinished(RunTimeoutMs);
        run.traceToScreen = MarkTime(run.trace, OnScreenMark);
        run.firstFrame = MarkTime(run.trace, FirstFrameMark);
        return run;
    }

    void MeasureFile(const QString &document)
    {
        QVector<int> cold, warm, coldTrace, warmTrace, firstFrame, floor, coldCpu, warmCpu, floorCpu;
        QVector<int> aloneCold, aloneWarm;
        for (int run = 0; run < RunsPerKind; ++run) {
            QTemporaryDir account;
            // In the same minutes as the program's runs, so all see the same load.
            const Run bare = RunOnce(floorProgram, account.path() + "/floor", {});
            QVERIFY2(bare.execToScreen >= 0, qPrintable(bare.trace));
            floor.append(bare.execToScreen);
            floorCpu.append(bare.cpuMs);
            for (bool isCold : {true, false}) {
                const Run alone = RunOnce(pageAloneProgram, account.path() + "/alone", {document});
                QVERIFY2(alone.execToScreen >= 0, qPrintable(alone.trace));
                (isCold ? aloneCold : aloneWarm).append(alone.execToScreen);
                const Run measured = RunOnce(account.path(), document);
                QVERIFY2(measured.execToScreen >= 0 && measured.firstFrame >= 0, qPrintable(measured.trace));
                (isCold ? cold : warm).append(measured.execToScreen);
                (isCold ? coldTrace : warmTrace).append(measured.traceToScreen);
                (isCold ? coldCpu : warmCpu).append(measured.cpuMs);
                if (isCold)
                    firstFrame.append(measured.firstFrame);
            }
        }
        qInfo().noquote() << QStringLiteral("%1: exec to first page on screen: cold median %2 ms (%3), warm median "
                                            "%4 ms (%5); from main: cold %6 ms, warm %7 ms; first frame %8 ms; "
                                            "floor: empty Qt window %9 ms (%10)")
                                 .arg(FileNameOf(document))
                                 .arg(Median(cold))
                                 .arg(Join(cold))
                                 .arg(Median(warm))
                                 .arg(Join(warm))
                                 .arg(Median(coldTrace))
                                 .arg(Median(warmTrace))
                                 .arg(Median(firstFrame))
                                 .arg(Median(floor))
                                 .arg(Join(floor));
        // The machine's load moves the elapsed times; the processor time each needed moves less.
        qInfo().noquote() << QStringLiteral("%1: processor time to first page on screen: cold median %2 ms (%3), warm "
                                            "median %4 ms (%5); floor %6 ms (%7); over the floor: cold %8 ms, warm %9 ms")
                                 .arg(FileNameOf(document))
                                 .arg(Median(coldCpu))
                                 .arg(Join(coldCpu))
                                 .arg(Median(warmCpu))
                                 .arg(Join(warmCpu))
                                 .arg(Median(floorCpu))
                                 .arg(Join(floorCpu))
                                 .arg(Median(coldCpu) - Median(floorCpu))
                                 .arg(Median(warmCpu) - Median(floorCpu));
        // The renderer's share and the interface's: the page alone over the floor, the program over it.
        qInfo().noquote() << QStringLiteral("%1: the first page alone in a bare window: cold median %2 ms (%3), warm "
                                            "median %4 ms (%5); over the floor: cold %6 ms, warm %7 ms; the "
                                            "program over it: cold %8 ms, warm %9 ms")
                                 .arg(FileNameOf(document))
                                 .arg(Median(aloneCold))
                                 .arg(Join(aloneCold))
                                 .arg(Median(aloneWarm))
                                 .arg(Join(aloneWarm))
                                 .arg(Median(aloneCold) - Median(floor))
                                 .arg(Median(aloneWarm) - Median(floor))
                                 .arg(Median(cold) - Median(aloneCold))
                                 .arg(Median(warm) - Median(aloneWarm));
    }

private slots:
    void initTestCase()
    {
        // PELMORA_BENCH_PROGRAM names another build to compare with.
        program = qEnvironmentVariable("PELMORA_BENCH_PROGRAM",
                                       QCoreApplication::applicationDirPath() + "/../pelmoraofd");
        QVERIFY2(IsExistingFile(program), qPrintable(program));
        floorProgram = QCoreApplication::applicationDirPath() + "/startup_floor";
        QVERIFY2(IsExistingFile(floorProgram), qPrintable(floorProgram));
        pageAloneProgram = QCoreApplication::applicationDirPath() + "/startup_page_alone";
        QVERIFY2(IsExistingFile(pageAloneProgram), qPrintable(pageAloneProgram));
        const QString server = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (server.isEmpty())
            QSKIP("Xvfb is not installed (package xvfb): the start-up is measured under a real X server");
        // Xvfb writes the number of a free display once it takes connections. Without -noreset
        // it starts over each time its last client goes, as every run's program does, and a
        // program started meanwhile finds no display.
        xvfb.start(server, {"-displayfd", "1", "-screen", "0", "1400x900x24", "-nolisten", "tcp", "-noreset"});
        QVERIFY2(xvfb.waitForStarted(XvfbStartTimeoutMs), qPrintable(xvfb.errorString()));
        QElapsedTimer clock;
        clock.start();
        while (!xvfb.canReadLine() && clock.elapsed() < XvfbStartTimeoutMs)
            xvfb.waitForReadyRead(XvfbStartTimeoutMs);
        const QByteArray number = xvfb.readLine().trimmed();
        QVERIFY2(!number.isEmpty(), "Xvfb gave no display number");
        display = QStringLiteral(":") + QString::fromLatin1(number);
        QVERIFY(generated.isValid());
        QFile longFile(generated.filePath(QStringLiteral("long.ofd")));
        const QByteArray longBytes = LongDocument(LongDocumentPages);
        QVERIFY(!longBytes.isEmpty() && longFile.open(QIODevice::WriteOnly) && longFile.write(longBytes) == longBytes.size());
    }

    void cleanupTestCase()
    {
        xvfb.terminate();
        xvfb.waitForFinished(XvfbStartTimeoutMs);
    }

    void StartToFirstPageOnScreen_data()
    {
        QTest::addColumn<QString>("document");
        for (const char *name : InTreeFiles)
            QTest::newRow(name) << InTreeCorpusFile(QString::fromLatin1(name));
        for (const QString &path : ExtraCorpusFiles()) {
            if (FileNameOf(path) == QLatin1String(ExtraFile))
                QTest::newRow(ExtraFile) << path;
        }
        QTest::newRow(LongDocumentRow) << generated.filePath(QStringLiteral("long.ofd"));
    }

    void StartToFirstPageOnScreen()
    {
        QFETCH(QString, document);
        QVERIFY(IsExistingFile(document));
        MeasureFile(document);
    }
};

OFD_TEST_MAIN(BenchStartup)
#include "bench_startup.moc"
