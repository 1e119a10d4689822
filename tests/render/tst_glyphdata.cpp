/*
 * Tests that a text object's glyph list is the same whether the item computes it or takes an entry
 * preloaded into the process-wide PreloadedGlyphTable, including on pool threads. Preloading
 * stores one entry per text object, and setting up that object's item consumes it. Entries are
 * evicted per page or per document, and the table expects a stored entry to be dropped when its
 * object is freed. Each test opens documents through Open, which records their instance numbers so
 * cleanup can evict whatever the test left. Tests should also leave the model the saver writes
 * unchanged.
 */
#include "FakePageScene.h"
#include "TextGlyphFixture.h"

#include "core/DpiScope.h"
#include "core/OfdUnits.h"
#include "core/XmlParseWrite.h"
#include "model/OfdTypeCGTransform.h"
#include "model/OfdXmlPageBlock.h"
#include "render/PreloadedGlyphTable.h"
#include "support/TestMain.h"

#include <QtConcurrent>

using namespace TextGlyphFixture;

using GlyphList = QVector<OfdGraphicsText::GlyphEntry>;

class GlyphDataTest : public QObject
{
    Q_OBJECT

private:
    // The table is a singleton shared by every test, so entries outlive a test unless cleanup
    // evicts them.
    PreloadedGlyphTable &Table() { return PreloadedGlyphTable::Instance(); }

    QSharedPointer<OfdFileManage> Open(const QByteArray &package)
    {
        // Only documents that opened are recorded; a null result has no instance number to evict.
        const QSharedPointer<OfdFileManage> document = OpenDocument(package);
        if (document)
            documentNos.append(document->GetInstanceNo());
        return document;
    }

    QVector<int> documentNos;

    static void Preload(const QSharedPointer<OfdPageItemText> &object, const QSharedPointer<OfdFileManage> &document)
    {
        PreloadTextGlyphData(object, document->GetAppFontmanage());
    }

    static void PreloadOnPool(const QVector<QSharedPointer<OfdPageItemText>> &objects,
                              const QSharedPointer<OfdFileManage> &document)
    {
        // Runs the preloads on a pool thread, as a real preload would, and blocks until they
        // finish, so the table's count is settled when the caller checks it.
        QtConcurrent::run([objects, document] {
            for (const QSharedPointer<OfdPageItemText> &object : objects)
                Preload(object, document);
        }).waitForFinished();
    }

    // A text object of the block's page read on its own, as a page part that is parsed again.
    static QSharedPointer<OfdPageItemText> MakeTextObject(const QSharedPointer<OfdFileManage> &document,
                                                          const QSharedPointer<OfdXmlPageBlock> &block, int id,
                                                          const QString &text)
    {
        // The object is parsed from its own XML rather than taken from the page, so a test can
        // choose its ID freely, including one another object already has. Attaching the document
        // and block then places it on that document's page.
        const auto object = QSharedPointer<OfdPageItemText>::create();
        object->ParseXml(ParseXml(QStringLiteral("<TextObject ID=\"%1\" Boundary=\"0 0 50 10\" Font=\"5\" Size=\"10\">"
                                                 "<TextCode X=\"0\" Y=\"8\">%2</TextCode></TextObject>")
                                      .arg(id)
                                      .arg(text)
                                      .toUtf8()));
        object->SetFileManage(document);
        object->SetOwnerBlock(block);
        return object;
    }

    // Every glyph that is not missing carries the outline of that glyph at the list's size.
    static bool OutlinesNameTheirGlyphs(const GlyphList &list, double size)
    {
        for (const OfdGraphicsText::GlyphEntry &entry : list) {
            if (entry.missing)
                continue;
            // A present glyph passes only if its outline exists and GlyphOfWidth, given the
            // outline's bounding width at this size, returns the entry's own glyph index.
            if (!entry.outline || GlyphOfWidth(entry.outline->boundingRect().width(), size) != entry.glyphIndex)
                return false;
        }
        return true;
    }

private slots:
    void init()
    {
        QVERIFY(!FontFolder().isEmpty());
        // An empty table at the start shows the previous test's cleanup evicted everything it
        // stored.
        QCOMPARE(Table().Count(), 0);
    }

    void cleanup()
    {
        // Entries a test leaves behind would count in the next one.
        for (int documentNo : qAsConst(documentNos))
            Table().EvictDocument(documentNo);
        documentNos.clear();
    }

