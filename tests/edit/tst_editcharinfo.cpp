/*
 * Tests the edit-character types: EditCharInfoNew for characters typed at a caret,
 * EditCharInfoExist for characters taken from a page's text item, and the geometry helpers on
 * EditCharInfo. Page cases open a one-object page through TextItemFixture, make its
 * OfdGraphicsText item and wrap the item's second character info. Edits to that character show on
 * the page only once Draw, OnDelete or UpdateShow updates the item's EditCharShowInfo list, which
 * Paint then renders. EditedPage keeps the page, the item and the edit character together; one
 * test destroys the item to check that later calls on the character only warn. Hit tests use
 * FakeEditChar boxes and EditCaretProbe values built by ProbeAt.
 */
#include "render/TextItemFixture.h"

#include "edit/EditCaretProbe.h"
#include "edit/EditCharHit.h"
#include "edit/EditCharInfoExist.h"
#include "edit/EditCharInfoNew.h"
#include "edit/EditCursorInfo.h"
#include "edit/EditLineCell.h"
#include "itemedit/EditLineSegment.h"
#include "itemedit/EditCharShowInfo.h"
#include "render/OfdGraphicsTextInfo.h"
#include "support/FakeEditChar.h"
#include "support/TestMain.h"

using namespace TextItemFixture;

namespace {

// Every text object here gets this fill, so page ink is red and the checks can tell it from the
// caret's green.
const QString RedFill = QStringLiteral("<ofd:FillColor Value=\"255 0 0\"/>");
// A code point above 0xFFFF, so a QString needs a surrogate pair of two UTF-16 units for it.
constexpr char32_t Tsuchiyoshi = 0x20BB7;

// Caret at (x, y) with a 14-point DejaVu Sans font and the colour (0, 128, 0), which new
// characters take over.
QSharedPointer<EditCursorInfo> CaretAt(double x, double y)
{
    auto caret = QSharedPointer<EditCursorInfo>::create();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(14);
    caret->SetFont(font);
    caret->SetColor(QColor(0, 128, 0));
    caret->SetPos(x, y);
    return caret;
}

// The probe carries a point and, when height is not 0, a band from y to y + height; the caret's
// mode decides whether the point or the band is tested.
EditCaretProbe ProbeAt(double x, double y, double height, EditCursorInfo::Mode mode)
{
    EditCaretProbe probe;
    probe.x = x;
    probe.y = y;
    probe.height = height;
    probe.caret = QSharedPointer<EditCursorInfo>::create();
    if (mode == EditCursorInfo::KeyMode)
        probe.caret->SetKeyMode();
    return probe;
}

// Ink pixels of the image inside a rectangle.
int InkIn(const QImage &image, const QRectF &area)
{
    // toAlignedRect rounds the area outward to whole pixels before the copy.
    return InkPixels(image.copy(area.toAlignedRect()));
}

// Members are destroyed in reverse order: second first, then the item it refers to, then the page
// that holds the item's object.
struct EditedPage
{
    Page page;
    std::unique_ptr<OfdGraphicsText> item;
    // Null when the item has fewer than two character infos, since value(1) then yields an empty
    // pointer.
    QSharedPointer<EditCharInfoExist> second;
};

// "AB" in red; the edit character of B.
EditedPage OpenEditedPage(const QString &text = QStringLiteral("AB"))
{
    EditedPage edited;
    edited.page = OpenPage(TextObject(QStringLiteral("Font=\"2\" Size=\"6\""), text, RedFill));
    edited.item = MakeItem(edited.page.First());
    const QSharedPointer<OfdGraphicsTextInfo> info = edited.item->GetCharInfos().value(1);
    if (info)
        edited.second = EditCharInfoExist::Create(info).staticCast<EditCharInfoExist>();
    return edited;
}

} // namespace

