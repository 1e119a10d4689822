/*
 * Tests UpdateManager against a local UpdateTestServer that plays both the check service and the
 * package host, and also runs the standalone updater program directly. Each test starts from an
 * empty update root and a fresh server, whose check address reaches the manager through the
 * OFD_UPDATE_CHECK_URL environment variable. Offered stores a package on the server together with
 * a matching offer, starts a check, and waits until the download is ready or has failed. The tests
 * then steer the server's mode, the files on disk and the saved PendingUpdateState. This covers
 * check answers, resumed and hostile downloads, integrity refusals, handover at quit, startup
 * health checks with rollback, and cleanup after confirmation.
 */
#include "services/UpdateManager.h"
#include "services/UpdateProtocol.h"
#include "support/TestMain.h"
#include "support/UpdatePackages.h"
#include "support/UpdateTestServer.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace UpdateProtocol;

namespace {
// This is one step above the version the manager reports for itself, 6.1.54 with code 60154.
const QString NextVersion = QStringLiteral("6.1.55");

// Returns a check answer offering NextVersion with defaults that pass the format checks. Any key
// in changes replaces its default, and a key set to an empty string stays present with that empty
// value.
QByteArray Offer(const QJsonObject &changes)
{
    QJsonObject offer{{QStringLiteral("has_update"), true},
                      {QStringLiteral("version"), NextVersion},
                      {QStringLiteral("version_code"), 60155},
                      {QStringLiteral("download_url"), QStringLiteral("http://127.0.0.1:1/pkg/a.zip")},
                      {QStringLiteral("sha256"), QString(64, QLatin1Char('A'))},
                      {QStringLiteral("signature"), QStringLiteral("c2ln")}};
    for (auto it = changes.begin(); it != changes.end(); ++it)
        offer.insert(it.key(), it.value());
    return QJsonDocument(offer).toJson();
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file reads as empty, so comparisons against it fail.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteAll(const QString &path, const QByteArray &bytes)
{
    // Creates the missing parent folders first. The result is true only if the whole buffer was
    // written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Bytes a ZIP cannot shrink.
QByteArray Noise(int size)
{
    // Fills the buffer from a shift-and-xor generator with a fixed seed, so the bytes are the same
    // on every run and lack the repeats a compressor needs.
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 value = 2463534242u;
    for (char &byte : bytes) {
        value ^= value << 13;
        value ^= value >> 17;
        value ^= value << 5;
        byte = char(value);
    }
    return bytes;
}

// Every file under the folder, relative to it.
QStringList FilesUnder(const QString &folder)
{
    QStringList files;
    // Hidden files are included so that a leftover dot-file is still counted. Sorting the relative
    // paths makes comparisons stable.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}
} // namespace

class TestUpdateManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void checkAnswers_data();
    void checkAnswers();
    void silentCheckEndsWithinItsLimit();
    void downloadsVerifiesAndResumesACutDownload();
    void serverIgnoringRangeRestartsThePart();
    void refusesAlteredPackages_data();
    void refusesAlteredPackages();
    void hostileDownloadsEndWithAMessage_data();
    void hostileDownloadsEndWithAMessage();
    void handsOverAtQuitOnlyWhenReady();
    void startupRollsBackInterruptedInstall();
    void cleanQuitIsNoFailedStart();
    void confirmationDeletesOnlyUpdateLeftovers();
    void updaterInstallsAndRollsBack();
    void updaterRefusesForeignPackage();

private:
    // An accepted offer of the server's package, downloaded by the manager until it ends.
    bool Offered(UpdateManager &manager, const QByteArray &package, const QString &signature = QString());
    QString RecordingUpdater();

    // Holds the updater script, its argument record and the install folders, and lives for the
    // whole test object.
    QTemporaryDir root;
    // init replaces the server before each test, so settings made on it never carry over to the
    // next test.
    UpdateTestServer *server = nullptr;
};

void TestUpdateManager::init()
{
    // Removing the whole update root means no state file, part file or package from an earlier
    // test is seen.
    QDir(updateRootDir()).removeRecursively();
    delete server;
    server = new UpdateTestServer(this);
    QVERIFY(server->Listen());
    qputenv("OFD_UPDATE_CHECK_URL", server->Url(QStringLiteral("/v1/check")).toUtf8());
}

bool TestUpdateManager::Offered(UpdateManager &manager, const QByteArray &package, const QString &signature)
{
    // The offer carries the package's own digest, size and signature unless a signature is passed
    // in, so a caller can make only the signature wrong.
    server->package = package;
    server->checkBody = Offer({{QStringLiteral("download_url"), server->Url(QStringLiteral("/pkg/p.zip"))},
                               {QStringLiteral("sha256"), UpdatePackages::Sha256(package)},
                               {QStringLiteral("file_size"), QString::number(package.size())},
                               {QStringLiteral("signature"), signature.isEmpty() ? UpdatePackages::Signature(package) : signature}});
    manager.checkForUpdates();
    // Returns false unless, within 20 seconds, the download has stopped and the stage is either
    // ReadyToInstall or Failed.
    return QTest::qWaitFor([&manager] {
        return !manager.IsDownloading() && (manager.GetStage() == UpdateManager::Stage_ReadyToInstall
                                            || manager.GetStage() == UpdateManager::Stage_Failed);
    }, 20000);
}

// A stand-in updater that records its arguments, one a line.
QString TestUpdateManager::RecordingUpdater()
{
    // The script appends each argument on its own line to the record file, so an empty argument
    // shows up as an empty line.
    const QString script = root.filePath(QStringLiteral("updater.sh"));
    const QString record = root.filePath(QStringLiteral("updater-arguments.txt"));
    // Removing the old record makes each use start with an empty record.
    QFile::remove(record);
    WriteAll(script, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\" >> '" + record.toUtf8() + "'; done\n");
    // The owner-execute bit lets the manager run the script directly.
    QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
    return script;
}

void TestUpdateManager::checkAnswers_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("stage");
    QTest::addColumn<QString>("message");
    const int failed = UpdateManager::Stage_Failed;
    const int idle = UpdateManager::Stage_Idle;
    QTest::newRow("empty 204") << 204 << QByteArray() << failed << QStringLiteral("invalid update response");
    QTest::newRow("malformed") << 200 << QByteArray("{\"has_update\":") << failed << QStringLiteral("invalid update response");
    QTest::newRow("404") << 404 << QByteArray("{}") << failed << QStringLiteral("HTTP 404");
    QTest::newRow("500") << 500 << QByteArray() << failed << QStringLiteral("HTTP 500");
    QTest::newRow("redirect") << 302 << QByteArray() << failed << QStringLiteral("HTTP 302");
    // has_update must be a JSON boolean. The string "true" is read as no update.
    QTest::newRow("string true") << 200 << QByteArray("{\"has_update\":\"true\"}") << idle
                                 << QStringLiteral("already on latest version");
    // 60154 equals the code the manager sends for itself, so the offer is not newer.
    QTest::newRow("same code") << 200 << Offer({{QStringLiteral("version_code"), 60154}}) << idle
                               << QStringLiteral("server version is not newer");
    // The offer is newer, but its min_version_code of 60155 is above the current 60154, so a
    // direct update is refused.
    QTest::newRow("too old") << 200 << Offer({{QStringLiteral("version_code"), 70000}, {QStringLiteral("min_version_code"), 60155}})
                             << failed << QStringLiteral("current build is too old for direct in-app update");
    // 63 characters is one short of a SHA-256 digest in hex.
    QTest::newRow("short digest") << 200 << Offer({{QStringLiteral("sha256"), QString(63, QLatin1Char('a'))}}) << failed
                                  << QStringLiteral("Update metadata is missing a valid SHA-256");
    QTest::newRow("no signature") << 200 << Offer({{QStringLiteral("signature"), QString()}}) << failed
                                  << QStringLiteral("Update metadata is missing a detached signature");
    // The version also forms part of the package file name, as in rarEvuzur_6.1.55.zip.
    QTest::newRow("path in version") << 200 << Offer({{QStringLiteral("version"), QStringLiteral("../../../.profile")}})
                                     << failed << QStringLiteral("Update metadata has an unsafe version text");
    QTest::newRow("no address") << 200 << Offer({{QStringLiteral("download_url"), QString()}}) << failed
                                << QStringLiteral("Incomplete update metadata");
}

void TestUpdateManager::checkAnswers()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, stage);
    QFETCH(QString, message);
    server->checkStatus = status;
    server->checkBody = body;
    UpdateManager manager;
    QSignalSpy failed(&manager, &UpdateManager::sigCheckFailed);
    QSignalSpy none(&manager, &UpdateManager::sigNoUpdate);
    manager.checkForUpdates();
    // Exactly one of the two signals ends the check, whether it failed or found nothing.
    QTRY_VERIFY(failed.size() + none.size() == 1);
    QCOMPARE(manager.GetStage(), stage);
    QCOMPARE(manager.GetStageMessage(), message);
    QVERIFY(!manager.HasUpdate());
    // The check request body names the running build: version 6.1.54, code 60154.
    const QJsonObject sent = QJsonDocument::fromJson(server->RequestsTo("/v1/check").first().body).object();
    QCOMPARE(sent.value(QStringLiteral("version")).toString(), QStringLiteral("6.1.54"));
    QCOMPARE(sent.value(QStringLiteral("version_code")).toInt(), 60154);
    // Nothing was fetched or written for a refused offer.
    QVERIFY(server->RequestsTo("/pkg/").isEmpty());
    QVERIFY(FilesUnder(updateDownloadsDir()).isEmpty());
}

