/*
 * Exercises text search and citation location across a shown page view. TextPackage builds a
 * seven-page document from the Pages table through PageContent and FixtureTextPages::Package.
 * Every test opens its own ShownView, on that package except InvoiceSample, and drives
 * DocumentSearch::Of(&view), then reads the current hit back from the pages through CurrentHit and
 * CurrentHitInView. Searches and citations can target pages whose text has not painted yet, so
 * tests either wait with QTest::qWaitFor or call PaintAll first. Citation outcomes are read from a
 * QSignalSpy on SignalAiCitationRevealState, whose arguments RevealAt unpacks into a Reveal.
 */
#include "render/TextPageFixture.h"
#include "support/CorpusFiles.h"
#include "support/FixtureTextPages.h"
#include "support/ShownPageView.h"
#include "support/TestMain.h"
#include "support/WindowShots.h"

#include "model/OfdFileManage.h"
#include "view/DocPageList.h"
#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"
#include "view/PageOrderMap.h"
#include "view/DocumentSearch.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

using namespace TextPageFixture;

namespace {

// Seven pages of 100 x 150 mm, characters 15 mm apart from x 5 mm, lines at the
// given baselines. Hits of "中中": page 1 once at the top, page 3 at the top
// and near the bottom, page 5 near the bottom; "BB中" only on page 5; page 4
// holds "中AB中" across its line end.
struct Line
{
    // Y position of the line's TextCode, in the same units as the 100 x 150 PhysicalBox.
    double baseline;
    const char *text;
};
// Indexed from zero, and the tests name pages by this index: Pages[3] is the page with two hits of
// Word.
const QVector<QVector<Line>> Pages = {
    {{20, "ABAB"}},
    {{20, "A中中B"}},
    {{20, "ABAB"}},
    {{20, "中中ABA"}, {130, "BA中中AB"}},
    {{20, "BAB中A"}, {40, "B中AB"}},
    {{20, "AA"}, {140, "BB中中"}},
    {{20, "ABAB"}},
};
const QString Word = QStringLiteral("中中");

// Builds one page's XML with one text object per line and the page box 0 0 100 150.
QString PageContent(const QVector<Line> &lines)
{
    QString objects;
    // Object IDs count up from 101, one per line, so ID values repeat across pages but not within
    // one.
    int id = 100;
    for (const Line &line : lines) {
        const QString text = QString::fromUtf8(line.text);
        // One gap per character after the first: "A中中B" has 4 characters and gets "15 15 15"; a
        // single character gets an empty DeltaX.
        const QString deltas = QStringLiteral("15 ").repeated(text.size() - 1).trimmed();
        objects += TextObject(++id, QStringLiteral("Font=\"2\""),
                              QStringLiteral("<ofd:TextCode X=\"5\" Y=\"%1\" DeltaX=\"%2\">%3</ofd:TextCode>")
                                  .arg(line.baseline)
                                  .arg(deltas, text));
    }
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\">"
                          "<ofd:Area><ofd:PhysicalBox>0 0 100 "
                          "150</ofd:PhysicalBox></ofd:Area><ofd:Content>"
                          "<ofd:Layer ID=\"3\" "
                          "Type=\"Body\">%1</ofd:Layer></ofd:Content></ofd:Page>\n")
        .arg(objects);
}

QByteArray TextPackage()
{
    QStringList contents;
    for (const QVector<Line> &lines : Pages)
        contents.append(PageContent(lines));
    // Page order in the package follows the order of Pages.
    return FixtureTextPages::Package(contents);
}

// Counts pixels near the amber colour the current hit is drawn in, with the tolerance 6 passed as
// is to PixelsNear.
int AmberPixels(const QImage &image)
{
    return WindowShots::PixelsNear(image, QColor(255, 213, 79), 6);
}

// Unpacked arguments of one SignalAiCitationRevealState emission. pageNumber counts from one, and
// currentIndex is -1 when totalCount is 0.
struct Reveal
{
    int pageNumber;
    QString key;
    int status;
    QString detail;
    int currentIndex;
    int totalCount;
    QStringList summaries;
};

