/*
 * Tests for AppFontEngine, checked against a plain FreeTypeFace and against its own earlier
 * answers. The generated fixture fonts come from FontFixtures, and initTestCase stops the run when
 * they could not be made. Cases cover the flat glyph tables' growth, the neutral answers of an
 * engine without a face, and keeping sizes apart. They also cover the first-stored shared path,
 * the byte-bounded least-recently-used image cache, and one engine queried from eight threads at
 * once.
 */
#include "support/FontFixtures.h"
#include "fonts/AppFontEngine.h"
#include "fonts/FreeTypeFace.h"
#include "support/TestMain.h"

#include <QColor>
#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>
#include <numeric>
#include <random>

using namespace FontFixtures;

class TestAppFontEngine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void flatTableGrowsAtHalfLoad_data();
    void flatTableGrowsAtHalfLoad();
    void engineWithoutFaceAnswersNeutral();
    void cachedAnswersMatchTheFace();
    void sizesAreKeptApart();
    void sharedPathKeepsTheFirst();
    void imageCacheIsBoundedAndLeastRecentGoesFirst();
    void imageCacheKeysColourAndHinting();
    void oversizedImageIsHandedOutUncached();
    void threadsShareOneEngine();
};

namespace {

// Passes the key through unchanged, so the table is tested with ordinary spread-out keys and no
// hash mixing.
quint64 IdentityHash(quint64 key)
{
    return key;
}

// Every key starts its probe at slot 0: lookups rely on linear probing alone.
quint64 ConstantHash(quint64)
{
    return 0;
}

using IdentityTable = FlatGlyphTable<quint64, int, &IdentityHash>;
using CollidingTable = FlatGlyphTable<quint64, int, &ConstantHash>;

// With a capacity of 32, keys 1000 to 1015 fill the table to half load and the capacity stays 32.
// Re-inserting 1000 only replaces its value. The 17th distinct key, 5000, doubles the capacity to
// 64, and every value must still be found afterwards.
template <typename Table>
void VerifyGrowth(Table &table, int initialCapacity)
{
    table.Insert(1000, 1);
    QCOMPARE(table.Capacity(), initialCapacity);
    for (int i = 1; i < initialCapacity / 2; ++i)
        table.Insert(quint64(1000 + i), i + 1);
    QCOMPARE(table.Count(), initialCapacity / 2);
    QCOMPARE(table.Capacity(), initialCapacity);
    // An existing key must count as an update, not a new entry, or this insert would trigger
    // growth early.
    table.Insert(1000, 77);
    QCOMPARE(table.Count(), initialCapacity / 2);
    table.Insert(5000, -5);
    QCOMPARE(table.Capacity(), 2 * initialCapacity);
    int value = 0;
    QVERIFY(table.Find(1000, value));
    QCOMPARE(value, 77);
    for (int i = 1; i < initialCapacity / 2; ++i) {
        QVERIFY(table.Find(quint64(1000 + i), value));
        QCOMPARE(value, i + 1);
    }
    QVERIFY(table.Find(5000, value));
    QCOMPARE(value, -5);
    // 4999 was never inserted, so probing must end without a match even after the rehash.
    QVERIFY(!table.Find(4999, value));
}

// Success of the load is not checked here; each test checks the engine's answers afterwards.
QSharedPointer<AppFontEngine> LoadedEngine(const QString &fileName)
{
    auto engine = QSharedPointer<AppFontEngine>::create();
    engine->LoadFromData(GeneratedFont(fileName));
    return engine;
}

// Everything Ask gathers for one character at one size. The fields are compared one by one, so
// each threaded result can be matched against the serial run.
struct GlyphAnswers
{
    int glyph = 0;
    QRectF box;
    QRectF outlineBounds;
    float advance = 0.0f;
    QImage image;