void TestUpdateManager::silentCheckEndsWithinItsLimit()
{
    server->checkSilent = true;
    UpdateManager manager;
    // Both network limits are 800 ms. With a server that never answers, the check must fail in
    // under three seconds and still carry a message.
    manager.SetNetworkTimeoutMs(800, 800);
    QSignalSpy failed(&manager, &UpdateManager::sigCheckFailed);
    QElapsedTimer clock;
    clock.start();
    manager.checkForUpdates();
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 5000);
    QVERIFY(clock.elapsed() < 3000);
    QCOMPARE(manager.GetStage(), int(UpdateManager::Stage_Failed));
    QVERIFY(!failed.first().first().toString().isEmpty());
}

void TestUpdateManager::downloadsVerifiesAndResumesACutDownload()
{
    QByteArray package = UpdatePackages::Package(NextVersion, 60155, {{QStringLiteral("bin/app"), QByteArray(300000, 'n')}});
    server->mode = UpdateTestServer::PackageMode::CutShort;
    // The server stops after half the zip's bytes, so the first attempt ends with one download
    // failure.
    server->cutAfter = package.size() / 2;
    UpdateManager manager;
    QSignalSpy progress(&manager, &UpdateManager::sigDownloadProgress);
    QSignalSpy failed(&manager, &UpdateManager::sigDownloadFailed);
    QVERIFY(Offered(manager, package));
    QCOMPARE(failed.size(), 1);
    // The received half stays in the part file, and there is no package file before verification.
    QCOMPARE(QFileInfo(manager.partFilePath()).size(), qint64(server->cutAfter));
    QVERIFY(!QFile::exists(manager.packageFilePath()));

    // The retry asks only for the rest.
    server->mode = UpdateTestServer::PackageMode::Normal;
    progress.clear();
    QSignalSpy complete(&manager, &UpdateManager::sigDownloadComplete);
    manager.DownloadUpdate();
    QTRY_COMPARE_WITH_TIMEOUT(complete.size(), 1, 20000);
    // The last package request asks for the rest with an open-ended Range, bytes=cutAfter-.
    QCOMPARE(server->RequestsTo("/pkg/").last().headers.value("range"),
             QByteArray("bytes=") + QByteArray::number(server->cutAfter) + '-');
    QCOMPARE(manager.GetStage(), int(UpdateManager::Stage_ReadyToInstall));
    QCOMPARE(ReadAll(manager.packageFilePath()), package);
    QVERIFY(!QFile::exists(manager.partFilePath()));
    QVERIFY(!progress.isEmpty());
    // Progress counts the bytes already held, so the first report already includes the part. The
    // last report is 100 percent of the full size.
    QVERIFY(progress.first().at(1).toLongLong() >= server->cutAfter);
    QCOMPARE(progress.last().at(0).toInt(), 100);
    QCOMPARE(progress.last().at(2).toLongLong(), qint64(package.size()));

    // A later run finds the verified package and asks for nothing.
    const int requests = server->requests.size();
    // A fresh manager sends one more check, finds the verified package at its path and fetches
    // nothing.
    UpdateManager later;
    QVERIFY(Offered(later, package));
    QCOMPARE(later.GetStageMessage(), QStringLiteral("update package already downloaded"));
    QCOMPARE(server->requests.size(), requests + 1);
}

