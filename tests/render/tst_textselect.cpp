/*
 * Tests how OfdGraphicsText items select, copy, mark and paint text, using a fixture page of two
 * text objects. Each test opens a scene from TwoLines, acts on the items, and then checks either
 * the characters collected as OfdCopyTextChar copies or pixel colours in a painted image.
 * Positions are given in millimetres and turned into scene pixels by Px, PxRect and PxPoint, so
 * the glyph boxes in the comment above TwoLines can be read straight against the test data.
 */
#include "TextPageFixture.h"

#include "render/OfdCopyTextChar.h"
#include "render/OfdGraphicsTextInfo.h"
#include "support/TestMain.h"
#include "view/OfdViewStatus.h"

using namespace TextPageFixture;

namespace {

// Two lines: "AB中" on the baseline 20 mm and "𠮷A" on 40 mm, characters 15 mm apart.
// Glyph boxes of the first line: A x 6..14, B x 21..24, 中 x 41..44 (y 13..20).
QString TwoLines(const QString &extra = QString())
{
    // The extra attributes go into both text objects, so a single argument such as Fill="false"
    // changes the whole page.
    return TextObject(1, QStringLiteral("Font=\"2\" %1").arg(extra),
                      QStringLiteral("<ofd:TextCode X=\"5\" Y=\"20\" DeltaX=\"15 15\">AB中</ofd:TextCode>"))
        + TextObject(2, QStringLiteral("Font=\"2\" %1").arg(extra),
                     QStringLiteral("<ofd:TextCode X=\"5\" Y=\"40\" DeltaX=\"15\">𠮷A</ofd:TextCode>"));
}

// Each component is converted on its own, so a negative width or height stays negative in pixels;
// the backwards-drag case depends on this.
QRectF PxRect(const QRectF &mm)
{
    return QRectF(Px(mm.x()), Px(mm.y()), Px(mm.width()), Px(mm.height()));
}

// The same rectangle is applied to every item, and the characters are collected into one list in
// item order. The optional count receives the largest value any item returned, not their sum.
QString SelectAndCopy(const TextScene &page, const QRectF &rectMm, int *count = nullptr)
{
    QVector<QSharedPointer<OfdCopyTextChar>> chars;
    int last = 0;
    for (OfdGraphicsText *item : page.items) {
        item->SetSelection(true, PxRect(rectMm));
        last = qMax(last, item->CollectSelectedCopyChars(chars));
    }
    if (count)
        *count = last;
    QString text;
    for (const QSharedPointer<OfdCopyTextChar> &copy : qAsConst(chars))
        text += copy->ch;
    return text;
}

// Only red, green and blue are compared; alpha is ignored. Each channel may differ by up to the
// tolerance, inclusive.
bool Near(const QColor &a, const QColor &b, int tolerance = 8)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}

// The colour the selection band is expected to show over a white background.
const QColor kSelectionBlue(50, 130, 200);

// A page scene whose document view has the given tool active.
class ToolPageScene : public FakePageScene
{
public:
    QSharedPointer<OfdViewStatus> GetViewStatus() const override { return status; }
    // Delegates to the status, so the view type set on it decides whether an annotation is being
    // drawn.
    bool IsAnnotDrawView() const override { return status->IsAnnotDrawView(); }
    QSharedPointer<OfdViewStatus> status = QSharedPointer<OfdViewStatus>::create();
};

} // namespace