    bool operator==(const GlyphAnswers &other) const
    {
        return glyph == other.glyph && box == other.box && outlineBounds == other.outlineBounds
            && advance == other.advance && image == other.image;
    }
};

// A code without a glyph returns -1, which is clamped to glyph 0 before the other lookups. The
// image is copied out of the bitmap, so a later eviction cannot change the recorded answer, and it
// stays null when no bitmap comes back.
GlyphAnswers Ask(AppFontEngine &engine, uint code, float size)
{
    GlyphAnswers answers;
    answers.glyph = engine.GetGlyphIndex(code);
    const uint glyph = uint(qMax(0, answers.glyph));
    answers.box = engine.GetGlyphMetrics(glyph, size);
    const GlyphOutline outline = engine.GetGlyphOutline(glyph, size);
    answers.outlineBounds = outline.path.boundingRect();
    answers.advance = outline.advance;
    if (const QSharedPointer<const GlyphBitmap> bitmap = engine.GetGlyphImageCached(glyph, qRgb(20, 40, 60), true, size))
        answers.image = bitmap->image;
    return answers;
}

// 306 codes: 300 consecutive ideographs from U+4E00, two Latin letters, a space with no ink, the
// ideographic full stop, a code beyond the Basic Multilingual Plane and the noncharacter U+FFFF.
QVector<uint> SampleCodes()
{
    QVector<uint> codes;
    for (uint code = 0x4E00; code < 0x4E00 + 300; ++code)
        codes.append(code);
    codes << 'A' << 'g' << ' ' << 0x3002 << 0x20BB7 << 0xFFFF;
    return codes;
}

} // namespace

void TestAppFontEngine::initTestCase()
{
    // An empty folder path means the fixture script failed, and every later test would read empty
    // font data.
    QVERIFY2(!GeneratedFolder().isEmpty(), "fixture fonts need python3-fonttools");
}

void TestAppFontEngine::flatTableGrowsAtHalfLoad_data()
{
    QTest::addColumn<int>("initialCapacity");
    QTest::addColumn<bool>("colliding");
    QTest::newRow("box table") << 32 << false;
    QTest::newRow("index table") << 64 << false;
    // Every key starts at the same slot, so lookups and growth are checked with one long probe
    // chain.
    QTest::newRow("every key colliding") << 32 << true;
}

void TestAppFontEngine::flatTableGrowsAtHalfLoad()
{
    QFETCH(int, initialCapacity);
    QFETCH(bool, colliding);
    if (colliding) {
        CollidingTable table(initialCapacity, ~quint64(0));
        VerifyGrowth(table, initialCapacity);
    } else {
        IdentityTable table(initialCapacity, ~quint64(0));
        VerifyGrowth(table, initialCapacity);
    }
}

// Without a face, lookups give -1 or empty results, and the ascent falls back to the size itself:
// 12 for size 12.
void TestAppFontEngine::engineWithoutFaceAnswersNeutral()
{
    AppFontEngine engine;
    QVERIFY(!engine.LoadFromData(QByteArray("not a font at all")));
    QVERIFY(!engine.HasFace());
    QCOMPARE(engine.GetGlyphIndex('A'), -1);
    QCOMPARE(engine.GetGlyphIndexByCid(5), -1);
    QCOMPARE(engine.GetGlyphCount(), 0);
    QCOMPARE(engine.GetAscent(12.0f), 12.0f);
    QCOMPARE(engine.GetGlyphMetrics(1, 12.0f), QRectF(0, 0, 0, 0));
    QVERIFY(!engine.GetGlyphOutline(1, 12.0f).valid);
    QVERIFY(engine.GetGlyphPath(1, 12.0f).isEmpty());
    QVERIFY(!engine.IsSfntFont());
    QVERIFY(!engine.HasCharmaps());
    QVERIFY(!engine.HasCidGlyphNames());
    QVERIFY(engine.RenderGlyphImage(1, Qt::black, 12.0f).isNull());
    QVERIFY(!engine.RenderGlyphBitmap(1, Qt::black, 12.0f).valid);
    QVERIFY(!engine.GetGlyphImageCached(1, qRgb(0, 0, 0), true, 12.0f));
    QCOMPARE(engine.GetImageCacheBytes(), 0);

    AppFontEngine missing;
    QVERIFY(!missing.LoadFromFile(QStringLiteral("/no/such/font.ttf")));
    QCOMPARE(missing.GetGlyphIndex('A'), -1);
}