void TestUpdateManager::serverIgnoringRangeRestartsThePart()
{
    // Noise keeps the zipped package larger than the 1000-byte stale part.
    const QByteArray package = UpdatePackages::Package(NextVersion, 60155, {{QStringLiteral("a"), Noise(5000)}});
    UpdateManager manager;
    // A stale part under the name the manager uses for this version makes it ask to resume from
    // byte 1000.
    QVERIFY(WriteAll(updateDownloadsDir() + QStringLiteral("/rarEvuzur_6.1.55.zip.part"), QByteArray(1000, 'x')));
    // The server answers the range request with the whole package. The manager must drop the stale
    // bytes and still end with the exact package.
    server->mode = UpdateTestServer::PackageMode::IgnoreRange;
    QVERIFY(Offered(manager, package));
    QCOMPARE(server->RequestsTo("/pkg/").first().headers.value("range"), QByteArray("bytes=1000-"));
    QCOMPARE(manager.GetStage(), int(UpdateManager::Stage_ReadyToInstall));
    QCOMPARE(ReadAll(manager.packageFilePath()), package);
}

void TestUpdateManager::refusesAlteredPackages_data()
{
    QTest::addColumn<bool>("flipInTransit");
    QTest::addColumn<QString>("message");
    QTest::newRow("one byte flipped") << true << QStringLiteral("package SHA-256 mismatch");
    QTest::newRow("signed for another package") << false << QStringLiteral("Detached signature verification failed");
}

