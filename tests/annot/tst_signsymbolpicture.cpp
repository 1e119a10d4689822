/*
 * Tests for SignSymbolPicture, which turns a symbol character and a name into a PNG under a
 * symbols folder and returns its path. The first test uses the default folder in the application
 * data location. It checks the picture's size and pixels, the folder permissions, and that an
 * existing file is left untouched. The second test points the folder at a read-only directory
 * through SetSymbolsDir, and cleanup clears that setting again.
 */
#include "annot/SignSymbolPicture.h"
#include "core/OfdCommon.h"
#include "support/ReadOnlyFolder.h"
#include "support/TestMain.h"

#include <QDir>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>

// The mark tools' pictures: made once in the user's data folder, reused afterwards, and
// none when the folder cannot take them.
class TestSignSymbolPicture : public QObject
{
    Q_OBJECT

private slots:
    // An empty string drops the folder set by a test, so later calls use the default under the
    // application data location.
    void cleanup() { SignSymbolPicture::SetSymbolsDir(QString()); }

    void MadeOnceInTheUsersDataFolder()
    {
        // The file name comes from the second argument: "cross" becomes symbols/cross.png.
        const QString path = SignSymbolPicture::SymbolImagePath(QStringLiteral("✕"), QStringLiteral("cross"));
        QCOMPARE(path, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/symbols/cross.png");
        const QImage mark(path);
        // A 48 by 48 mark with a transparent corner and an opaque, low-red pixel at its centre.
        QCOMPARE(mark.size(), QSize(48, 48));
        QCOMPARE(qAlpha(mark.pixel(0, 0)), 0);
        QVERIFY(qAlpha(mark.pixel(24, 24)) > 200 && qRed(mark.pixel(24, 24)) < 60);
        // The symbols folder must not be writable by the group or by others.
        QCOMPARE(QFile::permissions(QFileInfo(path).absolutePath()) & (QFile::WriteOther | QFile::WriteGroup),
                 QFile::Permissions());
        // A picture once made is used as it is.
        const QByteArray replaced("replaced by the user");
        // Overwrites the file with non-image bytes; the next call returns the same path and the
        // bytes are unchanged, so the picture is not made again.
        QVERIFY(WriteFileBytes(path, replaced));
        QCOMPARE(SignSymbolPicture::SymbolImagePath(QStringLiteral("✕"), QStringLiteral("cross")), path);
        QCOMPARE(ReadFileBytes(path), replaced);
    }

    void NoneWhenTheFolderCannotTakeIt()
    {
        QTemporaryDir parent;
        const QString folder = parent.filePath(QStringLiteral("symbols"));
        QVERIFY(QDir().mkpath(folder));
        ReadOnlyFolder readOnly(folder);
        QVERIFY(readOnly.IsActive());
        SignSymbolPicture::SetSymbolsDir(folder);
        QString error;
        // The folder query returns an empty path and fills the error text; either of two message
        // prefixes is accepted.
        QVERIFY(SignSymbolPicture::GetSymbolsDir(&error).isEmpty());
        QVERIFY(error.startsWith(QStringLiteral("签名保存目录不可写")) || error.startsWith(QStringLiteral("无法创建")));
        QVERIFY(SignSymbolPicture::SymbolImagePath(QStringLiteral("✓"), QStringLiteral("check")).isEmpty());
    }
};

OFD_TEST_MAIN(TestSignSymbolPicture)
#include "tst_signsymbolpicture.moc"