class TestEditCharInfo : public QObject
{
    Q_OBJECT

private slots:
    void SerialsCountUpAndClonesKeepThem()
    {
        const QSharedPointer<EditCursorInfo> caret = CaretAt(0, 0);
        const QSharedPointer<EditCharInfo> first = EditCharInfoNew::Create(caret, {}, U'a');
        const QSharedPointer<EditCharInfo> second = EditCharInfoNew::Create(caret, {}, U'b');
        // Serials rise by one with each Create call.
        QCOMPARE(second->GetSerial(), first->GetSerial() + 1);
        first->SetOrigin(7, 8);
        const QSharedPointer<EditCharInfo> copy = first->Clone();
        // A clone keeps the serial, yet its GetSharedSelf is the clone and not the source.
        QCOMPARE(copy->GetSerial(), first->GetSerial());
        QCOMPARE(copy->GetSharedSelf(), copy);
        // The origin set before cloning goes along, so both report the same absolute position.
        QCOMPARE(copy->GetAbsolutePos(), first->GetAbsolutePos());
        QCOMPARE(copy->GetText(), first->GetText());
        // A clone of a typed character is still a new character.
        QVERIFY(copy->IsNewChar());
    }

    void ACharacterOutsideTheBmpStaysWhole()
    {
        const QSharedPointer<EditCursorInfo> caret = CaretAt(3, 4);
        const QSharedPointer<EditCharInfo> typed = EditCharInfoNew::Create(caret, {}, Tsuchiyoshi);
        QCOMPARE(typed->GetCharCode(), Tsuchiyoshi);
        QCOMPARE(typed->GetText(), QStringLiteral("𠮷"));
        // One character in a QString of size 2: the surrogate pair is kept together in one edit
        // character.
        QCOMPARE(typed->GetText().size(), 2);
        QVERIFY(!typed->IsWhitespace());
        QVERIFY(typed->GetBoxWidth() > 0);
        QCOMPARE(typed->Clone()->GetText(), QStringLiteral("𠮷"));

        // A page character outside the BMP becomes one edit character, not half a pair.
        const Page page = OpenPage(TextObject(QStringLiteral("Font=\"2\" Size=\"6\""), QStringLiteral("𠮷A"), RedFill));
        const auto item = MakeItem(page.First());
        // value(0) already yields the whole code point, not a lone high surrogate.
        const QSharedPointer<EditCharInfo> existing = EditCharInfoExist::Create(item->GetCharInfos().value(0));
        QVERIFY(existing);
        QCOMPARE(existing->GetCharCode(), Tsuchiyoshi);
        QCOMPARE(existing->Clone()->GetText(), QStringLiteral("𠮷"));
    }

    void ANewCharacterTakesTheCaretStyleAndPaintsItself()
    {
        const QSharedPointer<EditCursorInfo> caret = CaretAt(10, 5);
        const QSharedPointer<EditCharInfo> c = EditCharInfoNew::Create(caret, {}, U'W');
        // The character takes the caret's position, colour and font.
        QCOMPARE(c->GetPos(), QPointF(10, 5));
        QCOMPARE(c->GetColor(), QColor(0, 128, 0));
        QCOMPARE(c->GetFont(), caret->GetFont());
        // The box width is the glyph advance in the caret font, truncated to int: an advance of
        // 13.6 gives 13.
        QCOMPARE(c->GetBoxWidth(), double(int(QFontMetricsF(caret->GetFont()).horizontalAdvance("W"))));
        // The caret has no character before it here, so there is no reference character.
        QVERIFY(!c.staticCast<EditCharInfoNew>()->GetRefChar());

        QImage image(80, 60, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            c->Draw(&painter);
        }
        const QRectF drawn = c.staticCast<EditCharInfoNew>()->GetDrawnRect();
        QVERIFY(drawn.intersects(c->GetLocalBox()));
        QColor ink;
        QVERIFY(InkIn(image, drawn) > 20);
        // All ink on the image lies inside the drawn rectangle, so that rectangle bounds what Draw
        // paints.
        QCOMPARE(InkPixels(image, &ink), InkIn(image, drawn));
        // The ink is green, the caret's colour, not a default black.
        QVERIFY(ink.green() > ink.red() && ink.green() > ink.blue());

        // Typed next to an existing character, it remembers it for the save.
        const EditedPage edited = OpenEditedPage();
        // The existing page character B becomes the reference of a character typed after it.
        caret->SetCharBefore(edited.second);
        QCOMPARE(EditCharInfoNew::Create(caret, {}, U'x').staticCast<EditCharInfoNew>()->GetRefChar(),
                 QSharedPointer<EditCharInfo>(edited.second));
        // With a typed character before the caret, no reference is kept.
        caret->SetCharBefore(c);
        QVERIFY(!EditCharInfoNew::Create(caret, {}, U'x').staticCast<EditCharInfoNew>()->GetRefChar());
    }

