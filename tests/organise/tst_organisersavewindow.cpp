#include "support/AnnotListPackage.h"
#include "support/DragOnPage.h"
#include "support/OrganiserWindowRig.h"
#include "support/ModalDialogDriver.h"
#include "support/RecordingNotifier.h"
#include "support/TestMain.h"
#include "support/WatermarkFixtures.h"
#include "support/WindowShots.h"

#include "annot/OfdGraphicsAnnot.h"
#include "app/MainWindow.h"
#include "core/OfdCommon.h"
#include "core/OfdFileDialogs.h"
#include "docwindow/FormOfdView.h"
#include "docwindow/OfdViewPage.h"
#include "model/OfdFileManage.h"
#include "model/OfdXmlAnnot.h"
#include "model/OfdXmlAnnotation.h"
#include "organise/DialogFileMerge.h"
#include "organise/FormMergeItem.h"
#include "organise/FormPagesMerge.h"
#include "organise/MergePageView.h"
#include "print/OfdToImage.h"
#include "view/FormPageManage.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QtTest>

#include <algorithm>

namespace {
const QColor StoredColour(0, 128, 0);
// A colour the fixture's pages do not show, so that counting it finds the watermark alone.
const QColor WatermarkColour(255, 0, 255);
const int ColourTolerance = 60;

// What a saved page was made from: the page the user changed, or the same page of a file
// inserted in the organiser, which nobody changed.
enum SavedPage { ChangedPage, InsertedPage };

// Where an ellipse's outline runs: its box, the line's half width inside, as fractions of its
// square page, so that it can be found on any picture of the page.
struct Outline
{
    QRectF box;
    QColor colour;
};

Outline OutlineOf(const OfdGraphicsAnnot *ellipse, const OfdPageScene *scene)
{
    const double inset = ellipse->GetLineWidth() / 2;
    const QRectF box = ellipse->sceneBoundingRect().adjusted(inset, inset, -inset, -inset);
    const double width = scene->GetPageWidth();
    const double height = scene->GetPageHeight();
    return {QRectF(box.x() / width, box.y() / height, box.width() / width, box.height() / height), ellipse->GetColor()};
}

// The box on the page turned a quarter clockwise.
QRectF TurnedRight(const QRectF &box)
{
    return QRectF(1 - box.bottom(), box.left(), box.height(), box.width());
}

// Whether the picture shows the outline's colour in the middle of the box's left side.
bool ShowsOutline(const QImage &page, const QRectF &box, const QColor &colour)
{
    const QPoint edge(qRound(box.left() * page.width()), qRound(box.center().y() * page.height()));
    return WindowShots::ShowsColorNear(page, edge, colour, ColourTolerance);
}

struct StoredAnnotCount
{
    int all = 0;
    int watermarks = 0;
};

StoredAnnotCount CountStored(const QSharedPointer<OfdFileManage> &document, int pageIndex)
{
    StoredAnnotCount count;
    const QSharedPointer<OfdAnnotationList> files = document->GetPageAnnotations(document->GetPageIdAt(pageIndex));
    for (const QSharedPointer<OfdXmlAnnotation> &file : files ? *files : OfdAnnotationList()) {
        for (const QSharedPointer<OfdXmlAnnot> &annot : file->GetAnnots()) {
            ++count.all;
            count.watermarks += annot->IsWatermark();
        }
    }
    return count;
}
} // namespace

Q_DECLARE_METATYPE(QVector<SavedPage>)

// Annotations drawn, moved and deleted and a watermark put on the page, none of it saved; then
// the "整理页面" tab, where the page is turned, copied or joined by another file's pages, and
// the document saved there. The window reads the saved file again: it has what the page
// showed, on every copy and turned with the page, and the other file's pages keep their own.
class TestOrganiserSaveWindow : public QObject, OrganiserWindowRig
{
    Q_OBJECT

