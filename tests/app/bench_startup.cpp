#include "core/OfdCommon.h"
#include "support/CorpusFiles.h"
#include "support/TestMain.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>

namespace {
const int RunsPerKind = 3;
const int RunTimeoutMs = 30000;
const char *const FirstPageMark = "document_first_page_ready";
const char *const FirstFrameMark = "first_frame_painted";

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
} // namespace

// The whole program, from process start to the first painted page of a corpus invoice, read
// from its own start-up trace. Cold runs start in a fresh account; warm runs reuse the last one.
class BenchStartup : public QObject
{
    Q_OBJECT

private:
    QString program;

    // The trace of one run that ends once the first page is painted; empty when it never was.
    QString RunOnce(const QString &account, const QString &document)
    {
        const QString runtimeDir = account + "/run";
        MakePath(account + "/data");
        MakePath(runtimeDir);
        QFile::setPermissions(runtimeDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::remove(runtimeDir + "/ofd_startup_trace.log");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", account);
        environment.insert("XDG_DATA_HOME", account + "/data");
        environment.insert("XDG_RUNTIME_DIR", runtimeDir);
        environment.insert("OFD_STARTUP_TRACE", "1");
        environment.remove("OFD_STARTUP_TRACE_FILE");
        if (!environment.contains("QT_QPA_PLATFORM"))
            environment.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(program, {document});
        QString trace;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < RunTimeoutMs && process.state() != QProcess::NotRunning) {
            process.waitForFinished(50);
            trace = ReadFileText(runtimeDir + "/ofd_startup_trace.log");
            if (MarkTime(trace, FirstPageMark) >= 0)
                break;
        }
        process.kill();
        process.waitForFinished(RunTimeoutMs);
        return trace;
    }

private slots:
    void initTestCase()
    {
        program = QCoreApplication::applicationDirPath() + "/../pelmoraofd";
        QVERIFY2(IsExistingFile(program), qPrintable(program));
    }

    void StartToFirstPaintedPage()
    {
        const QString invoice = InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd"));
        QVERIFY(IsExistingFile(invoice));
        QVector<int> cold, warm, firstFrame;
        for (int run = 0; run < RunsPerKind; ++run) {
            const QString account = QDir::tempPath() + QStringLiteral("/account%1").arg(run);
            for (QVector<int> *kind : {&cold, &warm}) {
                const QString trace = RunOnce(account, invoice);
                const int page = MarkTime(trace, FirstPageMark);
                const int frame = MarkTime(trace, FirstFrameMark);
                QVERIFY2(page >= 0 && frame >= 0, qPrintable(trace));
                QVERIFY2(frame <= page, qPrintable(trace));
                kind->append(page);
                if (kind == &cold)
                    firstFrame.append(frame);
            }
        }
        qInfo().noquote() << QStringLiteral("start to first painted page: cold median %1 ms (%2), warm median %3 ms "
                                            "(%4); first frame median %5 ms")
                                 .arg(Median(cold))
                                 .arg(Join(cold))
                                 .arg(Median(warm))
                                 .arg(Join(warm))
                                 .arg(Median(firstFrame));
    }
};

OFD_TEST_MAIN(BenchStartup)
#include "bench_startup.moc"