    void FontSizesStayWithinOneToFiveHundred_data()
    {
        QTest::addColumn<double>("requested");
        QTest::addColumn<double>("points");
        // Zero and negative sizes are raised to 1 point, and 900 is lowered to 500.
        QTest::newRow("zero") << 0.0 << 1.0;
        QTest::newRow("negative") << -4.0 << 1.0;
        QTest::newRow("ordinary") << 12.5 << 12.5;
        QTest::newRow("huge") << 900.0 << 500.0;
    }

    void FontSizesStayWithinOneToFiveHundred()
    {
        QFETCH(double, requested);
        QFETCH(double, points);
        const QSharedPointer<EditCharInfo> c = EditCharInfoNew::Create(CaretAt(0, 0), {}, U'M');
        c->SetFontSize(requested);
        QCOMPARE(c->GetFont().pointSizeF(), points);
        // Width and height are measured again in the clamped font, both truncated to int.
        QCOMPARE(c->GetBoxWidth(), double(int(QFontMetricsF(c->GetFont()).horizontalAdvance("M"))));
        QCOMPARE(c->GetHeight(), double(int(QFontMetricsF(c->GetFont()).height())));
    }

    void RectangleHits_data()
    {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<bool>("loose");
        QTest::addColumn<bool>("strict");
        // The character: box 10 x 20 at the origin.
        QTest::newRow("line across a fifth") << QRectF(8, 10, 2, 0) << true << false;
        // x 7.5 to 12.5 crosses 2.5 of 10, a quarter, enough for both tests.
        QTest::newRow("line across a quarter") << QRectF(7.5, 10, 5, 0) << true << true;
        // x 9 to 14 crosses 1 of 10, too little for either.
        QTest::newRow("line across a tenth") << QRectF(9, 10, 5, 0) << false << false;
        // y -1 lies above the box, so the full-width x overlap does not matter.
        QTest::newRow("line above") << QRectF(0, -1, 10, 0) << false << false;
        // Crosses only 0.5 of the width, yet both tests hit, because the rectangle spans the box's
        // full height.
        QTest::newRow("thin and tall") << QRectF(5, -5, 0.5, 40) << true << true;
        // Starts at x 11, past the box's right edge at 10.
        QTest::newRow("beside") << QRectF(11, 0, 5, 20) << false << false;
    }

    void RectangleHits()
    {
        QFETCH(QRectF, rect);
        QFETCH(bool, loose);
        QFETCH(bool, strict);
        const auto c = FakeEditChar::Make(0, 0, 10, 20);
        QCOMPARE(c->IsHitByRect(rect), loose);
        QCOMPARE(c->IsHitByRectStrict(rect), strict);
    }

    void SpanCoverRatio_data()
    {
        QTest::addColumn<QVector<double>>("spans");
        QTest::addColumn<double>("ratio");
        QTest::newRow("apart") << QVector<double>{21, 30, 0, 20} << 0.0;
        // Gives 5 / 20: the spans share 15 to 20, five of the second span's 20.
        QTest::newRow("lower part") << QVector<double>{15, 40, 0, 20} << 0.25;
        // Gives 5 / 20 again: the spans share 0 to 5.
        QTest::newRow("upper part") << QVector<double>{-10, 5, 0, 20} << 0.25;
        // Gives 1.5: a span enclosing the second one is not capped at 1.
        QTest::newRow("enclosing") << QVector<double>{-10, 30, 0, 20} << 1.5;
        // A zero-length second span touched at its point gives 1.0.
        QTest::newRow("touching a flat span") << QVector<double>{0, 5, 5, 5} << 1.0;
    }

