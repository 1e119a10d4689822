#include "support/AnnotListPackage.h"
#include "support/CorpusFiles.h"
#include "support/CreatedPackageCheck.h"
#include "support/MainWindowRig.h"
#include "support/PackageChecks.h"
#include "support/TestMain.h"
#include "support/TestSourcePath.h"
#include "support/WindowShots.h"

#include "annot/OfdGraphicsAnnot.h"
#include "annot/OfdGraphicsItemParentAnnot.h"
#include "docwindow/FormOfdView.h"
#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"
#include "view/AnnotSummary.h"
#include "view/GraphicsItemLayerManage.h"
#include "view/PageAnnotSummary.h"
#include "model/OfdFileManage.h"
#include "model/OfdXmlAnnot.h"
#include "model/OfdXmlAnnotation.h"
#include "support/RecordingNotifier.h"

#include <QtTest>

#include <algorithm>

namespace {
const QString DocumentPart = QStringLiteral("Doc_0/Document.xml");
const QString RootPart = QStringLiteral("OFD.xml");
// How near a drawn pixel is to the annotation's colour.
const int ColorTolerance = 40;
} // namespace

// An annotation drawn with the mouse in the main window, saved with Ctrl+S, the tab closed
// and the file opened again: the annotation is there, where it was moved to, once.
class TestAnnotSaveWindow : public QObject, MainWindowRig
{
    Q_OBJECT

    // Moves the ellipse by a point of its outline away from the resize handles, with the select tool.
    void MoveByOutline(const OfdGraphicsAnnot *ellipse, const QPointF &offset) const
    {
        const QPointF grip = Grip(ellipse);
        Tool(OfdViewType_AnnotSelect);
        Drag(grip, grip + offset);
    }

    // The annotation of that ID is in the page's annotation list, as its layer read it.
    bool LayerHolds(const QString &annotId) const
    {
        const QSharedPointer<PageAnnotSummary> page = Scene()->GetPageAnnotSummary();
        for (const QSharedPointer<AnnotSummary> &summary : page ? page->GetAnnots() : QVector<QSharedPointer<AnnotSummary>>()) {
            const QSharedPointer<OfdGraphicsItemParentAnnot> context =
                Scene()->GetLayerManage()->FindAnnotParent(summary->GetID());
            if (context && context->GetAnnot()->GetID() == annotId)
                return true;
        }
        return false;
    }

    void PressSave() const { QTest::keySequence(view, QKeySequence::Save); }

    // A point of the ellipse's outline away from its resize handles.
    static QPointF Grip(const OfdGraphicsAnnot *ellipse)
    {
        const QRectF box = ellipse->sceneBoundingRect().adjusted(ellipse->GetLineWidth() / 2, ellipse->GetLineWidth() / 2,
                                                                 -ellipse->GetLineWidth() / 2, -ellipse->GetLineWidth() / 2);
        return box.center() + QPointF(box.width() / 2, -box.height() / 2) * M_SQRT1_2;
    }

    // Whether the page shows the colour on the left edge of the box.
    bool ShowsLeftEdge(const QRectF &box, double lineWidth, const QColor &color) const
    {
        const QPoint edge = ViewportPoint(QPointF(box.left() + lineWidth / 2, box.center().y()));
        return WindowShots::ShowsColorNear(DocumentView()->viewport()->grab().toImage(), edge, color, ColorTolerance);
    }

    // Saved without a word, the mark gone.
    void ExpectSavedQuietly() const
    {
        QVERIFY(RecordingNotifier::Current()->messages.isEmpty());
        QVERIFY(!view->GetViewStatus()->IsFileModified());
    }

    // Only the page's own annotation file changed since the original, with Document.xml
    // (MaxUnitID) and OFD.xml (the modification date), no part added or dropped, no
    // problem the original did not have, and the annotation written once.
    static void ExpectOnlyAnnotationsChanged(const QByteArray &original, const QByteArray &saved,
                                             const QString &pageFile, int annotId)
    {
        const QStringList problemsBefore = PackageChecks::Problems(original);
        for (const QString &problem : PackageChecks::Problems(saved))
            QVERIFY2(problemsBefore.contains(problem), qPrintable(problem));
        const QStringList changed = PackageChecks::DifferentParts(original, saved);
        QVERIFY2(changed.contains(pageFile), qPrintable(changed.join(' ')));
        for (const QString &name : changed) {
            // Folder entries hold no bytes; the writer does not copy them.
            QVERIFY2(name == pageFile || name == DocumentPart || name == RootPart || name.endsWith('/'),
                     qPrintable(name));
        }
        const QByteArray annots = CreatedPackageCheck::Entry(saved, pageFile);
        QCOMPARE(annots.count(QStringLiteral(" ID=\"%1\"").arg(annotId).toUtf8()), 1);
    }

private slots:
    void init() { QVERIFY(Show()); }
    void cleanup() { QVERIFY(Close()); }

