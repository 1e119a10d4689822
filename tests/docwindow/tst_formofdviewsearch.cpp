#include "docwindow/HostedDocumentWindow.h"
#include "support/CorpusFiles.h"
#include "support/TestMain.h"

#include "core/OfdFileReader.h"
#include "sign/OfdGraphicsSeal.h"
#include "docwindow/FormOfdView.h"
#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageScene.h"

#include <QGraphicsItem>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QThreadPool>
#include <QtTest>

#include <algorithm>

namespace {

const int OpenTimeoutMs = 30000;
const char *const PoemsFile = "ofdrw_sign_doc1File.ofd";
const char *const InvoiceFile = "ofdrw_converter_invoice_sample.ofd";

// How often the text occurs in the drawn text of the package's pages and templates, each
// part's TextCodes read in a row.
int OccurrencesInText(const QString &fileName, const QString &text)
{
    OfdFileReader reader;
    if (!reader.Open(InTreeCorpusFile(fileName)))
        return -1;
    static const QRegularExpression textCode(QStringLiteral("<ofd:TextCode[^>]*>([^<]*)</ofd:TextCode>"));
    int count = 0;
    for (const QString &part : reader.GetEntryNames()) {
        if (!part.endsWith(QLatin1String("/Content.xml")))
            continue;
        QString drawn;
        auto match = textCode.globalMatch(QString::fromUtf8(reader.GetFileContent(part)));
        while (match.hasNext())
            drawn += match.next().captured(1);
        count += drawn.count(text);
    }
    return count;
}

QImage RenderPage(OfdPageScene &scene)
{
    QImage image(scene.sceneRect().size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    scene.render(&painter, QRectF(image.rect()), scene.sceneRect());
    return image;
}

bool Same(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) <= 2 && qAbs(qGreen(a) - qGreen(b)) <= 2 && qAbs(qBlue(a) - qBlue(b)) <= 2;
}

// Share of the pixels inside the rectangle that the search changed.
double ChangedShare(const QImage &before, const QImage &after, const QRect &rect)
{
    int changed = 0;
    int all = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            ++all;
            changed += Same(before.pixel(x, y), after.pixel(x, y)) ? 0 : 1;
        }
    }
    return all > 0 ? double(changed) / all : 0;
}

bool SealChecksFinished(const OfdPageScene &scene)
{
    const QList<QGraphicsItem *> items = scene.items();
    return std::all_of(items.begin(), items.end(), [](QGraphicsItem *item) {
        const auto *seal = dynamic_cast<OfdGraphicsSeal *>(item);
        return !seal || seal->IsVerifyFinished();
    });
}

struct SearchWindow : HostedDocumentWindow
{
    bool Open(const char *fileName)
    {
        return exposed && window->OpenFile(InTreeCorpusFile(QString::fromLatin1(fileName)))
            && WaitOpenReady(OpenTimeoutMs)
            && QTest::qWaitFor([this] { return Page(0) && Page(0)->IsAllTextPainted(); }, OpenTimeoutMs);
    }

    const FormOfdView::Form *Form() const { return window->GetForm(); }
    FormPageManage *View() const { return window->GetPageManage(); }
    FormOfdPage *Page(int index) const { return View() ? View()->GetPageAt(index) : nullptr; }
    QScrollBar *Vertical() const { return View()->findChild<OfdDocumentView *>()->verticalScrollBar(); }
    QScrollBar *Horizontal() const { return View()->findChild<OfdDocumentView *>()->horizontalScrollBar(); }
    QString PageBox() const { return Form()->lineEditRightCurrentPage->text(); }

    // What the page view says about the search; empty while it says nothing.
    QString SearchState() const
    {
        const QLabel *label = View()->findChild<QLabel *>(QStringLiteral("labelSearchState"));
        return label && label->isVisible() ? label->text() : QString();
    }

    // Types the text into the search box over what it holds, as a user does, and presses Enter.
    void Search(const QString &text) const
    {
        QLineEdit *box = Form()->searchText;
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(box, Qt::Key_Backspace);
        // Key events that carry the characters, as an input method hands them in.
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QTest::keyClick(box, Qt::Key_Return);
    }

    void GoToPage(int number) const
    {
        QLineEdit *box = Form()->lineEditRightCurrentPage;
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QString::number(number));
        QTest::keyClick(box, Qt::Key_Return);
    }
};

} // namespace