    void SpanCoverRatio()
    {
        QFETCH(QVector<double>, spans);
        QFETCH(double, ratio);
        QCOMPARE(EditCharInfo::SpanCoverRatio(spans[0], spans[1], spans[2], spans[3]), ratio);
    }

    void PointAndBandHits()
    {
        const auto c = FakeEditChar::Make(10, 0, 10, 20);
        // The box spans x 10 to 20 and y 0 to 20; (20, 15) lies on the right edge in the lower
        // half, so both flags are 1.
        QSharedPointer<EditCharHit> hit = c->HitByPoint(ProbeAt(20, 15, 0, EditCursorInfo::PointMode));
        QVERIFY(hit);
        QCOMPARE(hit->hitChar, QSharedPointer<EditCharInfo>(c));
        QCOMPARE(hit->afterHalf, 1);
        QCOMPARE(hit->lowerHalf, 1);
        // Just left of the centre x 15 and above the centre y 10, so both flags are 0.
        hit = c->HitByPoint(ProbeAt(14.9, 9.9, 0, EditCursorInfo::PointMode));
        QCOMPARE(hit->afterHalf, 0);
        QCOMPARE(hit->lowerHalf, 0);
        // The right edge 20 is inside, but 20.1 is not.
        QVERIFY(!c->HitByPoint(ProbeAt(20.1, 5, 0, EditCursorInfo::PointMode)));

        // The band from y 10 to 30 covers 10 to 20, half the box height, so coverage is 0.5; x 30
        // lies 10 past the right edge 20.
        hit = c->HitByBand(ProbeAt(30, 10, 20, EditCursorInfo::KeyMode));
        QVERIFY(hit);
        QCOMPARE(hit->coverage, 0.5);
        QCOMPARE(hit->distance, 10.0);
        // A band starting at y 21 begins below the box's bottom at 20.
        QVERIFY(!c->HitByBand(ProbeAt(30, 21, 20, EditCursorInfo::KeyMode)));
        // Key mode needs the band and the x; point mode only the point.
        QVERIFY(!c->HitByProbe(ProbeAt(30, 10, 20, EditCursorInfo::KeyMode)));
        // The band from -10 to 10 covers half the box, and x 12 lies inside it, so the distance is
        // 0.
        hit = c->HitByProbe(ProbeAt(12, -10, 20, EditCursorInfo::KeyMode));
        QCOMPARE(hit->coverage, 0.5);
        QCOMPARE(hit->distance, 0.0);
        // In point mode only the point (12, -10) counts, and it lies above the box.
        QVERIFY(!c->HitByProbe(ProbeAt(12, -10, 20, EditCursorInfo::PointMode)));
        QVERIFY(c->HitByProbe(ProbeAt(12, 1, 0, EditCursorInfo::PointMode)));
    }

    void VerticalOverlapIsStrict()
    {
        const auto c = FakeEditChar::Make(0, 0, 10, 20);
        QVERIFY(c->OverlapsVertically(*FakeEditChar::Make(0, 0, 10, 20)));
        // 0 to 20 against 15 to 35 overlaps by 5; 20 to 40 and -20 to 0 only touch an edge, and
        // neither counts.
        QVERIFY(c->OverlapsVertically(*FakeEditChar::Make(0, 15, 10, 20)));
        QVERIFY(!c->OverlapsVertically(*FakeEditChar::Make(0, 20, 10, 20)));
        QVERIFY(!c->OverlapsVertically(*FakeEditChar::Make(0, -20, 10, 20)));
        // ContainsPoint includes the far corner (10, 20), unlike the strict vertical overlap.
        QVERIFY(c->ContainsPoint(10, 20));
        QVERIFY(c->OverlapsSpanX(-5, 25));
        // A span from 11 to 30 begins past the right edge 10.
        QVERIFY(!c->OverlapsSpanX(11, 30));
    }

