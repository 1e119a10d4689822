#include "support/CorpusFiles.h"
#include "support/CreatedPackageCheck.h"
#include "support/ImageDump.h"
#include "support/LinkDialogDriver.h"
#include "support/PackageChecks.h"
#include "support/PackageWithoutSignatures.h"
#include "support/PagePointInView.h"
#include "support/RecordingNotifier.h"
#include "support/StampPicker.h"
#include "support/TestMain.h"

#include "annot/AnnotPageLayer.h"
#include "annot/DialogAnnotLink.h"
#include "annot/FloatingGroupButton.h"
#include "annot/FloatingSubToolPopup.h"
#include "annot/FloatingToolBar.h"
#include "annot/OfdGraphicsAnnot.h"
#include "annot/OfdGraphicsItemParentAnnot.h"
#include "annot/OfdGraphicsReview.h"
#include "annot/OfdGraphicsSignature.h"
#include "annot/PopupCloseTracker.h"
#include "app/DialogCloseTip.h"
#include "app/MainWindow.h"
#include "core/OfdCommon.h"
#include "docwindow/FormOfdView.h"
#include "model/OfdXmlAnnot.h"
#include "view/AnnotLinkParam.h"
#include "view/AnnotSummary.h"
#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"
#include "view/GraphicsItemLayerManage.h"
#include "view/MainToolbarAction.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"
#include "view/PageAnnotSummary.h"

#include <QFile>
#include <QInputMethodEvent>
#include <QRegularExpression>
#include <QSet>
#include <QTabBar>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {
using Tool = FloatingToolBar::ToolType;

const int OpenTimeoutMs = 30000;
const QString AnnotationPart = QStringLiteral("Doc_0/Annots/Page_0/Annotation.xml");
const QColor PictureInk(20, 40, 220);

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Ink of the colour's hue near the point (viewport pixels), within a few pixels: a thin line
// at a small zoom is drawn lighter, mixed with the white page.
bool ShowsColorNear(const QImage &image, const QPoint &point, const QColor &color)
{
    for (int dy = -3; dy <= 3; ++dy) {
        for (int dx = -3; dx <= 3; ++dx) {
            const QPoint probe = point + QPoint(dx, dy);
            if (!image.rect().contains(probe))
                continue;
            const QColor pixel = image.pixelColor(probe);
            const int hueDistance = qAbs(pixel.hslHue() - color.hslHue());
            if (pixel.hslSaturation() > 80 && qMin(hueDistance, 360 - hueDistance) < 20)
                return true;
        }
    }
    return false;
}

// "Type/Subtype" of every annotation element of an annotation file, counted.
QMap<QString, int> KindsInXml(const QByteArray &xml)
{
    QMap<QString, int> kinds;
    const QRegularExpression element(QStringLiteral("<(?:ofd:)?Annot\\b([^>]*)>"));
    const QRegularExpression type(QStringLiteral("\\bType=\"([^\"]*)\""));
    const QRegularExpression subtype(QStringLiteral("\\bSubtype=\"([^\"]*)\""));
    for (auto match = element.globalMatch(QString::fromUtf8(xml)); match.hasNext();) {
        const QString attributes = match.next().captured(1);
        ++kinds[type.match(attributes).captured(1) + '/' + subtype.match(attributes).captured(1)];
    }
    return kinds;
}

QString Describe(const QMap<QString, int> &kinds)
{
    QStringList parts;
    for (auto it = kinds.cbegin(); it != kinds.cend(); ++it)
        parts << QStringLiteral("%1 x%2").arg(it.key()).arg(it.value());
    return parts.join(QStringLiteral(", "));
}

// A run of characters on one text line of the page, at least three long.
QList<QRectF> TextLines(OfdPageScene *scene)
{
    QList<QRectF> chars;
    scene->CollectCharRectsInRect(QRectF(0, 0, scene->GetPageWidth(), scene->GetPageHeight()), chars);
    std::sort(chars.begin(), chars.end(), [](const QRectF &a, const QRectF &b) {
        return qAbs(a.center().y() - b.center().y()) > 1 ? a.center().y() < b.center().y() : a.left() < b.left();
    });
    QList<QRectF> lines;
    QRectF run;
    int length = 0;
    double lastBottom = -1;
    for (const QRectF &rect : chars) {
        const bool sameRun = length > 0 && qAbs(rect.center().y() - run.center().y()) < run.height() / 2
                             && rect.left() - run.right() < rect.width();
        if (sameRun) {
            run = run.united(rect);
            ++length;
            continue;
        }
        // Lines well apart, so that one drag never reaches into the next.
        if (length >= 3 && run.top() > lastBottom + 4) {
            lines << run;
            lastBottom = run.bottom();
        }
        run = rect;
        length = 1;
    }
    return lines;
}
} // namespace

