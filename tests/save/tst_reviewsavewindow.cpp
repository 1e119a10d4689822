#include "annot/AnnotPageLayer.h"
#include "support/CorpusFiles.h"
#include "support/CreatedPackageCheck.h"
#include "support/FixtureTextPages.h"
#include "support/ImageDump.h"
#include "support/MainWindowRig.h"
#include "support/RecordingNotifier.h"
#include "support/TestMain.h"
#include "support/WindowShots.h"

#include "annot/OfdAnnotOpers.h"
#include "annot/OfdGraphicsReview.h"
#include "annot/OfdGraphicsReviewEdit.h"
#include "app/MainWindow.h"
#include "core/OfdCommon.h"
#include "docwindow/FormOfdView.h"
#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QTabBar>
#include <QToolButton>
#include <QtTest>

namespace {
const QString Memo = QStringLiteral("ok 批注");
// How near a drawn pixel is to the mark's colours.
const int ColorTolerance = 30;

// The Font IDs that text objects name and no Font element of the package defines.
QStringList UndefinedFonts(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("unreadable")};
    const QByteArray package = file.readAll();
    QSet<QString> named, defined;
    const QRegularExpression use(QStringLiteral("<(?:ofd:)?TextObject\\b[^>]*\\bFont=\"(\\d+)\""));
    const QRegularExpression definition(QStringLiteral("<(?:ofd:)?Font\\b[^>]*\\bID=\"(\\d+)\""));
    for (const QString &name : CreatedPackageCheck::EntryNames(package)) {
        const QString text = QString::fromUtf8(CreatedPackageCheck::Entry(package, name));
        for (auto match = use.globalMatch(text); match.hasNext();)
            named.insert(match.next().captured(1));
        for (auto match = definition.globalMatch(text); match.hasNext();)
            defined.insert(match.next().captured(1));
    }
    QStringList missing = (named - defined).values();
    missing.sort();
    return missing;
}

QList<OfdGraphicsReview *> ReviewMarks(const OfdPageScene *scene)
{
    QList<OfdGraphicsReview *> marks;
    for (OfdGraphicsAnnot *annot : scene->GetAnnotItems()) {
        if (auto *mark = dynamic_cast<OfdGraphicsReview *>(annot))
            marks.append(mark);
    }
    return marks;
}
} // namespace

// A review mark made in the main window with the mouse and the keys only: the "审阅" tab,
// its "批注" button, a drag over the invoice's text, a typed memo, Ctrl+S; opened again,
// the mark and its memo are there and drawn on the review tab.
class TestReviewSaveWindow : public QObject, MainWindowRig
{
    Q_OBJECT

    QImage Picture() const { return DocumentView()->viewport()->grab().toImage(); }

