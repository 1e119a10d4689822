#include "render/TextPageFixture.h"

#include "core/OfdFileReader.h"
#include "support/CorpusFiles.h"
#include "support/OpenedDocument.h"
#include "support/TestMain.h"
#include "view/FormOfdPage.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QRegularExpression>
#include <QSignalSpy>

using namespace TextPageFixture;

namespace {

const QColor hitYellow(255, 244, 143);
const QColor currentAmber(255, 213, 79);
const QColor white(255, 255, 255);

// Two text objects in the fixture font, characters 15 mm apart:
//   object 1 "ABAB" on the baseline 20 mm, glyph boxes A x 6..14, B x 21..24, A x 36..44,
//            B x 51..54 (y 13..20);
//   object 2 "BA中" on the baseline 40 mm.
// Reading order: A B A B | B A 中.
QString TwoObjects()
{
    return TextObject(1, QStringLiteral("Font=\"2\""),
                      QStringLiteral("<ofd:TextCode X=\"5\" Y=\"20\" DeltaX=\"15 15 15\">ABAB</ofd:TextCode>"))
        + TextObject(2, QStringLiteral("Font=\"2\""),
                     QStringLiteral("<ofd:TextCode X=\"5\" Y=\"40\" DeltaX=\"15 15\">BA中</ofd:TextCode>"));
}

QSharedPointer<OfdPageScene> Scene(const QString &objects, bool build = true)
{
    auto scene = QSharedPointer<OfdPageScene>::create();
    scene->SetOfdFileManage(OpenDocument(Package(objects)));
    scene->SetPageId(1);
    scene->TryCreateScene(build);
    return scene;
}

QColor PixelMm(const QImage &image, double xMm, double yMm)
{
    return image.pixelColor(PxPoint(xMm, yMm));
}


bool Near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) <= 6 && qAbs(a.green() - b.green()) <= 6 && qAbs(a.blue() - b.blue()) <= 6;
}

bool NearRect(const QRectF &actual, const QRectF &expectedMm)
{
    const QRectF expected(Px(expectedMm.x()), Px(expectedMm.y()), Px(expectedMm.width()), Px(expectedMm.height()));
    const double tolerance = 1.0;
    return qAbs(actual.left() - expected.left()) <= tolerance && qAbs(actual.right() - expected.right()) <= tolerance
        && qAbs(actual.top() - expected.top()) <= tolerance && qAbs(actual.bottom() - expected.bottom()) <= tolerance;
}

QList<OfdGraphicsText *> TextItems(const OfdPageScene &scene)
{
    QList<OfdGraphicsText *> texts;
    for (QGraphicsItem *item : scene.items(Qt::AscendingOrder)) {
        if (auto *text = dynamic_cast<OfdGraphicsText *>(item))
            texts.append(text);
    }
    return texts;
}

OfdGraphicsText *TextItemOf(const OfdPageScene &scene, int objectId)
{
    for (OfdGraphicsText *text : TextItems(scene)) {
        if (text->GetPageItemId() == objectId)
            return text;
    }
    return nullptr;
}

QByteArray Describe(const QRectF &rect)
{
    return QStringLiteral("(%1, %2, %3 x %4) mm")
        .arg(rect.x() / PixelsPerMm())
        .arg(rect.y() / PixelsPerMm())
        .arg(rect.width() / PixelsPerMm())
        .arg(rect.height() / PixelsPerMm())
        .toLatin1();
}

QString InvoicePath()
{
    return InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd"));
}

// How often the text occurs in the TextCodes of the invoice's page and template parts.
int OccurrencesInInvoiceText(const QString &text)
{
    OfdFileReader reader;
    if (!reader.Open(InvoicePath()))
        return -1;
    static const QRegularExpression textCode(QStringLiteral("<ofd:TextCode[^>]*>([^<]*)</ofd:TextCode>"));
    int count = 0;
    for (const QString &part : {QStringLiteral("Doc_0/Pages/Page_0/Content.xml"),
                                QStringLiteral("Doc_0/Tpls/Tpl_0/Content.xml")}) {
        const QString xml = QString::fromUtf8(reader.GetFileContent(part));
        auto match = textCode.globalMatch(xml);
        while (match.hasNext())
            count += match.next().captured(1).count(text);
    }
    return count;
}

} // namespace