    void LineCellsTellOnlyWhenBothCharactersHaveOne()
    {
        const auto segment = [](double x1, double y1, double x2, double y2) {
            return QSharedPointer<EditLineSegment>::create(x1, y1, x2, y2, 1);
        };
        const auto top = segment(0, 0, 100, 0);
        const auto bottom = segment(0, 50, 100, 50);
        const auto left = segment(0, 0, 0, 50);
        const auto right = segment(100, 0, 100, 50);
        const auto cell = [&](const QSharedPointer<EditLineSegment> &leftSide) {
            auto made = QSharedPointer<EditLineCell>::create();
            made->SetTop(top);
            made->SetBottom(bottom);
            made->SetLeft(leftSide);
            made->SetRight(right);
            return made;
        };
        const auto a = FakeEditChar::Make(10, 10, 10, 20);
        const auto b = FakeEditChar::Make(30, 10, 10, 20);
        // Neither character has a cell, so the result is 2.
        QCOMPARE(a->CompareLineCell(*b), 2);
        a->SetLineCell(cell(left));
        // Only a has a cell, so the result is still 2.
        QCOMPARE(a->CompareLineCell(*b), 2);
        b->SetLineCell(cell(left));
        // Two separate cell objects built from the same four segments compare as 0.
        QCOMPARE(a->CompareLineCell(*b), 0);
        b->SetLineCell(cell(segment(20, 0, 20, 50)));
        // b's left side is now a different segment at x 20, which gives 1.
        QCOMPARE(a->CompareLineCell(*b), 1);
        a->SetLineCell(cell(nullptr));
        // A cell with a null left side counts as no cell, which gives 2 again.
        QCOMPARE(a->CompareLineCell(*b), 2);
        // A clone does not take the cell along.
        QVERIFY(!a->Clone()->GetLineCell());
    }

    void AnExistingCharacterMirrorsItsPageCharacter()
    {
        const EditedPage edited = OpenEditedPage();
        QVERIFY(edited.second);
        const QSharedPointer<OfdGraphicsTextInfo> page = edited.second->GetTextInfo();
        QCOMPARE(edited.second->GetCharCode(), char32_t(U'B'));
        // The position is the page character's scene-rectangle top-left; box width and width are
        // its width truncated to int.
        QCOMPARE(edited.second->GetPos(), page->sceneRect.topLeft());
        QCOMPARE(edited.second->GetBoxWidth(), double(int(page->sceneRect.width())));
        QCOMPARE(edited.second->GetColor(), QColor(255, 0, 0));
        QCOMPARE(edited.second->GetWidth(), float(int(page->sceneRect.width())));
        // Straight from the page nothing differs; setting bold is enough to make it differ.
        QVERIFY(!edited.second->DiffersFromPage());
        edited.second->SetBold(true);
        QVERIFY(edited.second->DiffersFromPage());
    }

    void AScaledTextObjectGivesItsScaleToTheFont()
    {
        const Page page = OpenPage(TextObject(QStringLiteral("Font=\"2\" Size=\"3\" CTM=\"2 0 0 2 0 0\""),
                                              QStringLiteral("AB"), RedFill));
        const auto item = MakeItem(page.First());
        const auto c = EditCharInfoExist::Create(item->GetCharInfos().value(1)).staticCast<EditCharInfoExist>();
        QVERIFY(c);
        QCOMPARE(c->GetCtmScale(), 2.0);
        // Under the 2x CTM, the edit font is twice the page font.
        QCOMPARE(c->GetFont().pointSizeF(), 2 * c->GetPageFont().pointSizeF());
        QVERIFY(!c->DiffersFromPage());
        // The show scale is relative to the CTM-scaled font, 1.0 while the size is unchanged.
        QCOMPARE(c->MakeShowInfo()->GetScale(), 1.0);
        c->SetFontSize(c->GetFont().pointSizeF() * 1.5);
        // Draw with a null painter still pushes the changed look to the item.
        c->Draw(nullptr);
        // Growing the edit font 1.5 times gives a pushed scale of 1.5, not 3: the CTM factor is
        // not applied twice.
        QCOMPARE(GetCharShowScale(item->GetEditCharInfos(), 1), 1.5);
    }

