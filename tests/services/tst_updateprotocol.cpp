/*
 * Data-driven Qt tests for the update protocol helpers: checks on paths and version text, reading
 * and writing the pending update state, refusing bad package manifests, and deciding whether a
 * folder holds a path when symbolic links are involved. Each *_data slot builds a table of rows,
 * and QTest runs every row through the slot of the same name, which fetches the columns and
 * compares them with what the helper returns. The state round trip must run in order: read JSON,
 * check the cleaned fields, write and re-read, then save, load, remove and load again. The refusal
 * tests check both that parsing fails and that the error text matches exactly.
 */
#include "services/UpdateProtocol.h"
#include "support/TestMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace UpdateProtocol;

class TestUpdateProtocol : public QObject
{
    Q_OBJECT

private slots:
    void relativePathSafety_data();
    void relativePathSafety();
    void versionTextSafety_data();
    void versionTextSafety();
    void stateRoundTrip();
    void stateRefusals_data();
    void stateRefusals();
    void manifestRefusals_data();
    void manifestRefusals();
    void insideFolderFollowsLinks();
};

void TestUpdateProtocol::relativePathSafety_data()
{
    QTest::addColumn<QString>("path");
    // An empty normalised value marks a row that must be refused; any other value is the cleaned
    // path expected back.
    QTest::addColumn<QString>("normalised");
    QTest::newRow("backslashes") << QStringLiteral("\\lib\\a.so") << QStringLiteral("lib/a.so");
    QTest::newRow("blanks and root") << QStringLiteral(" /bin/tool ") << QStringLiteral("bin/tool");
    // The parent step stays inside the tree, so "a/../b" collapses to "b" and is accepted.
    QTest::newRow("inner parent") << QStringLiteral("a/../b") << QStringLiteral("b");
    // "a/.." collapses to nothing, and an empty result counts as a refusal rather than as an empty
    // path.
    QTest::newRow("to dot") << QStringLiteral("a/..") << QString();
    QTest::newRow("escapes") << QStringLiteral("a/../../x") << QString();
    QTest::newRow("parent") << QStringLiteral("..") << QString();
    QTest::newRow("parent slashes") << QStringLiteral("..//") << QString();
    // Drive letters are refused with or without a slash after the colon, as the next row shows.
    QTest::newRow("drive") << QStringLiteral("C:/Windows/x") << QString();
    QTest::newRow("drive relative") << QStringLiteral("c:x") << QString();
    QTest::newRow("blank") << QStringLiteral("   ") << QString();
}

void TestUpdateProtocol::relativePathSafety()
{
    QFETCH(QString, path);
    QFETCH(QString, normalised);
    // The sentinel shows that a refused path leaves the output argument alone.
    QString got = QStringLiteral("untouched");
    // The result must be true exactly when a normalised path is expected.
    QCOMPARE(isSafeRelativePath(path, &got), !normalised.isEmpty());
    QCOMPARE(got, normalised.isEmpty() ? QStringLiteral("untouched") : normalised);
}

void TestUpdateProtocol::versionTextSafety_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("safe");
    // Dots, a dash and an underscore pass here; the rows below refuse separators, a lone "..",
    // blanks, non-ASCII letters and empty text.
    QTest::newRow("plain") << QStringLiteral("6.1.55-beta_2") << true;
    QTest::newRow("slash") << QStringLiteral("../../../.bashrc") << false;
    QTest::newRow("backslash") << QStringLiteral("6\\1") << false;
    QTest::newRow("dots") << QStringLiteral("..") << false;
    QTest::newRow("blank inside") << QStringLiteral("6 1") << false;
    QTest::newRow("chinese") << QStringLiteral("六") << false;
    QTest::newRow("empty") << QString() << false;
}

void TestUpdateProtocol::versionTextSafety()
{
    QFETCH(QString, version);
    QFETCH(bool, safe);
    QCOMPARE(isSafeVersionText(version), safe);
}

void TestUpdateProtocol::stateRoundTrip()
{
    // The status and digest are padded with blanks, the first path uses backslashes, and the size
    // is a string in one entry and a number in the other.
    const QByteArray content = R"({"status":" installing ","failure_reason":"  why  ","launch_attempts":2,
        "installed_files":[{"path":"\\bin\\app","sha256":" ABC ","size":"4096","backup_relative_path":"bin/app"},
                           {"path":"lib/x","size":4096,"executable":true}]})";
    PendingUpdateState state;
    QString error;
    QVERIFY2(readUpdateState(content, state, &error), qPrintable(error));
    // The status is trimmed, but the failure reason on the next line must come back with its
    // blanks kept.
    QCOMPARE(state.status, QStringLiteral("installing"));
    QCOMPARE(state.failureReason, QStringLiteral("  why  "));
    // No schema version appears in the input, so reading must fill in 1.
    QCOMPARE(state.schemaVersion, 1);
    QCOMPARE(state.installedFiles.size(), 2);
    QCOMPARE(state.installedFiles.at(0).path, QStringLiteral("bin/app"));
    // The digest is trimmed and lowercased: " ABC " reads as "abc".
    QCOMPARE(state.installedFiles.at(0).sha256, QStringLiteral("abc"));
    QCOMPARE(state.installedFiles.at(0).size, qint64(4096));
    // The number 4096 and the string "4096" must read as the same size.
    QCOMPARE(state.installedFiles.at(1).size, qint64(4096));
    QVERIFY(state.installedFiles.at(1).executable);

    const QJsonObject written = QJsonDocument::fromJson(writeUpdateState(state)).object();
    // Writing emits the size as a string, even for the entry that was read from a number.
    QCOMPARE(written.value(QStringLiteral("installed_files")).toArray().at(1).toObject().value(QStringLiteral("size")),
             QJsonValue(QStringLiteral("4096")));
    QCOMPARE(written.value(QStringLiteral("launch_attempts")), QJsonValue(2));
    PendingUpdateState again;
    // Re-reading the written bytes must succeed even when no error string is passed.
    QVERIFY(readUpdateState(writeUpdateState(state), again, nullptr));
    QCOMPARE(again.installedFiles.at(0).backupRelativePath, QStringLiteral("bin/app"));

    // Saved and loaded through the update folder of this test's own data folder.
    QVERIFY(saveUpdateState(state, &error));
    PendingUpdateState loaded;
    bool exists = false;
    // Loading reports through exists whether a state file was found; after removal it still
    // succeeds, with exists false.
    QVERIFY(loadUpdateState(loaded, &exists, &error));
    QVERIFY(exists);
    QCOMPARE(loaded.status, state.status);
    QVERIFY(removeUpdateState(&error));
    QVERIFY(loadUpdateState(loaded, &exists, &error));
    QVERIFY(!exists);
}