// The two-object page shown in the document view at zoom 1, so tile mode comes on.
struct TiledPage
{
    QSharedPointer<OfdViewStatus> status = QSharedPointer<OfdViewStatus>::create();
    FormOfdPage page;

    TiledPage()
    {
        status->SetZoom(1.0);
        page.SetPageUsage(1);
        page.SetOfdFileManage(OpenDocument(Package(TwoObjects())));
        page.SetPageId(1);
        page.SetViewStatus(status);
        page.InitViewSize();
        page.ShowViewReal();
    }
    OfdPageScene *Scene() const { return page.GetPageScene().data(); }
};

class TestOfdPageSceneSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(!FontFolder().isEmpty(), "the fixture fonts could not be made");
    }

    // Only painted items know their characters: a search on a scene that is not built
    // waits; text items paint (measure) as the build sets them up, and the stored search
    // runs before SignalAllTextPaintOver is emitted.
    void SearchWaitsForTheTextToPaint()
    {
        const auto scene = Scene(TwoObjects(), false);
        scene->GetSearch().SearchText(QStringLiteral("ab"));
        QVERIFY(!scene->IsAllTextPainted());
        QCOMPARE(scene->GetSearch().GetSearchHitCount(), 0);
        QCOMPARE(scene->GetSearch().GetSearchText(), QStringLiteral("ab"));

        int hitsWhenSignalled = -1;
        QSignalSpy spy(scene.data(), &OfdPageScene::SignalAllTextPaintOver);
        connect(scene.data(), &OfdPageScene::SignalAllTextPaintOver, this,
                [&] { hitsWhenSignalled = scene->GetSearch().GetSearchHitCount(); });
        scene->TryCreateScene(true);
        QVERIFY(scene->IsAllTextPainted());
        QCOMPARE(spy.count(), 1);
        QCOMPARE(hitsWhenSignalled, 2);
        QCOMPARE(scene->GetSearch().GetSearchHitCount(), 2);
        RenderScene(*scene);
        QCOMPARE(spy.count(), 1);
    }

    // Once painted, a search runs at once.
    void HitsAndRectangles_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QRectF>("firstRectMm");
        QTest::newRow("pairs on one line") << "AB" << 2 << QStringList{"AB", "AB"} << QRectF(6, 13, 18, 7);
        QTest::newRow("one character") << "a" << 3 << QStringList{"A", "A", "A"} << QRectF(6, 13, 8, 7);
        QTest::newRow("across the two objects") << "bbA" << 1 << QStringList{"BAB"} << QRectF(6, 13, 48, 27);
        QTest::newRow("Chinese character") << "A中" << 1 << QStringList{"A中"} << QRectF(21, 33, 23, 7);
        QTest::newRow("no hit") << "AA" << 0 << QStringList{} << QRectF();
    }

    void HitsAndRectangles()
    {
        QFETCH(QString, search);
        QFETCH(int, count);
        QFETCH(QStringList, texts);
        QFETCH(QRectF, firstRectMm);
        const auto scene = Scene(TwoObjects());
        RenderScene(*scene);
        scene->GetSearch().SearchText(search);
        QCOMPARE(scene->GetSearch().GetSearchHitCount(), count);
        QCOMPARE(scene->GetSearch().GetSearchHitTexts(14), texts);
        QCOMPARE(scene->GetSearch().GetCurrentSearchHitIndex(), -1);
        if (count > 0)
            QVERIFY2(NearRect(scene->GetSearch().GetSearchHitRect(0), firstRectMm), Describe(scene->GetSearch().GetSearchHitRect(0)));
        QCOMPARE(scene->GetSearch().GetSearchHitRect(count), QRectF());
    }

    // The hits are painted pale yellow, the current one amber; picking an index past the
    // last hit changes nothing.
    void HighlightAndCurrentHitArePainted()
    {
        const auto scene = Scene(TwoObjects());
        QSignalSpy repaints(scene.data(), &OfdPageScene::SignalSceneNeedsRepaint);
        QImage image = RenderScene(*scene);
        // Between A and B of the first and of the second hit.
        QCOMPARE(PixelMm(image, 17, 16), white);
        QCOMPARE(PixelMm(image, 47, 16), white);

        scene->GetSearch().SearchText(QStringLiteral("AB"));
        QCOMPARE(repaints.count(), 1);
        image = RenderScene(*scene);
        QVERIFY2(Near(PixelMm(image, 17, 16), hitYellow), Describe(image, 17, 16));
        QVERIFY2(Near(PixelMm(image, 47, 16), hitYellow), Describe(image, 47, 16));
        // The second object has no hit.
        QCOMPARE(PixelMm(image, 17, 36), white);

        scene->GetSearch().SetCurrentSearchHit(1);
        QCOMPARE(scene->GetSearch().GetCurrentSearchHitIndex(), 1);
        QCOMPARE(repaints.count(), 2);
        image = RenderScene(*scene);
        QVERIFY2(Near(PixelMm(image, 17, 16), hitYellow), Describe(image, 17, 16));
        QVERIFY2(Near(PixelMm(image, 47, 16), currentAmber), Describe(image, 47, 16));

        scene->GetSearch().SetCurrentSearchHit(2);
        scene->GetSearch().SetCurrentSearchHit(-1);
        QCOMPARE(scene->GetSearch().GetCurrentSearchHitIndex(), 1);
        QCOMPARE(repaints.count(), 2);

        scene->GetSearch().SetCurrentSearchHit(0);
        image = RenderScene(*scene);
        QVERIFY2(Near(PixelMm(image, 17, 16), currentAmber), Describe(image, 17, 16));
        QVERIFY2(Near(PixelMm(image, 47, 16), hitYellow), Describe(image, 47, 16));
    }

    // Each item keeps the hit characters of the last search only; an empty text clears
    // every highlight and the hit list.
    void NewSearchReplacesHighlightsAndEmptyTextClears()
    {
        const auto scene = Scene(TwoObjects());
        // The characters of "A" (6..14 and 36..44 mm) give way to those of "B" (21..24 and
        // 51..54); each hit has a band of its own, none over the text between hits.
        scene->GetSearch().SearchText(QStringLiteral("A"));
        QCOMPARE(scene->GetSearch().GetSearchHitCount(), 3);
        QImage image = RenderScene(*scene);
        QCOMPARE(PixelMm(image, 17, 16), white);
        scene->GetSearch().SearchText(QStringLiteral("B"));
        QCOMPARE(scene->GetSearch().GetSearchHitCount(), 3);
        image = RenderScene(*scene);
        QCOMPARE(PixelMm(image, 30, 16), white);

        scene->GetSearch().SetCurrentSearchHit(0);
        scene->GetSearch().SearchText(QStringLiteral("中"));
        QCOMPARE(scene->GetSearch().GetSearchHitCount(), 1);
        QCOMPARE(scene->GetSearch().GetCurrentSearchHitIndex(), -1);
        image = RenderScene(*scene);
        QCOMPARE(PixelMm(image, 30, 16), white);
        QCOMPARE(PixelMm(image, 17, 16), white);

        scene->GetSearch().SearchText(QString());
        QCOMPARE(scene->GetSearch().GetSearchHitCount(), 0);
        QCOMPARE(scene->GetSearch().GetCurrentSearchHitIndex(), -1);
        QVERIFY(scene->GetSearch().GetSearchHitTexts(14).isEmpty());
        QCOMPARE(scene->GetSearch().GetSearchHitRect(0), QRectF());
        for (OfdGraphicsText *text : TextItems(*scene))
            QVERIFY(!text->ClearSearchHits());
    }

    // Records of destroyed items are skipped and counted; the dead highlight reference
    // is pruned.
    void DestroyedTextItemIsSkipped()
    {
        const auto scene = Scene(TwoObjects());
        RenderScene(*scene);
        scene->GetSearch().SearchText(QStringLiteral("B"));
        QCOMPARE(scene->GetSearch().GetSearchHitCount(), 3);
        delete TextItemOf(*scene, 2);

        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^\\[PageTextSearch::SearchNow\\] page 1 pruned stale text caches, "
                                                "lastSearchVisual= 1 tileSearch= 0$"));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^OfdGraphicsTextInfo:: GetGraphicsTextPtr - stale GraphicsText, "
                                                "charIndex= 0$"));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^\\[PageTextSearch::SearchNow\\] page 1 skip 1 stale text refs "
                                                "while rebuilding search highlights$"));
        scene->GetSearch().SearchText(QStringLiteral("B"));
        QCOMPARE(scene->GetSearch().GetSearchHitCount(), 3);
    }

    // Unloading forgets hits and index but keeps the text: the rebuilt page is searched
    // again once it has painted, through a fresh index.
    void UnloadKeepsTheTextForTheNextBuild()
    {
        const auto scene = Scene(TwoObjects());
        RenderScene(*scene);
        scene->GetSearch().SearchText(QStringLiteral("AB"));
        scene->GetSearch().SetCurrentSearchHit(1);
        scene->clear();
        QTest::ignoreMessage(QtWarningMsg, "[PageTextSearch::ResetSearchState] page 1 clear stale search cache, "
                                           "count= 2 currentIndex= 1");
        scene->ResetSceneState();
        QCOMPARE(scene->GetSearch().GetSearchHitCount(), 0);
        QCOMPARE(scene->GetSearch().GetCurrentSearchHitIndex(), -1);
        QCOMPARE(scene->GetSearch().GetSearchText(), QStringLiteral("AB"));

        scene->TryCreateScene(true);
        QCOMPARE(scene->GetSearch().GetSearchHitCount(), 2);
        QVERIFY2(NearRect(scene->GetSearch().GetSearchHitRect(1), QRectF(36, 13, 18, 7)), Describe(scene->GetSearch().GetSearchHitRect(1)));
        const QImage image = RenderScene(*scene);
        QVERIFY2(Near(PixelMm(image, 47, 16), hitYellow), Describe(image, 47, 16));
    }

    // Two occurrences on one line more than 50 units apart: one centre each.
    void HitCentres()
    {
        const auto scene = Scene(TwoObjects());
        RenderScene(*scene);
        const QList<QPointF> centres = scene->GetSearch().SearchHitCentres(QStringLiteral("AB"));
        QCOMPARE(centres.size(), 2);
        QVERIFY(qAbs(centres.at(0).x() - Px(15)) <= 1 && qAbs(centres.at(0).y() - Px(16.5)) <= 1);
        QVERIFY(qAbs(centres.at(1).x() - Px(45)) <= 1 && qAbs(centres.at(1).y() - Px(16.5)) <= 1);
        QVERIFY(scene->GetSearch().SearchHitCentres(QStringLiteral("AA")).isEmpty());
    }

    // In tile mode a hit in a hidden text item shows the item above the tile image; the
    // next search without a hit there hides it again.
    void TileModeShowsItemsWithHits()
    {
        TiledPage tiled;
        OfdPageScene *scene = tiled.Scene();
        QVERIFY(QTest::qWaitFor([scene] { return scene->IsTileModeActive(); }));
        OfdGraphicsText *first = TextItemOf(*scene, 1);
        OfdGraphicsText *second = TextItemOf(*scene, 2);
        QVERIFY(first && !first->isVisible());
        QVERIFY(second && !second->isVisible());

        scene->GetSearch().SearchText(QStringLiteral("中"));
        QVERIFY(second->isVisible());
        QVERIFY(scene->GetSearch().IsTileSearchText(second));
        QVERIFY(!first->isVisible());
        QVERIFY(!scene->GetSearch().IsTileSearchText(first));
        QVERIFY(!scene->GetSearch().IsTileSearchText(nullptr));

        scene->GetSearch().SearchText(QStringLiteral("ABAB"));
        QVERIFY(!second->isVisible());
        QVERIFY(!scene->GetSearch().IsTileSearchText(second));
        QVERIFY(first->isVisible());
        QVERIFY(scene->GetSearch().IsTileSearchText(first));

        // An item that carries a selection over the tile stays shown.
        scene->GetSearch().SearchText(QStringLiteral("中"));
        QVERIFY(scene->SelectTextByRect(QRectF(Px(0), Px(30), Px(100), Px(15))) > 0);
        QVERIFY(second->IsTileSelected());
        scene->GetSearch().SearchText(QStringLiteral("ABAB"));
        QVERIFY(second->isVisible());
        QVERIFY(!scene->GetSearch().IsTileSearchText(second));
    }

    // Entering tile mode again keeps the text a search made visible above the tile.
    void TileModeKeepsSearchedTextShown()
    {
        TiledPage tiled;
        OfdPageScene *scene = tiled.Scene();
        QVERIFY(QTest::qWaitFor([scene] { return scene->IsTileModeActive(); }));
        OfdGraphicsText *first = TextItemOf(*scene, 1);
        OfdGraphicsText *second = TextItemOf(*scene, 2);
        scene->DeactivateTileMode();
        scene->GetSearch().SearchText(QStringLiteral("中"));
        scene->ActivateTileMode();
        QVERIFY(scene->IsTileModeActive());
        QVERIFY(scene->GetSearch().IsTileSearchText(second) == second->isVisible());
        QVERIFY(!first->isVisible());
    }

    void ControllerForwards()
    {
        const QSharedPointer<OfdFileManage> document = OpenDocument(Package(TwoObjects()));
        FormOfdPage page;
        page.SetPageUsage(4);
        page.SetOfdFileManage(document);
        page.SetPageId(1);
        page.ClearSearch();
        QVERIFY(!page.GetPageScene());
        QCOMPARE(page.GetSearchHitCount(), 0);
        QCOMPARE(page.GetSearchHitRect(0), QRectF(0, 0, 0, 0));
        QCOMPARE(page.GetCurrentSearchHitIndex(), -1);
        QVERIFY(page.GetSearchHitTexts(14).isEmpty());
        QVERIFY(page.GetSearchText().isEmpty());
        page.SetCurrentSearchHit(0);

        // A search makes no scene of its own; the scene made when the page is shown searches.
        page.SearchText(QStringLiteral("AB"));
        QVERIFY(!page.GetPageScene());
        QCOMPARE(page.GetSearchText(), QStringLiteral("AB"));
        page.GetOrCreatePageScene()->TryCreateScene(true);
        QCOMPARE(page.GetPageScene()->GetSearch().GetSearchText(), QStringLiteral("AB"));
        RenderScene(*page.GetPageScene());
        QCOMPARE(page.GetSearchHitCount(), 2);
        page.SetCurrentSearchHit(1);
        QCOMPARE(page.GetCurrentSearchHitIndex(), 1);
        QVERIFY(NearRect(page.GetSearchHitRect(1), QRectF(36, 13, 18, 7)));
        QCOMPARE(page.GetSearchHitTexts(1), (QStringList{"A...", "A..."}));
        page.ClearSearch();
        QCOMPARE(page.GetSearchHitCount(), 0);
    }

    // The invoice sample through a real page controller and scene: the hits agree with
    // the page's own text.
    void InvoiceSample_data()
    {
        QTest::addColumn<QString>("search");
        QTest::newRow("amount") << QStringLiteral("318");
        QTest::newRow("service name") << QStringLiteral("餐饮服务");
    }

    void InvoiceSample()
    {
        QFETCH(QString, search);
        QFile file(InvoicePath());
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(InvoicePath()));
        bool opened = false;
        const QSharedPointer<OfdFileManage> document = OpenOfdDocument(file.readAll(), 0, &opened);
        QVERIFY(opened);
        FormOfdPage page;
        page.SetPageUsage(4);
        page.SetOfdFileManage(document);
        page.SetPageId(document->GetPageIdAt(0));
        page.SearchText(search);
        const QSharedPointer<OfdPageScene> scene = page.GetOrCreatePageScene();
        scene->TryCreateScene(true);
        RenderScene(*scene);
        QVERIFY(scene->IsAllTextPainted());

        const int expected = OccurrencesInInvoiceText(search);
        QVERIFY(expected > 0);
        QCOMPARE(page.GetSearchHitCount(), expected);
        QCOMPARE(page.GetSearchHitTexts(14), QStringList(QVector<QString>(expected, search).toList()));
        for (int i = 0; i < expected; ++i) {
            const QRectF rect = page.GetSearchHitRect(i);
            QVERIFY(rect.width() > 0 && rect.height() > 0);
            QVERIFY(scene->sceneRect().contains(rect));
        }
    }
};

OFD_TEST_MAIN(TestOfdPageSceneSearch)
#include "tst_ofdpagescene_search.moc"