void TestUpdateManager::refusesAlteredPackages()
{
    QFETCH(bool, flipInTransit);
    QFETCH(QString, message);
    const QByteArray package = UpdatePackages::Package(NextVersion, 60155, {{QStringLiteral("a"), QByteArray(5000, 'a')}});
    QByteArray other = package;
    // Flips the lowest bit of the middle byte.
    other[other.size() / 2] = char(other[other.size() / 2] ^ 0x01);
    UpdateManager manager;
    if (flipInTransit) {
        // The offer describes the real package; the bytes that arrive differ in one place.
        server->checkBody = Offer({{QStringLiteral("download_url"), server->Url(QStringLiteral("/pkg/p.zip"))},
                                   {QStringLiteral("sha256"), UpdatePackages::Sha256(package)},
                                   {QStringLiteral("signature"), UpdatePackages::Signature(package)}});
        // The server sends the flipped bytes, so the digest check fails. Offered cannot be used
        // here, because it would describe the bytes actually served.
        server->package = other;
        manager.checkForUpdates();
        QTRY_COMPARE_WITH_TIMEOUT(manager.GetStage(), int(UpdateManager::Stage_Failed), 20000);
    } else {
        // The digest and size match the served package, but the signature belongs to the flipped
        // one.
        QVERIFY(Offered(manager, package, UpdatePackages::Signature(other)));
    }
    QCOMPARE(manager.GetStageMessage(), message);
    // Both refusals remove what was downloaded.
    QVERIFY(FilesUnder(updateDownloadsDir()).isEmpty());
}

