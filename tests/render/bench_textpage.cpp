/*
 * Times painting a dense CJK page built in memory, in eight data rows: an embedded subset font or
 * an installed one, 96 or 300 dpi, and cold or warm. The embedded font is cut by running
 * fontTools.subset under python3 into the fixture font folder. The result is kept in a static, so
 * after one success it is not made again. initTestCase makes the subset first and fails if it is
 * empty. Each row builds its package, then sizes the image only after its DpiScope is in place, as
 * PageSizePx reads PixelsPerMm.
 */
#include "TextPageFixture.h"

#include "core/DpiScope.h"
#include "support/BenchWorkload.h"
#include "support/FontFixtures.h"
#include "support/TestMain.h"

#include <QProcess>

// A dense CJK page: 60 lines of 40 characters (2400 characters) in 60 text objects (four lines
// in a smoke round, whose embedded subset is made sooner), once in an embedded font (a subset of
// Noto Sans CJK SC) and once in the installed family 宋体, painted at 96 and 300 dpi.
//   cold: a new document, scene and items, set up and painted once (the process-wide
//         font engines keep what earlier iterations loaded);
//   warm: the same scene painted again.
namespace {

// Four lines in a smoke round, sixty otherwise.
const int kLines = BenchWorkload::Pick(4, 60);
const int kColumns = 40;

QString PageText()
{
    QString text;
    // Code points start at 0x4E00 and step by 37 modulo 0x4000, so all lie in 0x4E00..0x8DFF; for
    // example, i = 1 gives 0x4E25.
    for (int i = 0; i < kLines * kColumns; ++i)
        text.append(QChar(0x4E00 + (i * 37) % 0x4000));
    return text;
}

QByteArray EmbeddedCjkFont(const QString &text)
{
    // Kept across calls, so only the text of the first successful call shapes the subset. An empty
    // result is not kept, so a failed run is tried again on the next call.
    static QByteArray bytes;
    if (!bytes.isEmpty())
        return bytes;
    const QString output = TextPageFixture::FontFolder() + QStringLiteral("/bench_cjk.otf");
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral("-m"), QStringLiteral("fontTools.subset"),
                   FontFixtures::NotoSansCjkPath(),
                   QStringLiteral("--font-number=%1").arg(FontFixtures::kNotoSansCjkScFace),
                   QStringLiteral("--text=") + text,
                   QStringLiteral("--output-file=") + output});
    // Waits up to 300000 ms, which is five minutes, and the output file is then read whatever the
    // exit status.
    process.waitForFinished(300000);
    bytes = ReadFileBytes(output);
    return bytes;
}

QByteArray DensePackage(bool embedded)
{
    const QString text = PageText();
    QString objects;
    for (int line = 0; line < kLines; ++line) {
        objects += QStringLiteral("<ofd:TextObject ID=\"%1\" Boundary=\"10 %2 190 5\" Font=\"%3\" Size=\"4.2\">"
                                  "<ofd:TextCode X=\"0\" Y=\"4\" DeltaX=\"g %4 4.5\">%5</ofd:TextCode>"
                                  "</ofd:TextObject>")
                       .arg(100 + line)
                       .arg(10 + line * 4.6)
                       .arg(embedded ? 8 : 5)
                       .arg(kColumns - 1)
                       .arg(text.mid(line * kColumns, kColumns));
    }
    // Adds font 8 by splicing it in before the closing Fonts tag of the fixture resources.
    const QString resources = TextPageFixture::ResourcesXml().replace(
        QStringLiteral("</ofd:Fonts>"),
        QStringLiteral("<ofd:Font ID=\"8\" FontName=\"Bench CJK\"><ofd:FontFile>bench_cjk.otf</ofd:FontFile>"
                       "</ofd:Font></ofd:Fonts>"));
    return OfdPackageBuilder::Minimal()
        .SetXml(QStringLiteral("Doc_0/PublicRes.xml"), resources)
        .SetEntry(QStringLiteral("Doc_0/Res/bench_cjk.otf"), EmbeddedCjkFont(text))
        .SetXml(QStringLiteral("Doc_0/Pages/Page_0/Content.xml"), TextPageFixture::PageXml(objects))
        .Build();
}

TextPageFixture::TextScene MakeScene(const QByteArray &package)
{
    TextPageFixture::TextScene page;
    page.document = TextPageFixture::OpenDocument(package);
    page.objects = TextPageFixture::PageObjects(page.document);
    page.scene = std::make_unique<FakePageScene>();
    page.scene->document = page.document;
    TextPageFixture::AddTextItems(page);
    return page;
}

QSize PageSizePx()
{
    return QSizeF(210 * PixelsPerMm(), 297 * PixelsPerMm()).toSize();
}

} // namespace

class BenchTextPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(!TextPageFixture::FontFolder().isEmpty());
        QVERIFY2(!EmbeddedCjkFont(PageText()).isEmpty(), "the CJK subset could not be made");
    }

    void paintDenseCjkPage_data()
    {
        QTest::addColumn<bool>("embedded");
        QTest::addColumn<double>("dpi");
        QTest::addColumn<bool>("cold");
        for (const bool embedded : {true, false}) {
            for (const double dpi : {96.0, 300.0}) {
                for (const bool cold : {true, false}) {
                    const QString tag = QStringLiteral("%1 %2 dpi %3")
                                            .arg(embedded ? "embedded" : "installed")
                                            .arg(dpi)
                                            .arg(cold ? "cold" : "warm");
                    QTest::newRow(qPrintable(tag)) << embedded << dpi << cold;
                }
            }
        }
    }

    void paintDenseCjkPage()
    {
        QFETCH(bool, embedded);
        QFETCH(double, dpi);
        QFETCH(bool, cold);
        const QByteArray package = DensePackage(embedded);
        DpiScope scope(dpi);
        // Created after the DpiScope, so its size follows the row's dpi.
        QImage image = TextPageFixture::WhiteImage(PageSizePx());
        if (cold) {
            // Cold rounds time opening the document, building items and one paint. The page goes
            // out of scope each iteration, and the image is not cleared between rounds.
            QBENCHMARK {
                const TextPageFixture::TextScene page = MakeScene(package);
                QPainter painter(&image);
                for (OfdGraphicsText *item : page.items)
                    item->paint(&painter, nullptr, nullptr);
            }
        } else {
            const TextPageFixture::TextScene page = MakeScene(package);
            // One text item per line.
            QCOMPARE(page.items.size(), kLines);
            // The first paint after set-up; later ones are the warm ones.
            TextPageFixture::Paint(page.items, image.size());
            QBENCHMARK {
                QPainter painter(&image);
                for (OfdGraphicsText *item : page.items)
                    item->paint(&painter, nullptr, nullptr);
            }
        }
        // The ink check spans the mm rectangle the lines occupy, running from 10 mm down to 10 +
        // kLines × 4.6 mm.
        QVERIFY(TextPageFixture::InkIn(image, QRectF(10, 10, 190, kLines * 4.6)) > 1000);
    }
};

OFD_TEST_MAIN(BenchTextPage)
#include "bench_textpage.moc"