class TestTextSelect : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Every test depends on the fixture fonts, so a failure here stops the run before any
        // glyph boxes are measured.
        QVERIFY2(!FontFolder().isEmpty(), "the fixture fonts could not be made");
    }

    void selectionByRectangleCopiesTheCharactersInOrder_data()
    {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole page") << QRectF(0, 0, 100, 50) << QStringLiteral("AB中𠮷A");
        // The rectangle spans x 18..43 and y 10..22. B (21..24) lies fully inside it, while 中
        // (41..44) only overlaps it, yet both are copied. A (6..14) lies outside.
        QTest::newRow("middle of the first line") << QRectF(18, 10, 25, 12) << QStringLiteral("B中");
        // The y range 30..45 holds only the second baseline at 40.
        QTest::newRow("second line") << QRectF(0, 30, 100, 15) << QStringLiteral("𠮷A");
        // The x range 15..20 falls between A's right edge at 14 and B's left edge at 21, so
        // nothing is selected.
        QTest::newRow("between the glyphs") << QRectF(15, 10, 5, 12) << QString();
        // Normalised, this is x 3..43 and y 10..22, so the whole first line is selected.
        QTest::newRow("rectangle dragged backwards") << QRectF(43, 22, -40, -12) << QStringLiteral("AB中");
    }

    void selectionByRectangleCopiesTheCharactersInOrder()
    {
        QFETCH(QRectF, rect);
        QFETCH(QString, expected);
        const TextScene page = OpenScene(TwoLines());
        QCOMPARE(page.items.size(), 2);
        QCOMPARE(SelectAndCopy(page, rect), expected);
    }

    void characterOutsideTheBmpIsCopiedWhole()
    {
        const TextScene page = OpenScene(TwoLines());
        QVector<QSharedPointer<OfdCopyTextChar>> chars;
        // 𠮷 takes two UTF-16 units, yet it gives one record, so the line yields 2 records rather
        // than 3.
        QCOMPARE(page.items.at(1)->CollectAllCopyChars(chars), 2);
        QCOMPARE(chars.at(0)->ch, QStringLiteral("𠮷"));
        QCOMPARE(chars.at(1)->ch, QStringLiteral("A"));
        // One character, one box: the second character's box starts 15 mm further on.
        QVERIFY(chars.at(1)->rect.left() - chars.at(0)->rect.left() > Px(14));
    }

    void collectorsAppendToTheCallersList()
    {
        const TextScene page = OpenScene(TwoLines());
        QVector<QSharedPointer<OfdCopyTextChar>> chars;
        // The returned value is the list size after appending: 3 for the first line, then 5 once
        // the second line adds its 2.
        QCOMPARE(page.items.at(0)->CollectAllCopyChars(chars), 3);
        QCOMPARE(page.items.at(1)->CollectAllCopyChars(chars), 5);
        // Without a selection nothing is collected and the list is left alone.
        page.items.at(0)->SetSelection(false, QRectF());
        QCOMPARE(page.items.at(0)->CollectSelectedCopyChars(chars), 0);
        QCOMPARE(chars.size(), 5);
        // The copies carry the records' scene rectangles.
        const QVector<QSharedPointer<OfdGraphicsTextInfo>> records = page.items.at(0)->GetCharInfos();
        for (int i = 0; i < 3; ++i)
            QCOMPARE(chars.at(i)->rect, records.at(i)->sceneRect);
    }

    void selectedRectanglesForTextMarkup()
    {
        const TextScene page = OpenScene(TwoLines());
        QList<QRectF> rects;
        // The rectangle x 0..30 covers A and B, and each character gets its own rectangle. Their
        // centres are at 10 and 22.5 mm.
        page.First()->CollectSelectedRects(PxRect(QRectF(0, 10, 30, 12)), rects);
        QCOMPARE(rects.size(), 2);
        QVERIFY(rects.at(0).contains(PxPoint(10, 16)));
        QVERIFY(rects.at(1).contains(PxPoint(22.5, 16)));
    }

    void selectionPaintsOneBandPerLine()
    {
        const TextScene page = OpenScene(TwoLines());
        page.First()->SetSelection(true, PxRect(QRectF(0, 10, 30, 12)));
        const QImage image = Paint(page.items);
        // The band spans the gap between A and B; glyphs stay dark under it (multiply).
        QVERIFY2(Near(image.pixelColor(PxPoint(17.5, 16.5)), kSelectionBlue), Describe(image, 17.5, 16.5));
        QVERIFY2(IsInk(image.pixelColor(PxPoint(10, 16.5))), Describe(image, 10, 16.5));
        // x 32 lies beyond the rectangle's end at 30, and the second line was never selected.
        QCOMPARE(image.pixelColor(PxPoint(32, 16.5)), QColor(Qt::white));
        QCOMPARE(image.pixelColor(PxPoint(17.5, 36.5)), QColor(Qt::white));
    }

    void selectionIsHiddenWhileAnAnnotationIsDrawn_data()
    {
        QTest::addColumn<int>("viewType");
        QTest::addColumn<bool>("painted");
        QTest::newRow("text selection") << 1 << true;
        QTest::newRow("line annotation") << 5 << false;
        QTest::newRow("review mark") << 29 << false;
        QTest::newRow("highlight markup") << 18 << true;
    }

    void selectionIsHiddenWhileAnAnnotationIsDrawn()
    {
        QFETCH(int, viewType);
        QFETCH(bool, painted);
        TextScene page;
        page.document = OpenDocument(Package(TwoLines()));
        page.objects = PageObjects(page.document);
        // The scene is built by hand instead of through OpenScene, so that its view type can be
        // set before the text items are added.
        auto scene = std::make_unique<ToolPageScene>();
        scene->document = page.document;
        scene->status->SetViewType(viewType);
        page.scene = std::move(scene);
        AddTextItems(page);
        page.First()->SetSelection(true, PxRect(QRectF(0, 10, 30, 12)));
        const QImage image = Paint(page.items);
        QCOMPARE(Near(image.pixelColor(PxPoint(17.5, 16.5)), kSelectionBlue), painted);
    }

    void clearingSearchHitsAndHighlight()
    {
        const TextScene page = OpenScene(TwoLines());
        OfdGraphicsText *item = page.First();
        // The return value says whether any hit was removed: false with none, true once after a
        // hit is added, then false again.
        QCOMPARE(item->ClearSearchHits(), false);
        item->AddSearchHit({item->GetCharInfos().at(1)});
        QCOMPARE(item->ClearSearchHits(), true);
        QCOMPARE(item->ClearSearchHits(), false);
        // After clearing, the gap between A and B paints no mark.
        QCOMPARE(Paint(page.items).pixelColor(PxPoint(17.5, 16.5)), QColor(Qt::white));

        // The highlight covers the union of the characters, gaps included.
        item->SetHighlighted(true);
        const QImage image = Paint(page.items);
        QVERIFY2(Near(image.pixelColor(PxPoint(17.5, 16.5)), QColor(212, 236, 255)), Describe(image, 17.5, 16.5));
    }

    void searchHitColours()
    {
        // Unfilled text: the marks are all there is to see.
        const TextScene page = OpenScene(TwoLines(QStringLiteral("Fill=\"false\"")));
        OfdGraphicsText *item = page.First();
        const QVector<QSharedPointer<OfdGraphicsTextInfo>> records = item->GetCharInfos();
        QCOMPARE(records.size(), 3);
        item->AddSearchHit({records.at(1)});
        // The record is copied so that only the added hit carries the current flag. The current
        // hit paints a stronger yellow, and the uncovered A stays white.
        auto current = QSharedPointer<OfdGraphicsTextInfo>::create(*records.at(2));
        current->current = true;
        item->AddSearchHit({current});
        const QImage image = Paint(page.items);
        QVERIFY(Near(image.pixelColor(records.at(1)->sceneRect.center().toPoint()), QColor(255, 244, 143)));
        QVERIFY(Near(image.pixelColor(records.at(2)->sceneRect.center().toPoint()), QColor(255, 213, 79)));
        QCOMPARE(image.pixelColor(records.at(0)->sceneRect.center().toPoint()), QColor(Qt::white));
    }

    void unfilledTextIsSelectableWithoutInk()
    {
        const TextScene page = OpenScene(TwoLines(QStringLiteral("Fill=\"false\"")));
        // Unfilled text leaves no ink at all, yet its records are still built, so the full text
        // can be copied.
        QCOMPARE(InkIn(Paint(page.items), QRectF(0, 0, 100, 50)), 0);
        QCOMPARE(SelectAndCopy(page, QRectF(0, 0, 100, 50)), QStringLiteral("AB中𠮷A"));
    }

    void tileSelectedItemPaintsOnlyItsMarks()
    {
        const TextScene page = OpenScene(TwoLines());
        // A tile-selected item paints only its marks. Even A's glyph centre shows the selection
        // blue rather than ink.
        page.First()->SetTileSelected(true);
        page.First()->SetSelection(true, PxRect(QRectF(0, 10, 30, 12)));
        const QImage image = Paint({page.First()});
        QVERIFY2(Near(image.pixelColor(PxPoint(10, 16.5)), kSelectionBlue), Describe(image, 10, 16.5));
        QVERIFY2(Near(image.pixelColor(PxPoint(17.5, 16.5)), kSelectionBlue), Describe(image, 17.5, 16.5));
    }

    void releasedCachesKeepTheRecordsAndPaintAgain()
    {
        const TextScene page = OpenScene(TwoLines());
        const QImage before = Paint(page.items);
        // Releasing the caches must keep the character records, so the count and selection still
        // work.
        page.First()->ReleaseRenderCaches();
        QCOMPARE(page.First()->GetCharInfos().size(), 3);
        QCOMPARE(SelectAndCopy(page, QRectF(0, 10, 30, 12)), QStringLiteral("AB"));
        // SelectAndCopy selected both items, so both are cleared before the repaint is compared
        // pixel for pixel.
        page.First()->SetSelection(false, QRectF());
        page.items.at(1)->SetSelection(false, QRectF());
        QCOMPARE(Paint(page.items), before);
    }

    void recordsOfARemovedItemAreStale()
    {
        TextScene page = OpenScene(TwoLines());
        // value returns a null pointer when the index is out of range, which the next check guards
        // against.
        const QSharedPointer<OfdGraphicsTextInfo> record = page.First()->GetCharInfos().value(1);
        QVERIFY(record);
        QCOMPARE(record->GetGraphicsTextPtr(), page.First());
        // Deleting the item leaves the record pointing at a gone item. Each accessor then logs a
        // warning and falls back: a scale of 1.0, an invalid colour, and SetCurrentText still
        // setting the flag, while the copied text is kept.
        delete page.items.takeFirst();
        QTest::ignoreMessage(QtWarningMsg, "OfdGraphicsTextInfo:: TextCtmScale - stale GraphicsText, charIndex= 1");
        QCOMPARE(record->TextCtmScale(), 1.0);
        QTest::ignoreMessage(QtWarningMsg, "OfdGraphicsTextInfo:: GetTextColor - stale GraphicsText, charIndex= 1");
        QVERIFY(!record->GetTextColor().isValid());
        QTest::ignoreMessage(QtWarningMsg, "OfdGraphicsTextInfo:: SetCurrentText - stale GraphicsText, charIndex= 1");
        record->SetCurrentText(true);
        QVERIFY(record->current);
        QCOMPARE(record->text, QStringLiteral("B"));
    }
};

OFD_TEST_MAIN(TestTextSelect)
#include "tst_textselect.moc"