void TestUpdateProtocol::stateRefusals_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("error");
    // A non-object root and truncated JSON give the same message.
    QTest::newRow("array") << QByteArray("[]") << QStringLiteral("Invalid pending update state JSON");
    QTest::newRow("broken") << QByteArray("{\"status\":") << QStringLiteral("Invalid pending update state JSON");
    // Every entry of installed_files must be an object.
    QTest::newRow("entry not object") << QByteArray(R"({"installed_files":[1]})")
                                      << QStringLiteral("Invalid installed file entry in state file");
    QTest::newRow("escaping path") << QByteArray(R"({"installed_files":[{"path":"../../etc/passwd"}]})")
                                   << QStringLiteral("Unsafe installed file path in state file");
    // The backup path is checked on its own, so a safe path with a ".." backup is still refused.
    QTest::newRow("escaping backup") << QByteArray(R"({"installed_files":[{"path":"a","backup_relative_path":".."}]})")
                                     << QStringLiteral("Unsafe backup path in state file");
}

void TestUpdateProtocol::stateRefusals()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, error);
    PendingUpdateState state;
    QString got;
    QVERIFY(!readUpdateState(content, state, &got));
    QCOMPARE(got, error);
}

void TestUpdateProtocol::manifestRefusals_data()
{
    // Sixty-four characters are the expected digest length; the short-digest row uses 63.
    const QString digest(64, QLatin1Char('a'));
    // Starts from an object that has version and version_code, then inserts the extra keys,
    // replacing any key that is already there.
    const auto manifest = [](const QJsonObject &extra) {
        QJsonObject root{{QStringLiteral("version"), QStringLiteral("6.1.55")}, {QStringLiteral("version_code"), 60155}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            root.insert(it.key(), it.value());
        return QJsonDocument(root).toJson();
    };
    // Builds a files array with a single entry of path and digest.
    const auto files = [](const QString &path, const QString &sha) {
        return QJsonObject{{QStringLiteral("files"),
                            QJsonArray{QJsonObject{{QStringLiteral("path"), path}, {QStringLiteral("sha256"), sha}}}}};
    };
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("error");
    QTest::newRow("no files") << manifest({{QStringLiteral("files"), QJsonArray()}})
                              << QStringLiteral("Package manifest does not contain any files");
    // Both the version code and the files are missing here, and the expected message is about the
    // version fields, so that check must come before the empty files check.
    QTest::newRow("no code") << QByteArray(R"({"version":"6.1.55","files":[]})")
                             << QStringLiteral("Package manifest is missing version fields");
    QTest::newRow("short digest") << manifest(files(QStringLiteral("bin/app"), QString(63, QLatin1Char('a'))))
                                  << QStringLiteral("Invalid SHA-256 for package entry: bin/app");
    QTest::newRow("escaping file") << manifest(files(QStringLiteral("../x"), digest))
                                   << QStringLiteral("Unsafe package path: ../x");
    // This manifest has no files key at all, yet the expected message is about the entry
    // executable, so that check must come before the files count.
    QTest::newRow("escaping entry") << manifest({{QStringLiteral("entry_executable"), QStringLiteral("..")}})
                                    << QStringLiteral("Unsafe entry executable in package manifest");
}

void TestUpdateProtocol::manifestRefusals()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, error);
    PackageManifest manifest;
    QString got;
    QVERIFY(!parsePackageManifest(content, manifest, &got));
    QCOMPARE(got, error);
}

void TestUpdateProtocol::insideFolderFollowsLinks()
{
    QTemporaryDir root;
    QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("update/backups/id"))));
    QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("elsewhere"))));
    // The link sits inside backups by its path but points to a folder outside it.
    QVERIFY(QFile::link(root.filePath(QStringLiteral("elsewhere")), root.filePath(QStringLiteral("update/backups/link"))));
    const QString backups = root.filePath(QStringLiteral("update/backups"));
    // A real subfolder counts as inside.
    QVERIFY(isInsideFolder(root.filePath(QStringLiteral("update/backups/id")), backups));
    // The link is refused because its resolved target lies outside backups.
    QVERIFY(!isInsideFolder(root.filePath(QStringLiteral("update/backups/link")), backups));
    // ".." steps that climb back out are refused even though the text starts inside.
    QVERIFY(!isInsideFolder(root.filePath(QStringLiteral("update/backups/id/../..")), backups));
    // A folder does not count as inside itself.
    QVERIFY(!isInsideFolder(backups, backups));
}

OFD_TEST_MAIN(TestUpdateProtocol)
#include "tst_updateprotocol.moc"
