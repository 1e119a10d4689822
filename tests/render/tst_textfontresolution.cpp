/*
 * Tests the font helpers used for text. They recognise Xiao Biao Song family names, decide when
 * text in a family pair renders as Latin, turn point sizes into pixel sizes at a set DPI, and make
 * antialiased fonts. ResolvedFontFamily must give the family QFontInfo reports for any font, in
 * any order of asking. It must also follow application fonts as they are added and removed, and
 * not deadlock when pool threads ask while fonts change.
 */
#include "core/DpiScope.h"
#include "render/TextFontResolution.h"
#include "support/TestMain.h"
#include "TextGlyphFixture.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QtConcurrent>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class TestTextFontResolution : public QObject
{
    Q_OBJECT

private slots:
    void XiaoBiaoSongNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("xbs");
        // Simplified Chinese, spaced pinyin and compact codes count; another Song family and the
        // traditional spelling do not.
        QTest::newRow("Chinese") << "方正小标宋简体" << true;
        QTest::newRow("pinyin with blanks") << "FZ Xiao Biao Song-B05S" << true;
        QTest::newRow("GBXBS") << "GB_XBS" << true;
        QTest::newRow("CESI") << "CESI-XBS" << true;
        QTest::newRow("FZXBSGB compact") << "FZXBSGB" << true;
        QTest::newRow("other song") << "SimSun" << false;
        QTest::newRow("traditional characters do not count") << "小標宋" << false;
    }

    void XiaoBiaoSongNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, xbs);
        QCOMPARE(IsXiaoBiaoSongFamily(name), xbs);
    }

    void LatinRendering_data()
    {
        QTest::addColumn<QString>("nameA");
        QTest::addColumn<QString>("nameB");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("latin");
        // Latin rendering needs a Latin family and Latin text. An ideograph, a full-width letter
        // or an ideographic full stop stops it, as does a CJK first name even with Arial second,
        // or an unknown family. An emoji is passed over while the b after it still counts.
        QTest::newRow("Arial, Latin text") << "Arial" << "" << "abc" << true;
        QTest::newRow("Arial, ideograph") << "Arial" << "" << "中" << false;
        QTest::newRow("Arial, full-width form") << "Arial" << "" << "Ａ" << false;
        QTest::newRow("Arial, ideographic full stop") << "Arial" << "" << "。" << false;
        QTest::newRow("CJK family name") << "宋体" << "Arial" << "abc" << false;
        QTest::newRow("no Latin family") << "Pelmora Unknown" << "" << "abc" << false;
        QTest::newRow("extension B ideograph") << "Arial" << "" << QString::fromUcs4(U"a\U00020000") << false;
        QTest::newRow("emoji is skipped whole") << "Arial" << "" << QString::fromUcs4(U"\U0001F600b") << true;
        QTest::newRow("monospace Latin") << "Courier New" << "" << "x" << true;
    }

    void LatinRendering()
    {
        QFETCH(QString, nameA);
        QFETCH(QString, nameB);
        QFETCH(QString, text);
        QFETCH(bool, latin);
        QCOMPARE(IsLatinRendering(nameA, nameB, text), latin);
    }

    void PixelSizes_data()
    {
        QTest::addColumn<double>("dpi");
        QTest::addColumn<double>("points");
        QTest::addColumn<int>("pixels");
        // Pixels are points × dpi / 72, rounded: 12 × 96 / 72 = 16, 10.5 × 96 / 72 = 14, and 12 ×
        // 300 / 72 = 50.
        QTest::newRow("12 pt at 96 dpi") << 96.0 << 12.0 << 16;
        QTest::newRow("10.5 pt at 96 dpi rounds") << 96.0 << 10.5 << 14;
        QTest::newRow("12 pt at 300 dpi") << 300.0 << 12.0 << 50;
        // 0.5 pt at 96 dpi is about 0.67 px, under one pixel, so the font keeps its point size and
        // pixelSize() reports -1.
        QTest::newRow("below one pixel keeps points") << 96.0 << 0.5 << -1;
    }

    void PixelSizes()
    {
        QFETCH(double, dpi);
        QFETCH(double, points);
        QFETCH(int, pixels);
        // The DpiScope supplies the DPI for both conversions below while it lives.
        DpiScope scope(dpi);
        QFont font;
        font.setPointSizeF(points);
        // PixelSizedFont and SetFontPointSize must give the same pixel size.
        QCOMPARE(PixelSizedFont(font).pixelSize(), pixels);
        QFont set;
        SetFontPointSize(set, points);
        QCOMPARE(set.pixelSize(), pixels);
        if (pixels < 0)
            QCOMPARE(set.pointSizeF(), points);
    }

    void PixelSizedFontKeepsAPixelSize()
    {
        QFont font;
        font.setPixelSize(7);
        // A font already sized in pixels keeps its 7 pixels.
        QCOMPARE(PixelSizedFont(font).pixelSize(), 7);
    }

    void AntialiasedFont()
    {
        QFont font;
        font.setHintingPreference(QFont::PreferNoHinting);
        const QFont made = MakeAntialiasedFont(font);
        QCOMPARE(made.styleStrategy(), QFont::PreferAntialias);
        // The hinting preference is reset to the default.
        QCOMPARE(made.hintingPreference(), QFont::PreferDefaultHinting);
    }

    // The matched family is remembered without the size: every font, asked in any order,
    // still gets the family Qt matches for it, whatever was asked before.
    void ResolvedFamilyMatchesQt()
    {
        const QStringList installed = QFontDatabase().families();
        QVERIFY(!installed.isEmpty());
        // Installed families under their own names, in another case and unknown.
        QStringList families{installed.first().toUpper(), QStringLiteral("No Such Family 4711")};
        // Every one: an installed family is answered without asking Qt, and one of them
        // answering wrong is the fault.
        families += installed;
        // Each family gets three style hints and two pixel sizes, bold only at 31, so six fonts
        // per family.
        QVector<QFont> fonts;
        for (const QString &family : qAsConst(families)) {
            for (const QFont::StyleHint hint : {QFont::AnyStyle, QFont::TypeWriter, QFont::Serif}) {
                for (const int pixels : {9, 31}) {
                    QFont font(family);
                    font.setStyleHint(hint);
                    font.setFixedPitch(hint == QFont::TypeWriter);
                    font.setPixelSize(pixels);
                    font.setBold(pixels > 10);
                    fonts.append(font);
                }
            }
        }
        QSet<QString> matched;
        // The second round asks every font again after all were answered once, so remembered
        // answers are also checked against Qt.
        for (int round = 0; round < 2; ++round) {
            for (const QFont &font : qAsConst(fonts)) {
                // Qt's match is QFontInfo's family, trimmed; when that is empty, the font's own
                // family is expected.
                const QString expected = QFontInfo(font).family().trimmed();
                QCOMPARE(ResolvedFontFamily(font), expected.isEmpty() ? font.family() : expected);
                matched.insert(expected);
            }
        }
        // The fonts asked are not all one face, or the test would show nothing.
        QVERIFY(matched.size() > 1);
    }

    // A document's font added while it is open is the family's match from then on, and no
    // longer once it is removed.
    void ResolvedFamilyFollowsAddedFonts()
    {
        const QByteArray bytes = TextGlyphFixture::FontBytes(QStringLiteral("text_cmap.ttf"));
        QVERIFY(!bytes.isEmpty());
        // The font is added and removed once only to learn its family name.
        const int probe = QFontDatabase::addApplicationFontFromData(bytes);
        QVERIFY(probe >= 0);
        const QString family = QFontDatabase::applicationFontFamilies(probe).value(0);
        QVERIFY(QFontDatabase::removeApplicationFont(probe));
        QVERIFY(!family.isEmpty());
        QFont font(family);
        font.setPixelSize(20);
        // Before the font is added, its family name must not resolve to itself.
        QVERIFY(ResolvedFontFamily(font) != family);
        const int id = QFontDatabase::addApplicationFontFromData(bytes);
        QVERIFY(id >= 0);
        font.setPixelSize(21);
        QCOMPARE(ResolvedFontFamily(font), family);
        QVERIFY(QFontDatabase::removeApplicationFont(id));
        // Once removed, the family must stop resolving to itself again.
        QVERIFY(ResolvedFontFamily(font) != family);
    }

    // Qt tells of an added font while holding its font database's lock; pool threads asking
    // for families meanwhile once deadlocked the window with it.
    void ResolvingOnThreadsWhileFontsAreAdded()
    {
        const QByteArray bytes = TextGlyphFixture::FontBytes(QStringLiteral("text_cmap.ttf"));
        QVERIFY(!bytes.isEmpty());
        const QStringList installed = QFontDatabase().families();
        QVERIFY(!installed.isEmpty());
        std::mutex finishedMutex;
        std::condition_variable finishedChanged;
        bool finished = false;
        // A deadlock stops the GUI thread too: only another thread can end the test then.
        std::thread watchdog([&] {
            std::unique_lock<std::mutex> lock(finishedMutex);
            // If finished is not set within 120 s, qFatal ends the whole process.
            if (!finishedChanged.wait_for(lock, std::chrono::seconds(120), [&] { return finished; }))
                qFatal("font families asked on threads while a font was added: deadlock");
        });
        std::atomic<bool> stop{false};
        std::atomic<int> asked{0};
        QList<QFuture<void>> askers;
        for (int thread = 0; thread < 4; ++thread) {
            // Four askers cycle through installed families at sizes 8 to 47 until stop is set, and
            // asked counts their answers. They capture this function's locals by reference.
            askers.append(QtConcurrent::run([&, thread] {
                for (int round = 0; !stop.load(); ++round) {
                    QFont font(installed.at((round + thread) % installed.size()));
                    font.setPixelSize(8 + round % 40);
                    ResolvedFontFamily(font);
                    ++asked;
                }
            }));
        }
        // The askers are under way before the fonts change, however busy the machine.
        const bool askingBefore = QTest::qWaitFor([&] { return asked.load() > 0; }, 60000);
        // 100 add-and-remove rounds run; added counts those where both steps succeed.
        int added = 0;
        for (int round = 0; round < 100; ++round) {
            const int id = QFontDatabase::addApplicationFontFromData(bytes);
            added += id >= 0 && QFontDatabase::removeApplicationFont(id);
        }
        // The askers are stopped and awaited before any check, since they refer to locals that die
        // when the function returns.
        stop = true;
        for (QFuture<void> &asker : askers)
            asker.waitForFinished();
        {
            // finished is set under the mutex before notifying, so the watchdog's predicate sees
            // it.
            std::lock_guard<std::mutex> lock(finishedMutex);
            finished = true;
        }
        finishedChanged.notify_one();
        // The join comes before the checks: a failing QCOMPARE returns early, and destroying a
        // joinable std::thread calls std::terminate.
        watchdog.join();
        QCOMPARE(added, 100);
        // askingBefore is checked only now, so a failure still leaves no threads running.
        QVERIFY(askingBefore);
        QVERIFY(asked.load() > 0);
    }
};

OFD_TEST_MAIN(TestTextFontResolution)
#include "tst_textfontresolution.moc"