void TestUpdateManager::hostileDownloadsEndWithAMessage_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("message");
    // Each mode makes the package host misbehave. The manager must fail with a text containing the
    // row's words, ignoring case.
    QTest::newRow("2 GiB length") << int(UpdateTestServer::PackageMode::HugeLength)
                                  << QStringLiteral("package larger than announced");
    QTest::newRow("redirect loop") << int(UpdateTestServer::PackageMode::RedirectLoop) << QStringLiteral("redirect");
    QTest::newRow("silence") << int(UpdateTestServer::PackageMode::Silent) << QStringLiteral("sent nothing");
}

void TestUpdateManager::hostileDownloadsEndWithAMessage()
{
    QFETCH(int, mode);
    QFETCH(QString, message);
    server->mode = UpdateTestServer::PackageMode(mode);
    UpdateManager manager;
    // Limits of 2000 and 800 ms keep the silent case short, and every mode must end in under ten
    // seconds.
    manager.SetNetworkTimeoutMs(2000, 800);
    QSignalSpy failed(&manager, &UpdateManager::sigDownloadFailed);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(Offered(manager, UpdatePackages::Package(NextVersion, 60155, {{QStringLiteral("a"), QByteArray("a")}})));
    QVERIFY(clock.elapsed() < 10000);
    QCOMPARE(failed.size(), 1);
    const QString error = failed.first().first().toString();
    QVERIFY2(!error.isEmpty() && error.contains(message, Qt::CaseInsensitive), qPrintable(error));
    // At most the part file of the offer, in the downloads folder.
    for (const QString &file : FilesUnder(updateRootDir()))
        QCOMPARE(file, QStringLiteral("downloads/rarEvuzur_6.1.55.zip.part"));
}

void TestUpdateManager::handsOverAtQuitOnlyWhenReady()
{
    const QByteArray package = UpdatePackages::Package(NextVersion, 60155, {{QStringLiteral("a"), QByteArray("a")}});
    UpdateManager manager;
    manager.SetUpdaterProgram(RecordingUpdater());
    manager.SetInstallFolder(root.filePath(QStringLiteral("install")));
    const QString record = root.filePath(QStringLiteral("updater-arguments.txt"));
    QVERIFY(Offered(manager, package));

    // A package changed on disk since it was verified is not handed over.
    QVERIFY(WriteAll(manager.packageFilePath(), package + "x"));
    manager.onApplicationAboutToQuit();
    QCOMPARE(manager.GetStage(), int(UpdateManager::Stage_ReadyToInstall));
    // Restoring the bytes lets the next quit hand the package over.
    QVERIFY(WriteAll(manager.packageFilePath(), package));

    QSignalSpy ready(&manager, &UpdateManager::sigReadyToApply);
    manager.onApplicationAboutToQuit();
    QCOMPARE(ready.size(), 1);
    QCOMPARE(manager.GetStage(), int(UpdateManager::Stage_Installing));
    // 19 argument lines plus the final newline split into at least 20 pieces, so this waits until
    // the script has recorded every argument.
    QTRY_VERIFY(ReadAll(record).split('\n').size() >= 20);
    const QList<QByteArray> arguments = ReadAll(record).trimmed().split('\n');
    // The positions match the argument list in updaterInstallsAndRollsBack: --zip and path,
    // --target and folder, the target version at 11, the digest at 15, and --no-restart last.
    QCOMPARE(arguments.size(), 19);
    QCOMPARE(arguments.at(0), QByteArray("--zip"));
    QCOMPARE(QString::fromUtf8(arguments.at(1)), manager.packageFilePath());
    QCOMPARE(QString::fromUtf8(arguments.at(3)), root.filePath(QStringLiteral("install")));
    QCOMPARE(arguments.at(11), NextVersion.toUtf8());
    QCOMPARE(arguments.at(15), UpdatePackages::Sha256(package).toUtf8());
    QCOMPARE(arguments.at(18), QByteArray("--no-restart"));
    // Once handed over, a second quit hands over nothing.
    manager.onApplicationAboutToQuit();
    QCOMPARE(ready.size(), 1);
}