// Round 0 fills the engine's caches and round 1 answers from them. Both rounds must equal the
// uncached face: 8 glyphs, CID 123 on glyph 7, and no glyph for 'A'.
void TestAppFontEngine::cachedAnswersMatchTheFace()
{
    const QSharedPointer<AppFontEngine> engine = LoadedEngine(QStringLiteral("cid_names.ttf"));
    FreeTypeFace face;
    QVERIFY(face.LoadFromData(GeneratedFont(QStringLiteral("cid_names.ttf"))));
    for (int round = 0; round < 2; ++round) {
        QCOMPARE(engine->GetGlyphCount(), 8);
        QVERIFY(engine->IsSfntFont());
        QVERIFY(engine->HasCharmaps());
        QVERIFY(engine->HasCidGlyphNames());
        QCOMPARE(engine->GetGlyphIndexByCid(123), 7);
        QCOMPARE(engine->GetGlyphIndex('A'), 0);
        QCOMPARE(engine->GetAscent(10.0f), face.GetAscent(10.0f));
        QCOMPARE(engine->GetGlyphMetrics(3, 50.0f), face.GetGlyphBox(3, 50.0f));
        // Asked before the outline is cached, then from it.
        QCOMPARE(engine->GetGlyphInk(3, 50.0f).box, face.GetGlyphOutline(3, 50.0f).path.boundingRect());
        QCOMPARE(engine->GetGlyphPath(3, 50.0f), face.GetGlyphPath(3, 50.0f));
        QCOMPARE(engine->RenderGlyphImage(3, Qt::red, 50.0f), face.RenderGlyphImage(3, Qt::red, 50.0f));
    }
}

// 10 and 10.5 must be separate cache keys: the outline width scales by exactly 1.05.
void TestAppFontEngine::sizesAreKeptApart()
{
    const QSharedPointer<AppFontEngine> engine = LoadedEngine(QStringLiteral("outlines.ttf"));
    const uint glyph = uint(engine->GetGlyphIndex('A'));
    const QRectF small = engine->GetGlyphOutline(glyph, 10.0f).path.boundingRect();
    const QRectF large = engine->GetGlyphOutline(glyph, 10.5f).path.boundingRect();
    QCOMPARE(small.width() * 1.05, large.width());
    QVERIFY(engine->GetGlyphMetrics(glyph, 10.0f) != engine->GetGlyphMetrics(glyph, 20.0f));
    QVERIFY(engine->GetGlyphImageCached(glyph, qRgb(0, 0, 0), false, 10.0f)->image.size()
            != engine->GetGlyphImageCached(glyph, qRgb(0, 0, 0), false, 30.0f)->image.size());
    // More sizes than the ascent slots hold: later ones are still answered correctly.
    for (int size = 10; size <= 20; ++size)
        QCOMPARE(engine->GetAscent(float(size) * 10.0f), float(size) * 8.0f);
    // The ascent is 0.8 of the size in this fixture, so 200 gives 160 even after the loop above
    // asked 11 sizes from 100 to 200.
    QCOMPARE(engine->GetAscent(200.0f), 160.0f);
}

// The first path stored for a glyph and size wins. Later stores return that same pointer, and the
// pointer must stay valid and unchanged after 2000 further inserts.
void TestAppFontEngine::sharedPathKeepsTheFirst()
{
    const QSharedPointer<AppFontEngine> engine = LoadedEngine(QStringLiteral("outlines.ttf"));
    QVERIFY(!engine->LookupSharedPath(2, 12.0f));
    QPainterPath first;
    first.addRect(0, 0, 5, 5);
    QPainterPath second;
    second.addEllipse(0, 0, 9, 9);
    const QPainterPath *stored = engine->StoreSharedPath(2, first, 12.0f);
    QVERIFY(stored);
    QCOMPARE(*stored, first);
    QCOMPARE(engine->StoreSharedPath(2, second, 12.0f), stored);
    QCOMPARE(engine->LookupSharedPath(2, 12.0f), stored);
    QCOMPARE(*stored, first);
    // A different size, 12.5 instead of 12, is a separate key, so this lookup misses.
    QVERIFY(!engine->LookupSharedPath(2, 12.5f));
    // Many more paths leave the first one where it was.
    for (uint glyph = 100; glyph < 2100; ++glyph)
        engine->StoreSharedPath(glyph, second, 12.0f);
    QCOMPARE(engine->LookupSharedPath(2, 12.0f), stored);
    QCOMPARE(*stored, first);
}

