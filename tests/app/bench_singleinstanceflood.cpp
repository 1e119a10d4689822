/*
 * Measures how much resident memory the running program gains when forty connections to its
 * single-instance channel each announce a 16 MiB frame at once. The test starts the program binary
 * beside the test directory with start-up tracing on. It waits until the trace log shows
 * renderer_warmup_finished, then reads VmRSS. Each Flooder thread connects to the Unix socket at
 * SingleInstanceChannel::ChannelPath, sends a 4-byte big-endian length, then payload until the
 * peer stops taking it. After all threads are joined, the bytes sent and VmHWM are logged and the
 * program is killed.
 */
#include "app/SingleInstanceChannel.h"
#include "core/OfdCommon.h"
#include "support/TestMain.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QtEndian>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include <memory>
#include <vector>

namespace {
const int Connections = 40;
// The declared length of each frame; sent in 1 MiB chunks it takes at most 16 full writes per
// connection.
const quint32 FrameBytes = 16 * 1024 * 1024;
const int ChunkBytes = 1024 * 1024;
const int TimeoutMs = 60000;

// A /proc/<pid>/status figure such as "VmHWM", in MiB; -1 when missing.
double StatusMib(qint64 pid, const QByteArray &field)
{
    for (const QByteArray &line : ReadFileBytes(QStringLiteral("/proc/%1/status").arg(pid)).split('\n')) {
        // A line reads like "VmHWM:    20480 kB": the text after the colon is trimmed and its
        // first space-separated token, in kB, is divided by 1024, so 20480 becomes 20.0. An
        // unreadable file yields no matching line and so -1.
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong() / 1024.0;
    }
    return -1;
}

// One connection on its own thread that sends a frame header declaring FrameBytes, then as
// many of those bytes as the running instance takes.
class Flooder : public QThread
{
public:
    explicit Flooder(const QString &path)
        : path(path)
    {
    }

    // Bytes sent including the 4-byte header; the test reads it only after wait() has joined the
    // thread.
    qint64 sent = 0;

protected:
    void run() override
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // address is zero-initialised and at most size minus one bytes are copied, so sun_path
        // stays terminated.
        std::strncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof(address.sun_path) - 1);
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0) {
            if (fd >= 0)
                ::close(fd);
            // A failed socket or connection leaves sent at 0.
            return;
        }
        char header[4];
        qToBigEndian<quint32>(FrameBytes, header);
        // MSG_NOSIGNAL makes a write to a closed peer fail with an error instead of raising
        // SIGPIPE in the test process.
        if (::send(fd, header, sizeof(header), MSG_NOSIGNAL) == ssize_t(sizeof(header))) {
            sent = sizeof(header);
            // The bytes are all alike, so a partial write needs no offset.
            const QByteArray chunk(ChunkBytes, 'x');
            for (qint64 left = FrameBytes; left > 0;) {
                const ssize_t written = ::send(fd, chunk.constData(), size_t(qMin<qint64>(left, chunk.size())), MSG_NOSIGNAL);
                // Zero or an error means the instance stopped reading or dropped the connection;
                // the bytes counted so far are kept.
                if (written <= 0)
                    break;
                sent += written;
                left -= written;
            }
        }
        ::close(fd);
    }

private:
    QString path;
};
}

// The program's memory while forty later "launches" each send a 16 MiB frame at once.
class BenchSingleInstanceFlood : public QObject
{
    Q_OBJECT

private slots:
    void FloodOfSixteenMebibyteFrames()
    {
        const QString program = QCoreApplication::applicationDirPath() + "/../pelmoraofd";
        QVERIFY2(IsExistingFile(program), qPrintable(program));
        const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("OFD_STARTUP_TRACE", "1");
        environment.remove("OFD_STARTUP_TRACE_FILE");
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, QStringList());
        // Once the start-up work is done, so that only the flood adds memory.
        QTRY_VERIFY_WITH_TIMEOUT(ReadFileText(runtimeDir + "/ofd_startup_trace.log").contains("renderer_warmup_finished"),
                                 TimeoutMs);
        const QString path = SingleInstanceChannel::ChannelPath(QStringLiteral("pelmoraofd"));
        // Read after warm-up, this is the baseline the flood is compared with.
        const double before = StatusMib(process.processId(), "VmRSS");

        QElapsedTimer clock;
        clock.start();
        std::vector<std::unique_ptr<Flooder>> flooders;
        for (int i = 0; i < Connections; ++i) {
            flooders.push_back(std::make_unique<Flooder>(path));
            flooders.back()->start();
        }
        for (const auto &flooder : flooders)
            QVERIFY(flooder->wait(TimeoutMs));
        qint64 sent = 0;
        for (const auto &flooder : flooders)
            sent += flooder->sent;
        // VmHWM is the highest resident size over the process's whole life, so the logged increase
        // is that peak minus the baseline read before the flood.
        const double peak = StatusMib(process.processId(), "VmHWM");
        qInfo().noquote() << QStringLiteral("%1 connections sent %2 MiB in %3 ms; the program's resident memory %4 MiB "
                                            "before, peak %5 MiB (+%6 MiB)")
                                 .arg(Connections)
                                 .arg(sent / (1024.0 * 1024.0), 0, 'f', 1)
                                 .arg(clock.elapsed())
                                 .arg(before, 0, 'f', 1)
                                 .arg(peak, 0, 'f', 1)
                                 .arg(peak - before, 0, 'f', 1);
        // The instance keeps running on its own, so it is killed here.
        process.kill();
        process.waitForFinished(TimeoutMs);
    }
};

OFD_TEST_MAIN(BenchSingleInstanceFlood)
#include "bench_singleinstanceflood.moc"