void TestUpdateManager::startupRollsBackInterruptedInstall()
{
    // An installing status marks an install that stopped before it finished.
    PendingUpdateState state;
    state.status = QStringLiteral("installing");
    state.targetVersion = NextVersion;
    QVERIFY(saveUpdateState(state, nullptr));
    {
        // Without an updater the start goes on, and says why.
        UpdateManager manager;
        manager.SetUpdaterProgram(root.filePath(QStringLiteral("missing")));
        // runStartupHealthCheck returns true when the start may go on. Without an updater the
        // start goes on, and the stage message gives the reason.
        QVERIFY(manager.runStartupHealthCheck());
        QCOMPARE(manager.GetStageMessage(), QStringLiteral("failed to launch updater rollback"));
    }
    // The state is saved again, so the second manager sees the same interrupted install.
    QVERIFY(saveUpdateState(state, nullptr));
    UpdateManager manager;
    manager.SetUpdaterProgram(RecordingUpdater());
    // With a working updater the start is refused, and the updater gets --rollback plus the state
    // file path.
    QVERIFY(!manager.runStartupHealthCheck());
    QTRY_COMPARE(ReadAll(root.filePath(QStringLiteral("updater-arguments.txt"))),
                 "--rollback\n--state\n" + updateStatePath().toUtf8() + '\n');
    PendingUpdateState after;
    QVERIFY(loadUpdateState(after, nullptr, nullptr));
    // The manager records that it triggered the rollback, and why.
    QCOMPARE(after.status, QStringLiteral("rollback_triggered"));
    QCOMPARE(after.failureReason, QStringLiteral("interrupted install detected"));
}

void TestUpdateManager::cleanQuitIsNoFailedStart()
{
    PendingUpdateState state;
    // A pending_health_check for this build's own version marks the first starts after an update.
    state.status = QStringLiteral("pending_health_check");
    state.targetVersion = UpdateManager::VersionText();
    state.currentVersion = QStringLiteral("6.1.53");
    QVERIFY(saveUpdateState(state, nullptr));
    const QString updater = RecordingUpdater();
    {
        // First start, quit cleanly before the confirmation.
        UpdateManager manager;
        manager.SetUpdaterProgram(updater);
        QVERIFY(manager.runStartupHealthCheck());
        QCOMPARE(manager.GetStage(), int(UpdateManager::Stage_PendingHealthCheck));
        PendingUpdateState counted;
        QVERIFY(loadUpdateState(counted, nullptr, nullptr));
        // Each start under a pending check counts one launch attempt.
        QCOMPARE(counted.launchAttempts, 1);
        // A clean quit before confirmation must not count against the build.
        manager.onApplicationAboutToQuit();
    }
    {
        // The next start is a first start again; this one ends without quitting cleanly.
        UpdateManager manager;
        manager.SetUpdaterProgram(updater);
        // This manager is destroyed without onApplicationAboutToQuit, so its start is not followed
        // by a clean quit.
        QVERIFY(manager.runStartupHealthCheck());
        QCOMPARE(manager.GetStage(), int(UpdateManager::Stage_PendingHealthCheck));
    }
    UpdateManager manager;
    manager.SetUpdaterProgram(updater);
    // The start after an unclean end fails the health check, so the start is refused and the
    // reason is recorded.
    QVERIFY(!manager.runStartupHealthCheck());
    PendingUpdateState after;
    QVERIFY(loadUpdateState(after, nullptr, nullptr));
    QCOMPARE(after.failureReason, QStringLiteral("startup health check failed"));
}