// Every annotation kind a user can make, each tool chosen only through the window's own
// controls with the mouse: the floating tool bar's lists, the "审阅" tab's "批注" button and
// the all-tools panel's "添加图章". Drawn on a copy of the corpus invoice, typed into, undone
// and redone, saved with Ctrl+S, closed and opened again: every one is there.
class TestAllKindsWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;
    std::unique_ptr<MainWindow> window;
    FormOfdView *view = nullptr;
    // What was drawn: the annotation's ID and its "Type/Subtype".
    QList<QPair<int, QString>> drawn;

    OfdDocumentView *DocumentView() const { return view->GetPageManage()->findChild<OfdDocumentView *>(); }
    OfdPageScene *Scene() const { return view->GetPageManage()->GetPageAt(0)->GetPageScene().data(); }
    QWidget *Viewport() const { return DocumentView()->viewport(); }
    QPoint ViewportPoint(const QPointF &pagePoint) const { return PagePointInView(DocumentView(), Scene(), pagePoint); }
    QImage Picture() const { return Viewport()->grab().toImage(); }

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

    FloatingToolBar *Bar() const { return view->GetFloatingToolBar(); }

    // Opens the tool's group list with a click on its group button and clicks the tool's row.
    void Choose(Tool tool) const
    {
        FloatingGroupButton *group = nullptr;
        for (FloatingGroupButton *button : Bar()->GetGroupButtons())
            group = button->HasTool(tool) ? button : group;
        QVERIFY(group && group->isVisible());
        QTest::mouseClick(group, Qt::LeftButton);
        FloatingSubToolPopup *list = group->GetPopup();
        QVERIFY(list && list->isVisible());
        QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, list->ToolRect(tool).center());
        // A user's next press comes long after the list closed.
        PopupCloseTracker::ClearPopupHidden();
        QCOMPARE(Bar()->GetCurrentTool(), tool);
    }

    void ClickPanelButton(const char *name) const
    {
        auto *button = view->findChild<QToolButton *>(QLatin1String(name));
        QVERIFY(button && button->isVisible() && button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }

    void ClickMainTab(int tab) const
    {
        QTabBar *bar = view->GetForm()->mainTabBar;
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(tab).center());
        QCOMPARE(bar->currentIndex(), tab);
    }

    void Drag(const QPointF &from, const QPointF &to) const
    {
        QTest::mousePress(Viewport(), Qt::LeftButton, Qt::NoModifier, ViewportPoint(from));
        for (int step = 1; step <= 4; ++step) {
            QMouseEvent move(QEvent::MouseMove, ViewportPoint(from + (to - from) * step / 4.0), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(Viewport(), &move);
        }
        QTest::mouseRelease(Viewport(), Qt::LeftButton, Qt::NoModifier, ViewportPoint(to));
    }

    void Click(const QPointF &pagePoint) const
    {
        QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, ViewportPoint(pagePoint));
    }

    void Hover(const QPointF &pagePoint) const
    {
        QMouseEvent move(QEvent::MouseMove, ViewportPoint(pagePoint), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(Viewport(), &move);
    }

    // Vertices clicked one by one, the last one double-clicked: a click, then the double-click
    // and its release, as the pointer sends them (QTest's double-click is the second press alone).
    void ClickVertices(const QList<QPointF> &vertices) const
    {
        for (int i = 0; i + 1 < vertices.size(); ++i) {
            Click(vertices.at(i));
            Hover(vertices.at(i + 1));
        }
        const QPoint last = ViewportPoint(vertices.constLast());
        QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, last);
        QTest::mouseDClick(Viewport(), Qt::LeftButton, Qt::NoModifier, last);
        QTest::mouseRelease(Viewport(), Qt::LeftButton, Qt::NoModifier, last);
    }

    void CommitText(const QString &text) const
    {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(DocumentView(), &event);
    }

    QSet<OfdGraphicsAnnot *> Items() const
    {
        const QList<OfdGraphicsAnnot *> items = Scene()->GetAnnotItems();
        return QSet<OfdGraphicsAnnot *>(items.begin(), items.end());
    }

    // The one item the last action added, recorded as drawn.
    OfdGraphicsAnnot *Added(const QSet<OfdGraphicsAnnot *> &before, int kind)
    {
        const QSet<OfdGraphicsAnnot *> added = Items() - before;
        if (added.size() != 1) {
            qWarning() << "kind" << kind << "added" << added.size();
            return nullptr;
        }
        OfdGraphicsAnnot *annot = *added.begin();
        if (annot->GetAnnotKind() != kind) {
            qWarning() << "kind" << kind << "drawn as" << annot->GetAnnotKind();
            return nullptr;
        }
        drawn << qMakePair(annot->GetAnnotId(), annot->GetType() + '/' + annot->GetSubtype());
        return annot;
    }

    // The annotation of that ID is on the page: read back by its layer, or an item of it.
    bool OnPage(int annotId) const
    {
        for (OfdGraphicsAnnot *annot : Scene()->GetAnnotItems()) {
            if (annot->GetAnnotId() == annotId)
                return true;
        }
        const QSharedPointer<PageAnnotSummary> page = Scene()->GetPageAnnotSummary();
        for (const QSharedPointer<AnnotSummary> &summary : page ? page->GetAnnots() : QVector<QSharedPointer<AnnotSummary>>()) {
            const QSharedPointer<OfdGraphicsItemParentAnnot> context =
                Scene()->GetLayerManage()->FindAnnotParent(summary->GetID());
            if (context && context->GetAnnot()->GetID() == QString::number(annotId))
                return true;
        }
        return false;
    }

    QString WritePicture() const
    {
        QImage image(60, 40, QImage::Format_ARGB32);
        image.fill(PictureInk);
        const QString path = folder.filePath(QStringLiteral("stamp.png"));
        return image.save(path, "PNG") ? path : QString();
    }