    void PreloadedAndComputedListsAgree_data()
    {
        QTest::addColumn<int>("font");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("glyphs");
        QTest::addColumn<QVector<int>>("expected");

        // U+20BB7 is one code point made of two UTF-16 units, so the expected list has three
        // entries for this three-character string, not four.
        const QString astral = QString::fromUcs4(U"A\U00020BB7B");
        QTest::newRow("character map") << 5 << "AB中" << "" << QVector<int>{10, 11, 12};
        QTest::newRow("unmapped character") << 5 << "AZ" << "" << QVector<int>{10, -1};
        QTest::newRow("beyond the BMP is one character") << 5 << astral << "" << QVector<int>{10, 13, 11};
        QTest::newRow("map wins over a glyph in range") << 5 << "AZ" << "5 5" << QVector<int>{10, 5};
        QTest::newRow("glyph past the last one") << 5 << "AZ" << "120 120" << QVector<int>{10, -1};
        QTest::newRow("glyph 0 goes by code") << 5 << "AZ" << "0 0" << QVector<int>{10, -1};
        QTest::newRow("mapping shorter than the text") << 5 << "ABZ" << "7" << QVector<int>{10, 11, -1};
        QTest::newRow("no character map") << 6 << "AB" << "" << QVector<int>{-1, -1};
        QTest::newRow("no map, mapped glyphs") << 6 << "AB" << "20 21" << QVector<int>{20, 21};
        QTest::newRow("no map, glyph out of range") << 6 << "AB" << "120 21" << QVector<int>{-1, 21};
        QTest::newRow("CID glyph names") << 7 << "AB" << "47 48" << QVector<int>{7, 8};
        QTest::newRow("CID out of range") << 7 << "AB" << "5 150" << QVector<int>{5, -1};
        QTest::newRow("not embedded") << 8 << "中" << "" << QVector<int>{-1};
        QTest::newRow("not embedded with glyphs") << 8 << "中" << "12" << QVector<int>{-1};
        // With no font resource the list is empty, and the test below expects no entry to be
        // stored.
        QTest::newRow("no font resource") << 99 << "AB" << "" << QVector<int>{};
    }

    void PreloadedAndComputedListsAgree()
    {
        QFETCH(int, font);
        QFETCH(QString, text);
        QFETCH(QString, glyphs);
        QFETCH(QVector<int>, expected);

        const auto document = Open(Package(TextObject(11, font, text, glyphs)));
        const QSharedPointer<OfdPageItemText> object = TextObjects(document, 1).value(0);
        QVERIFY(object);
        const QString glyphText = object->GetGlyphText();
        const QSharedPointer<OfdTypeCGTransform> cgTransform = object->GetCGTransform();

        // Computed first, before any preload, so this list is the reference the preloaded one must
        // match.
        const auto computed = SetUpItem(object);
        PreloadOnPool({object}, document);
        // One entry per object, except when there is nothing to list: the "no font resource" row
        // stores none.
        QCOMPARE(Table().Count(), expected.isEmpty() ? 0 : 1);
        const auto preloaded = SetUpItem(object);
        // Setting up the item took the preloaded entry out of the table.
        QCOMPARE(Table().Count(), 0);

        const GlyphList &list = computed->GetGlyphList();
        QCOMPARE(GlyphIndexes(list), expected);
        QVERIFY(SameEntries(list, preloaded->GetGlyphList()));
        // The font size is 10 mm, converted to pixels at the current DPI.
        const double size = 10 * PixelsPerMm();
        QVERIFY(OutlinesNameTheirGlyphs(list, size));
        // The list is compared against code points, not UTF-16 units, so index i lines up with the
        // astral row's three entries.
        const QVector<uint> codes = text.toUcs4();
        for (int i = 0; i < list.size(); ++i) {
            QCOMPARE(list.at(i).code, codes.at(i));
            // The expected pen position advances by the 10 mm size for each glyph, and every glyph
            // sits on the 8 mm baseline.
            QCOMPARE(list.at(i).x, 10 * i * PixelsPerMm());
            QCOMPARE(list.at(i).y, 8 * PixelsPerMm());
        }
        // Neither path writes synthesised glyphs into the model the saver writes.
        QCOMPARE(object->GetGlyphText(), glyphText);
        QCOMPARE(object->GetCGTransform(), cgTransform);
    }