// Reads the signal arguments by position, so the field order here must match the signal's argument
// order.
Reveal RevealAt(const QSignalSpy &spy, int index)
{
    const QList<QVariant> args = spy.at(index);
    return {args[0].toInt(), args[1].toString(), args[2].toInt(),       args[3].toString(),
            args[4].toInt(), args[5].toInt(),    args[6].toStringList()};
}

// A page view in a shown window, set up as the document window does it.
struct ShownView : ShownPageView
{
    explicit ShownView(const QSharedPointer<OfdFileManage> &doc) : ShownPageView(doc, QSize(900, 500)) {}

    FormOfdPage *Page(int index) const { return view.GetPageAt(index); }

    // False when the page has no scene yet as well as when its text has not all painted.
    bool Painted(int index) const
    {
        const auto scene = view.GetPageScene(index);
        return scene && scene->IsAllTextPainted();
    }

    // The (page, hit) marked current; (-1, -1) when none, (-2, -2) when several pages mark one.
    QPair<int, int> CurrentHit() const
    {
        QPair<int, int> found(-1, -1);
        for (int i = 0; i < view.GetPageCount(); ++i) {
            const int hit = Page(i)->GetCurrentSearchHitIndex();
            if (hit < 0)
                continue;
            // A second page holding a current hit turns the result into (-2, -2), so tests that
            // compare with a real pair also check that only one page marks a hit.
            found = found.first < 0 ? qMakePair(i, hit) : qMakePair(-2, -2);
        }
        return found;
    }

    bool WaitForCurrentHit(int page, int hit) const
    {
        // Polls until the current hit matches or qWaitFor times out, letting pending painting and
        // reveals run.
        return QTest::qWaitFor([&] { return CurrentHit() == qMakePair(page, hit); });
    }

    // Whether the current hit lies wholly inside the viewport, in document-view pixels.
    bool CurrentHitInView() const
    {
        const QPair<int, int> current = CurrentHit();
        if (current.first < 0)
            return false;
        FormOfdPage *page = Page(current.first);
        const QRectF hit = page->GetSearchHitRect(current.second);
        // The hit rect is in page units, so it is scaled by the page zoom and offset by the page's
        // top: page top 1200, hit top 10 and zoom 2 give 1220.
        const double top = page->GetPageRect().top() + hit.top() * page->GetZoom();
        const double bottom = page->GetPageRect().top() + hit.bottom() * page->GetZoom();
        // The vertical scroll bar value is the viewport top in the same document-view pixels.
        return top >= Bar()->value() && bottom <= Bar()->value() + view.GetViewportHeight();
    }
};

} // namespace

class TestFormPageManageSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(!FontFolder().isEmpty(), "the fixture fonts could not be made");
        // Checks once that the generated package opens before any test relies on it.
        QVERIFY(ShownPageView::Open(TextPackage()));
    }

    // Each search of the same text shows the next hit: page by page in order,
    // twice on a page with two hits, waiting for pages that have not painted, then from the start.
    void RepeatedSearchStepsThroughThePages()
    {
        ShownView shown(ShownPageView::Open(TextPackage()));
        QVERIFY(shown.exposed);
        // Page 0 has no hit, so the first search lands on page 1.
        DocumentSearch::Of(&shown.view)->SearchText(Word);
        QVERIFY(shown.WaitForCurrentHit(1, 0));
        QVERIFY(shown.CurrentHitInView());
        QCOMPARE(shown.Page(1)->GetSearchHitCount(), 1);
        QCOMPARE(shown.Page(0)->GetSearchHitCount(), 0);

        // Page 3 is no neighbour of the current page, so its text is not there yet.
        QVERIFY(!shown.Painted(3));
        DocumentSearch::Of(&shown.view)->SearchText(Word);
        // The view must wait for page 3 to paint before it can mark and scroll to its hit.
        QVERIFY(shown.WaitForCurrentHit(3, 0));
        QVERIFY(shown.CurrentHitInView());
        QCOMPARE(shown.Page(3)->GetSearchHitCount(), 2);
        const int firstHitScroll = shown.Bar()->value();

        DocumentSearch::Of(&shown.view)->FindNextSearchHit();
        QVERIFY(shown.WaitForCurrentHit(3, 1));
        QVERIFY(shown.CurrentHitInView());
        // The second hit on page 3 sits at baseline 130, below the first at 20, so reaching it
        // scrolls further down.
        QVERIFY(shown.Bar()->value() > firstHitScroll);
        // The window shows the current hit in amber.
        QVERIFY(QTest::qWaitFor([&] { return AmberPixels(shown.Grab(QStringLiteral("search_page3_hit1.png"))) > 0; }));

        DocumentSearch::Of(&shown.view)->SearchText(Word);
        QVERIFY(shown.WaitForCurrentHit(5, 0));
        QVERIFY(shown.CurrentHitInView());

        DocumentSearch::Of(&shown.view)->SearchText(Word);
        // After the last hit, on page 5, the next search wraps to the first hit in the document.
        QVERIFY(shown.WaitForCurrentHit(1, 0));
        QVERIFY(shown.CurrentHitInView());
    }

    // The hit is brought into view as the page shows it, zoomed.
    void HitScrolledIntoViewWhenZoomed()
    {
        ShownView shown(ShownPageView::Open(TextPackage()));
        QVERIFY(shown.exposed);
        // Sets the status and the view to a fixed 2x zoom, so the hit rect must be scaled by 2 to
        // be found in view.
        shown.status->SetZoomMode(3);
        shown.status->SetZoom(2.0);
        shown.view.ZoomTo(2.0);
        shown.PaintAll();
        QCOMPARE(shown.Page(5)->GetZoom(), 2.0);
        // This text occurs only at baseline 140 of page 5, near the bottom of the page, so it is
        // scrolled to only if the zoomed rect is used.
        DocumentSearch::Of(&shown.view)->SearchText(QStringLiteral("BB中"));
        QVERIFY(shown.WaitForCurrentHit(5, 0));
        QVERIFY(shown.CurrentHitInView());
    }

    // A new text drops the old hits; an empty text clears every page and stays
    // cleared when a page the old search waited for paints later.
    void NewSearchReplacesAndEmptySearchClears()
    {
        ShownView shown(ShownPageView::Open(TextPackage()));
        QVERIFY(shown.exposed);
        DocumentSearch::Of(&shown.view)->SearchText(Word);
        QVERIFY(shown.WaitForCurrentHit(1, 0));

        DocumentSearch::Of(&shown.view)->SearchText(QStringLiteral("ABAB"));
        QVERIFY(shown.WaitForCurrentHit(0, 0));
        QCOMPARE(shown.Page(1)->GetSearchHitCount(), 0);
        // Every page takes the new text, including pages where it has no hit.
        QCOMPARE(shown.Page(1)->GetSearchText(), QStringLiteral("ABAB"));

        // Page 3 is read off the view; the search is cleared before the view shows it.
        DocumentSearch::Of(&shown.view)->SearchText(Word);
        QVERIFY(shown.WaitForCurrentHit(1, 0));
        QVERIFY(!shown.Painted(3));
        // The repeated search heads for page 3, which has not painted; the empty search right
        // after must drop that pending reveal.
        DocumentSearch::Of(&shown.view)->SearchText(Word);
        DocumentSearch::Of(&shown.view)->SearchText(QString());
        shown.view.ScrollToPage(0, 0, 0);
        QCoreApplication::processEvents();
        const int scroll = shown.Bar()->value();
        shown.PaintAll();
        QCoreApplication::processEvents();
        // Painting page 3 later must not scroll the view to the dropped hit.
        QCOMPARE(shown.Bar()->value(), scroll);
        QCOMPARE(shown.CurrentHit(), qMakePair(-1, -1));
        for (int i = 0; i < shown.view.GetPageCount(); ++i)
            QCOMPARE(shown.Page(i)->GetSearchHitCount(), 0);
    }

    // A text found nowhere is looked for on every page once, logged, and leaves the view.
    void TextFoundNowhereStopsAndLeavesTheView()
    {
        ShownView shown(ShownPageView::Open(TextPackage()));
        QVERIFY(shown.exposed);
        shown.PaintAll();
        // All pages are painted first, so the search walks every page at once instead of waiting
        // on any.
        shown.view.ScrollToPage(2, 0, 10);
        const int scroll = shown.Bar()->value();
        QTest::ignoreMessage(QtDebugMsg,
                             QRegularExpression("^\\[DocumentSearch::FindNextSearchHit\\] no hit on any page"));
        DocumentSearch::Of(&shown.view)->SearchText(QStringLiteral("BBB"));
        // With no hit the scroll position stays where ScrollToPage left it.
        QCOMPARE(shown.Bar()->value(), scroll);
        QCOMPARE(shown.CurrentHit(), qMakePair(-1, -1));
        // Again with the same text: still no endless loop.
        DocumentSearch::Of(&shown.view)->SearchText(QStringLiteral("BBB"));
        QCOMPARE(shown.Bar()->value(), scroll);
    }

    // page is the index passed to LocateAiCitation, key its key, and statusKey the key the signal
    // is expected to carry. total is the expected hit count on the page.
    void CitationOutcomes_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("quote");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("statusKey");

        QTest::newRow("sentence across the line end, marks and spaces dropped")
            << 4 << QStringLiteral(" 《中A\nB 中》。") << QStringLiteral("c1") << 0
            << QStringLiteral("已根据引用里的定位词精确命中这一处原文。") << 1 << QStringLiteral("c1");
        QTest::newRow("two places on the page")
            << 3 << QStringLiteral("“中中AB”") << QStringLiteral("c2") << 0
            << QStringLiteral("该页命中了 2 处相近文本，已先定位到第一处。") << 2 << QStringLiteral("c2");
        QTest::newRow("tail of a longer quote")
            << 3 << QStringLiteral("AAAABABA中中AB") << QStringLiteral("c3") << 0
            << QStringLiteral("已根据引用里的定位词精确命中这一处原文。") << 1 << QStringLiteral("c3");
        QTest::newRow("not on the page, five locators")
            << 4 << QStringLiteral("一二三四五六七八九十甲乙丙丁戊己庚辛壬癸子丑寅卯辰") << QStringLiteral("c4") << 3
            << QStringLiteral("已尝试 5 组定位词（一二三四五六七八九十甲乙... / "
                              "六七八九十甲乙丙丁戊己庚... / "
                              "十甲乙丙丁戊己庚辛壬癸子...），但这一页里没有直接命中。")
            << 0 << QStringLiteral("c4");
        QTest::newRow("too short, quote as key")
            << 6 << QStringLiteral("《AB中》") << QString() << 2
            << QStringLiteral("当前引用里没有足够长的定位词，所以先只跳到了这一页。") << 0
            << QStringLiteral("《AB中》");
        QTest::newRow("page number clamped")
            << 99 << QStringLiteral("ABAB") << QStringLiteral("c5") << 0
            << QStringLiteral("已根据引用里的定位词精确命中这一处原文。") << 1 << QStringLiteral("c5");
    }

    // A citation on a page still painting reports waiting, then the outcome once
    // the page has painted, under the same key.
    void CitationOutcomes()
    {
        QFETCH(int, page);
        QFETCH(QString, quote);
        QFETCH(QString, key);
        QFETCH(int, status);
        QFETCH(QString, detail);
        QFETCH(int, total);
        QFETCH(QString, statusKey);
        ShownView shown(ShownPageView::Open(TextPackage()));
        QVERIFY(shown.exposed);
        // Mirrors the clamping expected from LocateAiCitation, so pageNumber can be checked as
        // index + 1.
        const int index = qMin(page, shown.view.GetPageCount() - 1);
        // Decided before the call: only an unpainted page with an outcome other than status 2 gets
        // a waiting signal first.
        const bool waits = !shown.Painted(index) && status != 2;
        QSignalSpy spy(DocumentSearch::Of(&shown.view), &DocumentSearch::SignalAiCitationRevealState);
        DocumentSearch::Of(&shown.view)->LocateAiCitation(page, quote, key);
        QVERIFY(spy.count() >= 1);
        if (waits) {
            const Reveal waiting = RevealAt(spy, 0);
            QCOMPARE(waiting.status, 1);
            QCOMPARE(waiting.detail, QStringLiteral("该页文字还在绘制，绘制完成后会自动重试定位。"));
            QCOMPARE(waiting.key, statusKey);
            QVERIFY(QTest::qWaitFor([&] { return spy.count() >= 2; }));
        }
        QCOMPARE(spy.count(), waits ? 2 : 1);
        const Reveal result = RevealAt(spy, spy.count() - 1);
        QCOMPARE(result.pageNumber, index + 1);
        QCOMPARE(result.key, statusKey);
        QCOMPARE(result.status, status);
        QCOMPARE(result.detail, detail);
        QCOMPARE(result.totalCount, total);
        QCOMPARE(result.currentIndex, total > 0 ? 0 : -1);
        QCOMPARE(result.summaries.size(), total);
        // The signal's summaries must equal the page's own hit texts for the same argument 14.
        QCOMPARE(result.summaries, shown.Page(index)->GetSearchHitTexts(14));
        QCOMPARE(shown.Page(index)->GetSearchHitCount(), total);
        if (total > 0) {
            QCOMPARE(shown.CurrentHit(), qMakePair(index, 0));
            QVERIFY(shown.CurrentHitInView());
        } else {
            QCOMPARE(shown.CurrentHit(), qMakePair(-1, -1));
            // With no hit the page is still scrolled to: its top is at or above the top of the
            // viewport.
            QVERIFY(shown.Page(index)->GetPageRect().top() - shown.Bar()->value() <= 0);
        }
    }

    // Stepping wraps both ways on the located page; other pages and single hits say so.
    void CycleThroughCitationHits()
    {
        ShownView shown(ShownPageView::Open(TextPackage()));
        QVERIFY(shown.exposed);
        QSignalSpy spy(DocumentSearch::Of(&shown.view), &DocumentSearch::SignalAiCitationRevealState);
        // Stepping on a page that has not painted reports status 1 and emits nothing else.
        DocumentSearch::Of(&shown.view)->CycleAiCitation(6, QStringLiteral("k"), 1);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(RevealAt(spy, 0).status, 1);
        QCOMPARE(RevealAt(spy, 0).detail, QStringLiteral("该页文字还在绘制，绘制完成后再试切换候选。"));

        shown.PaintAll();
        DocumentSearch::Of(&shown.view)->LocateAiCitation(3, QStringLiteral("中中AB"), QStringLiteral("k"));
        QCOMPARE(shown.CurrentHit(), qMakePair(3, 0));
        const int topHitScroll = shown.Bar()->value();
        // A step of 0 emits no signal, so the count stays at the one emission from
        // LocateAiCitation.
        DocumentSearch::Of(&shown.view)->CycleAiCitation(3, QStringLiteral("k"), 0);
        QCOMPARE(spy.count(), 2);

        // Stepping back from the first of two hits wraps to the second.
        DocumentSearch::Of(&shown.view)->CycleAiCitation(3, QStringLiteral("k"), -1);
        Reveal step = RevealAt(spy, spy.count() - 1);
        QCOMPARE(step.status, 0);
        QCOMPARE(step.detail, QStringLiteral("该页命中了 2 处相近文本，当前已切换到第 2 处。"));
        QCOMPARE(step.currentIndex, 1);
        QCOMPARE(step.totalCount, 2);
        QCOMPARE(step.summaries.size(), 2);
        QCOMPARE(shown.CurrentHit(), qMakePair(3, 1));
        QVERIFY(shown.CurrentHitInView());
        QVERIFY(shown.Bar()->value() > topHitScroll);

        // Stepping forward from the last hit wraps to the first, restoring the scroll of the first
        // hit.
        DocumentSearch::Of(&shown.view)->CycleAiCitation(3, QStringLiteral("k"), 1);
        step = RevealAt(spy, spy.count() - 1);
        QCOMPARE(step.detail, QStringLiteral("该页命中了 2 处相近文本，当前已切换到第 1 处。"));
        QCOMPARE(step.currentIndex, 0);
        QCOMPARE(shown.CurrentHit(), qMakePair(3, 0));
        QCOMPARE(shown.Bar()->value(), topHitScroll);

        // Page 2 is not the page the citation was located on, so no candidates can be stepped
        // there.
        DocumentSearch::Of(&shown.view)->CycleAiCitation(2, QStringLiteral("k"), 1);
        step = RevealAt(spy, spy.count() - 1);
        QCOMPARE(step.status, 3);
        QCOMPARE(step.detail, QStringLiteral("当前没有可切换的页内候选，请先重新点击一次引用。"));
        QCOMPARE(step.pageNumber, 3);

        DocumentSearch::Of(&shown.view)->LocateAiCitation(4, QStringLiteral("中AB中"), QStringLiteral("k"));
        // With a single hit, stepping keeps hit 0 and reports that there is nothing to switch.
        DocumentSearch::Of(&shown.view)->CycleAiCitation(4, QStringLiteral("k"), 1);
        step = RevealAt(spy, spy.count() - 1);
        QCOMPARE(step.status, 0);
        QCOMPARE(step.detail, QStringLiteral("当前这页只有 1 处匹配，不需要切换候选。"));
        QCOMPARE(step.currentIndex, 0);
        QCOMPARE(step.totalCount, 1);
    }

    // A newer citation drops the one waiting for its page.
    void NewerCitationDropsThePendingOne()
    {
        ShownView shown(ShownPageView::Open(TextPackage()));
        QVERIFY(shown.exposed);
        QSignalSpy spy(DocumentSearch::Of(&shown.view), &DocumentSearch::SignalAiCitationRevealState);
        QVERIFY(!shown.Painted(6));
        DocumentSearch::Of(&shown.view)->LocateAiCitation(6, QStringLiteral("ABAB"), QStringLiteral("old"));
        QCOMPARE(RevealAt(spy, 0).status, 1);
        // Page 0 is painted so the newer citation resolves at once, with no waiting signal.
        shown.Page(0)->ShowViewReal();
        DocumentSearch::Of(&shown.view)->LocateAiCitation(0, QStringLiteral("ABAB"), QStringLiteral("new"));
        QCOMPARE(RevealAt(spy, 1).status, 0);
        shown.PaintAll();
        QCoreApplication::processEvents();
        // Painting page 6 afterwards must not emit a result for the dropped citation.
        QCOMPARE(spy.count(), 2);
    }

    // The invoice sample through the page view: the words of its service line.
    void InvoiceSample()
    {
        // A corpus file with three hits of this text on its first page.
        const QString path = InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd"));
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        ShownView shown(ShownPageView::Open(file.readAll()));
        QVERIFY(shown.exposed);
        DocumentSearch::Of(&shown.view)->SearchText(QStringLiteral("餐饮服务"));
        QVERIFY(shown.WaitForCurrentHit(0, 0));
        QCOMPARE(shown.Page(0)->GetSearchHitCount(), 3);
        // A repeated search of the same text moves to the next hit on the same painted page with
        // no wait.
        DocumentSearch::Of(&shown.view)->SearchText(QStringLiteral("餐饮服务"));
        QCOMPARE(shown.CurrentHit(), qMakePair(0, 1));
    }
};

OFD_TEST_MAIN(TestFormPageManageSearch)
#include "tst_formpagemanage_search.moc"