    void DrawPushesOnlyChangedLooks()
    {
        const EditedPage edited = OpenEditedPage();
        const QSharedPointer<EditCharInfoExist> c = edited.second;
        c->Draw(nullptr);
        // Unchanged, Draw pushes nothing, so the list is null or empty.
        QVERIFY(!edited.item->GetEditCharInfos() || edited.item->GetEditCharInfos()->isEmpty());
        c->MoveBy(5, 0);
        c->Draw(nullptr);
        // The move produces one record, for character index 1, with x offset 5.
        QCOMPARE(edited.item->GetEditCharInfos()->size(), 1);
        const QSharedPointer<EditCharShowInfo> pushed = edited.item->GetEditCharInfos()->first();
        QCOMPARE(pushed->GetCharIndex(), 1);
        QCOMPARE(pushed->GetOffsetX(), 5.0);
        c->Draw(nullptr);
        // Drawing again with no change keeps the same record object.
        QCOMPARE(edited.item->GetEditCharInfos()->first(), pushed);
        // Back on its page position it still pushes, with no offset.
        c->MoveBy(-5, 0);
        c->Draw(nullptr);
        // The return move still pushes, and a new record replaces the previous one.
        QVERIFY(edited.item->GetEditCharInfos()->first() != pushed);
        QCOMPARE(edited.item->GetEditCharInfos()->first()->GetOffsetX(), 0.0);
        // A clone keeps an equal copy of the last record, not the record itself.
        const QSharedPointer<EditCharInfoExist> copy = c->Clone().staticCast<EditCharInfoExist>();
        QVERIFY(copy->GetLastShowInfo() != c->GetLastShowInfo());
        QVERIFY(copy->GetLastShowInfo()->Equals(*c->GetLastShowInfo()));
        // The clone refers to the same page character info.
        QCOMPARE(copy->GetTextInfo(), c->GetTextInfo());
    }

    void EditsShowOnThePage()
    {
        const EditedPage edited = OpenEditedPage();
        const QRectF place = edited.second->GetTextInfo()->sceneRect;
        const QRectF below = place.translated(0, 40);
        const QImage before = Paint(*edited.item, QSize(400, 200));
        // Red ink shows in B's place and none 40 below it.
        QVERIFY(InkIn(before, place) > 20);
        QCOMPARE(InkIn(before, below), 0);

        // The place is under 40 high, so the moved glyph's area does not overlap the old one and
        // the two counts stay separate.
        QVERIFY(place.height() < 40);
        const int ink = InkIn(before, place);
        edited.second->MoveBy(0, 40);
        edited.second->Draw(nullptr);
        const QImage moved = Paint(*edited.item, QSize(400, 200));
        QCOMPARE(InkIn(moved, place), 0);
        // The moved glyph's ink must be within a tenth of the original: 200 ink pixels allow 180
        // to 220.
        QVERIFY(qAbs(InkIn(moved, below) - ink) <= ink / 10);

        // OnDelete hides the glyph, leaving no ink at either the old or the moved place.
        edited.second->OnDelete();
        const QImage deleted = Paint(*edited.item, QSize(400, 200));
        QCOMPARE(InkIn(deleted, below), 0);
        QCOMPARE(InkIn(deleted, place), 0);

        // Undo brings the last pushed look back.
        edited.second->UpdateShow();
        QVERIFY(qAbs(InkIn(Paint(*edited.item, QSize(400, 200)), below) - ink) <= ink / 10);
    }

