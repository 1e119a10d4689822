#include "app/ShellUtilities.h"
#include "core/OfdCommon.h"
#include "support/TestMain.h"

namespace {
bool Touch(const QString &path)
{
    return WriteFileBytes(path, QByteArray());
}
}

class TestShellUtilities : public QObject
{
    Q_OBJECT
private slots:
    void UniqueFilePath_data()
    {
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("free") << QStringList{"other.ofd"} << "report.ofd" << "report.ofd";
        QTest::newRow("taken") << QStringList{"report.ofd"} << "report.ofd" << "report(1).ofd";
        QTest::newRow("first gap") << QStringList{"report.ofd", "report(1).ofd", "report(3).ofd"} << "report.ofd"
                                   << "report(2).ofd";
        QTest::newRow("no suffix: no dot") << QStringList{"notes"} << "notes" << "notes(1)";
        QTest::newRow("only the last suffix moves") << QStringList{"a.tar.gz"} << "a.tar.gz" << "a.tar(1).gz";
        QTest::newRow("a folder counts") << QStringList{"dir/"} << "dir" << "dir(1)";
    }

    void UniqueFilePath()
    {
        QFETCH(QStringList, taken);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QTemporaryDir folder;
        for (const QString &entry : taken)
            QVERIFY(entry.endsWith('/') ? MakePath(folder.filePath(entry)) : Touch(folder.filePath(entry)));
        const QString path = ::UniqueFilePath(folder.path(), name);
        QCOMPARE(path, folder.path() + "/" + expected);
        QVERIFY(!PathExists(path));
    }

    // Counting goes on past 199, and a folder with every number taken gives no name.
    void UniqueFilePathNeverReturnsATakenName()
    {
        QTemporaryDir folder;
        QVERIFY(Touch(folder.filePath("scan.png")));
        for (int i = 1; i <= 199; ++i)
            QVERIFY(Touch(folder.filePath(QString("scan(%1).png").arg(i))));
        QCOMPARE(::UniqueFilePath(folder.path(), "scan.png"), folder.filePath("scan(200).png"));
        QCOMPARE(::UniqueFilePath(folder.path(), "scan.png", 199), QString());
    }

    void FileMd5Hex()
    {
        QTemporaryDir folder;
        QCOMPARE(::FileMd5Hex(folder.filePath("missing")), QString());
        QVERIFY(Touch(folder.filePath("empty")));
        QCOMPARE(::FileMd5Hex(folder.filePath("empty")), QString("D41D8CD98F00B204E9800998ECF8427E"));
        QVERIFY(WriteFileBytes(folder.filePath("abc"), "abc"));
        QCOMPARE(::FileMd5Hex(folder.filePath("abc")), QString("900150983CD24FB0D6963F7D28E17F72"));
    }

    void Utf8Recode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ascii") << "abc" << "abc";
        QTest::newRow("chinese") << "发票" << "发票";
        QTest::newRow("cut at NUL") << QString::fromUtf16(u"ab\0cd", 5) << "ab";
        QTest::newRow("empty") << QString() << QString();
    }

    void Utf8Recode()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(::Utf8Recode(text), expected);
    }

    void SkinShades_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QStringList>("shades");
        QTest::newRow("white") << QColor(Qt::white) << QStringList{"#ffffff", "#ffffff", "#ffffff"};
        // Value 230 is above 225: shade A and C go to 255, B keeps A's value.
        QTest::newRow("bright value") << QColor::fromHsv(120, 200, 230)
                                      << QStringList{QColor::fromHsv(120, 180, 255).name(),
                                                     QColor::fromHsv(120, 160, 255).name(),
                                                     QColor::fromHsv(120, 160, 255).name()};
        QTest::newRow("mid value, low saturation") << QColor::fromHsv(30, 10, 100)
                                                   << QStringList{QColor::fromHsv(30, 0, 130).name(),
                                                                  QColor::fromHsv(30, 0, 130).name(),
                                                                  QColor::fromHsv(30, 0, 160).name()};
    }

    void SkinShades()
    {
        QFETCH(QColor, color);
        QFETCH(QStringList, shades);
        const ::SkinShades result = SkinShadesOf(color);
        QCOMPARE(QStringList({result.light.name(), result.lighter.name(), result.lightest.name()}), shades);
        QCOMPARE(result.lightest.alpha(), 255);
    }

    void ApplySkinStyleSheet()
    {
        QWidget widget;
        widget.setStyleSheet("QWidget#own { color: red; }");
        QVERIFY(!::ApplySkinStyleSheet(&widget, "NoSuchSheet", Qt::blue, true));
        QCOMPARE(widget.styleSheet(), QString("QWidget#own { color: red; }"));

        const QColor color(10, 120, 200);
        QVERIFY(::ApplySkinStyleSheet(&widget, "TabButton", color, true));
        const QString sheet = widget.styleSheet();
        QVERIFY(sheet.startsWith("QWidget#own { color: red; }"));
        QVERIFY(sheet.contains("rgb(10, 120, 200)"));
        QVERIFY(sheet.contains(SkinShadesOf(color).lightest.name()));
        QVERIFY2(!sheet.contains('%'), qPrintable(sheet));

        QVERIFY(::ApplySkinStyleSheet(&widget, "PageBar", color, false));
        QVERIFY(!widget.styleSheet().contains("#own"));
        QVERIFY(widget.styleSheet().contains(SkinShadesOf(color).light.name()));
    }

    // The picture shows where the mask is opaque, with the mask's alpha.
    void MaskedPixmap()
    {
        QImage mask(4, 4, QImage::Format_ARGB32);
        mask.fill(Qt::transparent);
        for (int y = 0; y < 4; ++y) {
            mask.setPixelColor(0, y, QColor(0, 0, 0, 255));
            mask.setPixelColor(1, y, QColor(0, 0, 0, 128));
        }
        QPixmap picture(4, 4);
        picture.fill(Qt::red);

        const QImage same = ::MaskedPixmap(picture, QPixmap::fromImage(mask), QSize()).toImage();
        QCOMPARE(same.size(), QSize(4, 4));
        QCOMPARE(same.pixelColor(0, 2), QColor(Qt::red));
        QVERIFY(qAbs(same.pixelColor(1, 2).alpha() - 128) <= 1);
        QCOMPARE(same.pixelColor(1, 2).red(), 255);
        QCOMPARE(same.pixelColor(3, 2).alpha(), 0);

        const QImage scaled = ::MaskedPixmap(picture, QPixmap::fromImage(mask), QSize(8, 8)).toImage();
        QCOMPARE(scaled.size(), QSize(8, 8));
        QCOMPARE(scaled.pixelColor(0, 4), QColor(Qt::red));
        QCOMPARE(scaled.pixelColor(7, 4).alpha(), 0);
    }
};

OFD_TEST_MAIN(TestShellUtilities)
#include "tst_shellutilities.moc"