    void ClickReviewTab() const
    {
        QTabBar *bar = view->GetForm()->mainTabBar;
        QCOMPARE(bar->tabText(FormOfdView::MainTab_Review), QString("审阅"));
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(FormOfdView::MainTab_Review).center());
        QCOMPARE(bar->currentIndex(), int(FormOfdView::MainTab_Review));
    }

    void ClickPanelButton(const char *name) const
    {
        auto *button = view->findChild<QToolButton *>(QLatin1String(name));
        QVERIFY(button && button->isVisible() && button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Typed keys and an input-method commit, as a user types the memo.
    void TypeMemo() const
    {
        QTest::keyClicks(DocumentView()->viewport(), QStringLiteral("ok "));
        QInputMethodEvent commit(QString(), {});
        commit.setCommitString(QStringLiteral("批注"));
        QApplication::sendEvent(DocumentView(), &commit);
    }

    // The tint over the text, the caption bar and the memo's red text are drawn.
    void ExpectDrawn(const OfdGraphicsReview *mark) const
    {
        const QRectF tint = mark->GetMarkRect();
        QTRY_VERIFY(WindowShots::ShowsColorNear(Picture(), ViewportPoint(QPointF(tint.right() - 2, tint.bottom() - 2)),
                                                QColor(255, 128, 0), ColorTolerance));
        const QRectF caption = mark->CaptionRect();
        QVERIFY(WindowShots::ShowsColorNear(Picture(), ViewportPoint(QPointF(caption.right() - 8, caption.center().y())),
                                            QColor(192, 192, 192), ColorTolerance));
        const QRectF memo = mark->GetRemarkEdit()->GetGeometry();
        bool red = false;
        const QImage picture = Picture();
        for (int x = 4; x < 60 && !red; x += 2)
            red = WindowShots::ShowsColorNear(picture, ViewportPoint(memo.topLeft() + QPointF(x, 12)), QColor(255, 0, 0),
                                              ColorTolerance);
        QVERIFY(red);
    }

private slots:
    void init() { QVERIFY(Show()); }
    void cleanup() { QVERIFY(Close()); }

    // Two marks on neighbouring lines of a page with text in its upper part: each memo box
    // finds a place of its own, off the page's text and the other memo, with its whole caption
    // in view; on the dense invoice the two memos still keep apart.
    void MemosKeepOffTheTextAndEachOther()
    {
        QStringList lines;
        for (int i = 0; i < 6; ++i)
            lines.append(FixtureTextPages::Line(100 + i, 20, 30 + 15 * i, QStringLiteral("ABABABAB中")));
        const QString path = folder.filePath(QStringLiteral("lines.ofd"));
        QVERIFY(WriteFileBytes(path, FixtureTextPages::Package({FixtureTextPages::PageContent(lines.join(QString()))})));
        QVERIFY(Open(path));
        ClickReviewTab();
        // Over the second and the third line (baselines 45 and 60 mm).
        ClickPanelButton("btnReview");
        Drag(QPointF(70, 150), QPointF(520, 166));
        ClickPanelButton("btnReview");
        Drag(QPointF(70, 207), QPointF(520, 223));
        const QList<OfdGraphicsReview *> marks = ReviewMarks(Scene());
        QCOMPARE(marks.size(), 2);
        bool settled = false;
        ImageDump::Keep(WindowShots::SettledGrab(DocumentView()->viewport(), &settled, 300), QStringLiteral("review_memos_placed"));
        QVERIFY(!marks.at(0)->GetTextRects().isEmpty() && !marks.at(1)->GetTextRects().isEmpty());
        const QRectF first = marks.at(0)->RemarkBoxRect();
        const QRectF second = marks.at(1)->RemarkBoxRect();
        QVERIFY(!first.intersects(second));
        const QFontMetricsF caption(OfdGraphicsReview::CaptionFont());
        for (OfdGraphicsReview *mark : marks) {
            QList<QRectF> covered;
            Scene()->CollectCharRectsInRect(mark->RemarkBoxRect(), covered);
            QVERIFY2(covered.isEmpty(), qPrintable(QString::number(covered.size())));
            QVERIFY(!mark->RemarkBoxRect().intersects(mark->GetMarkRect()));
            QVERIFY(caption.horizontalAdvance(mark->GetCaption()) < mark->CaptionRect().width());
            QVERIFY(caption.height() <= mark->CaptionRect().height());
        }
    }

    void MarkAndMemoSurviveReopen()
    {
        const QString source = InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd"));
        const QString path = CopyUnsigned(source);
        QVERIFY(!path.isEmpty());
        QVERIFY(Open(path));

        // The page shows its tile, with its content items hidden under it, as a user sees it.
        QTRY_VERIFY_WITH_TIMEOUT(Scene()->IsTileModeActive(), OpenTimeoutMs);
        ClickReviewTab();
        ClickPanelButton("btnReview");
        QCOMPARE(view->GetViewStatus()->GetViewType(), int(OfdViewType_ReviewFirst));
        Drag(QPointF(60, 60), QPointF(700, 95));
        QCOMPARE(ReviewMarks(Scene()).size(), 1);
        OfdGraphicsReview *mark = ReviewMarks(Scene()).first();
        QVERIFY(!mark->GetTextRects().isEmpty());
        TypeMemo();
        QCOMPARE(mark->GetRemark(), Memo);
        QVERIFY(view->GetViewStatus()->IsFileModified());
        QVERIFY(ImageDump::Keep(window->grab().toImage(), "review_1_drawn"));
        const int annotId = mark->GetAnnotId();
        const QRectF tint = mark->GetMarkRect();

        view->GetViewStatus()->SetFileModified(false);
        TypeMemo();
        QVERIFY(view->GetViewStatus()->IsFileModified());
        for (int typed = 0; typed < Memo.size(); ++typed)
            QTest::keyClick(DocumentView()->viewport(), Qt::Key_Backspace);
        QCOMPARE(mark->GetRemark(), Memo);

        QTest::keySequence(view, QKeySequence::Save);
        QVERIFY(RecordingNotifier::Current()->messages.isEmpty());
        QVERIFY(!view->GetViewStatus()->IsFileModified());
        // The memo's text objects name a font the saved package defines.
        QCOMPARE(UndefinedFonts(path), QStringList());
        QVERIFY(window->RequestTabClose(view->property("fileId").toInt()));

        // Opened again: read back hidden, shown by the review tab with its memo, and drawn.
        QVERIFY(Open(path));
        QTRY_COMPARE(ReviewMarks(Scene()).size(), 1);
        OfdGraphicsReview *reread = ReviewMarks(Scene()).first();
        QVERIFY(!reread->isVisible());
        ClickReviewTab();
        QVERIFY(reread->isVisible());
        QCOMPARE(reread->GetAnnotId(), annotId);
        QCOMPARE(reread->GetRemark(), Memo);
        QCOMPARE(reread->GetAnnotKind(), int(AnnotKindReviewFirst));
        QVERIFY(qAbs(reread->GetMarkRect().top() - tint.top()) < 0.5
                && qAbs(reread->GetMarkRect().width() - tint.width()) < 0.5);
        ExpectDrawn(reread);
        QVERIFY(ImageDump::Keep(window->grab().toImage(), "review_2_reopened"));
        QVERIFY(!view->GetViewStatus()->IsFileModified());

        // Leaving the tab hides them again unless "显示修订" keeps them.
        QTabBar *bar = view->GetForm()->mainTabBar;
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(FormOfdView::MainTab_AllTools).center());
        QVERIFY(!reread->isVisible());
        ClickReviewTab();
        ClickPanelButton("btnVisible");
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(FormOfdView::MainTab_AllTools).center());
        QVERIFY(reread->isVisible());

        // "清除修订" clears the marks, Ctrl+Z brings them back.
        ClickReviewTab();
        ClickPanelButton("btnRemoveAll");
        QVERIFY(ReviewMarks(Scene()).isEmpty());
        QVERIFY(view->GetViewStatus()->IsFileModified());
        QTest::keySequence(view, QKeySequence(Qt::CTRL + Qt::Key_Z));
        QCOMPARE(ReviewMarks(Scene()), QList<OfdGraphicsReview *>{reread});

        // "选择" picks the mark by its memo box, "删除" deletes it.
        ClickPanelButton("btnSelect");
        QCOMPARE(view->GetViewStatus()->GetViewType(), int(OfdViewType_AnnotSelect));
        Drag(reread->CaptionRect().center(), reread->CaptionRect().center());
        QVERIFY(AnnotPageLayer::OpersOf(Scene())->IsSelected(reread));
        ClickPanelButton("btnRemove");
        QVERIFY(ReviewMarks(Scene()).isEmpty());
    }
};

OFD_TEST_MAIN(TestReviewSaveWindow)
#include "tst_reviewsavewindow.moc"