void TestUpdateManager::confirmationDeletesOnlyUpdateLeftovers()
{
    // The victim folder and victim.zip lie outside the update folders. backups/id1 is a real
    // leftover, and staging/id1 is a symlink to the victim folder.
    QVERIFY(ensureUpdateDirs(nullptr));
    const QString victim = root.filePath(QStringLiteral("victim"));
    QVERIFY(WriteAll(victim + QStringLiteral("/keep.txt"), "mine"));
    QVERIFY(WriteAll(root.filePath(QStringLiteral("victim.zip")), "mine"));
    const QString backup = updateBackupsDir() + QStringLiteral("/id1");
    QVERIFY(WriteAll(backup + QStringLiteral("/old"), "old"));
    QVERIFY(QFile::link(victim, updateStagingDir() + QStringLiteral("/id1")));

    struct Case
    {
        QString backupDir, stagingDir, packagePath;
    };
    // These state paths point outside the update folders, climb out with .., or name the update
    // folders themselves. Confirmation must delete nothing they reach.
    const QList<Case> hostile{
        {victim, victim, root.filePath(QStringLiteral("victim.zip"))},
        {updateBackupsDir() + QStringLiteral("/../../../victim"), updateStagingDir() + QStringLiteral("/id1"),
         updateDownloadsDir() + QStringLiteral("/../../../victim.zip")},
        {updateBackupsDir(), updateStagingDir(), updateDownloadsDir()},
    };
    for (const Case &paths : hostile) {
        PendingUpdateState state;
        state.status = QStringLiteral("pending_health_check");
        state.targetVersion = UpdateManager::VersionText();
        state.backupDir = paths.backupDir;
        state.stagingDir = paths.stagingDir;
        state.packagePath = paths.packagePath;
        QVERIFY(saveUpdateState(state, nullptr));
        UpdateManager manager;
        QVERIFY(manager.runStartupHealthCheck());
        manager.confirmHealthy();
        QCOMPARE(manager.GetStage(), int(UpdateManager::Stage_Success));
        QCOMPARE(ReadAll(victim + QStringLiteral("/keep.txt")), QByteArray("mine"));
        QCOMPARE(ReadAll(root.filePath(QStringLiteral("victim.zip"))), QByteArray("mine"));
        // The update folders themselves must survive as well.
        QVERIFY(QFileInfo(updateBackupsDir()).isDir() && QFileInfo(updateDownloadsDir()).isDir());
    }
    // The update's own leftovers go.
    const QString package = updateDownloadsDir() + QStringLiteral("/rarEvuzur_6.1.54.zip");
    QVERIFY(WriteAll(package, "zip"));
    PendingUpdateState state;
    state.status = QStringLiteral("pending_health_check");
    state.targetVersion = UpdateManager::VersionText();
    state.backupDir = backup;
    state.packagePath = package;
    QVERIFY(saveUpdateState(state, nullptr));
    UpdateManager manager;
    QVERIFY(manager.runStartupHealthCheck());
    // Confirmation happens later instead of at once, so the test waits for the Success stage.
    manager.scheduleHealthConfirmation(10);
    QTRY_COMPARE(manager.GetStage(), int(UpdateManager::Stage_Success));
    QVERIFY(!QFileInfo::exists(backup));
    QVERIFY(!QFileInfo::exists(package));
    QVERIFY(!QFileInfo::exists(updateStatePath()));
}