    // The invoice's index lists one stamp without appearance; the other file has stamps and
    // links on every page and its index beside Document.xml (Doc_0/Annotations.xml).
    void DrawnAndMovedAnnotationSurvivesReopen_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("pageFile");
        QTest::newRow("invoice") << InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd"))
                                 << QStringLiteral("Doc_0/Annots/Page_0/Annotation.xml");
        QTest::newRow("stored stamps") << TestSourcePath(QStringLiteral("view/data/annots/ofdrw_converter_ano.ofd"))
                                       << QStringLiteral("Doc_0/Pages/Page_0/Annotation.xml");
    }
    void DrawnAndMovedAnnotationSurvivesReopen()
    {
        QFETCH(QString, source);
        QFETCH(QString, pageFile);
        const QString path = CopyUnsigned(source);
        QVERIFY(!path.isEmpty());
        const QByteArray original = FileBytes(path);
        QVERIFY(Open(path));
        const int storedBefore = Scene()->GetAnnotItems().size();

        // Drawn, saved, moved in the same session and saved again: once, where it was moved to.
        Tool(OfdViewType_Ellipse);
        Drag(QPointF(100, 120), QPointF(260, 200));
        QCOMPARE(Scene()->GetAnnotItems().size(), storedBefore + 1);
        OfdGraphicsAnnot *ellipse = Scene()->GetAnnotItems().last();
        const int annotId = ellipse->GetAnnotId();
        const QColor color = ellipse->GetColor();
        const double lineWidth = ellipse->GetLineWidth();
        QVERIFY(view->GetViewStatus()->IsFileModified());
        PressSave();
        ExpectSavedQuietly();
        QVERIFY(!QTest::currentTestFailed());
        ExpectOnlyAnnotationsChanged(original, FileBytes(path), pageFile, annotId);
        QVERIFY(!QTest::currentTestFailed());
        const QRectF drawn = ellipse->sceneBoundingRect();
        MoveByOutline(ellipse, QPointF(40, 100));
        QVERIFY(view->GetViewStatus()->IsFileModified());
        PressSave();
        ExpectSavedQuietly();
        QVERIFY(!QTest::currentTestFailed());
        PressSave();
        ExpectSavedQuietly();
        QVERIFY(!QTest::currentTestFailed());
        ExpectOnlyAnnotationsChanged(original, FileBytes(path), pageFile, annotId);
        QVERIFY(!QTest::currentTestFailed());
        const QRectF moved = ellipse->sceneBoundingRect();
        QVERIFY(qAbs(moved.top() - drawn.top() - 100) < 2 && qAbs(moved.width() - drawn.width()) < 1);
        QVERIFY(CloseTab());

        // Opened again: read back by the page's annotation layer and drawn where it was moved to.
        QVERIFY(Open(path));
        QVERIFY(!view->GetViewStatus()->IsFileModified());
        QTRY_VERIFY_WITH_TIMEOUT(LayerHolds(QString::number(annotId)), OpenTimeoutMs);
        const QPoint edge = ViewportPoint(QPointF(moved.left() + lineWidth / 2, moved.center().y()));
        QTRY_VERIFY(WindowShots::ShowsColorNear(DocumentView()->viewport()->grab().toImage(), edge, color, ColorTolerance));
    }

    // Two stored ellipses the page reads as annotations it can change: one moved, the other
    // deleted with the Delete key, neither saved; then the page editor's save in the "编辑" tab,
    // which rebuilds the package: the moved one is written where it was moved to and the
    // deleted one stays gone.
    void StoredAnnotationsChangedBeforeThePageEditorSave()
    {
        const QString path = folder.filePath(QStringLiteral("ellipses.ofd"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(AnnotListPackage::Build({AnnotListPackage::Ellipse(10, 10, 10) + AnnotListPackage::Ellipse(12, 10, 60)}));
        file.close();
        QVERIFY(Open(path));
        QTRY_COMPARE_WITH_TIMEOUT(Scene()->GetAnnotItems().size(), 2, OpenTimeoutMs);
        QList<OfdGraphicsAnnot *> stored = Scene()->GetAnnotItems();
        std::sort(stored.begin(), stored.end(), [](OfdGraphicsAnnot *a, OfdGraphicsAnnot *b) {
            return a->sceneBoundingRect().top() < b->sceneBoundingRect().top();
        });
        OfdGraphicsAnnot *moved = stored.first();
        OfdGraphicsAnnot *deleted = stored.last();
        QVERIFY(moved->GetSourceAnnot() && deleted->GetSourceAnnot());
        const QColor color = moved->GetColor();
        const double lineWidth = moved->GetLineWidth();
        const QRectF drawn = moved->sceneBoundingRect();
        const QRectF deletedBox = deleted->sceneBoundingRect();
        MoveByOutline(moved, QPointF(120, 40));
        const QRectF movedBox = moved->sceneBoundingRect();
        QVERIFY(qAbs(movedBox.left() - drawn.left() - 120) < 2);
        Drag(Grip(deleted), Grip(deleted));
        QTest::keyClick(DocumentView()->viewport(), Qt::Key_Delete);
        QVERIFY(!deleted->scene());
        QVERIFY(view->GetViewStatus()->IsFileModified());

        const QSharedPointer<OfdFileManage> before = Pages()->GetOfdFileManage();
        QVERIFY(EnterEditTab());
        PressSave();
        QVERIFY(RecordingNotifier::Current()->messages.isEmpty());
        // The window reads the rebuilt file again.
        QTRY_VERIFY_WITH_TIMEOUT(Pages() && Pages()->GetOfdFileManage() != before && Scene(), OpenTimeoutMs);
        const QSharedPointer<OfdFileManage> document = Pages()->GetOfdFileManage();
        const QSharedPointer<OfdAnnotationList> files = document->GetPageAnnotations(document->GetPageIdAt(0));
        QVERIFY(files && files->size() == 1);
        QCOMPARE(files->first()->GetAnnots().size(), 1);
        QTRY_VERIFY(ShowsLeftEdge(movedBox, lineWidth, color));
        QVERIFY(!ShowsLeftEdge(drawn, lineWidth, color));
        QVERIFY(!ShowsLeftEdge(deletedBox, lineWidth, color));
    }
};

OFD_TEST_MAIN(TestAnnotSaveWindow)
#include "tst_annotsavewindow.moc"