    // Grips the ellipse by a point of its outline away from its resize handles.
    static QPointF Grip(const OfdGraphicsAnnot *ellipse)
    {
        const double inset = ellipse->GetLineWidth() / 2;
        const QRectF box = ellipse->sceneBoundingRect().adjusted(inset, inset, -inset, -inset);
        return box.center() + QPointF(box.width() / 2, -box.height() / 2) * M_SQRT1_2;
    }

    QPointF PagePoint(double x, double y) const
    {
        return QPointF(x * Scene()->GetPageWidth(), y * Scene()->GetPageHeight());
    }

private slots:
    void init() { QVERIFY(Show()); }
    void cleanup() { QVERIFY(Close()); }

    void UnsavedAnnotationsGoWithTheOrganisedPages_data()
    {
        QTest::addColumn<bool>("turn");
        QTest::addColumn<bool>("copy");
        QTest::addColumn<bool>("insert");
        QTest::addColumn<bool>("saveButton");
        QTest::addColumn<QVector<SavedPage>>("saved");
        QTest::newRow("as it is, save button") << false << false << false << true << QVector<SavedPage>{ChangedPage};
        QTest::newRow("turned, Ctrl+S") << true << false << false << false << QVector<SavedPage>{ChangedPage};
        QTest::newRow("copied twice") << false << true << false << true << QVector<SavedPage>{ChangedPage, ChangedPage};
        QTest::newRow("the same file inserted after it")
            << false << false << true << false << QVector<SavedPage>{ChangedPage, InsertedPage};
    }
    void UnsavedAnnotationsGoWithTheOrganisedPages()
    {
        QFETCH(bool, turn);
        QFETCH(bool, copy);
        QFETCH(bool, insert);
        QFETCH(bool, saveButton);
        QFETCH(QVector<SavedPage>, saved);
        // Two stored ellipses on a white square page; the inserted file is the same, its page
        // under the same page ID.
        const QByteArray fixture =
            AnnotListPackage::Build({AnnotListPackage::Ellipse(10, 10, 10) + AnnotListPackage::Ellipse(12, 10, 60)});
        const QString path = folder.filePath(QStringLiteral("ellipses.ofd"));
        const QString other = folder.filePath(QStringLiteral("other.ofd"));
        QVERIFY(WriteFileBytes(path, fixture) && WriteFileBytes(other, fixture));
        QVERIFY(Open(path));
        QTRY_COMPARE_WITH_TIMEOUT(Scene()->GetAnnotItems().size(), 2, OpenTimeoutMs);
        QList<OfdGraphicsAnnot *> stored = Scene()->GetAnnotItems();
        std::sort(stored.begin(), stored.end(), [](OfdGraphicsAnnot *a, OfdGraphicsAnnot *b) {
            return a->sceneBoundingRect().top() < b->sceneBoundingRect().top();
        });
        OfdGraphicsAnnot *moved = stored.first();
        OfdGraphicsAnnot *deleted = stored.last();
        const Outline upper = OutlineOf(moved, Scene());
        const Outline lower = OutlineOf(deleted, Scene());

        // The upper one moved right and down, the lower one deleted, an ellipse drawn below
        // them and a watermark put across the middle of the page.
        const QPointF grip = Grip(moved);
        Tool(OfdViewType_AnnotSelect);
        Drag(grip, grip + PagePoint(0.35, 0.12));
        const Outline movedTo = OutlineOf(moved, Scene());
        QVERIFY(movedTo.box.left() > upper.box.right());
        Drag(Grip(deleted), Grip(deleted));
        QTest::keyClick(DocumentView()->viewport(), Qt::Key_Delete);
        QVERIFY(!deleted->scene());
        Tool(OfdViewType_Ellipse);
        Drag(PagePoint(0.5, 0.7), PagePoint(0.85, 0.9));
        Tool(OfdViewType_Hand);
        const QList<OfdGraphicsAnnot *> shown = Scene()->GetAnnotItems();
        QCOMPARE(shown.size(), 2);
        const Outline drawn = OutlineOf(shown.at(shown.first() == moved ? 1 : 0), Scene());
        QVERIFY(drawn.box.left() > lower.box.right() && drawn.colour != StoredColour);
        view->SetWatermark(WatermarkFixtures::Text(QStringLiteral("内部"), {0}, WatermarkColour));
        QVERIFY(view->GetViewStatus()->IsFileModified());
        const QSharedPointer<OfdFileManage> before = Pages()->GetOfdFileManage();

        QVERIFY(EnterOrganiser());
        ClickCard(0);
        if (turn)
            ClickPanel(&OfdViewPage::Form::btnPageRotateRight);
        if (copy) {
            QVERIFY(ChooseFromCardMenu(0, QStringLiteral("复制")));
            QVERIFY(ChooseFromCardMenu(0, QStringLiteral("粘贴--本页之后")));
        }
        if (insert)
            QVERIFY(InsertAtTheEnd(other));
        QTRY_COMPARE(Organiser()->GetEntries().size(), saved.size());
        if (saveButton) {
            QTest::mouseClick(view->GetForm()->btnFileSave, Qt::LeftButton);
        } else {
            // The merge dialog took the activation away; the user comes back to the window.
            QApplication::setActiveWindow(window.get());
            ClickCard(0);
            QTRY_VERIFY(QApplication::focusWidget() && view->isAncestorOf(QApplication::focusWidget()));
            QTest::keySequence(QApplication::focusWidget(), QKeySequence::Save);
        }
        QVERIFY(RecordingNotifier::Current()->messages.isEmpty());
        QVERIFY(!view->GetViewStatus()->IsFileModified());

        // The window reads the saved file again.
        QTRY_VERIFY_WITH_TIMEOUT(view->GetOpenState() == FormOfdView::OpenState_Ready && Pages()
                                     && Pages()->GetOfdFileManage() && Pages()->GetOfdFileManage() != before,
                                 OpenTimeoutMs);
        const QSharedPointer<OfdFileManage> document = Pages()->GetOfdFileManage();
        QCOMPARE(document->GetPageCount(), saved.size());
        OfdToImage pictures;
        QVERIFY(pictures.ParseOfdData(FileBytes(path), 0));
        const auto place = [turn](const QRectF &box) { return turn ? TurnedRight(box) : box; };
        for (int index = 0; index < saved.size(); ++index) {
            const QString which = QStringLiteral("page %1").arg(index + 1);
            const StoredAnnotCount count = CountStored(document, index);
            const QImage page = pictures.GetPageImage(index, 1.0f).toImage();
            QVERIFY2(!page.isNull(), qPrintable(which));
            const int watermarkPixels = WindowShots::PixelsNear(page, WatermarkColour, ColourTolerance);
            if (saved.at(index) == InsertedPage) {
                // As stored in its file: nothing of the other document's page.
                QCOMPARE(count.all, 2);
                QCOMPARE(count.watermarks, 0);
                QCOMPARE(watermarkPixels, 0);
                QVERIFY2(ShowsOutline(page, upper.box, StoredColour), qPrintable(which));
                QVERIFY2(ShowsOutline(page, lower.box, StoredColour), qPrintable(which));
                QVERIFY2(!ShowsOutline(page, drawn.box, drawn.colour), qPrintable(which));
                continue;
            }
            // The moved one, the drawn one and the watermark; the deleted one stays gone.
            QCOMPARE(count.all, 3);
            QCOMPARE(count.watermarks, 1);
            QVERIFY2(watermarkPixels > 100, qPrintable(which));
            QVERIFY2(ShowsOutline(page, place(movedTo.box), StoredColour), qPrintable(which));
            QVERIFY2(ShowsOutline(page, place(drawn.box), drawn.colour), qPrintable(which));
            QVERIFY2(!ShowsOutline(page, place(upper.box), StoredColour), qPrintable(which));
            QVERIFY2(!ShowsOutline(page, place(lower.box), StoredColour), qPrintable(which));
        }
    }
};

OFD_TEST_MAIN(TestOrganiserSaveWindow)
#include "tst_organisersavewindow.moc"
