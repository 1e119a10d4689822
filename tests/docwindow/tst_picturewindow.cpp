#include "support/CorpusFiles.h"
#include "support/CreatedPackageCheck.h"
#include "support/ImageDump.h"
#include "support/MainWindowRig.h"
#include "support/PackageChecks.h"
#include "support/StampPicker.h"
#include "support/TestMain.h"
#include "support/WindowShots.h"

#include "annot/AnnotPageLayer.h"
#include "annot/OfdGraphicsAnnotImage.h"
#include "annot/OfdGraphicsSignature.h"
#include "app/MainWindow.h"
#include "core/OfdCommon.h"
#include "docwindow/FormOfdView.h"
#include "docwindow/SignatureFloatWidget.h"
#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"
#include "view/MainToolbarAction.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

namespace {

// The mark's ink: a blue block inside a transparent border, which placing cuts off.
const QColor Ink(20, 40, 220);
const QSize InkSize(60, 40);
const int Border = 8;

// The ink within a few pixels of the point: the page's text under it is multiplied in.
bool ShowsInk(const QImage &image, const QPoint &point)
{
    return WindowShots::ShowsColorNear(image, point, Ink, 40);
}

SignatureFloatWidget *FloatWidget()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *picture = qobject_cast<SignatureFloatWidget *>(widget))
            return picture->isVisible() ? picture : nullptr;
    }
    return nullptr;
}

} // namespace

// Pictures placed with the mouse on a corpus invoice in the main window: a mark picture
// (the floating bar's mark tools send the action used here) kept after its file is deleted,
// saved with Ctrl+S and drawn again after reopening; the picture tool, chosen with the
// all-tools panel's image stamp button, at two zooms.
class TestPictureWindow : public QObject, MainWindowRig
{
    Q_OBJECT

