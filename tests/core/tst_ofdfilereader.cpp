/*
 * Tests OfdFileReader, which opens an OFD package, a ZIP archive, from a path or from bytes, lists
 * its entries and serves entry contents by name. The tests cover refusing bad, special or
 * oversized files, and per-entry size and compression-ratio limits. They also cover entries that
 * stay rejected, lookup with or without a leading slash and by case, and a bounded cache that
 * still serves parts after Close. Overlays from SetEntryData and AddEntryData, reopening after a
 * save and concurrent reads are checked too. Packages are built in memory by OfdPackageBuilder,
 * sometimes damaged on purpose. QuaZip serves as the reference listing, and MessageLog and
 * QTest::ignoreMessage pin the warning each rejection must write.
 */
#include "core/OfdFileReader.h"
#include "support/OfdPackageBuilder.h"
#include "support/TestMain.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <QBuffer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtConcurrent>

#include <algorithm>
#include <sys/stat.h>
#include <atomic>
#include <numeric>

namespace {

const QString ContentPart = QStringLiteral("Doc_0/Pages/Page_0/Content.xml");
const QString DocumentPart = QStringLiteral("Doc_0/Document.xml");
// Expected warning for a damaged entry; %1 takes the entry name, which appears in quotes.
const QString CorruptLine = QStringLiteral("[OfdFileReader] Corrupt ZIP entry, rejected: \"%1\"");

// Every message written while it lives, with its type.
class MessageLog
{
public:
    // Installs itself as the message handler and keeps the previous one to restore on destruction;
    // current is one static pointer, so only one log may live at a time, and messages are not
    // passed on to the previous handler meanwhile.
    MessageLog() : previous(qInstallMessageHandler(Handle)) { current = this; }
    ~MessageLog()
    {
        qInstallMessageHandler(previous);
        current = nullptr;
    }
    MessageLog(const MessageLog &) = delete;
    MessageLog &operator=(const MessageLog &) = delete;

    // An empty part matches every message, so Count(type, QString()) counts all messages of that
    // type.
    int Count(QtMsgType type, const QString &part) const
    {
        return int(std::count_if(messages.cbegin(), messages.cend(), [&](const QPair<QtMsgType, QString> &message) {
            return message.first == type && message.second.contains(part);
        }));
    }

    // Joined warnings, shown as the failure text when a check fails.
    QString Warnings() const
    {
        QStringList lines;
        for (const QPair<QtMsgType, QString> &message : messages) {
            if (message.first == QtWarningMsg)
                lines << message.second;
        }
        return lines.join(QLatin1Char('\n'));
    }

private:
    static void Handle(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        // current is null outside a log's lifetime, so nothing is recorded then.
        if (current)
            current->messages.append({type, text});
    }

    static inline MessageLog *current = nullptr;
    QtMessageHandler previous;
    QVector<QPair<QtMsgType, QString>> messages;
};

// Bytes that hardly compress, the same on every run.
QByteArray Noise(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(18);
    generator.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    return bytes;
}

QByteArray Pattern(int size)
{
    QByteArray bytes(size, '\0');
    // Letters cycling with period 23 compress well and differ between neighbouring offsets, so a
    // short or shifted read shows.
    for (int i = 0; i < size; ++i)
        bytes[i] = char('a' + i % 23);
    return bytes;
}

} // namespace

class TestOfdFileReader : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    QString PathOf(const QString &name) const { return dir.filePath(name); }

