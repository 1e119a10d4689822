/*
 * Tests where SignImageDirs places the signature image folders and how EnsureWritableDir refuses
 * folders it cannot use. Before each test, init points the user data base at the temporary folder,
 * so GetSymbolsDir makes its folders there. The first test clears that base to check the default,
 * which lies under the generic data location. The failure cases are an empty path, a path that is
 * a plain file, and a read-only folder, each checked through the error text it leaves.
 */
#include "support/ReadOnlyFolder.h"
#include "support/TestMain.h"

#include "core/OfdCommon.h"
#include "sign/SignImageDirs.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

class TestSignImageDirs : public QObject
{
    Q_OBJECT

    QTemporaryDir base;

private slots:
    void init() { SignImageDirs::SetUserDataBase(base.path()); }
    void cleanupTestCase() { SignImageDirs::SetUserDataBase(QString()); }

    // Without a test base the folders lie in the user's data folder, never beside the program.
    void UserFoldersLieInTheDataFolder()
    {
        SignImageDirs::SetUserDataBase(QString());
        const QString folder = SignImageDirs::UserConfigPath(QStringLiteral("symbols"));
        QVERIFY(folder.startsWith(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)));
        QVERIFY(!folder.startsWith(QCoreApplication::applicationDirPath()));
        QVERIFY(folder.endsWith(QStringLiteral("/PelmoraRAREvuzur/config/symbols")));
    }

    // A fresh account gets the folder with its parents, and the probe leaves nothing behind.
    void SymbolsFolderIsMade()
    {
        QString error;
        const QString folder = SignImageDirs::GetSymbolsDir(&error);
        QCOMPARE(folder, base.path() + QStringLiteral("/PelmoraRAREvuzur/config/symbols"));
        QVERIFY(error.isEmpty());
        QVERIFY(QDir(folder).exists());
        QVERIFY(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    }

    void UnusableFolders()
    {
        QString error;
        QVERIFY(!SignImageDirs::EnsureWritableDir(QString(), &error));
        QCOMPARE(error, QStringLiteral("签名保存目录为空。"));

        const QString file = base.path() + QStringLiteral("/plain");
        QVERIFY(WriteFileBytes(file, "x"));
        QVERIFY(!SignImageDirs::EnsureWritableDir(file, &error));
        QCOMPARE(error, QStringLiteral("无法创建签名保存目录：%1").arg(file));

        const QString locked = base.path() + QStringLiteral("/locked");
        QVERIFY(QDir().mkpath(locked));
        ReadOnlyFolder readOnly(locked);
        // The refusal below is only meaningful if the folder really became read-only, so IsActive
        // must hold first.
        QVERIFY(readOnly.IsActive());
        QVERIFY(!SignImageDirs::EnsureWritableDir(locked, &error));
        QVERIFY(error.startsWith(QStringLiteral("签名保存目录不可写：%1\n").arg(locked)));
        // The text after the first line must not be empty, so the refusal carries a reason below
        // the folder name.
        QVERIFY(error.section(QLatin1Char('\n'), 1).size() > 0);
        // With the locked folder as base, the config and symbols subfolders cannot be made, so
        // GetSymbolsDir returns an empty path together with the creation error.
        SignImageDirs::SetUserDataBase(locked);
        QVERIFY(SignImageDirs::GetSymbolsDir(&error).isEmpty());
        QVERIFY(error.startsWith(QStringLiteral("无法创建签名保存目录")));
    }
};

OFD_TEST_MAIN(TestSignImageDirs)
#include "tst_signimagedirs.moc"