    QString CopyOfInvoice() const
    {
        return CopyUnsigned(InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd")), QStringLiteral("invoice.ofd"));
    }

    QString WriteMark(const QString &name) const
    {
        QImage image(InkSize + QSize(2 * Border, 2 * Border), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.fillRect(QRect(QPoint(Border, Border), InkSize), Ink);
        painter.end();
        const QString path = folder.filePath(name);
        return image.save(path, "PNG") ? path : QString();
    }

private slots:
    void init() { QVERIFY(Show()); }
    void cleanup() { QVERIFY(Close()); }

    void MarkPictureSavedAndDrawnAfterReopen()
    {
        const QString path = CopyOfInvoice();
        QVERIFY(Open(path));
        const QByteArray original = FileBytes(path);
        const QString mark = WriteMark(QStringLiteral("mark.png"));

        view->DealSealAction(MainToolbarAction::CreateWithText(ToolbarAction_PlaceSignature, mark));
        QCOMPARE(view->GetViewStatus()->GetViewType(), int(OfdViewType_Blank));
        QTRY_VERIFY(FloatWidget());
        QVERIFY(FloatWidget()->testAttribute(Qt::WA_TransparentForMouseEvents));
        // Where a click would drop it: the mark centred on the pointer.
        QTRY_COMPARE(FloatWidget()->pos(), QCursor::pos() - FloatWidget()->HotSpot());

        const QPointF at(300, 200);
        Click(at);
        // Placed, cut to its ink and centred on the click; the tool is text selection again.
        QCOMPARE(view->GetViewStatus()->GetViewType(), int(OfdViewType_TextSelect));
        QTRY_VERIFY(!FloatWidget());
        const QList<OfdGraphicsSignature *> placed = AnnotPageLayer::Of(Scene())->GetPendingSignatures();
        QCOMPARE(placed.size(), 1);
        const QRectF picture = placed.first()->GetPictureSceneRect();
        QCOMPARE(picture.size(), QSizeF(InkSize));
        QVERIFY(qAbs(placed.first()->sceneBoundingRect().center().x() - at.x()) < 1);
        QVERIFY(view->GetViewStatus()->IsFileModified());
        ImageDump::Keep(DocumentView()->viewport()->grab().toImage(), QStringLiteral("picturewindow-placed"));

        // The picture's file is gone before the save: the stamp keeps its picture.
        QVERIFY(QFile::remove(mark));
        QTest::keySequence(view, QKeySequence::Save);
        QVERIFY(RecordingNotifier::Current()->messages.isEmpty());
        QVERIFY(!view->GetViewStatus()->IsFileModified());
        const QByteArray saved = FileBytes(path);
        const QStringList problemsBefore = PackageChecks::Problems(original);
        for (const QString &problem : PackageChecks::Problems(saved))
            QVERIFY2(problemsBefore.contains(problem), qPrintable(problem));
        QVERIFY(CreatedPackageCheck::Entry(saved, QStringLiteral("Doc_0/Annots/Page_0/Annotation.xml")).contains("ImageObject"));
        // Saved twice: one picture in the package.
        QTest::keySequence(view, QKeySequence::Save);
        QCOMPARE(PackageChecks::DifferentParts(saved, FileBytes(path)).filter(QStringLiteral("AnnotImage_")).size(), 0);
        QVERIFY(window->RequestTabClose(view->property("fileId").toInt()));
        view = nullptr;

        QVERIFY(Open(path));
        QVERIFY(!view->GetViewStatus()->IsFileModified());
        const QPoint centre = ViewportPoint(picture.center());
        QTRY_VERIFY_WITH_TIMEOUT(ShowsInk(DocumentView()->viewport()->grab().toImage(), centre), OpenTimeoutMs);
        QVERIFY(!ShowsInk(DocumentView()->viewport()->grab().toImage(), ViewportPoint(picture.topLeft() - QPointF(10, 10))));
        ImageDump::Keep(DocumentView()->viewport()->grab().toImage(), QStringLiteral("picturewindow-reopened"));
    }

    // The picture tool puts the picture at its own size on the page; on screen it grows with the zoom.
    void PictureToolPlacesAtItsSize_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::newRow("100%") << 1.0;
        QTest::newRow("200%") << 2.0;
    }
    void PictureToolPlacesAtItsSize()
    {
        QFETCH(double, zoom);
        QVERIFY(Open(CopyOfInvoice()));
        view->DealMainToolbarAction(MainToolbarAction::Create(ToolbarAction_ZoomTo, zoom));
        QTRY_COMPARE(double(view->GetViewStatus()->GetZoom()), zoom);
        // The all-tools panel's "添加图章" offers the user's stamps; a click on one chooses it.
        const QString picture = WriteMark(QStringLiteral("stamp.png"));
        auto *button = view->findChild<QToolButton *>(QStringLiteral("btnAddAnnotImgSeal"));
        QVERIFY(button && button->isVisible() && button->isEnabled());
        QVERIFY(!PickStamp(button, picture).isEmpty());
        QCOMPARE(view->GetViewStatus()->GetViewType(), int(OfdViewType_Picture));
        QTRY_VERIFY(FloatWidget());
        const QPointF at(150, 120);
        // The page's top left in view, where the point is at both zooms.
        DocumentView()->horizontalScrollBar()->setValue(0);
        DocumentView()->verticalScrollBar()->setValue(0);
        QTRY_VERIFY(DocumentView()->viewport()->rect().contains(ViewportPoint(at + QPointF(80, 60))));
        Click(at);
        OfdGraphicsAnnotImage *stamp = nullptr;
        for (OfdGraphicsAnnot *annot : Scene()->GetAnnotItems())
            stamp = stamp ? stamp : dynamic_cast<OfdGraphicsAnnotImage *>(annot);
        QVERIFY(stamp);
        const QSizeF size = InkSize + QSizeF(2 * Border, 2 * Border);
        QCOMPARE(stamp->GetBoundaryRect(), QRectF(at, size));
        const QPoint topLeft = ViewportPoint(at);
        const QPoint bottomRight = ViewportPoint(at + QPointF(size.width(), size.height()));
        QVERIFY(qAbs((bottomRight - topLeft).x() - size.width() * zoom) <= 1);
        QVERIFY(qAbs((bottomRight - topLeft).y() - size.height() * zoom) <= 1);
        const QImage shown = DocumentView()->viewport()->grab().toImage();
        ImageDump::Keep(shown, QStringLiteral("picturewindow-tool-%1").arg(zoom));
        QVERIFY(ShowsInk(shown, ViewportPoint(at + QPointF(size.width() / 2, size.height() / 2))));
        // Another tool: the copy following the pointer goes.
        view->DealMainToolbarAction(MainToolbarAction::CreateViewType(OfdViewType_TextSelect));
        QTRY_VERIFY(!FloatWidget());
    }

    // Placed with a click near the page's bottom-right corner, the stamp is shifted onto the
    // page, as moving keeps it there; saved and reopened, its boundary lies inside the page box.
    void PictureToolKeepsTheStampOnThePage()
    {
        const QString path = CopyOfInvoice();
        QVERIFY(Open(path));
        const QString picture = WriteMark(QStringLiteral("corner.png"));
        auto *button = view->findChild<QToolButton *>(QStringLiteral("btnAddAnnotImgSeal"));
        QVERIFY(button && button->isVisible() && button->isEnabled());
        QVERIFY(!PickStamp(button, picture).isEmpty());
        QCOMPARE(view->GetViewStatus()->GetViewType(), int(OfdViewType_Picture));
        const QSizeF page(Scene()->GetPageWidth(), Scene()->GetPageHeight());
        const QPointF at(page.width() - 10, page.height() - 6);
        // The corner in the middle of the viewport.
        const QPoint middle = DocumentView()->viewport()->rect().center();
        const QPoint corner = ViewportPoint(at);
        DocumentView()->horizontalScrollBar()->setValue(DocumentView()->horizontalScrollBar()->value() + corner.x() - middle.x());
        DocumentView()->verticalScrollBar()->setValue(DocumentView()->verticalScrollBar()->value() + corner.y() - middle.y());
        QTRY_VERIFY(DocumentView()->viewport()->rect().adjusted(4, 4, -4, -4).contains(ViewportPoint(at)));
        Click(at);
        OfdGraphicsAnnotImage *stamp = nullptr;
        for (OfdGraphicsAnnot *annot : Scene()->GetAnnotItems())
            stamp = stamp ? stamp : dynamic_cast<OfdGraphicsAnnotImage *>(annot);
        QVERIFY(stamp);
        const QSizeF size = InkSize + QSizeF(2 * Border, 2 * Border);
        // Shifted in by the least: its corner on the page's.
        const QRectF placed = stamp->mapToScene(stamp->GetBoundaryRect()).boundingRect();
        QCOMPARE(placed.size(), size);
        QVERIFY(qAbs(placed.right() - page.width()) < 0.01 && qAbs(placed.bottom() - page.height()) < 0.01);

        view->DealMainToolbarAction(MainToolbarAction::CreateViewType(OfdViewType_TextSelect));
        QTest::keySequence(view, QKeySequence::Save);
        QVERIFY(RecordingNotifier::Current()->messages.isEmpty());
        QVERIFY(!view->GetViewStatus()->IsFileModified());
        const QByteArray annots = CreatedPackageCheck::Entry(FileBytes(path), QStringLiteral("Doc_0/Annots/Page_0/Annotation.xml"));
        QVERIFY(window->RequestTabClose(view->property("fileId").toInt()));
        view = nullptr;
        QVERIFY(Open(path));
        const QRectF pageBox(0, 0, Scene()->GetPageWidthMm(), Scene()->GetPageHeightMm());
        // The stamp's appearance: the one holding a picture.
        const QRegularExpression stampAppearance(
            QStringLiteral("<ofd:Appearance Boundary=\"([^\"]+)\">\\s*<ofd:ImageObject"));
        const QRegularExpressionMatch match = stampAppearance.match(QString::fromUtf8(annots));
        QVERIFY2(match.hasMatch(), annots.constData());
        const QStringList numbers = match.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QCOMPARE(numbers.size(), 4);
        const QRectF boundary(numbers[0].toDouble(), numbers[1].toDouble(), numbers[2].toDouble(), numbers[3].toDouble());
        QVERIFY(boundary.width() > 10 && boundary.height() > 10);
        const QRectF tolerance = pageBox.adjusted(-0.01, -0.01, 0.01, 0.01);
        QVERIFY2(tolerance.contains(boundary), qPrintable(match.captured(1)));
        QVERIFY(qAbs(boundary.right() - pageBox.right()) < 0.1 && qAbs(boundary.bottom() - pageBox.bottom()) < 0.1);
    }
};

OFD_TEST_MAIN(TestPictureWindow)
#include "tst_picturewindow.moc"