private slots:
    void OpenFromBytes()
    {
        const OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
        const QByteArray zip = builder.Build();
        OfdFileReader reader;
        QVERIFY(reader.Open(zip));
        QCOMPARE(reader.GetEntryNames(), builder.EntryNames());
        QCOMPARE(reader.EntryCount(), builder.EntryNames().size());
        QCOMPARE(reader.EntryName(0), QString("OFD.xml"));
        // An index past the last entry gives an empty name, not a failure.
        QCOMPARE(reader.EntryName(reader.EntryCount()), QString());
        QVERIFY(!reader.hasEncryptIni());
        QCOMPARE(reader.GetFileContent(ContentPart), builder.Entry(ContentPart));
        // Opened from bytes, the package bytes come back exactly as given.
        QCOMPARE(reader.ReadPackageBytes(), zip);
        // A missing entry is a null array, which tests tell apart from an empty entry.
        QVERIFY(reader.GetFileContent("Doc_0/Missing.xml").isNull());
    }

    void OpenFromPath()
    {
        const OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
        const QString path = PathOf("minimal.ofd");
        QVERIFY(builder.WriteTo(path));
        OfdFileReader reader;
        QVERIFY(reader.Open(path));
        QCOMPARE(reader.GetPath(), path);
        QCOMPARE(reader.GetFileContent("OFD.xml"), builder.Entry("OFD.xml"));
        QCOMPARE(reader.ReadPackageBytes(), builder.Build());
        // SetPath changes only the path reported, not what is read.
        reader.SetPath("shown.ofd");
        QCOMPARE(reader.GetPath(), QString("shown.ofd"));
    }

    void BadPackage_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not a zip") << QByteArray("<ofd:OFD>this is no archive</ofd:OFD>");
        QByteArray truncated = OfdPackageBuilder::Minimal().Build();
        // Chopping 30 bytes removes the end record, at least 22 bytes long, so the archive's
        // directory cannot be found.
        truncated.chop(30);
        QTest::newRow("zip without its directory end") << truncated;
    }
    void BadPackage()
    {
        QFETCH(QByteArray, bytes);
        const QString path = PathOf("bad.ofd");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();

        // On failure the path is still recorded and nothing is listed.
        OfdFileReader fromPath;
        QVERIFY(!fromPath.Open(path));
        QCOMPARE(fromPath.GetPath(), path);
        QCOMPARE(fromPath.EntryCount(), 0);
        QVERIFY(fromPath.GetFileContent("OFD.xml").isEmpty());

        OfdFileReader fromBytes;
        QVERIFY(!fromBytes.Open(bytes));
        QCOMPARE(fromBytes.EntryCount(), 0);
    }

    void MissingFile()
    {
        OfdFileReader reader;
        QVERIFY(!reader.Open(PathOf("does-not-exist.ofd")));
        QVERIFY(reader.ReadPackageBytes().isEmpty());
    }

    void SpecialFilesRefusedWithoutBlocking_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("character device") << "device";
        QTest::newRow("folder") << "folder";
    }

    // A FIFO named *.ofd blocked the opener until a writer came: the window froze for good.
    void SpecialFilesRefusedWithoutBlocking()
    {
        QFETCH(QString, kind);
        // Three non-regular targets: a named pipe created here, the system's /dev/zero, and a
        // folder named like a package.
        QString path = PathOf(kind + ".ofd");
        if (kind == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == "device")
            path = QStringLiteral("/dev/zero");
        else
            QVERIFY(QDir().mkpath(path));
        OfdFileReader reader;
        // Refused by file type, so opening the FIFO never waits for a writer.
        QVERIFY(!reader.Open(path));
        QCOMPARE(int(reader.GetOpenFailure()), int(OfdFileReader::OpenFailure::NotRegularFile));
        QVERIFY(reader.ReadPackageBytes().isEmpty());
        OfdFileReader::OpenFailure failure = OfdFileReader::OpenFailure::None;
        // The static reader reports the same failure through its out parameter.
        QVERIFY(OfdFileReader::ReadPackageFile(path, &failure).isEmpty());
        QCOMPARE(int(failure), int(OfdFileReader::OpenFailure::NotRegularFile));
    }

    void ZipWithoutRootPart()
    {
        OfdFileReader reader;
        // A ZIP without OFD.xml still opens; the missing root part reads as null.
        QVERIFY(reader.Open(OfdPackageBuilder().SetXml("readme.txt", "not an OFD").Build()));
        QCOMPARE(reader.EntryCount(), 1);
        QVERIFY(reader.GetFileContent("OFD.xml").isNull());
    }

    void PackageSizeLimit_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("opens");
        QTest::newRow("exactly the limit") << OfdFileReader::MaxPackageBytes << true;
        QTest::newRow("one byte over") << OfdFileReader::MaxPackageBytes + 1 << false;
    }
    void PackageSizeLimit()
    {
        QFETCH(qint64, size);
        QFETCH(bool, opens);
        // A valid archive at the end of a sparse file: ZIP readers allow leading data.
        const QByteArray zip = OfdPackageBuilder::Minimal().Build();
        const QString path = PathOf("huge.ofd");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Resizing and then seeking puts the archive's last byte at offset size - 1, so the file
        // is exactly size bytes while the leading zeros are left unwritten.
        QVERIFY(file.resize(size - zip.size()));
        QVERIFY(file.seek(size - zip.size()));
        QCOMPARE(file.write(zip), qint64(zip.size()));
        file.close();
        QCOMPARE(QFileInfo(path).size(), size);

        if (!opens) {
            // The message gives the file size and the limit in bytes and must match exactly.
            QTest::ignoreMessage(QtWarningMsg,
                                 qPrintable(QString("[OfdFileReader] SECURITY: OFD file too large, rejected: %1 bytes "
                                                    "(limit 536870912 )")
                                                .arg(size)));
        }
        OfdFileReader reader;
        QCOMPARE(reader.Open(path), opens);
        QCOMPARE(reader.GetPath(), path);
        // When refused, reads give empty results, though the path stays recorded.
        QCOMPARE(reader.GetFileContent("OFD.xml").isEmpty(), !opens);
        // Removes the large file so later tests do not keep it on disk.
        QFile::remove(path);
    }

    // The whole file within the limit; a larger one is refused by its size, unread.
    void ReadPackageFileKeepsTheLimit()
    {
        const QByteArray zip = OfdPackageBuilder::Minimal().Build();
        const QString small = PathOf("small.ofd");
        QFile file(small);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(zip), qint64(zip.size()));
        file.close();
        // Starts from Empty, so the check proves the call writes None on success.
        OfdFileReader::OpenFailure failure = OfdFileReader::OpenFailure::Empty;
        QCOMPARE(OfdFileReader::ReadPackageFile(small, &failure), zip);
        QCOMPARE(failure, OfdFileReader::OpenFailure::None);

        QVERIFY(OfdFileReader::ReadPackageFile(PathOf("does-not-exist.ofd"), &failure).isEmpty());
        QCOMPARE(failure, OfdFileReader::OpenFailure::Unreadable);

        const QString huge = PathOf("huge-read.ofd");
        QFile sparse(huge);
        QVERIFY(sparse.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // One byte over the limit and no data at all: the file is refused on its size alone.
        QVERIFY(sparse.resize(OfdFileReader::MaxPackageBytes + 1));
        sparse.close();
        QVERIFY(OfdFileReader::ReadPackageFile(huge, &failure).isEmpty());
        QCOMPARE(failure, OfdFileReader::OpenFailure::TooLarge);
        QFile::remove(huge);
        QCOMPARE(OfdFileReader::OpenFailureReason(failure), QStringLiteral("文件超过 512 MB，无法打开"));
    }

    void EntryLimits_data()
    {
        QTest::addColumn<qint64>("uncompressed");
        QTest::addColumn<qint64>("compressed");
        QTest::addColumn<QString>("warning");
        // The ratio is uncompressed / compressed in whole numbers, so 100999 / 1000 = 100 passes
        // and 101000 / 1000 = 101 is rejected. A compressed size of 0 skips the ratio check, and
        // an empty entry passes. The size message hard-codes max + 1, so it matches only while
        // MaxEntryBytes is 134217728.
        const qint64 max = OfdFileReader::MaxEntryBytes;
        QTest::newRow("size at the limit") << max << max << QString();
        QTest::newRow("size over the limit")
            << max + 1 << max << "[OfdFileReader] SECURITY: ZIP entry too large, rejected: \"e\" 134217729 bytes";
        QTest::newRow("ratio 100") << qint64(100999) << qint64(1000) << QString();
        QTest::newRow("ratio 101") << qint64(101000) << qint64(1000)
                                   << "[OfdFileReader] SECURITY: Suspicious compression ratio 101 :1 for entry "
                                      "\"e\" , rejected";
        QTest::newRow("compressed size unknown") << qint64(100000000) << qint64(0) << QString();
        QTest::newRow("empty") << qint64(0) << qint64(2) << QString();
    }
    void EntryLimits()
    {
        QFETCH(qint64, uncompressed);
        QFETCH(qint64, compressed);
        QFETCH(QString, warning);
        // An empty warning means the entry must pass with no message at all.
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
        QCOMPARE(OfdFileReader::EntryWithinLimits("e", uncompressed, compressed), warning.isEmpty());
    }

    void ZipBombRejected()
    {
        // 2 MiB of zeros deflate to far less than a hundredth of their size; Open still succeeds,
        // and the limit applies when the entry is read.
        const QByteArray zeros(2 * 1024 * 1024, '\0');
        OfdFileReader reader;
        QVERIFY(reader.Open(OfdPackageBuilder::Minimal().SetEntry("Doc_0/Res/bomb.bin", zeros).Build()));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^\\[OfdFileReader\\] SECURITY: Suspicious compression ratio \\d+ "
                                                ":1 for entry \"Doc_0/Res/bomb.bin\" , rejected$"));
        QVERIFY(reader.GetFileContent("Doc_0/Res/bomb.bin").isNull());
        // The rest of the package stays readable.
        QVERIFY(!reader.GetFileContent("OFD.xml").isEmpty());
    }

    void ReadAtMostStopsPastTheLimit_data()
    {
        QTest::addColumn<int>("available");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<int>("read");
        QTest::newRow("less than the limit") << 5 << qint64(10) << 5;
        QTest::newRow("exactly the limit") << 10 << qint64(10) << 10;
        // ReadAtMost reads up to limit + 1 bytes so the caller can tell an entry that overflows.
        // With 1000000 bytes available and a limit of 10 it yields 11, and 200000 bytes with a
        // limit of 150000 yield 150001 over several chunks. At or under the limit, every byte
        // comes back.
        QTest::newRow("far more than the limit") << 1000000 << qint64(10) << 11;
        QTest::newRow("several chunks") << 200000 << qint64(150000) << 150001;
    }
    void ReadAtMostStopsPastTheLimit()
    {
        QFETCH(int, available);
        QFETCH(qint64, limit);
        QFETCH(int, read);
        QByteArray source = Pattern(available);
        QBuffer device(&source);
        QVERIFY(device.open(QIODevice::ReadOnly));
        QByteArray bytes;
        QVERIFY(OfdFileReader::ReadAtMost(&device, limit, &bytes));
        QCOMPARE(bytes, source.left(read));
    }

    void ReadAtMostReportsReadErrors()
    {
        QBuffer closed;
        QByteArray bytes;
        // A closed device makes the read fail, and Qt's own warning is expected.
        QTest::ignoreMessage(QtWarningMsg, "QIODevice::read (QBuffer): device not open");
        QVERIFY(!OfdFileReader::ReadAtMost(&closed, 10, &bytes));
        // Nothing is left in the output after a failed read.
        QVERIFY(bytes.isEmpty());
    }

    void DamagedEntryRejected_data()
    {
        QTest::addColumn<int>("compression");
        QTest::addColumn<int>("declaredSize");  // -1 keeps the true size and damages the data instead
        const int stored = OfdPackageBuilder::Stored;
        const int deflated = OfdPackageBuilder::Deflated;
        QTest::newRow("stored, data damaged") << stored << -1;
        QTest::newRow("deflated, data damaged") << deflated << -1;
        QTest::newRow("stored, declared larger") << stored << 3000;
        QTest::newRow("deflated, declared larger") << deflated << 3000;
        QTest::newRow("stored, declared smaller") << stored << 100;
        QTest::newRow("deflated, declared smaller") << deflated << 100;
        QTest::newRow("stored, declared empty") << stored << 0;
        QTest::newRow("deflated, declared empty") << deflated << 0;
    }
    void DamagedEntryRejected()
    {
        QFETCH(int, compression);
        QFETCH(int, declaredSize);
        const QString name = QStringLiteral("Doc_0/Res/data.bin");
        QByteArray zip = OfdPackageBuilder::Minimal()
                             .SetEntry(name, Pattern(2000), OfdPackageBuilder::Compression(compression))
                             .Build();
        // Either damages the data in place or rewrites the declared size; both must make the read
        // fail with the corrupt-entry warning, whether the declared size is larger, smaller or
        // zero.
        QVERIFY(declaredSize < 0 ? OfdPackageBuilder::CorruptEntryData(&zip, name)
                                 : OfdPackageBuilder::SetDeclaredSize(&zip, name, quint32(declaredSize)));
        OfdFileReader reader;
        QVERIFY(reader.Open(zip));
        QTest::ignoreMessage(QtWarningMsg, qPrintable(CorruptLine.arg(name)));
        QVERIFY(reader.GetFileContent(name).isNull());
        // The damaged entry does not stop other parts from being read.
        QVERIFY(!reader.GetFileContent(ContentPart).isEmpty());
    }

    // An entry refused once is never inflated again while the package is open: 200 pages
    // sharing one bomb-like picture cost one inflate, not 200.
    void RejectedEntryNotReadAgain_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("declaredSize"); // -1 keeps the true size and damages the data instead
        QTest::addColumn<QString>("warning");
        // Inflated up to its declared size, then found to be something else.
        QTest::newRow("declared smaller than it inflates") << Noise(65536) << qint64(60000)
                                                           << "Corrupt ZIP entry, rejected";
        QTest::newRow("compression ratio") << QByteArray(2 * 1024 * 1024, '\0') << qint64(2 * 1024 * 1024)
                                           << "SECURITY: Suspicious compression ratio";
        QTest::newRow("declared too large") << Pattern(2000) << qint64(OfdFileReader::MaxEntryBytes + 1)
                                            << "SECURITY: ZIP entry too large, rejected";
        QTest::newRow("damaged data") << Pattern(2000) << qint64(-1) << "Corrupt ZIP entry, rejected";
    }

    void RejectedEntryNotReadAgain()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, declaredSize);
        QFETCH(QString, warning);
        const QString name = QStringLiteral("Doc_0/Res/shared.png");
        QByteArray zip = OfdPackageBuilder::Minimal().SetEntry(name, bytes).Build();
        // Frees the test's own copy of the bytes; the archive keeps its own.
        bytes.clear();
        QVERIFY(declaredSize < 0 ? OfdPackageBuilder::CorruptEntryData(&zip, name)
                                 : OfdPackageBuilder::SetDeclaredSize(&zip, name, quint32(declaredSize)));
        OfdFileReader reader;
        QVERIFY(reader.Open(zip));
        // Created after Open, so only the 200 reads are logged.
        MessageLog log;
        for (int page = 0; page < 200; ++page)
            QVERIFY(reader.GetFileContent(name).isNull());
        // Exactly one warning in all, and it is the expected one; each of the other 199 reads
        // writes a debug line instead.
        QVERIFY2(log.Count(QtWarningMsg, warning) == 1 && log.Count(QtWarningMsg, QString()) == 1,
                 qPrintable(log.Warnings()));
        QCOMPARE(log.Count(QtDebugMsg, "ZIP entry rejected before, not read again"), 199);
        // The rest of the package stays readable, and a new opening reads the entry afresh.
        QVERIFY(!reader.GetFileContent(ContentPart).isEmpty());
        // Opening again clears the rejected list, so the entry is tried once more and warns a
        // second time.
        QVERIFY(reader.Open(zip));
        QVERIFY(reader.GetFileContent(name).isNull());
        QCOMPARE(log.Count(QtWarningMsg, warning), 2);
    }

    void CachedUpToFourMebibytes_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("cached");
        QTest::newRow("at the cache limit") << OfdFileReader::MaxCachedBytes << true;
        QTest::newRow("over the cache limit") << OfdFileReader::MaxCachedBytes + 1 << false;
    }
    void CachedUpToFourMebibytes()
    {
        QFETCH(int, size);
        QFETCH(bool, cached);
        const QByteArray bytes = Pattern(size);
        const QString path = PathOf("cache.ofd");
        // The part is read with a leading slash, then after Close asked for under both spellings;
        // only a part no larger than MaxCachedBytes must still be there.
        QVERIFY(OfdPackageBuilder::Minimal().SetEntry("Doc_0/Res/big.bin", bytes, OfdPackageBuilder::Stored)
                    .WriteTo(path));
        OfdFileReader reader;
        QVERIFY(reader.Open(path));
        QCOMPARE(reader.GetFileContent("/Doc_0/Res/big.bin"), bytes);
        // Without the archive only cached parts can still be served, under either spelling.
        reader.Close();
        QCOMPARE(reader.GetFileContent("Doc_0/Res/big.bin") == bytes, cached);
        QCOMPARE(reader.GetFileContent("/Doc_0/Res/big.bin") == bytes, cached);
        // Content.xml was never read, so nothing was cached for it.
        QVERIFY(reader.GetFileContent(ContentPart).isEmpty());
    }

    // Small parts are kept in buffers of their own size, whatever the read grew to.
    void CachedPartsHoldTheirBytesOnly_data()
    {
        QTest::addColumn<int>("compression");
        QTest::newRow("deflated") << int(OfdPackageBuilder::Deflated);
        QTest::newRow("stored") << int(OfdPackageBuilder::Stored);
    }
    void CachedPartsHoldTheirBytesOnly()
    {
        QFETCH(int, compression);
        OfdFileReader reader;
        QVERIFY(reader.Open(OfdPackageBuilder::Minimal()
                                .SetEntry("Doc_0/Res/small.bin", Pattern(1000),
                                          OfdPackageBuilder::Compression(compression))
                                .Build()));
        QCOMPARE(reader.GetFileContent("Doc_0/Res/small.bin"), Pattern(1000));
        // At most one byte is allowed beyond the part's own size.
        QVERIFY(reader.CachedBytes() >= 1000);
        QVERIFY(reader.CachedBytes() <= 1001);
    }

    // Reads past the budget drop the least recently used parts; changed parts are never dropped.
    void CacheKeepsWithinItsBudget()
    {
        constexpr int PartBytes = OfdFileReader::MaxCachedBytes;
        // One part more than the budget can hold, plus one, so reading them all must drop some;
        // each part's size, PartBytes - i, is distinct, identifies it and stays within
        // MaxCachedBytes.
        const int partCount = int(OfdFileReader::CacheBudgetBytes / PartBytes) + 2;
        OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
        for (int i = 0; i < partCount; ++i)
            builder.SetEntry(QStringLiteral("Doc_0/Res/%1.bin").arg(i), Pattern(PartBytes - i), OfdPackageBuilder::Stored);
        const QString path = PathOf("budget.ofd");
        QVERIFY(builder.WriteTo(path));
        OfdFileReader reader;
        QVERIFY(reader.Open(path));
        // The changed Document.xml takes a full part's room but must survive every drop.
        reader.SetEntryData(DocumentPart, Pattern(PartBytes));
        for (int i = 0; i < partCount; ++i) {
            // The first part is read again each time, so it stays the most recently used.
            QCOMPARE(reader.GetFileContent(QStringLiteral("Doc_0/Res/%1.bin").arg(i)).size(), PartBytes - i);
            QCOMPARE(reader.GetFileContent("Doc_0/Res/0.bin").size(), PartBytes);
            QVERIFY(reader.CachedBytes() <= OfdFileReader::CacheBudgetBytes);
        }
        reader.Close();
        // After Close, 0.bin survives as most recently used, 1.bin was least recently used and is
        // gone, the last part read remains, and the changed part is still served.
        QCOMPARE(reader.GetFileContent("Doc_0/Res/0.bin").size(), PartBytes);
        QVERIFY(reader.GetFileContent("Doc_0/Res/1.bin").isEmpty());
        QCOMPARE(reader.GetFileContent(QStringLiteral("Doc_0/Res/%1.bin").arg(partCount - 1)).size(),
                 PartBytes - partCount + 1);
        QCOMPARE(reader.GetFileContent(DocumentPart), Pattern(PartBytes));
    }

    void DropCachedPartKeepsChangedParts()
    {
        const QString path = PathOf("drop.ofd");
        QVERIFY(OfdPackageBuilder::Minimal().WriteTo(path));
        OfdFileReader reader;
        QVERIFY(reader.Open(path));
        QVERIFY(!reader.GetFileContent(ContentPart).isEmpty());
        QVERIFY(!reader.GetFileContent("OFD.xml").isEmpty());
        reader.SetEntryData(DocumentPart, "changed");
        // Dropping works under the slash spelling; dropping a changed part has no effect, and
        // OFD.xml, never dropped, stays cached.
        reader.DropCachedPart("/" + ContentPart);
        reader.DropCachedPart(DocumentPart);
        reader.Close();
        QVERIFY(reader.GetFileContent(ContentPart).isEmpty());
        QVERIFY(!reader.GetFileContent("OFD.xml").isEmpty());
        QCOMPARE(reader.GetFileContent(DocumentPart), QByteArray("changed"));
    }

    void ConcurrentFirstReadsAgree()
    {
        OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
        for (int i = 0; i < 50; ++i)
            builder.SetEntry(QStringLiteral("Doc_0/Res/%1.bin").arg(i), Pattern(1000 + i));
        OfdFileReader reader;
        QVERIFY(reader.Open(builder.Build()));
        // 2000 reads over 50 parts, 40 per part, so threads race on each part's first read and on
        // filling the cache.
        QVector<int> reads(2000);
        std::iota(reads.begin(), reads.end(), 0);
        std::atomic<int> wrong{0};
        QtConcurrent::blockingMap(reads, [&](int read) {
            const int part = read % 50;
            if (reader.GetFileContent(QStringLiteral("/Doc_0/Res/%1.bin").arg(part)) != Pattern(1000 + part))
                ++wrong;
        });
        QCOMPARE(wrong.load(), 0);
    }

    // The one-pass listing gives the names the archive itself lists, in its order.
    void ListingMatchesTheArchive_data()
    {
        QTest::addColumn<QByteArray>("package");
        const OfdPackageBuilder builder = OfdPackageBuilder::Minimal()
                                              .SetEntry("/Doc_0/Res/slash.bin", "a")
                                              .SetEntry(QString::fromUtf8("Doc_0/Res/\xe5\x9b\xbe.png"), "b");
        const QByteArray zip = builder.Build();
        // Replaces the last two bytes, taken as the end record's comment length, with 12 and
        // appends a 12-byte comment that holds an end signature, so a backward scan for the
        // signature can land inside the comment.
        QByteArray commented = zip;
        commented.chop(2);
        commented += QByteArray("\x0c\x00", 2) + "PK\x05\x06 comment";
        QByteArray truncated = zip;
        truncated.chop(5);
        QTest::newRow("plain") << OfdPackageBuilder::Minimal().Build();
        QTest::newRow("names outside ASCII") << zip;
        QTest::newRow("comment holding an end signature") << commented;
        QByteArray longComment = zip;
        longComment.chop(2);
        // A 32-byte comment, the signature plus 28 bytes, long enough to look like a whole end
        // record.
        longComment += QByteArray("\x20\x00", 2) + "PK\x05\x06" + QByteArray(28, 'c');
        QTest::newRow("comment holding an end record") << longComment;
        QTest::newRow("data before the package") << QByteArray("prefix bytes") + OfdPackageBuilder::Minimal().Build();
        // Whether the truncated copy opens is left to QuaZip; the reader must agree either way.
        QTest::newRow("truncated") << truncated;
        // Read after the entry stored last, a repeated name still gives its first copy.
        QTest::newRow("a name stored twice")
            << OfdPackageBuilder::Minimal()
                   .AddEntry("Doc_0/twice.bin", "first")
                   .AddEntry("Doc_0/twice.bin", "second")
                   .AddEntry("Doc_0/after.bin", "after")
                   .Build();
    }
    // Each entry, read in reverse order, holds what the archive stores first under its name.
    void ListingMatchesTheArchive()
    {
        QFETCH(QByteArray, package);
        QBuffer buffer(&package);
        QuaZip zip(&buffer);
        const bool opens = zip.open(QuaZip::mdUnzip);
        OfdFileReader reader;
        // QuaZip's answer is the reference: the reader must open exactly the packages QuaZip
        // opens.
        QCOMPARE(reader.Open(package), opens);
        if (!opens)
            return;
        const QStringList names = zip.getFileNameList();
        QCOMPARE(reader.GetEntryNames(), names);
        QVERIFY(!reader.GetFileContent(ContentPart).isEmpty());
        QHash<QString, QByteArray> stored;
        for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
            QuaZipFile entry(&zip);
            QVERIFY(entry.open(QIODevice::ReadOnly));
            // A repeated name keeps its first copy, the one the reader must serve.
            if (!stored.contains(zip.getCurrentFileName()))
                stored.insert(zip.getCurrentFileName(), entry.readAll());
        }
        for (auto name = names.crbegin(); name != names.crend(); ++name)
            QCOMPARE(reader.GetFileContent(*name), stored.value(*name));
    }

    // Names longer than the archive library's 256-byte name buffer are listed and read whole.
    void LongNamesReadWhole_data()
    {
        QTest::addColumn<QString>("name");
        // 90 characters of three UTF-8 bytes each make a 270-byte file name; the last two rows
        // come to 255 and 256 bytes in all, "Doc_0/" being 6.
        QTest::newRow("90 Chinese characters") << QStringLiteral("Doc_0/Attachs/") + QString(90, QChar(0x9644)) + ".txt";
        QTest::newRow("300 ASCII characters") << QStringLiteral("Doc_0/Attachs/") + QString(300, 'a') + ".txt";
        QTest::newRow("255 bytes") << QStringLiteral("Doc_0/") + QString(255 - 6, 'b');
        QTest::newRow("256 bytes") << QStringLiteral("Doc_0/") + QString(256 - 6, 'c');
    }
    void LongNamesReadWhole()
    {
        QFETCH(QString, name);
        const QByteArray package = OfdPackageBuilder::Minimal().AddEntry(name, "attached").AddEntry("Doc_0/z.bin", "z").Build();
        OfdFileReader reader;
        QVERIFY(reader.Open(package));
        const QStringList names = reader.GetEntryNames();
        // The minimal package has four entries, so the long name comes fifth and the next entry
        // sixth, each listed whole.
        QCOMPARE(names.size(), 6);
        QCOMPARE(names.at(4), name);
        QCOMPARE(names.at(5), QStringLiteral("Doc_0/z.bin"));
        QCOMPARE(reader.GetFileContent(name), QByteArray("attached"));
        QCOMPARE(reader.GetFileContent(QStringLiteral("Doc_0/z.bin")), QByteArray("z"));
    }

    void NameLookup_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QByteArray>("expected");
        // Rows starting with D expect a debug message and rows with W a warning; the letter is
        // stripped before matching. The case fallback logs the stored name it found. An unsafe
        // ".." entry is served only by its exact name and is refused with a warning through the
        // fallback. Empty parts, folder entries and empty names all give an empty array.
        QTest::addColumn<QString>("message");
        QTest::newRow("exact") << "Doc_0/Document.xml" << QByteArray("document") << QString();
        QTest::newRow("leading slash added") << "/Doc_0/Document.xml" << QByteArray("document") << QString();
        QTest::newRow("leading slash removed") << "Doc_0/Page.xml" << QByteArray("page") << QString();
        QTest::newRow("other case")
            << "doc_0/DOCUMENT.xml" << QByteArray("document")
            << "D[OfdFileReader] Path case mismatch - requested: \"doc_0/DOCUMENT.xml\" actual: \"Doc_0/Document.xml\"";
        QTest::newRow("other case and slash")
            << "/doc_0/page.XML" << QByteArray("page")
            << "D[OfdFileReader] Path case mismatch - requested: \"/doc_0/page.XML\" actual: \"/Doc_0/Page.xml\"";
        // Both case variants are stored, so the exact match wins over the case fallback.
        QTest::newRow("case variants kept apart, lower") << "Doc_0/a.xml" << QByteArray("lower") << QString();
        QTest::newRow("case variants kept apart, upper") << "Doc_0/A.xml" << QByteArray("upper") << QString();
        QTest::newRow("unsafe entry by its exact name") << "Doc_0/../x.xml" << QByteArray("unsafe") << QString();
        QTest::newRow("unsafe entry never by case")
            << "doc_0/../X.xml" << QByteArray()
            << "W[OfdFileReader] SECURITY: Unsafe path in ZIP rejected: \"Doc_0/../x.xml\"";
        QTest::newRow("empty part counts as missing") << "Doc_0/empty.xml" << QByteArray() << QString();
        QTest::newRow("folder entry") << "Doc_0/Res/" << QByteArray() << QString();
        QTest::newRow("empty name") << "" << QByteArray() << QString();
    }
    void NameLookup()
    {
        QFETCH(QString, request);
        QFETCH(QByteArray, expected);
        QFETCH(QString, message);
        OfdFileReader reader;
        QVERIFY(reader.Open(OfdPackageBuilder()
                                .SetEntry("Doc_0/Document.xml", "document")
                                .SetEntry("/Doc_0/Page.xml", "page")
                                .SetEntry("Doc_0/a.xml", "lower")
                                .SetEntry("Doc_0/A.xml", "upper")
                                .SetEntry("Doc_0/../x.xml", "unsafe")
                                .SetEntry("Doc_0/empty.xml", QByteArray())
                                .SetEntry("Doc_0/Res/", QByteArray())
                                .Build()));
        if (!message.isEmpty())
            QTest::ignoreMessage(message.startsWith('D') ? QtDebugMsg : QtWarningMsg, qPrintable(message.mid(1)));
        QCOMPARE(reader.GetFileContent(request), expected);
    }

    void EncryptMarker_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("encrypted");
        QTest::newRow("root") << "encrypt.ini" << true;
        // Matched by file name in any folder, ignoring case; a longer name does not count.
        QTest::newRow("other case in a folder") << "Doc_0/Encrypt.INI" << true;
        QTest::newRow("other name") << "encrypt.ini.bak" << false;
    }
    void EncryptMarker()
    {
        QFETCH(QString, entry);
        QFETCH(bool, encrypted);
        OfdFileReader reader;
        QVERIFY(reader.Open(OfdPackageBuilder::Minimal().SetEntry(entry, "digest").Build()));
        QCOMPARE(reader.hasEncryptIni(), encrypted);
    }

    void OverlaySeenUnderEverySpelling_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("changed");
        QTest::addColumn<QString>("read");
        QTest::newRow("stored with slash, changed without") << "/Doc_0/Document.xml" << "Doc_0/Document.xml"
                                                            << "/Doc_0/Document.xml";
        QTest::newRow("stored without slash, changed with") << "Doc_0/Document.xml" << "/Doc_0/Document.xml"
                                                            << "Doc_0/Document.xml";
        QTest::newRow("read under the other slash form") << "Doc_0/Document.xml" << "Doc_0/Document.xml"
                                                         << "/Doc_0/Document.xml";
        QTest::newRow("changed under another case") << "Doc_0/Annots/Annotations.xml"
                                                    << "Doc_0/Annots/annotations.xml"
                                                    << "Doc_0/Annots/Annotations.xml";
        QTest::newRow("read under another case") << "Doc_0/Annots/Annotations.xml" << "Doc_0/Annots/Annotations.xml"
                                                 << "/doc_0/annots/annotations.xml";
    }
    void OverlaySeenUnderEverySpelling()
    {
        QFETCH(QString, stored);
        QFETCH(QString, changed);
        QFETCH(QString, read);
        OfdFileReader reader;
        // Document.xml is removed first, so the stored spelling is its only copy.
        QVERIFY(reader.Open(OfdPackageBuilder::Minimal().RemoveEntry(DocumentPart).SetEntry(stored, "old").Build()));
        // Fill the cache under every spelling first, as the document model would.
        for (const QString &name : {stored, changed, read})
            QCOMPARE(reader.GetFileContent(name), QByteArray("old"));

        const QStringList names = reader.GetEntryNames();
        // Changing a part under one spelling must replace what was cached under every spelling,
        // while the listing keeps the stored names.
        reader.SetEntryData(changed, "new");
        QCOMPARE(reader.GetFileContent(read), QByteArray("new"));
        QCOMPARE(reader.GetFileContent(changed), QByteArray("new"));
        // The saving code reads every part under its stored name.
        QCOMPARE(reader.GetFileContent(stored), QByteArray("new"));
        QCOMPARE(reader.GetEntryNames(), names);
    }

    void OverlayOfAnySize_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // An empty overlay is served as empty, not as the old content.
        QTest::newRow("empty") << QByteArray();
        // An overlay is kept whatever its size, unlike a cached read.
        QTest::newRow("over the cache limit") << Pattern(OfdFileReader::MaxCachedBytes + 1);
    }
    void OverlayOfAnySize()
    {
        QFETCH(QByteArray, bytes);
        OfdFileReader reader;
        QVERIFY(reader.Open(OfdPackageBuilder::Minimal().SetEntry("Doc_0/CustomTags.xml", "tags").Build()));
        const QStringList names = reader.GetEntryNames();
        reader.SetEntryData("Doc_0/CustomTags.xml", bytes);
        QCOMPARE(reader.GetFileContent("Doc_0/CustomTags.xml"), bytes);
        QCOMPARE(reader.GetFileContent("/Doc_0/CustomTags.xml"), bytes);
        QCOMPARE(reader.GetEntryNames(), names);
    }

    void AddEntryData()
    {
        OfdFileReader reader;
        QVERIFY(reader.Open(OfdPackageBuilder::Minimal().Build()));
        const int count = reader.EntryCount();

        reader.AddEntryData("Doc_0/CustomTags.xml", "tags");
        // A new name is appended to the end of the listing.
        QCOMPARE(reader.EntryCount(), count + 1);
        QCOMPARE(reader.EntryName(count), QString("Doc_0/CustomTags.xml"));
        QCOMPARE(reader.GetFileContent("/Doc_0/CustomTags.xml"), QByteArray("tags"));

        // OFD.xml already exists, so the slash spelling replaces it instead of adding one: the
        // count stays the same, the listing now ends with "/OFD.xml", and the old name is gone.
        reader.AddEntryData("/OFD.xml", "root");
        QCOMPARE(reader.EntryCount(), count + 1);
        QCOMPARE(reader.GetEntryNames().last(), QString("/OFD.xml"));
        QVERIFY(!reader.GetEntryNames().contains("OFD.xml"));
        QCOMPARE(reader.GetFileContent("OFD.xml"), QByteArray("root"));
    }

    void CloseAndReopenAfterSave()
    {
        const QString path = PathOf("saved.ofd");
        QVERIFY(OfdPackageBuilder::Minimal().SetEntry("encrypt.ini", "digest").WriteTo(path));
        OfdFileReader reader;
        QVERIFY(reader.Open(path));
        QVERIFY(reader.hasEncryptIni());
        const QByteArray oldContent = reader.GetFileContent(ContentPart);
        reader.SetEntryData(DocumentPart, "changed before the save");

        reader.Close();
        // After Close only cached parts remain: OFD.xml was never read here, but Content.xml was.
        QVERIFY(reader.GetFileContent("OFD.xml").isEmpty());
        QCOMPARE(reader.GetFileContent(ContentPart), oldContent);

        // The save wrote the overlay into the new file and removed the password.
        const OfdPackageBuilder saved = OfdPackageBuilder::Minimal()
                                            .SetXml(DocumentPart, "<saved/>")
                                            .SetXml(ContentPart, "<page/>")
                                            .SetXml("Doc_0/Annots/Annotations.xml", "<annots/>");
        QVERIFY(saved.WriteTo(path));
        // Reopening reads the new file, so the listing, the encrypt.ini marker and every content,
        // including the former overlay, come from what the save wrote.
        QVERIFY(reader.ReopenAfterSave());
        QCOMPARE(reader.GetEntryNames(), saved.EntryNames());
        QVERIFY(!reader.hasEncryptIni());
        QCOMPARE(reader.GetFileContent(ContentPart), QByteArray("<page/>"));
        QCOMPARE(reader.GetFileContent(DocumentPart), QByteArray("<saved/>"));
        QCOMPARE(reader.GetFileContent("OFD.xml"), saved.Entry("OFD.xml"));
    }

    void ReopenAfterSaveFailsUntilThePackageIsReadable()
    {
        const QString path = PathOf("reopen.ofd");
        QVERIFY(OfdPackageBuilder::Minimal().WriteTo(path));
        OfdFileReader reader;
        QVERIFY(reader.Open(path));
        QVERIFY(reader.ReopenAfterSave());  // still open: nothing to do
        reader.Close();

        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("half-written");
        file.close();
        const QByteArray warning = "[OfdFileReader::ReopenAfterSave] cannot reopen ZIP \"" + path.toUtf8() + "\"";
        // Each failed attempt warns again, and a retry succeeds once the file is a valid package.
        QTest::ignoreMessage(QtWarningMsg, warning.constData());
        QVERIFY(!reader.ReopenAfterSave());
        QTest::ignoreMessage(QtWarningMsg, warning.constData());
        QVERIFY(!reader.ReopenAfterSave());

        QVERIFY(OfdPackageBuilder::Minimal().WriteTo(path));
        QVERIFY(reader.ReopenAfterSave());
        QVERIFY(!reader.GetFileContent("OFD.xml").isEmpty());

        reader.Close();
        QVERIFY(QFile::remove(path));
        // A missing file gives a different warning, without "ZIP".
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable("[OfdFileReader::ReopenAfterSave] cannot reopen \"" + path + "\""));
        QVERIFY(!reader.ReopenAfterSave());
    }

    void CloseAndReopenInMemory()
    {
        OfdFileReader reader;
        QVERIFY(reader.Open(OfdPackageBuilder::Minimal().Build()));
        reader.Close();
        // Opened from bytes, the package keeps every part readable after Close.
        QVERIFY(!reader.GetFileContent(ContentPart).isEmpty());
        reader.SetEntryData("OFD.xml", "changed");
        // Reopening a package that came from bytes keeps the overlay.
        QVERIFY(reader.ReopenAfterSave());
        QCOMPARE(reader.GetFileContent("OFD.xml"), QByteArray("changed"));
    }

    void ConcurrentReads()
    {
        OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
        // Stored parts from 1000 to 96000 bytes, each size distinct.
        for (int i = 0; i < 20; ++i)
            builder.SetEntry(QString("Doc_0/Res/part_%1.bin").arg(i), Pattern(1000 + i * 5000),
                             OfdPackageBuilder::Stored);
        OfdFileReader reader;
        QVERIFY(reader.Open(builder.Build()));
        QStringList requests;
        // Ten rounds over every entry, each name asked for with and without a leading slash.
        for (int round = 0; round < 10; ++round) {
            for (const QString &name : builder.EntryNames())
                requests << name << "/" + name;
        }
        const std::function<bool(const QString &)> readsBack = [&](const QString &name) {
            // Strips the leading slash to find the builder's copy of the entry.
            return reader.GetFileContent(name) == builder.Entry(name.mid(name.startsWith('/') ? 1 : 0));
        };
        const QList<bool> matches = QtConcurrent::blockingMapped<QList<bool>>(requests, readsBack);
        QVERIFY(!matches.contains(false));
    }
};

OFD_TEST_MAIN(TestOfdFileReader)
#include "tst_ofdfilereader.moc"
