#include "support/CorpusFiles.h"
#include "support/CreatedPackageCheck.h"
#include "support/ImageDump.h"
#include "support/PagePointInView.h"
#include "support/RecordingNotifier.h"
#include "support/TestMain.h"

#include "annot/OfdAnnotOpers.h"
#include "annot/OfdGraphicsReview.h"
#include "annot/OfdGraphicsReviewEdit.h"
#include "app/DialogCloseTip.h"
#include "app/MainWindow.h"
#include "docwindow/FormOfdView.h"
#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QFile>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QTabBar>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {
const int OpenTimeoutMs = 30000;
const QString Memo = QStringLiteral("ok 批注");

// The colour drawn near the point (viewport pixels) in the picture, within a few pixels.
bool ShowsColorNear(const QImage &image, const QPoint &point, const QColor &color)
{
    for (int dy = -3; dy <= 3; ++dy) {
        for (int dx = -3; dx <= 3; ++dx) {
            const QPoint probe = point + QPoint(dx, dy);
            if (image.rect().contains(probe) && qAbs(image.pixelColor(probe).red() - color.red()) < 30
                && qAbs(image.pixelColor(probe).green() - color.green()) < 30
                && qAbs(image.pixelColor(probe).blue() - color.blue()) < 30)
                return true;
        }
    }
    return false;
}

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
class TestReviewSaveWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;
    std::unique_ptr<MainWindow> window;
    FormOfdView *view = nullptr;

    OfdDocumentView *DocumentView() const { return view->GetPageManage()->findChild<OfdDocumentView *>(); }
    OfdPageScene *Scene() const { return view->GetPageManage()->GetPageAt(0)->GetPageScene().data(); }
    QPoint ViewportPoint(const QPointF &pagePoint) const { return PagePointInView(DocumentView(), Scene(), pagePoint); }
    QImage Picture() const { return DocumentView()->viewport()->grab().toImage(); }

    bool Open(const QString &path)
    {
        if (!window->OpenFile(path))
            return false;
        view = window->CurrentDocumentView();
        return view && QTest::qWaitFor([this] {
                   return view->GetOpenState() == FormOfdView::OpenState_Ready && view->GetPageManage()
                          && view->GetPageManage()->GetPageAt(0) && Scene();
               }, OpenTimeoutMs);
    }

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

    void Drag(const QPointF &from, const QPointF &to) const
    {
        QWidget *viewport = DocumentView()->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, ViewportPoint(from));
        for (int step = 1; step <= 4; ++step) {
            QMouseEvent move(QEvent::MouseMove, ViewportPoint(from + (to - from) * step / 4.0), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &move);
        }
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, ViewportPoint(to));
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
        QTRY_VERIFY(ShowsColorNear(Picture(), ViewportPoint(QPointF(tint.right() - 2, tint.bottom() - 2)),
                                   QColor(255, 128, 0)));
        const QRectF caption = mark->CaptionRect();
        QVERIFY(ShowsColorNear(Picture(), ViewportPoint(QPointF(caption.right() - 8, caption.center().y())),
                               QColor(192, 192, 192)));
        const QRectF memo = mark->GetRemarkEdit()->GetGeometry();
        bool red = false;
        const QImage picture = Picture();
        for (int x = 4; x < 60 && !red; x += 2)
            red = ShowsColorNear(picture, ViewportPoint(memo.topLeft() + QPointF(x, 12)), QColor(255, 0, 0));
        QVERIFY(red);
    }

private slots:
    void init()
    {
        RecordingNotifier::Current()->messages.clear();
        window = std::make_unique<MainWindow>();
        window->resize(1400, 900);
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void cleanup()
    {
        DialogCloseTip::SetAskHook([](const QString &, const QString &) { return DialogCloseTip::Answer_Discard; });
        window.reset();
        DialogCloseTip::SetAskHook({});
        view = nullptr;
        QVERIFY(QThreadPool::globalInstance()->waitForDone(OpenTimeoutMs));
    }

    void MarkAndMemoSurviveReopen()
    {
        const QString source = InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd"));
        const QString path = folder.filePath(QFileInfo(source).fileName());
        QFile::remove(path);
        QVERIFY(QFile::copy(source, path));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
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
        QVERIFY(Scene()->GetAnnotOpers()->IsSelected(reread));
        ClickPanelButton("btnRemove");
        QVERIFY(ReviewMarks(Scene()).isEmpty());
    }
};

OFD_TEST_MAIN(TestReviewSaveWindow)
#include "tst_reviewsavewindow.moc"