    void NegativeSizeListsAtTheSameSize()
    {
        // The last argument is the size, here -10; the outlines are expected at the positive size
        // of 10 mm.
        const auto document = Open(Package(TextObject(11, 5, "A", "", "-10")));
        const auto item = SetUpItem(TextObjects(document, 1).value(0));
        QCOMPARE(GlyphIndexes(item->GetGlyphList()), QVector<int>{10});
        QVERIFY(OutlinesNameTheirGlyphs(item->GetGlyphList(), 10 * PixelsPerMm()));
    }

    void SizeZeroListsGlyphsWithoutOutlines()
    {
        const auto document = Open(Package(TextObject(11, 5, "AB", "", "0")));
        const auto item = SetUpItem(TextObjects(document, 1).value(0));
        const GlyphList &list = item->GetGlyphList();
        // At size zero the glyph indexes are still resolved, but no glyph gets an outline.
        QCOMPARE(GlyphIndexes(list), (QVector<int>{10, 11}));
        QVERIFY(!list.at(0).outline && !list.at(1).outline);
    }

    void EntryMadeAtAnotherDpiIsRecomputed_data()
    {
        QTest::addColumn<double>("setupDpi");
        QTest::addColumn<bool>("adopted");
        // These rows bound the DPI tolerance for reuse. An entry made at 96 dpi is taken at 96.005
        // dpi but recomputed at 96.02 dpi.
        QTest::newRow("96.005 dpi takes the entry") << 96.005 << true;
        QTest::newRow("96.02 dpi recomputes") << 96.02 << false;
    }

    void EntryMadeAtAnotherDpiIsRecomputed()
    {
        QFETCH(double, setupDpi);
        QFETCH(bool, adopted);
        const auto document = Open(Package(TextObject(11, 5, "AB")));
        const QSharedPointer<OfdPageItemText> object = TextObjects(document, 1).value(0);
        {
            // The preload is scoped to 96 dpi; the item is then set up at the row's DPI.
            DpiScope preloadDpi(96.0);
            Preload(object, document);
        }
        QCOMPARE(Table().Count(), 1);
        DpiScope scope(setupDpi);
        const auto item = SetUpItem(object);
        // The entry leaves the table in both rows, whether or not it was used.
        QCOMPARE(Table().Count(), 0);
        const double expectedDpi = adopted ? 96.0 : setupDpi;
        // The second glyph's x reveals which DPI made the list. For example, 10 mm at 96 dpi is 10
        // × 96 / 25.4 ≈ 37.795 px.
        QCOMPARE(item->GetGlyphList().value(1).x, 10 * expectedDpi / 25.4);
    }

    void ImageAndOffscreenPagesComputeThemselves_data()
    {
        QTest::addColumn<int>("usage");
        QTest::addColumn<int>("entriesLeft");
        // Only a document-view page (usage 1) takes the preloaded entry. Image-render (2) and
        // off-screen (4) pages compute their own list and leave the entry in place.
        QTest::newRow("document view page takes it") << 1 << 0;
        QTest::newRow("image-render page") << 2 << 1;
        QTest::newRow("off-screen page") << 4 << 1;
    }

    void ImageAndOffscreenPagesComputeThemselves()
    {
        QFETCH(int, usage);
        QFETCH(int, entriesLeft);
        const auto document = Open(Package(TextObject(11, 5, "AB")));
        const QSharedPointer<OfdPageItemText> object = TextObjects(document, 1).value(0);
        Preload(object, document);
        FakePageScene scene;
        scene.document = document;
        scene.pageUsage = usage;
        const auto item = SetUpItem(object, &scene);
        QCOMPARE(Table().Count(), entriesLeft);
        // The list is the same whichever way it was obtained.
        QCOMPARE(GlyphIndexes(item->GetGlyphList()), (QVector<int>{10, 11}));
        // Detaches the item before the stack scene is destroyed, because the shared pointer still
        // owns it.
        scene.removeItem(item.get());
    }

    void SecondPreloadOfAnObjectKeepsOneEntry()
    {
        const auto document = Open(Package(TextObject(11, 5, "AB")));
        const QSharedPointer<OfdPageItemText> object = TextObjects(document, 1).value(0);
        Preload(object, document);
        Preload(object, document);
        // Preloading the same object again replaces its entry instead of adding a second one.
        QCOMPARE(Table().Count(), 1);
        QVERIFY(Table().Contains(object));
    }

