#include "core/OfdCommon.h"
#include "support/FileSizeLimit.h"
#include "support/TestMain.h"

#include <QColor>
#include <QTemporaryDir>
#include <QWidget>

namespace {
// Sets or unsets an environment variable for one scope.
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const QByteArray *value)
        : name(name), hadValue(qEnvironmentVariableIsSet(name)), saved(qgetenv(name))
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~ScopedEnv()
    {
        if (hadValue)
            qputenv(name, saved);
        else
            qunsetenv(name);
    }

private:
    const char *name;
    bool hadValue;
    QByteArray saved;
};
}

class TestOfdCommon : public QObject
{
    Q_OBJECT
private slots:
    void WriteFileBytesReplacesAndReadsBack()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.txt");
        QVERIFY(WriteFileBytes(path, "first version, longer"));
        QVERIFY(WriteFileText(path, QStringLiteral("第二")));
        QCOMPARE(ReadFileBytes(path), QStringLiteral("第二").toUtf8());
        QCOMPARE(ReadFileText(path), QStringLiteral("第二"));
        QVERIFY(WriteFileBytes(path, QByteArray()));
        QVERIFY(IsExistingFile(path));
        QCOMPARE(ReadFileBytes(path), QByteArray());
    }

    void WriteFileBytesFailsWithoutFolder()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("missing/a.txt");
        QVERIFY(!WriteFileBytes(path, "x"));
        QVERIFY(!PathExists(dir.filePath("missing")));
        QCOMPARE(ReadFileBytes(path), QByteArray());
    }

    void FailedWriteKeepsOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("settings.txt");
        QVERIFY(WriteFileBytes(path, "old content"));
        bool written = true;
        {
            FileSizeLimit limit(64);
            QVERIFY(limit.IsActive());
            written = WriteFileBytes(path, QByteArray(4096, 'n'));
        }
        QVERIFY(!written);
        QCOMPARE(ReadFileBytes(path), QByteArray("old content"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList {"settings.txt"});
    }

    void ReadFileTextStopsAtNul()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("nul.txt");
        QVERIFY(WriteFileBytes(path, QByteArray("abc\0def", 7)));
        QCOMPARE(ReadFileBytes(path).size(), 7);
        QCOMPARE(ReadFileText(path), QStringLiteral("abc"));
        QCOMPARE(ReadFileText(dir.filePath("none.txt")), QString());
    }

    void TempFilePathUsesPrivateFolder()
    {
        // A link planted under the same name in the shared folder must not be followed.
        QTemporaryDir victimDir;
        const QString victim = victimDir.filePath("victim.txt");
        QVERIFY(WriteFileBytes(victim, "keep"));
        const QString planted = QDir::temp().filePath("seal.png");
        QVERIFY(QFile::link(victim, planted));

        const QString first = TempFilePath("seal.png", "image bytes");
        const QString second = TempFilePath("seal.png", "other bytes");
        QFile::remove(planted);

        QCOMPARE(ReadFileBytes(victim), QByteArray("keep"));
        QVERIFY(!first.isEmpty());
        QVERIFY(first != second);
        QCOMPARE(FileNameOf(first), QStringLiteral("seal.png"));
        QVERIFY(QFileInfo(first).isAbsolute());
        QCOMPARE(ReadFileBytes(first), QByteArray("image bytes"));
        QCOMPARE(ReadFileBytes(second), QByteArray("other bytes"));
        QVERIFY(QFileInfo(first).absolutePath().startsWith(QDir::tempPath() + "/"));
        QVERIFY(QFileInfo(first).absolutePath() != QDir::tempPath());
    }

    void TempFilePathKeepsInsideItsFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("parent steps") << "../../escape.txt" << "escape.txt";
        QTest::newRow("absolute") << "/etc/escape.txt" << "escape.txt";
        QTest::newRow("dot dot") << ".." << "";
        QTest::newRow("empty") << "" << "";
    }
    void TempFilePathKeepsInsideItsFolder()
    {
        QFETCH(QString, name);
        QFETCH(QString, fileName);
        const QString path = TempFilePath(name, "x");
        if (fileName.isEmpty()) {
            QCOMPARE(path, QString());
            return;
        }
        QCOMPARE(FileNameOf(path), fileName);
        QCOMPARE(QFileInfo(QFileInfo(path).absolutePath()).absolutePath(), QDir::tempPath());
    }

    void AppDataBaseDirIsParentOfAppData()
    {
        // The test main points XDG_DATA_HOME at the test's own folder; no organisation is set.
        QCOMPARE(AppDataBaseDir(), QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + "/");
    }

    void PathNames_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("baseName");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("stripped");
        QTest::newRow("two suffixes") << "/a/doc.tar.gz" << "doc.tar.gz" << "doc.tar" << "gz" << "/a/doc.tar";
        QTest::newRow("point in folder") << "/a.b/c" << "c" << "c" << "" << "/a";
        QTest::newRow("no point") << "name" << "name" << "name" << "" << "name";
    }
    void PathNames()
    {
        QFETCH(QString, path);
        QFETCH(QString, fileName);
        QFETCH(QString, baseName);
        QFETCH(QString, suffix);
        QFETCH(QString, stripped);
        QCOMPARE(FileNameOf(path), fileName);
        QCOMPARE(CompleteBaseName(path), baseName);
        QCOMPARE(FileSuffix(path), suffix);
        QCOMPARE(StripLastExtension(path), stripped);
    }

    // Logs name the server and the path of a URL, never its credentials, query or fragment.
    void UrlsForLog_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("logged");
        QTest::newRow("credentials, query, fragment")
            << "https://alice:s3cret@host.example:8443/files/a.ofd?token=tok123&x=1#part"
            << "https://host.example:8443/files/a.ofd";
        QTest::newRow("user only") << "http://alice@host/a.ofd" << "http://host/a.ofd";
        QTest::newRow("at sign in the path stays") << "http://host/a@b.ofd" << "http://host/a@b.ofd";
        QTest::newRow("no path") << "http://u:p@host?token=t" << "http://host";
        QTest::newRow("fragment only") << "http://host/a#secret" << "http://host/a";
        QTest::newRow("plain") << "http://host/a.ofd" << "http://host/a.ofd";
        QTest::newRow("not parsable") << "http://u:p@[bad/x?token=t" << "http://[bad/x";
    }
    void UrlsForLog()
    {
        QFETCH(QString, url);
        QFETCH(QString, logged);
        QCOMPARE(UrlForLog(url), logged);
        // Inside a text, such as a network error, every URL is shown the same way.
        QCOMPARE(::UrlsForLog("Error transferring " + url + " - server replied: Not Found\n" + url),
                 "Error transferring " + logged + " - server replied: Not Found\n" + logged);
        QCOMPARE(::UrlsForLog(QStringLiteral("no address here?a=b")), QStringLiteral("no address here?a=b"));
    }

    void SizeText_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "0B";
        QTest::newRow("below a KiB") << qint64(1023) << "1023B";
        QTest::newRow("one KiB") << qint64(1024) << "1K 0B";
        QTest::newRow("KiB and bytes") << qint64(1536) << "1K 512B";
        QTest::newRow("one MiB") << qint64(1048576) << "1M 0B";
        QTest::newRow("MiB and KiB") << qint64(3 * 1048576 + 1024) << "3M 1K 0B";
        QTest::newRow("MiB and bytes") << qint64(1048576 + 5) << "1M 5B";
    }
    void SizeText()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(::SizeText(bytes), text);
    }

    void ParseDateTimeParts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QList<int>>("parts");
        QTest::newRow("full") << "2024-03-05 08:09:10" << true << QList<int> {2024, 3, 5, 8, 9, 10};
        QTest::newRow("month in letters") << "2024-ab-05 08:09:10" << true << QList<int> {2024, 0, 5, 8, 9, 10};
        QTest::newRow("date only") << "2024-03-05" << false << QList<int> {2024, 3, -1, -1, -1, -1};
        QTest::newRow("one colon") << "2024-03-05 08:09" << false << QList<int> {2024, 3, 5, 8, -1, -1};
    }
    void ParseDateTimeParts()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QList<int>, parts);
        QList<int> fields {-1, -1, -1, -1, -1, -1};
        QCOMPARE(::ParseDateTimeParts(text, fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]), ok);
        QCOMPARE(fields, parts);
    }

    void DateTimeFromText()
    {
        const QDateTime parsed = ::DateTimeFromText("2024-03-05 08:09:10");
        QCOMPARE(parsed, QDateTime(QDate(2024, 3, 5), QTime(8, 9, 10), Qt::LocalTime));
        QCOMPARE(DateTimeText(parsed), QStringLiteral("2024-03-05 08:09:10"));
        QVERIFY(!::DateTimeFromText("2024-13-05 08:09:10").isValid());

        const QDateTime before = QDateTime::currentDateTime();
        const QDateTime now = ::DateTimeFromText("no separators");
        const QDateTime after = QDateTime::currentDateTime();
        QVERIFY(before <= now && now <= after);
    }

    void MsecsSinceSign()
    {
        QVERIFY(MsecsSince(QDateTime::currentDateTime().addSecs(-10)) >= 10000.0);
        QVERIFY(MsecsSince(QDateTime::currentDateTime().addSecs(60)) < 0.0);
    }

    void NumbersFromText()
    {
        QCOMPARE(ToIntOr("42", 7), 42);
        QCOMPARE(ToIntOr("4x", 7), 7);
        QCOMPARE(ToIntOr("", -1), -1);
        QCOMPARE(ToDoubleOr("2.5", 0), 2.5);
        QCOMPARE(ToDoubleOr("two", 1.5), 1.5);
        QCOMPARE(ExtractDigitRuns("a12b3"), (QList<int> {12, 3}));
        QCOMPARE(ExtractDigitRuns("99999999999x5"), (QList<int> {0, 5}));
        QCOMPARE(ExtractDigitRuns("７8"), (QList<int> {8})); // only ASCII digits
        QCOMPARE(ExtractDigitRuns("none"), QList<int>());
        QCOMPARE(ParseFloatPair("1.5 -2"), qMakePair(1.5f, -2.0f));
        QCOMPARE(ParseFloatPair("x 2 9"), qMakePair(0.0f, 2.0f));
        QCOMPARE(ParseFloatPair("3"), qMakePair(0.0f, 0.0f));
    }

    void Gb18030RoundTrip()
    {
        const QByteArray gb("\xd6\xd0\xce\xc4" "A");
        const QByteArray utf8 = QStringLiteral("中文A").toUtf8();
        QCOMPARE(Gb18030ToUtf8(gb), utf8);
        QCOMPARE(Utf8ToGb18030(utf8), gb);
    }

    void NewUuidTextForm()
    {
        const QString first = NewUuidText();
        QCOMPARE(first.size(), 36);
        QVERIFY(!first.startsWith('{') && !first.endsWith('}'));
        QCOMPARE(first, first.toLower());
        QVERIFY(first != NewUuidText());
    }

    void CurrentUserName_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<bool>("userSet");
        QTest::addColumn<QByteArray>("userName");
        QTest::addColumn<bool>("userNameSet");
        QTest::addColumn<QString>("expected");
        QTest::newRow("USER") << QByteArray("张三") << true << QByteArray("other") << true << "张三";
        QTest::newRow("USERNAME") << QByteArray() << false << QByteArray("li") << true << "li";
        QTest::newRow("empty USER") << QByteArray() << true << QByteArray("li") << true << "li";
        QTest::newRow("neither") << QByteArray() << false << QByteArray() << true << "Administrator";
        QTest::newRow("both unset") << QByteArray() << false << QByteArray() << false << "Administrator";
    }
    void CurrentUserName()
    {
        QFETCH(QByteArray, user);
        QFETCH(bool, userSet);
        QFETCH(QByteArray, userName);
        QFETCH(bool, userNameSet);
        QFETCH(QString, expected);
        ScopedEnv userEnv("USER", userSet ? &user : nullptr);
        ScopedEnv userNameEnv("USERNAME", userNameSet ? &userName : nullptr);
        QCOMPARE(::CurrentUserName(), expected);
    }

    void ZeroBytesClears()
    {
        char buffer[8] = {'s', 'e', 'c', 'r', 'e', 't', '!', '!'};
        ZeroBytes(buffer, 6);
        QCOMPARE(QByteArray(buffer, 8), QByteArray("\0\0\0\0\0\0!!", 8));
    }

    void Geometry()
    {
        QCOMPARE(RectFromCorners(10, 20, 4, 2), QRectF(4, 2, 6, 18));
        const QRectF single = RectFromCornersF(0.1, 5, 0.3, 1);
        QCOMPARE(single.left(), double(0.1f));
        QCOMPARE(single.width(), double(0.3f - 0.1f));
        QCOMPARE(single.height(), 4.0);
        QPointF point(1, 2);
        OffsetPoint(point, 0.5f, -2);
        QCOMPARE(point, QPointF(1.5, 0));
        QCOMPARE(Distance(1, 1, 4, 5), 5.0);
        QCOMPARE(RadiansToDegrees(3.14159265358979), 180.0);
    }

    void NormalizeAngle_data()
    {
        QTest::addColumn<int>("angle");
        QTest::addColumn<int>("normalized");
        QTest::newRow("720") << 720 << 360;
        QTest::newRow("360") << 360 << 360;
        QTest::newRow("361") << 361 << 1;
        QTest::newRow("-30") << -30 << 330;
        QTest::newRow("-360") << -360 << 0;
        QTest::newRow("-390") << -390 << 330;
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("huge") << 2147483647 << 2147483647 % 360;
    }
    void NormalizeAngle()
    {
        QFETCH(int, angle);
        QFETCH(int, normalized);
        QCOMPARE(::NormalizeAngle(angle), normalized);
    }

    void PenStylesByName()
    {
        QCOMPARE(PenJoinFromName("Round"), Qt::RoundJoin);
        QCOMPARE(PenJoinFromName("Bevel"), Qt::BevelJoin);
        QCOMPARE(PenJoinFromName("round"), Qt::MiterJoin);
        QCOMPARE(PenJoinFromName("Miter"), Qt::MiterJoin);
        QCOMPARE(PenCapFromName("Round"), Qt::RoundCap);
        QCOMPARE(PenCapFromName("Square"), Qt::SquareCap);
        QCOMPARE(PenCapFromName("square"), Qt::FlatCap);
    }

    void Colours()
    {
        QCOMPARE(ColorRgbText(QColor(1, 128, 255)), QStringLiteral("1 128 255"));
        using Rgb = std::array<float, 3>;
        QCOMPARE(CmykToRgbRounded(0.5f, 10, 255, 0), (Rgb {254.5f, 245, 0}));
        QCOMPARE(CmykToRgbRounded(0, 0, 0, 255), (Rgb {0, 0, 0}));
        // 255 * (1 - 51/255) = 204; 155 * 0.8 = 124; 0.5 rounds up: 254.5 * 0.8 = 203.6.
        QCOMPARE(CmykToRgbRounded(0, 100, 0.5f, 51), (Rgb {204, 124, 204}));
    }

    void WidgetHelpers()
    {
        QWidget widget;
        widget.setStyleSheet("color: red; background: red;");
        ReplaceInStyleSheet(&widget, "red", "blue");
        ReplaceInStyleSheet(&widget, "BLUE", "green");
        QCOMPARE(widget.styleSheet(), QStringLiteral("color: blue; background: blue;"));
        CollapseWidth(&widget);
        QCOMPARE(widget.minimumWidth(), 0);
        QCOMPARE(widget.maximumWidth(), 0);
    }

    void ShowCriticalMessageUsesTextTwice()
    {
        RecordingNotifier *notifier = RecordingNotifier::Current();
        notifier->messages.clear();
        ShowCriticalMessage(QStringLiteral("保存文件失败！"));
        QCOMPARE(notifier->messages.size(), 1);
        QCOMPARE(notifier->messages.at(0).icon, QMessageBox::Critical);
        QCOMPARE(notifier->messages.at(0).title, QStringLiteral("保存文件失败！"));
        QCOMPARE(notifier->messages.at(0).text, QStringLiteral("保存文件失败！"));
    }

    void WaitingHandlesEvents_data()
    {
        QTest::addColumn<int>("milliseconds");
        QTest::newRow("zero") << 0;
        QTest::newRow("positive") << 5;
    }
    void WaitingHandlesEvents()
    {
        QFETCH(int, milliseconds);
        bool handled = false;
        QMetaObject::invokeMethod(this, [&handled] { handled = true; }, Qt::QueuedConnection);
        WaitMs(milliseconds);
        QVERIFY(handled);
    }

    void OpenWithDesktopRefusesMissingPath()
    {
        QVERIFY(!OpenWithDesktop(QDir::temp().filePath("does-not-exist.ofd")));
    }
};

OFD_TEST_MAIN(TestOfdCommon)
#include "tst_ofdcommon.moc"