    void UpdateShowWithoutAPushRestoresThePageGlyph()
    {
        const EditedPage edited = OpenEditedPage();
        edited.second->OnDelete();
        // OnDelete pushes a record that hides character 1.
        QVERIFY(!IsCharShown(edited.item->GetEditCharInfos(), 1));
        edited.second->UpdateShow();
        // With no look pushed by Draw earlier, UpdateShow removes the record instead of bringing
        // one back.
        QVERIFY(!HasCharShowInfo(edited.item->GetEditCharInfos(), 1));
    }

    void ALargerSizeIsMeasuredAndPaintedLarger()
    {
        const EditedPage edited = OpenEditedPage();
        const QSharedPointer<EditCharInfoExist> c = edited.second;
        const double width = c->GetBoxWidth();
        const int ink = InkPixels(Paint(*edited.item, QSize(400, 200)));
        c->SetFontSize(c->GetFont().pointSizeF() * 2);
        // A doubled size must give more than 1.5 times the box width.
        QVERIFY2(c->GetBoxWidth() > 1.5 * width, qPrintable(QString::number(c->GetBoxWidth())));
        c->Draw(nullptr);
        // The pushed scale is 2.0, the size ratio against the unchanged page font.
        QCOMPARE(GetCharShowScale(edited.item->GetEditCharInfos(), 1), 2.0);
        QVERIFY(InkPixels(Paint(*edited.item, QSize(400, 200))) > ink * 2);
    }

    void BoldShowsHeavierOnThePage()
    {
        const EditedPage edited = OpenEditedPage(QStringLiteral("中国"));
        const QRectF place = edited.second->GetTextInfo()->sceneRect;
        const int ink = InkIn(Paint(*edited.item, QSize(400, 200)), place);
        edited.second->SetBold(true);
        edited.second->Draw(nullptr);
        QVERIFY(HasCharShowInfo(edited.item->GetEditCharInfos(), 1));
        // Counted over the place grown by 2 pixels on each side, since heavier strokes can spread
        // past it; bold must add over 10 % more ink.
        const int bold = InkIn(Paint(*edited.item, QSize(400, 200)), place.adjusted(-2, -2, 2, 2));
        QVERIFY2(bold > ink * 1.1, qPrintable(QStringLiteral("%1 / %2").arg(bold).arg(ink)));
    }

    void AGoneTextItemIsReportedAndLeftAlone()
    {
        EditedPage edited = OpenEditedPage();
        edited.second->MoveBy(3, 0);
        edited.second->Draw(nullptr);
        // The item is destroyed while second still refers to it; the first Draw has already pushed
        // offset 3.
        edited.item.reset();
        edited.second->MoveBy(3, 0);
        // ignoreMessage also makes the warning required: the test fails if Draw does not emit this
        // exact message.
        QTest::ignoreMessage(QtWarningMsg, "EditCharInfoExist::GetGraphicsText - Draw stale GraphicsText, charIndex=1");
        edited.second->Draw(nullptr);
        // The stale Draw pushes nothing, so the last record keeps offset 3 from before, not 6.
        QCOMPARE(edited.second->GetLastShowInfo()->GetOffsetX(), 3.0);
        QTest::ignoreMessage(QtWarningMsg, "EditCharInfoExist::GetGraphicsText - OnDelete stale GraphicsText, charIndex=1");
        edited.second->OnDelete();
        QTest::ignoreMessage(QtWarningMsg, "EditCharInfoExist::GetGraphicsText - SetFontSize stale GraphicsText, charIndex=1");
        edited.second->SetFontSize(30);
        // The font size still changes on the edit character itself, though the item is gone.
        QCOMPARE(edited.second->GetFont().pointSizeF(), 30.0);
    }
};

OFD_TEST_MAIN(TestEditCharInfo)
#include "tst_editcharinfo.moc"