    void EntriesLeaveWithTheirPageOrDocument()
    {
        // Page 1 holds objects 11 and 12, page 2 holds object 21. The same package is opened
        // twice, giving two documents with distinct instance numbers.
        const QByteArray package =
            Package(TextObject(11, 5, "A") + TextObject(12, 5, "B"), TextObject(21, 5, "AB"));
        const auto first = Open(package);
        const auto second = Open(package);
        QVERIFY(first->GetInstanceNo() != second->GetInstanceNo());
        PreloadOnPool(TextObjects(first, 1) + TextObjects(first, 2), first);
        PreloadOnPool(TextObjects(second, 1), second);
        // The first document stores three entries (two on page 1, one on page 2) and the second
        // stores two, for five in total.
        QCOMPARE(Table().Count(), 5);

        Table().EvictPage(first->GetInstanceNo(), 1);
        // Evicting page 1 of the first document removes only its two entries, leaving 3. The
        // second document's page 1 has the same page number but keeps its entries.
        QCOMPARE(Table().Count(), 3);
        QVERIFY(!Table().Contains(TextObjects(first, 1).value(0)));
        QVERIFY(Table().Contains(TextObjects(first, 2).value(0)));
        QVERIFY(Table().Contains(TextObjects(second, 1).value(0)));

        Table().EvictDocument(first->GetInstanceNo());
        // Evicting the first document then removes its remaining page-2 entry, leaving the second
        // document's two.
        QCOMPARE(Table().Count(), 2);
        QVERIFY(Table().Contains(TextObjects(second, 1).value(1)));
    }

    // Broken documents repeat object IDs: an entry belongs to its own object only.
    void EntryIsNeverAdoptedByAnotherObjectWithTheSameId()
    {
        const auto document = Open(Package(TextObject(11, 5, "A") + TextObject(11, 5, "B")));
        const auto objects = TextObjects(document, 1);
        QCOMPARE(objects.size(), 2);
        Preload(objects.at(0), document);
        // This object shares ID 11 with the preloaded one. It computes its own list (glyph 11, for
        // "B") and leaves the other object's entry in place.
        const auto other = SetUpItem(objects.at(1));
        QCOMPARE(GlyphIndexes(other->GetGlyphList()), QVector<int>{11});
        QCOMPARE(Table().Count(), 1);
        const auto own = SetUpItem(objects.at(0));
        // The object that was preloaded takes its own entry, so the list shows glyph 10, for "A".
        QCOMPARE(GlyphIndexes(own->GetGlyphList()), QVector<int>{10});
        QCOMPARE(Table().Count(), 0);
    }

    // An object freed before its item was set up leaves an entry that a later object of the
    // same document, page and ID, quite possibly at the same address, must not take.
    void EntryOfAFreedObjectIsNeverAdopted()
    {
        const auto document = Open(Package(TextObject(30, 5, "A")));
        // Uses the block of the real page so the hand-made objects share the document and page of
        // the freed one.
        const QSharedPointer<OfdXmlPageBlock> block = TextObjects(document, 1).value(0)->GetOwnerBlock();
        QVERIFY(block);
        QSharedPointer<OfdPageItemText> gone = MakeTextObject(document, block, 11, QStringLiteral("A"));
        Preload(gone, document);
        QCOMPARE(Table().Count(), 1);
        // Frees the object while its entry is still in the table, with no eviction.
        gone.reset();

        const QSharedPointer<OfdPageItemText> later = MakeTextObject(document, block, 11, QStringLiteral("B"));
        // Same document, page and ID as the freed object, yet the table does not report an entry
        // for it.
        QVERIFY(!Table().Contains(later));
        const auto item = SetUpItem(later);
        // Glyph 11 shows the list was computed for "B", not taken from the freed object's "A"
        // entry.
        QCOMPARE(GlyphIndexes(item->GetGlyphList()), QVector<int>{11});
        // The dead entry went when its ID was looked at.
        QCOMPARE(Table().Count(), 0);
    }