private slots:
    void init()
    {
        RecordingNotifier::Current()->messages.clear();
        drawn.clear();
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

    void EveryKindDrawnFromTheWindowSurvivesReopen()
    {
        const QString source = InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd"));
        const QString path = folder.filePath(QStringLiteral("invoice.ofd"));
        // Unsigned: saving the annotations would otherwise ask to remove the invoice's signature.
        QVERIFY(WriteFileBytes(path, PackageWithoutSignatures(ReadFileBytes(source))));
        const QByteArray original = FileBytes(path);
        QVERIFY(Open(path));
        // The whole page in view, so that every probe is on screen.
        view->DealMainToolbarAction(MainToolbarAction::Create(ToolbarAction_FitPage));
        QTRY_VERIFY(Bar() && Bar()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(Scene()->IsTileModeActive(), OpenTimeoutMs);
        const double width = Scene()->GetPageWidth();
        const double height = Scene()->GetPageHeight();
        QTRY_VERIFY(Viewport()->rect().contains(ViewportPoint(QPointF(width, height) - QPointF(1, 1))));
        // The page as it was, for the probes: the same view shows it after reopening.
        const QImage untouched = Picture();
        const QList<QRectF> lines = TextLines(Scene());
        QVERIFY2(lines.size() >= 5, qPrintable(QString::number(lines.size())));
        // Shapes on a grid of cells over the lower half of the page, one per cell.
        auto cell = [width, height](int index) {
            return QRectF(width * (0.04 + 0.19 * (index % 5)), height * (0.50 + 0.16 * (index / 5)), width * 0.14,
                          height * 0.11);
        };

        // The markups over text lines of their own.
        const QList<QPair<Tool, int>> markups = {{Tool::ToolHighlight, AnnotKindHighlight},
                                                 {Tool::ToolUnderline, AnnotKindUnderline},
                                                 {Tool::ToolStrikeOut, AnnotKindStrikeout},
                                                 {Tool::ToolSquiggly, AnnotKindSquiggly}};
        for (int i = 0; i < markups.size(); ++i) {
            Choose(markups.at(i).first);
            const QSet<OfdGraphicsAnnot *> before = Items();
            Drag(lines.at(i).topLeft() + QPointF(1, 1), lines.at(i).bottomRight() - QPointF(1, 1));
            QVERIFY2(Added(before, markups.at(i).second), qPrintable(QString::number(markups.at(i).first)));
        }

        // The dragged shapes and strokes.
        const QList<QPair<Tool, int>> shapes = {
            {Tool::ToolLine, AnnotKindLine},         {Tool::ToolArrow, AnnotKindArrow},
            {Tool::ToolRectangle, AnnotKindRect},    {Tool::ToolEllipse, AnnotKindEllipse},
            {Tool::ToolPen, AnnotKindPen},           {Tool::ToolHighlighterPen, AnnotKindPen},
        };
        QMap<Tool, QPair<QRectF, QColor>> probes;
        for (int i = 0; i < shapes.size(); ++i) {
            Choose(shapes.at(i).first);
            const QSet<OfdGraphicsAnnot *> before = Items();
            Drag(cell(i).topLeft(), cell(i).bottomRight());
            OfdGraphicsAnnot *annot = Added(before, shapes.at(i).second);
            QVERIFY2(annot, qPrintable(QString::number(shapes.at(i).first)));
            probes.insert(shapes.at(i).first, qMakePair(cell(i), annot->GetColor()));
        }

        // The point lists: vertices clicked, the last one double-clicked.
        const QList<QPair<Tool, int>> pointLists = {{Tool::ToolPolygon, AnnotKindPolygon},
                                                    {Tool::ToolCloud, AnnotKindCloud}};
        for (int i = 0; i < pointLists.size(); ++i) {
            const QRectF box = cell(6 + i);
            Choose(pointLists.at(i).first);
            const QSet<OfdGraphicsAnnot *> before = Items();
            ClickVertices({box.topLeft(), box.topRight(), box.bottomRight()});
            QVERIFY2(Added(before, pointLists.at(i).second), qPrintable(QString::number(pointLists.at(i).first)));
        }

        // The text box: keys and an input-method commit; Escape ends the typing.
        Choose(Tool::ToolTextBox);
        QSet<OfdGraphicsAnnot *> before = Items();
        Drag(cell(8).topLeft(), cell(8).bottomRight());
        OfdGraphicsAnnot *textBox = Added(before, AnnotKindText);
        QVERIFY(textBox);
        CommitText(QStringLiteral("全部"));
        QTest::keyClicks(DocumentView(), QStringLiteral(" OK"));
        QTest::keyClick(DocumentView(), Qt::Key_Escape);

        // Undone and redone with the keys: the text box goes and comes back.
        QTest::keyClick(DocumentView(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(textBox->scene() != Scene());
        QTest::keyClick(DocumentView(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(textBox->scene(), Scene());

        // The link: its dialog filled in with a web address.
        Choose(Tool::ToolLink);
        WhenLinkDialogShows([](DialogAnnotLink *dialog) {
            FillLinkDialog(dialog, AnnotLink_Uri, QStringLiteral("https://example.org/allkinds"));
        });
        before = Items();
        Drag(cell(9).topLeft(), cell(9).bottomRight());
        QTRY_COMPARE(QApplication::activeWindow(), window.get());
        QVERIFY(Added(before, AnnotKindLink));

        // The ✓ mark: its picture placed with a click.
        Choose(Tool::ToolCheckMark);
        Click(cell(10).center());
        const QList<OfdGraphicsSignature *> marks = AnnotPageLayer::Of(Scene())->GetPendingSignatures();
        QCOMPARE(marks.size(), 1);
        drawn << qMakePair(marks.first()->GetAnnotId(), QStringLiteral("Stamp/Stamp"));

        // The picture stamp from the all-tools panel; its file is gone before the save.
        const QString picture = WritePicture();
        const QString chosen = PickStamp(view->findChild<QToolButton *>(QStringLiteral("btnAddAnnotImgSeal")), picture);
        QVERIFY(!chosen.isEmpty());
        QCOMPARE(view->GetViewStatus()->GetViewType(), int(OfdViewType_Picture));
        before = Items();
        Click(cell(11).topLeft());
        OfdGraphicsAnnot *stamp = Added(before, AnnotKindImage);
        QVERIFY(stamp);
        const QRectF stampRect = stamp->sceneBoundingRect();
        QVERIFY(QFile::remove(chosen));
        // The offscreen platform activates every window shown, the picture following the pointer
        // too; on a desktop it never takes the keys.
        window->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), window.get());

        // The review mark from the "审阅" tab over its own text line, with a typed memo.
        ClickMainTab(FormOfdView::MainTab_Review);
        ClickPanelButton("btnReview");
        before = Items();
        Drag(lines.at(4).topLeft() + QPointF(1, 1), lines.at(4).bottomRight() - QPointF(1, 1));
        QVERIFY(Added(before, AnnotKindReviewFirst));
        QTest::keyClicks(Viewport(), QStringLiteral("ok "));
        CommitText(QStringLiteral("批注"));
        QVERIFY(ImageDump::Keep(window->grab().toImage(), QStringLiteral("allkinds-drawn")));

        QVERIFY(view->GetViewStatus()->IsFileModified());
        QTest::keySequence(view, QKeySequence::Save);
        QVERIFY(RecordingNotifier::Current()->messages.isEmpty());
        QVERIFY(!view->GetViewStatus()->IsFileModified());

        // The saved package: sound, and its annotation file holds each kind drawn, once more
        // than the original did.
        const QByteArray saved = FileBytes(path);
        const QStringList problemsBefore = PackageChecks::Problems(original);
        for (const QString &problem : PackageChecks::Problems(saved))
            QVERIFY2(problemsBefore.contains(problem), qPrintable(problem));
        QMap<QString, int> expected = KindsInXml(CreatedPackageCheck::Entry(original, AnnotationPart));
        for (const auto &annot : qAsConst(drawn))
            ++expected[annot.second];
        const QMap<QString, int> savedKinds = KindsInXml(CreatedPackageCheck::Entry(saved, AnnotationPart));
        QVERIFY2(savedKinds == expected, qPrintable(Describe(savedKinds) + " != " + Describe(expected)));
        // The typed text of the box is written.
        const QString savedText = QString::fromUtf8(CreatedPackageCheck::Entry(saved, AnnotationPart));
        QVERIFY(savedText.contains(QStringLiteral("全部")) && savedText.contains(QStringLiteral("OK")));
        QVERIFY(window->RequestTabClose(view->property("fileId").toInt()));
        view = nullptr;

        // Opened again: every annotation drawn is on the page, and ink shows where some were.
        QVERIFY(Open(path));
        QVERIFY(!view->GetViewStatus()->IsFileModified());
        view->DealMainToolbarAction(MainToolbarAction::Create(ToolbarAction_FitPage));
        // Stored links are no items or list entries of the page: they are link targets of its layer.
        const QString linkKind = QStringLiteral("Link/Link");
        for (const auto &annot : qAsConst(drawn)) {
            if (annot.second != linkKind)
                QTRY_VERIFY2_WITH_TIMEOUT(OnPage(annot.first), qPrintable(annot.second), OpenTimeoutMs);
        }
        // The review mark is read back with its typed memo.
        OfdGraphicsReview *review = nullptr;
        for (OfdGraphicsAnnot *annot : Scene()->GetAnnotItems())
            review = review ? review : dynamic_cast<OfdGraphicsReview *>(annot);
        QVERIFY(review);
        QCOMPARE(review->GetRemark(), QStringLiteral("ok 批注"));
        const QSharedPointer<AnnotLinkParam> link = AnnotPageLayer::Of(Scene())->FindLinkAt(cell(9).center());
        QVERIFY(link && link->type == AnnotLink_Uri);
        QCOMPARE(link->text, QStringLiteral("https://example.org/allkinds"));
        // Page points with the colour drawn there: absent before, shown now.
        const QRectF rect = probes.value(Tool::ToolRectangle).first;
        const QRectF ellipse = probes.value(Tool::ToolEllipse).first;
        const QList<QPair<QPointF, QColor>> inks = {
            {QPointF(rect.left(), rect.center().y()), probes.value(Tool::ToolRectangle).second},
            {QPointF(ellipse.center().x(), ellipse.top()), probes.value(Tool::ToolEllipse).second},
            {probes.value(Tool::ToolLine).first.center(), probes.value(Tool::ToolLine).second},
            {stampRect.center(), PictureInk},
        };
        for (const auto &ink : inks) {
            const QPoint point = ViewportPoint(ink.first);
            QVERIFY(!ShowsColorNear(untouched, point, ink.second));
            QTRY_VERIFY(ShowsColorNear(Picture(), point, ink.second));
        }
        // Nothing of the kind where nothing was drawn.
        QVERIFY(!ShowsColorNear(Picture(), ViewportPoint(stampRect.center() + QPointF(0, 60)), PictureInk));
        QVERIFY(ImageDump::Keep(window->grab().toImage(), QStringLiteral("allkinds-reopened")));
    }
};

OFD_TEST_MAIN(TestAllKindsWindow)
#include "tst_allkindswindow.moc"
