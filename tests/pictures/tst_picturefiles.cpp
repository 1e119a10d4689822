#include "support/ReadOnlyFolder.h"
#include "support/TestMain.h"

#include "core/OfdCommon.h"
#include "core/OfdUnits.h"
#include "pictures/PictureFiles.h"
#include "sign/SignImageDirs.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// The files and arithmetic the picture dialogs share: signature trimming, millimetres,
// new files that never replace one, and thumbnails decoded once by content.
class TestPictureFiles : public QObject
{
    Q_OBJECT

    QTemporaryDir base;

private slots:
    void init() { SignImageDirs::SetUserDataBase(base.path()); }
    void cleanupTestCase() { SignImageDirs::SetUserDataBase(QString()); }

    // Paper goes transparent; the picture is cut to the ink plus 8 pixels, never past its edges.
    void TrimSignature_data()
    {
        QTest::addColumn<QRect>("ink");
        QTest::addColumn<bool>("onPaper");
        QTest::addColumn<QRect>("kept");
        QTest::newRow("ink inside") << QRect(40, 20, 20, 10) << true << QRect(32, 12, 36, 26);
        QTest::newRow("ink at the top left edge") << QRect(0, 0, 10, 10) << true << QRect(0, 0, 18, 18);
        QTest::newRow("ink at the bottom right edge") << QRect(95, 55, 5, 5) << true << QRect(87, 47, 13, 13);
        QTest::newRow("no ink: uncut") << QRect() << true << QRect(0, 0, 100, 60);
        QTest::newRow("ink on transparency") << QRect(10, 10, 4, 4) << false << QRect(2, 2, 20, 20);
    }
    void TrimSignature()
    {
        QFETCH(QRect, ink);
        QFETCH(bool, onPaper);
        QFETCH(QRect, kept);
        QImage scan(100, 60, onPaper ? QImage::Format_RGB32 : QImage::Format_ARGB32);
        scan.fill(onPaper ? QColor(250, 250, 250) : QColor(Qt::transparent));
        for (int y = ink.top(); ink.isValid() && y <= ink.bottom(); ++y)
            for (int x = ink.left(); x <= ink.right(); ++x)
                scan.setPixelColor(x, y, QColor(20, 30, 120));
        const QImage trimmed = PictureFiles::TrimSignature(scan);
        QCOMPARE(trimmed.size(), kept.size());
        QVERIFY(trimmed.hasAlphaChannel());
        // A paper corner is see-through; the ink keeps its colour.
        const bool inkAtOrigin = ink.isValid() && ink.topLeft() == QPoint(0, 0);
        QCOMPARE(qAlpha(inkAtOrigin ? trimmed.pixel(trimmed.width() - 1, trimmed.height() - 1) : trimmed.pixel(0, 0)), 0);
        if (ink.isValid())
            QCOMPARE(trimmed.pixelColor(ink.center() - kept.topLeft()), QColor(20, 30, 120));
    }

    void Millimetres()
    {
        // At a fixed 96 dots per inch, truncated, at least 1.
        QCOMPARE(PictureFiles::MmAt96Dpi(1), 1);
        QCOMPARE(PictureFiles::MmAt96Dpi(96), 25);
        QCOMPARE(PictureFiles::MmAt96Dpi(200), 52);
        QCOMPARE(PictureFiles::MmAt96Dpi(378), 100);
        // At the screen's resolution (96 dpi in the tests): 40 mm is 151 pixels and back.
        QCOMPARE(GetDpi(), 96.0);
        QCOMPARE(PictureFiles::PixelsOfMm(40), 151);
        QCOMPARE(PictureFiles::PixelsOfMm(50), 188);
        QCOMPARE(PictureFiles::MmOfPixels(96), 25);
        QCOMPARE(PictureFiles::MmOfPixels(48), 12);
    }

    // Two pictures saved under one name in one second: two files, the first one untouched.
    void NewFilesNeverReplace()
    {
        const QString folder = PictureFiles::UserFolder(QStringLiteral("stampannot"));
        QImage red(10, 10, QImage::Format_ARGB32);
        red.fill(Qt::red);
        QImage blue(12, 12, QImage::Format_ARGB32);
        blue.fill(Qt::blue);
        QString error;
        const QString first = PictureFiles::SaveNewPng(red, folder, QStringLiteral("stamp_1"), &error);
        const QString second = PictureFiles::SaveNewPng(blue, folder, QStringLiteral("stamp_1"), &error);
        QVERIFY2(!first.isEmpty() && !second.isEmpty(), qPrintable(error));
        QVERIFY(first != second);
        QCOMPARE(QImage(first).size(), QSize(10, 10));
        QCOMPARE(QImage(second).size(), QSize(12, 12));
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 2);
    }

    // Folders that cannot take the picture: no file, and the reason in the error.
    void UnwritableFolders()
    {
        QImage picture(4, 4, QImage::Format_ARGB32);
        picture.fill(Qt::black);
        QString error;
        const QString plain = base.filePath(QStringLiteral("plain"));
        QVERIFY(WriteFileBytes(plain, "x"));
        QVERIFY(PictureFiles::SaveNewPng(picture, plain, QStringLiteral("a"), &error).isEmpty());
        QVERIFY(error.startsWith(QStringLiteral("无法创建签名保存目录")));

        const QString locked = base.filePath(QStringLiteral("locked"));
        QVERIFY(QDir().mkpath(locked));
        {
            ReadOnlyFolder readOnly(locked);
            QVERIFY(readOnly.IsActive());
            error.clear();
            QVERIFY(PictureFiles::SaveNewPng(picture, locked, QStringLiteral("a"), &error).isEmpty());
            QVERIFY(error.startsWith(QStringLiteral("签名保存目录不可写")));
        }
        QVERIFY(QDir(locked).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
        QVERIFY(PictureFiles::SaveNewPng(QImage(), base.path(), QStringLiteral("a"), &error).isEmpty());
    }

    // Decoded by content, straight to the box, centred on white; a file without a picture gives none.
    void Thumbnails()
    {
        QImage wide(440, 220, QImage::Format_RGB32);
        wide.fill(QColor(200, 0, 0));
        const QString jpegAsPng = base.filePath(QStringLiteral("x.png"));
        QVERIFY(wide.save(jpegAsPng, "JPEG"));
        const QImage thumbnail = PictureFiles::Thumbnail(jpegAsPng, QSize(110, 110));
        QCOMPARE(thumbnail.size(), QSize(110, 110));
        QCOMPARE(thumbnail.pixelColor(55, 10), QColor(Qt::white));
        QVERIFY(qAbs(thumbnail.pixelColor(55, 55).red() - 200) < 20 && thumbnail.pixelColor(55, 55).green() < 30);
        const QString text = base.filePath(QStringLiteral("y.png"));
        QVERIFY(WriteFileBytes(text, "not a picture"));
        QVERIFY(PictureFiles::Thumbnail(text, QSize(110, 110)).isNull());
        QCOMPARE(PictureFiles::ListPictures(base.path(), {QStringLiteral("png")}).size(), 2);
    }
};

OFD_TEST_MAIN(TestPictureFiles)
#include "tst_picturefiles.moc"