// The limit of 2.5 images holds two. Trace: first costs 1 unit, second brings the total to 2, and
// touching first makes second the least recent. Third would bring the total to 3, above 2.5, so
// second is evicted and the total returns to 2.
void TestAppFontEngine::imageCacheIsBoundedAndLeastRecentGoesFirst()
{
    const QSharedPointer<AppFontEngine> engine = LoadedEngine(QStringLiteral("outlines.ttf"));
    const uint glyph = uint(engine->GetGlyphIndex('A'));
    const QSharedPointer<const GlyphBitmap> first = engine->GetGlyphImageCached(glyph, qRgb(1, 0, 0), true, 40.0f);
    QVERIFY(first && first->valid);
    const int cost = engine->GetImageCacheBytes();
    QVERIFY(cost >= first->image.sizeInBytes());
    engine->SetImageCacheLimit(2 * cost + cost / 2);

    const QSharedPointer<const GlyphBitmap> second = engine->GetGlyphImageCached(glyph, qRgb(2, 0, 0), true, 40.0f);
    QCOMPARE(engine->GetImageCacheBytes(), 2 * cost);
    // Touching the first makes the second the least recently used.
    QCOMPARE(engine->GetGlyphImageCached(glyph, qRgb(1, 0, 0), true, 40.0f), first);
    const QSharedPointer<const GlyphBitmap> third = engine->GetGlyphImageCached(glyph, qRgb(3, 0, 0), true, 40.0f);
    QCOMPARE(engine->GetImageCacheBytes(), 2 * cost);
    QCOMPARE(engine->GetGlyphImageCached(glyph, qRgb(1, 0, 0), true, 40.0f), first);
    QCOMPARE(engine->GetGlyphImageCached(glyph, qRgb(3, 0, 0), true, 40.0f), third);

    // The evicted bitmap stays whole for its holder; asking again renders a new one.
    const QSharedPointer<const GlyphBitmap> again = engine->GetGlyphImageCached(glyph, qRgb(2, 0, 0), true, 40.0f);
    // A new object is rendered for the evicted key, while the old one stays intact for its holder.
    QVERIFY(again != second);
    QCOMPARE(again->image, second->image);
    // The fixture glyph is inked at its centre, so the pixel there carries the requested opaque
    // colour.
    QCOMPARE(second->image.pixel(second->image.width() / 2, second->image.height() / 2), qRgba(2, 0, 0, 255));

    // 190 more colours, each a new key, must never push the cache past its limit.
    for (int red = 10; red < 200; ++red) {
        engine->GetGlyphImageCached(glyph, qRgb(red, 0, 0), true, 40.0f);
        QVERIFY(engine->GetImageCacheBytes() <= 2 * cost + cost / 2);
    }
}