    void EntriesOfFreedObjectsDoNotPileUp()
    {
        const auto document = Open(Package(TextObject(30, 5, "A")));
        const QSharedPointer<OfdXmlPageBlock> block = TextObjects(document, 1).value(0)->GetOwnerBlock();
        const auto preloadObjects = [&](int firstId) {
            QVector<QSharedPointer<OfdPageItemText>> objects;
            for (int id = firstId; id < firstId + 300; ++id) {
                objects.append(MakeTextObject(document, block, id, QStringLiteral("A")));
                Preload(objects.last(), document);
            }
            return objects;
        };
        // The returned objects are discarded immediately, so all 300 are freed while their entries
        // remain.
        preloadObjects(1000);
        // Those objects are gone without an eviction; later insertions sweep their entries.
        const auto live = preloadObjects(2000);
        // Without sweeping, the table would hold 600 entries. Fewer shows that inserting the live
        // objects removed entries of freed ones.
        QVERIFY2(Table().Count() < 600, qPrintable(QString::number(Table().Count())));
        for (const QSharedPointer<OfdPageItemText> &object : live)
            QVERIFY(Table().Contains(object));
    }

    void NothingIsStoredWithoutFontServiceOrDocument()
    {
        const auto document = Open(Package(TextObject(11, 5, "A")));
        const QSharedPointer<OfdPageItemText> object = TextObjects(document, 1).value(0);
        // Neither a null font manager nor a null object may store an entry.
        PreloadTextGlyphData(object, nullptr);
        PreloadTextGlyphData(nullptr, document->GetAppFontmanage());
        QCOMPARE(Table().Count(), 0);
    }

    // Pool threads preload a page over and over while the GUI thread sets its items up,
    // evicting the page now and then: every item gets the list it would compute alone.
    void PreloadingWhileSettingUpGivesTheSameLists()
    {
        QString objects;
        const QString astral = QString::fromUcs4(U"A\U00020BB8中");
        for (int id = 100; id < 140; ++id) {
            // The 40 objects cycle through fonts 5, 6 and 7, alternate between two texts, and one
            // in four gets a glyph mapping, so the race covers many list shapes.
            const int font = 5 + id % 3;
            objects += TextObject(id, font, id % 2 ? QStringLiteral("AB中Z") : astral,
                                  id % 4 == 1 ? QStringLiteral("5 120 0 47") : QString());
        }
        const auto document = Open(Package(objects));
        const auto texts = TextObjects(document, 1);
        QCOMPARE(texts.size(), 40);
        // The reference lists are computed while no worker is running, from an empty table.
        QVector<GlyphList> reference;
        for (const QSharedPointer<OfdPageItemText> &object : texts)
            reference.append(SetUpItem(object)->GetGlyphList());

        QVector<QFuture<void>> workers;
        for (int worker = 0; worker < 3; ++worker) {
            // Three pool threads each preload every object 30 times, racing both the GUI thread's
            // set-ups and its evictions.
            workers.append(QtConcurrent::run([texts, document] {
                for (int round = 0; round < 30; ++round) {
                    for (const QSharedPointer<OfdPageItemText> &object : texts)
                        PreloadTextGlyphData(object, document->GetAppFontmanage());
                }
            }));
        }
        int mismatches = 0;
        for (int round = 0; round < 30; ++round) {
            for (int i = 0; i < texts.size(); ++i) {
                // Mismatches are counted instead of checked inside the loop. A failed check would
                // return early while the workers still capture the objects and document.
                if (!SameEntries(SetUpItem(texts.at(i))->GetGlyphList(), reference.at(i)))
                    ++mismatches;
            }
            // Evicts page 1 on rounds 0, 7, 14, 21 and 28, in the middle of preloading.
            if (round % 7 == 0)
                Table().EvictPage(document->GetInstanceNo(), 1);
        }
        for (QFuture<void> &worker : workers)
            worker.waitForFinished();
        QCOMPARE(mismatches, 0);
        for (int i = 0; i < texts.size(); ++i)
            QVERIFY(SameEntries(SetUpItem(texts.at(i))->GetGlyphList(), reference.at(i)));
        for (const QSharedPointer<OfdPageItemText> &object : texts)
            QVERIFY(object->GetGlyphText().isEmpty() || object->GetCGTransform());
        // Workers may have stored entries after the last set-up; evicting the document must remove
        // all of them.
        Table().EvictDocument(document->GetInstanceNo());
        QCOMPARE(Table().Count(), 0);
    }
};

OFD_TEST_MAIN(GlyphDataTest)
#include "tst_glyphdata.moc"
