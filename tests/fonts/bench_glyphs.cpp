#include "core/OfdCommon.h"
#include "support/FontFixtures.h"
#include "fonts/AppFontEngine.h"
#include "fonts/AppFontmanage.h"
#include "support/TestMain.h"

using namespace FontFixtures;

// Glyph outline and glyph image lookups of the Simplified Chinese face of Noto Sans CJK:
// cold (a fresh engine: FreeType loads and renders) and cached (every glyph asked before).
// Each iteration asks for 500 common characters; the engine load alone is measured too.
class BenchGlyphs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void engineLoad();
    void outlinesCold();
    void outlinesCached();
    void imagesCold();
    void imagesCached();
    void glyphIndexThroughService();

private:
    QSharedPointer<AppFontEngine> FreshEngine() const;
    static void AskOutlines(AppFontEngine &engine, const QVector<uint> &glyphs);
    static void AskImages(AppFontEngine &engine, const QVector<uint> &glyphs);

    QByteArray fontBytes;
    QVector<uint> codes;
    QVector<uint> glyphs;
};

namespace {

const float kSize = 16.0f;

} // namespace

void BenchGlyphs::initTestCase()
{
    fontBytes = ReadFileBytes(NotoSansCjkPath());
    QVERIFY(!fontBytes.isEmpty());
    const QSharedPointer<AppFontEngine> engine = FreshEngine();
    for (uint code = 0x4E00; codes.size() < 500; code += 7) {
        codes.append(code);
        glyphs.append(uint(engine->GetGlyphIndex(code)));
    }
    QVERIFY(!glyphs.contains(0));
}

QSharedPointer<AppFontEngine> BenchGlyphs::FreshEngine() const
{
    auto engine = QSharedPointer<AppFontEngine>::create();
    engine->LoadFromData(fontBytes, kNotoSansCjkScFace);
    return engine;
}

void BenchGlyphs::AskOutlines(AppFontEngine &engine, const QVector<uint> &glyphs)
{
    for (const uint glyph : glyphs)
        QVERIFY(engine.GetGlyphOutline(glyph, kSize).valid);
}

void BenchGlyphs::AskImages(AppFontEngine &engine, const QVector<uint> &glyphs)
{
    for (const uint glyph : glyphs)
        QVERIFY(engine.GetGlyphImageCached(glyph, qRgb(0, 0, 0), true, kSize));
}

void BenchGlyphs::engineLoad()
{
    QBENCHMARK {
        QVERIFY(FreshEngine()->HasFace());
    }
}

void BenchGlyphs::outlinesCold()
{
    QBENCHMARK {
        AskOutlines(*FreshEngine(), glyphs);
    }
}

void BenchGlyphs::outlinesCached()
{
    const QSharedPointer<AppFontEngine> engine = FreshEngine();
    AskOutlines(*engine, glyphs);
    QBENCHMARK {
        AskOutlines(*engine, glyphs);
    }
}

void BenchGlyphs::imagesCold()
{
    QBENCHMARK {
        AskImages(*FreshEngine(), glyphs);
    }
}

void BenchGlyphs::imagesCached()
{
    const QSharedPointer<AppFontEngine> engine = FreshEngine();
    AskImages(*engine, glyphs);
    QBENCHMARK {
        AskImages(*engine, glyphs);
    }
}

// What a text object pays per character: the registry finds the engine by the font buffer.
void BenchGlyphs::glyphIndexThroughService()
{
    AppFontmanage fonts;
    const QString name = QStringLiteral("Doc_0/Res/font_1.otf");
    QVERIFY(fonts.GetGlyphIndex(name, fontBytes, codes.first()) > 0);
    QBENCHMARK {
        for (const uint code : codes)
            fonts.GetGlyphIndex(name, fontBytes, code);
    }
}

OFD_TEST_MAIN(BenchGlyphs)
#include "bench_glyphs.moc"