void TestAppFontEngine::imageCacheKeysColourAndHinting()
{
    const QSharedPointer<AppFontEngine> engine = LoadedEngine(QStringLiteral("outlines.ttf"));
    const uint glyph = uint(engine->GetGlyphIndex('B'));
    // Both are keyed by colour including alpha, yet the rendered images are equal. So alpha 10
    // against 255 makes a separate entry without changing the cached pixels.
    const auto opaque = engine->GetGlyphImageCached(glyph, qRgba(9, 9, 9, 255), true, 30.0f);
    const auto faint = engine->GetGlyphImageCached(glyph, qRgba(9, 9, 9, 10), true, 30.0f);
    QVERIFY(opaque && faint);
    QVERIFY(opaque != faint);
    QCOMPARE(opaque->image, faint->image);
    // The hinting flag is part of the key too.
    const auto unhinted = engine->GetGlyphImageCached(glyph, qRgba(9, 9, 9, 255), false, 30.0f);
    QVERIFY(unhinted && unhinted != opaque);
    QCOMPARE(engine->GetGlyphImageCached(glyph, qRgba(9, 9, 9, 255), true, 30.0f), opaque);

    // A glyph without ink renders nothing: null every time, nothing cached.
    const int bytes = engine->GetImageCacheBytes();
    const uint space = uint(engine->GetGlyphIndex(' '));
    QVERIFY(!engine->GetGlyphImageCached(space, qRgb(0, 0, 0), true, 30.0f));
    QVERIFY(!engine->GetGlyphImageCached(space, qRgb(0, 0, 0), true, 30.0f));
    QCOMPARE(engine->GetImageCacheBytes(), bytes);
}

// The 100-byte limit is smaller than one 200-pixel-wide image, so the bitmap is returned but
// nothing is kept.
void TestAppFontEngine::oversizedImageIsHandedOutUncached()
{
    const QSharedPointer<AppFontEngine> engine = LoadedEngine(QStringLiteral("outlines.ttf"));
    engine->SetImageCacheLimit(100);
    const uint glyph = uint(engine->GetGlyphIndex('A'));
    const auto bitmap = engine->GetGlyphImageCached(glyph, qRgb(0, 0, 0), true, 200.0f);
    QVERIFY(bitmap && bitmap->valid);
    QCOMPARE(bitmap->image.width(), 200);
    QCOMPARE(engine->GetImageCacheBytes(), 0);
}

void TestAppFontEngine::threadsShareOneEngine()
{
    const QVector<uint> codes = SampleCodes();
    const QVector<float> sizes = {12.0f, 21.5f};
    // The reference answers come from a separate engine asked serially, in order, before any
    // thread runs.
    AppFontEngine serial;
    QVERIFY(serial.LoadFromFile(NotoSansCjkPath(), kNotoSansCjkScFace));
    QVector<GlyphAnswers> expected;
    for (const float size : sizes) {
        for (const uint code : codes)
            expected.append(Ask(serial, code, size));
    }
    QVERIFY(expected.first().glyph > 0);
    QVERIFY(!expected.first().image.isNull());

    AppFontEngine shared;
    QVERIFY(shared.LoadFromFile(NotoSansCjkPath(), kNotoSansCjkScFace));
    // Small enough that images are evicted while other threads hold them.
    shared.SetImageCacheLimit(64 * 1024);
    QThreadPool pool;
    pool.setMaxThreadCount(8);
    QVector<QFuture<QVector<GlyphAnswers>>> futures;
    for (int seed = 1; seed <= 8; ++seed) {
        // Captures by reference are valid because every future is resolved before this function
        // returns. Each seed shuffles its own order, so threads hit the caches in different
        // sequences.
        futures.append(QtConcurrent::run(&pool, [&, seed] {
            QVector<int> order(expected.size());
            std::iota(order.begin(), order.end(), 0);
            std::shuffle(order.begin(), order.end(), std::mt19937(uint(seed)));
            QVector<GlyphAnswers> answers(expected.size());
            for (const int i : order)
                answers[i] = Ask(shared, codes.at(i % codes.size()), sizes.at(i / codes.size()));
            return answers;
        }));
    }
    QVector<QVector<GlyphAnswers>> results;
    for (QFuture<QVector<GlyphAnswers>> &future : futures)
        results.append(future.result());
    QCOMPARE(results.size(), 8);
    for (const QVector<GlyphAnswers> &answers : results) {
        for (int i = 0; i < expected.size(); ++i)
            QVERIFY2(answers.at(i) == expected.at(i), qPrintable(QString::number(i)));
    }
}

OFD_TEST_MAIN(TestAppFontEngine)
#include "tst_appfontengine.moc"