class TestFormOfdViewSearch : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QVERIFY(QThreadPool::globalInstance()->waitForDone(OpenTimeoutMs)); }

    // A text found nowhere leaves the view where it was, with its page painted, and
    // the page view says it was not found.
    void SearchWithoutHitKeepsTheView()
    {
        SearchWindow search;
        QVERIFY(search.Open(PoemsFile));
        search.GoToPage(3);
        QTRY_COMPARE(search.PageBox(), QStringLiteral("3"));
        QTRY_VERIFY(search.Page(2)->IsAllTextPainted());
        const int top = search.Vertical()->value();
        const int left = search.Horizontal()->value();

        search.Search(QStringLiteral("火星人"));
        QTRY_COMPARE(search.SearchState(), QStringLiteral("未找到“火星人”"));
        QCOMPARE(search.Vertical()->value(), top);
        QCOMPARE(search.Horizontal()->value(), left);
        QCOMPARE(search.PageBox(), QStringLiteral("3"));
        QCOMPARE(search.View()->GetCurrentPageIndex(), 2);
        QVERIFY(search.Page(2)->IsViewShown());
        QVERIFY(search.Page(2)->IsAllTextPainted());

        // Enter again searches again and stays put as well.
        QTest::keyClick(search.Form()->searchText, Qt::Key_Return);
        QCOMPARE(search.Vertical()->value(), top);
        QCOMPARE(search.SearchState(), QStringLiteral("未找到“火星人”"));

        // An empty box ends the search and its message.
        search.Search(QString());
        QCOMPARE(search.Form()->searchText->text(), QString());
        QTRY_VERIFY(search.SearchState().isEmpty());
    }

    // Each hit gets its own translucent band over its own characters, and the text keeps
    // its weight: every pixel outside the bands is as it was before the search.
    void HitBandsCoverTheirOwnCharacters_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("text");
        QTest::newRow("three hits on one line") << QString::fromLatin1(PoemsFile) << QStringLiteral("相思");
        QTest::newRow("invoice labels under a tall title") << QString::fromLatin1(InvoiceFile) << QStringLiteral("发票");
    }

    void HitBandsCoverTheirOwnCharacters()
    {
        QFETCH(QString, file);
        QFETCH(QString, text);
        SearchWindow search;
        QVERIFY(search.Open(file.toLatin1().constData()));
        OfdPageScene *scene = search.Page(0)->GetPageScene().data();
        // The page as it shows: its tile, the text items hidden under it, and its seals' verdicts
        // drawn (a seal's mark comes when its check ends).
        QTRY_VERIFY(scene->IsTileModeActive());
        QTRY_VERIFY(SealChecksFinished(*scene));
        const QImage before = RenderPage(*scene);

        search.Search(text);
        const int total = OccurrencesInText(file, text);
        QTRY_COMPARE(search.SearchState(), QStringLiteral("第 1 处，共 %1 处").arg(total));
        const int count = scene->GetSearchHitCount();
        QVERIFY(count >= 3);
        QCOMPARE(scene->GetCurrentSearchHitIndex(), 0);
        const QImage after = RenderPage(*scene);

        QRegion bands;
        for (int i = 0; i < count; ++i) {
            const QRectF hit = scene->GetSearchHitRect(i);
            // One line of characters, no taller than two of its characters are wide.
            QVERIFY2(hit.height() < hit.width(), qPrintable(QStringLiteral("hit %1").arg(i)));
            const QRect inside = hit.toRect().adjusted(1, 1, -1, -1);
            QVERIFY2(ChangedShare(before, after, inside) > 0.5, qPrintable(QStringLiteral("hit %1").arg(i)));
            bands += hit.toAlignedRect().adjusted(-1, -1, 1, 1);
        }
        // Between two hits of one line the text stays unmarked.
        int gaps = 0;
        for (int i = 0; i + 1 < count; ++i) {
            const QRectF a = scene->GetSearchHitRect(i);
            const QRectF b = scene->GetSearchHitRect(i + 1);
            if (qAbs(a.center().y() - b.center().y()) > a.height() / 2 || b.left() - a.right() < 4)
                continue;
            const QRect between(QPoint(int(a.right()) + 2, int(a.top()) + 1),
                                QPoint(int(b.left()) - 2, int(a.bottom()) - 1));
            QCOMPARE(ChangedShare(before, after, between), 0.0);
            ++gaps;
        }
        QVERIFY(gaps > 0);
        int changedOutside = 0;
        for (int y = 0; y < after.height(); ++y) {
            for (int x = 0; x < after.width(); ++x) {
                if (!bands.contains(QPoint(x, y)) && !Same(before.pixel(x, y), after.pixel(x, y)))
                    ++changedOutside;
            }
        }
        QCOMPARE(changedOutside, 0);
    }

    // The search box's button shows the next hit, which becomes the current one.
    void NextHitIsCountedAndCurrent()
    {
        SearchWindow search;
        QVERIFY(search.Open(PoemsFile));
        const int total = OccurrencesInText(QString::fromLatin1(PoemsFile), QStringLiteral("相思"));
        search.Search(QStringLiteral("相思"));
        QTRY_COMPARE(search.SearchState(), QStringLiteral("第 1 处，共 %1 处").arg(total));
        QTest::mouseClick(search.Form()->btnTextSearch, Qt::LeftButton);
        QTRY_COMPARE(search.SearchState(), QStringLiteral("第 2 处，共 %1 处").arg(total));
        QCOMPARE(search.Page(0)->GetCurrentSearchHitIndex(), 1);
    }

    // A hit found on another page becomes the current page: the page box and the print
    // dialog's current page follow the view.
    void HitOnAnotherPageBecomesTheCurrentPage()
    {
        SearchWindow search;
        QVERIFY(search.Open(PoemsFile));
        search.GoToPage(5);
        QTRY_COMPARE(search.PageBox(), QStringLiteral("5"));
        search.Search(QStringLiteral("十年生死"));
        QTRY_VERIFY(search.SearchState().startsWith(QStringLiteral("第 1 处")));
        QTRY_COMPARE(search.Page(0)->GetCurrentSearchHitIndex(), 0);
        QCOMPARE(search.PageBox(), QStringLiteral("1"));
        QCOMPARE(search.window->GetCurrentPageIndex(), 0);
        const QRectF hit = search.Page(0)->GetSearchHitRect(0);
        QVERIFY(search.Page(0)->GetPageRect().top() + hit.top() * search.Page(0)->GetZoom()
                >= search.Vertical()->value());
    }
};

OFD_TEST_MAIN(TestFormOfdViewSearch)
#include "tst_formofdviewsearch.moc"