void TestUpdateManager::updaterInstallsAndRollsBack()
{
    // The timestamp gives the install folder a name that no earlier run used.
    const QString install = root.filePath(QStringLiteral("install-%1").arg(QDateTime::currentMSecsSinceEpoch()));
    QVERIFY(WriteAll(install + QStringLiteral("/bin/app"), "old app"));
    QVERIFY(WriteAll(install + QStringLiteral("/lib/kept.txt"), "kept"));
    const QByteArray package = UpdatePackages::Package(
        NextVersion, 60155, {{QStringLiteral("bin/app"), "new app"}, {QStringLiteral("lib/added.txt"), "added"}});
    QVERIFY(ensureUpdateDirs(nullptr));
    const QString zip = updateDownloadsDir() + QStringLiteral("/rarEvuzur_6.1.55.zip");
    QVERIFY(WriteAll(zip, package));
    const QStringList arguments{QStringLiteral("--zip"), zip, QStringLiteral("--target"), install,
                                QStringLiteral("--restart"), QString(), QStringLiteral("--current-version"),
                                QStringLiteral("6.1.54"), QStringLiteral("--current-version-code"), QStringLiteral("60154"),
                                QStringLiteral("--target-version"), NextVersion, QStringLiteral("--target-version-code"),
                                QStringLiteral("60155"), QStringLiteral("--expected-sha256"), UpdatePackages::Sha256(package),
                                QStringLiteral("--signature"), UpdatePackages::Signature(package), QStringLiteral("--no-restart")};
    QProcess updater;
    updater.start(UpdatePackages::UpdaterProgram(), arguments);
    QVERIFY(updater.waitForFinished(30000));
    QVERIFY2(updater.exitCode() == 0, updater.readAllStandardError().constData());
    QCOMPARE(ReadAll(install + QStringLiteral("/bin/app")), QByteArray("new app"));
    // The installed program keeps an executable file mode.
    QVERIFY(QFileInfo(install + QStringLiteral("/bin/app")).isExecutable());
    QCOMPARE(ReadAll(install + QStringLiteral("/lib/added.txt")), QByteArray("added"));
    PendingUpdateState state;
    QVERIFY(loadUpdateState(state, nullptr, nullptr));
    // After installing, the updater leaves a pending_health_check state for the new version with
    // no launch attempts yet.
    QCOMPARE(state.status, QStringLiteral("pending_health_check"));
    QCOMPARE(state.targetVersion, NextVersion);
    QCOMPARE(state.launchAttempts, 0);

    // The updated build (taken to be this one) never confirmed itself: the next start hands the
    // rollback to the updater.
    state.targetVersion = UpdateManager::VersionText();
    // One counted attempt without confirmation makes the next start a failed one.
    state.launchAttempts = 1;
    QVERIFY(saveUpdateState(state, nullptr));
    UpdateManager manager;
    manager.SetUpdaterProgram(UpdatePackages::UpdaterProgram());
    QVERIFY(!manager.runStartupHealthCheck());
    // The rollback runs in the updater while the test goes on, so the test polls until the old
    // bytes are back.
    QTRY_VERIFY_WITH_TIMEOUT(ReadAll(install + QStringLiteral("/bin/app")) == "old app", 20000);
    QTRY_VERIFY(!QFileInfo::exists(install + QStringLiteral("/lib/added.txt")));
    QCOMPARE(ReadAll(install + QStringLiteral("/lib/kept.txt")), QByteArray("kept"));
    QTRY_VERIFY(loadUpdateState(state, nullptr, nullptr) && state.status == QLatin1String("rolled_back"));
}

void TestUpdateManager::updaterRefusesForeignPackage()
{
    const QString install = root.filePath(QStringLiteral("install-foreign"));
    QVERIFY(WriteAll(install + QStringLiteral("/bin/app"), "old app"));
    const QByteArray package = UpdatePackages::Package(NextVersion, 60155, {{QStringLiteral("bin/app"), "evil"}});
    QVERIFY(ensureUpdateDirs(nullptr));
    const QString zip = updateDownloadsDir() + QStringLiteral("/rarEvuzur_6.1.55.zip");
    QVERIFY(WriteAll(zip, package));
    QByteArray altered = package;
    // The digest still matches the real package, but the signature is made over bytes with byte 10
    // flipped.
    altered[10] = char(altered[10] ^ 0x01);
    QProcess updater;
    updater.start(UpdatePackages::UpdaterProgram(),
                  {QStringLiteral("--zip"), zip, QStringLiteral("--target"), install, QStringLiteral("--target-version"),
                   NextVersion, QStringLiteral("--expected-sha256"), UpdatePackages::Sha256(package),
                   QStringLiteral("--signature"), UpdatePackages::Signature(altered), QStringLiteral("--no-restart")});
    QVERIFY(updater.waitForFinished(30000));
    // Exit code 1 marks a refused package. The install stays as it was, and no state file is
    // written.
    QCOMPARE(updater.exitCode(), 1);
    QVERIFY(updater.readAllStandardError().contains("Detached signature verification failed"));
    QCOMPARE(ReadAll(install + QStringLiteral("/bin/app")), QByteArray("old app"));
    QVERIFY(!QFileInfo::exists(updateStatePath()));
}

OFD_TEST_MAIN(TestUpdateManager)
#include "tst_updatemanager.moc"
