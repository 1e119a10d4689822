/*
 * Tests EditImageManage, which inserts, selects, moves, resizes, crops, replaces, stacks and
 * deletes images on an edit page. The ImagePage fixture opens a one-page document in page-edit
 * mode and ties FormOfdPage, OfdEditPage, a shared OfdViewStatus and the manager together. The
 * manager handles both the EditGraphicsImage items it inserts and the OfdGraphicsImage items the
 * viewer already shows, through one EditImageBase selection. ModalDialogDriver answers modal
 * dialogs, and SetOpenFileChooser answers file choice; cleanup resets the chooser after every
 * test. Results are read from item frames, z values, visibility and the status's file-modified
 * flag.
 */
#include "core/DpiScope.h"
#include "core/OfdFileDialogs.h"
#include "edit/EditActionEvent_Image.h"
#include "edit/EditActionEvent_Toolbar.h"
#include "edit/EditGraphicsImage.h"
#include "edit/EditImageManage.h"
#include "edit/OfdEditPage.h"
#include "model/ImageDecoding.h"
#include "render/EditImageInfo.h"
#include "render/OfdGraphicsImage.h"
#include "support/ModalDialogDriver.h"
#include "support/OpenedDocument.h"
#include "support/TestMain.h"
#include "support/TurnPagePackage.h"
#include "view/FormOfdPage.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QClipboard>
#include <QFormLayout>
#include <QGraphicsSceneMouseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>

namespace {

QImage Solid(int width, int height, const QColor &colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

bool SameRect(const QRectF &a, const QRectF &b)
{
    return qAbs(a.x() - b.x()) < 1e-6 && qAbs(a.y() - b.y()) < 1e-6 && qAbs(a.width() - b.width()) < 1e-6
        && qAbs(a.height() - b.height()) < 1e-6;
}

QByteArray Show(const QRectF &r)
{
    return QStringLiteral("(%1, %2, %3 x %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toUtf8();
}

#define COMPARE_RECT(actual, expected) QVERIFY2(SameRect(actual, expected), Show(actual) + " != " + Show(expected))

// The one-page document with an image object (ID 25), shown as the document view shows it in
// page-edit mode, with an image manager on its edit page.
struct ImagePage
{
    ImagePage()
    {
        // The mode is set on the status before any page gets it. The page receives document, page
        // ID and status, then is sized and shown, before the edit page and manager are attached to
        // it.
        status->SetModelType(OfdModelType_PageEdit);
        page.SetPageUsage(1);
        page.SetOfdFileManage(OpenOfdDocument(TurnPagePackage::Document()));
        page.SetPageId(10);
        page.SetViewStatus(status);
        page.InitViewSize();
        page.ShowViewReal();
        edit.SetFormOfdPage(&page);
        edit.SetViewStatus(status);
        manage.SetEditPage(&edit);
    }

    OfdGraphicsImage *ViewerImage() const
    {
        // items() lists the scene's items in descending stacking order; the first viewer image
        // found is returned, or nullptr if there is none.
        const QList<QGraphicsItem *> items = page.GetPageScene()->items();
        for (QGraphicsItem *item : items) {
            if (auto *image = dynamic_cast<OfdGraphicsImage *>(item))
                return image;
        }
        return nullptr;
    }

    // A 200 x 100 inserted image at the point.
    EditGraphicsImage *Insert(double x, double y, const QColor &colour = Qt::red)
    {
        // At 96 DPI a 1000 x 500 picture is shown at 200 x 100, its longer side held to 200 units.
        return manage.CreateImageItem(Solid(1000, 500, colour), x, y);
    }

    bool Modified() const { return status->IsFileModified(); }
    void ClearModified() { status->SetFileModified(false); }

    // One status object is shared by the page, the edit page and the Modified helpers, so a change
    // made through either page shows up here.
    QSharedPointer<OfdViewStatus> status = QSharedPointer<OfdViewStatus>::create();
    FormOfdPage page;
    OfdEditPage edit;
    EditImageManage manage;
};

QSharedPointer<EditActionEvent_Toolbar> Command(int command)
{
    return QSharedPointer<EditActionEvent_Toolbar>::create(command);
}

QSpinBox *CropBox(QDialog *dialog, int row)
{
    auto *form = dialog->findChild<QFormLayout *>();
    // Field of the given row in the dialog's form layout; rows 0 to 3 are x, y, width and height,
    // as Crop fills them. nullptr when there is no form.
    return form ? qobject_cast<QSpinBox *>(form->itemAt(row, QFormLayout::FieldRole)->widget()) : nullptr;
}

QMenu *OpenMenu()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        // The first visible top-level menu, or nullptr; a popup menu is a top-level widget.
        if (auto *menu = qobject_cast<QMenu *>(widget); menu && menu->isVisible())
            return menu;
    }
    return nullptr;
}

} // namespace

class TestEditImageManage : public QObject
{
    Q_OBJECT

private:
    DpiScope dpi{96};

private slots:
    void cleanup()
    {
        // Clears the chooser so that a lambda capturing a finished test's locals is never called
        // by a later test.
        SetOpenFileChooser({});
    }

    void InsertedImagesLieAboveThePageUnselected()
    {
        ImagePage fixture;
        EditGraphicsImage *item = fixture.Insert(100, 50);
        QVERIFY(item);
        QCOMPARE(item->scene(), fixture.page.GetPageScene().data());
        // A fresh insert lands at z 11000, unselected, and marks the file modified.
        QCOMPARE(item->zValue(), 11000.0);
        QVERIFY(!item->IsSelected());
        QVERIFY(!fixture.manage.HasSelection());
        QVERIFY(fixture.Modified());
        COMPARE_RECT(item->GetRect(), QRectF(100, 50, 200, 100));
        // A null picture, or a manager with no edit page, yields no item.
        QVERIFY(!fixture.manage.CreateImageItem(QImage(), 0, 0));
        EditImageManage alone;
        QVERIFY(!alone.CreateImageItem(Solid(4, 4, Qt::red), 0, 0));
    }

    // The records a save writes: every inserted image, topmost first, deleted ones too.
    void CollectImageInfosTopmostFirst()
    {
        ImagePage fixture;
        EditGraphicsImage *lower = fixture.Insert(10, 10);
        EditGraphicsImage *upper = fixture.Insert(20, 20);
        // After lower is brought to front it is topmost, so it comes first; upper comes next even
        // though it is deleted.
        fixture.manage.SelectImage(lower);
        fixture.manage.BringToFront();
        fixture.manage.SelectImage(upper);
        fixture.manage.DeleteSelected();
        const QVector<QSharedPointer<EditImageInfo>> infos = fixture.manage.CollectImageInfos();
        QCOMPARE(infos.size(), 2);
        QCOMPARE(infos.at(0), lower->GetImageInfo());
        QCOMPARE(infos.at(1), upper->GetImageInfo());
        QVERIFY(infos.at(1)->IsDeleted());
    }

    void SelectionFollowsTheItem()
    {
        ImagePage fixture;
        OfdGraphicsImage *viewer = fixture.ViewerImage();
        QVERIFY(viewer);
        EditGraphicsImage *inserted = fixture.Insert(10, 10);
        fixture.manage.SelectImage(inserted);
        QVERIFY(inserted->IsSelected());
        // Selecting a viewer image deselects the inserted one; both kinds share the one selection.
        fixture.manage.SelectImage(viewer);
        QVERIFY(!inserted->IsSelected());
        QCOMPARE(fixture.manage.GetSelectedImage(), static_cast<EditImageBase *>(viewer));
        fixture.manage.SelectImage(inserted);
        // Deleting the selected item clears the selection, and the getters fall back to alpha 1.0
        // and an empty rectangle.
        delete inserted;
        QVERIFY(!fixture.manage.HasSelection());
        QCOMPARE(fixture.manage.GetAlpha(), 1.0);
        QCOMPARE(fixture.manage.GetRect(), QRectF());
        fixture.manage.SelectImage(viewer);
        fixture.manage.SelectImage(nullptr);
        QVERIFY(!fixture.manage.HasSelection());
    }

    void DisabledManagerSelectsAndMovesNothing()
    {
        ImagePage fixture;
        EditGraphicsImage *item = fixture.Insert(10, 10);
        fixture.manage.SelectImage(item);
        // Disabling drops the current selection, refuses new ones, and ignores moves.
        fixture.manage.SetEnabled(false);
        QVERIFY(!fixture.manage.HasSelection());
        QVERIFY(!item->IsSelected());
        fixture.manage.SelectImage(item);
        QVERIFY(!fixture.manage.HasSelection());
        fixture.manage.MoveBy(5, 5);
        COMPARE_RECT(item->GetRect(), QRectF(10, 10, 200, 100));
    }

    void ResizeByCorner_data()
    {
        QTest::addColumn<int>("corner");
        QTest::addColumn<QPointF>("movement");
        QTest::addColumn<QRectF>("frame");
        // The image starts at (100, 100, 200, 100).
        QTest::newRow("bottom-right grows") << 3 << QPointF(20, 10) << QRectF(100, 100, 220, 110);
        QTest::newRow("bottom-right unmoved") << 3 << QPointF(0, 0) << QRectF(100, 100, 200, 100);
        // The corner goes to (0, -100), past the top-left, so the size clamps to 10 x 10 while the
        // top-left stays at (100, 100).
        QTest::newRow("bottom-right past the top-left") << 3 << QPointF(-300, -300) << QRectF(100, 100, 10, 10);
        // The top-left goes to (130, 120) while the bottom-right stays at (300, 200), giving 170 x
        // 80.
        QTest::newRow("top-left shrinks") << 0 << QPointF(30, 20) << QRectF(130, 120, 170, 80);
        // The size clamps to 10 x 10 against the fixed bottom-right (300, 200), so the top-left is
        // (290, 190).
        QTest::newRow("top-left past the bottom-right") << 0 << QPointF(300, 300) << QRectF(290, 190, 10, 10);
        // Right moves to 320 and top to 90, so the frame is (100, 90, 220, 110).
        QTest::newRow("top-right") << 1 << QPointF(20, -10) << QRectF(100, 90, 220, 110);
        QTest::newRow("bottom-left") << 2 << QPointF(-20, 10) << QRectF(80, 100, 220, 110);
    }

    // The fixed edges stay, and the image never gets smaller than 10 units.
    void ResizeByCorner()
    {
        QFETCH(int, corner);
        QFETCH(QPointF, movement);
        QFETCH(QRectF, frame);
        ImagePage fixture;
        EditGraphicsImage *item = fixture.Insert(100, 100);
        fixture.manage.SelectImage(item);
        fixture.ClearModified();
        const QRectF start = item->GetRect();
        const QPointF corners[] = {start.topLeft(), start.topRight(), start.bottomLeft(), start.bottomRight()};
        const QPointF press = corners[corner];
        // The resize is given the corner, the press point and the starting frame; later points are
        // measured from these.
        fixture.manage.BeginResize(corner, press.x(), press.y(), start);
        QVERIFY(fixture.manage.IsResizing());
        // Intermediate points do not count: only the current one does.
        fixture.manage.ResizeTo(press.x() + 7, press.y() - 3);
        fixture.manage.ResizeTo(press.x() + movement.x(), press.y() + movement.y());
        COMPARE_RECT(item->GetRect(), frame);
        QVERIFY(fixture.Modified());
        fixture.manage.EndResize();
        QVERIFY(!fixture.manage.IsResizing());
    }

    void Crop_data()
    {
        QTest::addColumn<QRect>("entered");
        QTest::addColumn<QSize>("cropped");
        // Rows give x, y, width and height as typed; the crop is clipped to the 640 x 480 picture
        // afterwards.
        QTest::newRow("whole") << QRect(0, 0, 640, 480) << QSize(640, 480);
        // x 600 with width 100 would reach column 699, so the crop keeps only the 40 columns up to
        // 639.
        QTest::newRow("past the right edge") << QRect(600, 0, 100, 480) << QSize(40, 480);
        QTest::newRow("inner part") << QRect(10, 20, 30, 40) << QSize(30, 40);
        // Starting at the last pixel, anything wider is clipped to 1 x 1.
        QTest::newRow("past both edges") << QRect(639, 479, 640, 480) << QSize(1, 1);
    }

    // The dialog offers the picture's own pixels; the cropped picture fills the old frame.
    void Crop()
    {
        QFETCH(QRect, entered);
        QFETCH(QSize, cropped);
        ImagePage fixture;
        QImage picture = Solid(640, 480, Qt::red);
        // The single blue pixel marks the picture's bottom-right corner.
        picture.setPixel(639, 479, qRgb(0, 0, 255));
        EditGraphicsImage *item = fixture.manage.CreateImageItem(picture, 20, 20);
        fixture.manage.SelectImage(item);
        fixture.ClearModified();
        const QRectF frame = item->GetRect();
        QString label;
        QList<int> ranges;
        ModalDialogDriver driver;
        driver.Then("QDialog", [&](QDialog *dialog) {
            // The label and the boxes' ranges are read before any value is changed.
            label = dialog->findChild<QLabel *>()->text();
            for (int row = 0; row < 4; ++row) {
                QSpinBox *box = CropBox(dialog, row);
                ranges << box->minimum() << box->maximum() << box->value();
            }
            CropBox(dialog, 0)->setValue(entered.x());
            CropBox(dialog, 1)->setValue(entered.y());
            CropBox(dialog, 2)->setValue(entered.width());
            CropBox(dialog, 3)->setValue(entered.height());
            dialog->accept();
        });
        fixture.manage.CropSelected();
        QVERIFY(driver.Done());
        QCOMPARE(label, QStringLiteral("原图尺寸：640 × 480 px"));
        // For each row, minimum, maximum and start: x 0 to 639 from 0, y 0 to 479 from 0, width 1
        // to 640 from 640, height 1 to 480 from 480. These ranges alone let a crop run past the
        // edge.
        QCOMPARE(ranges, (QList<int>{0, 639, 0, 0, 479, 0, 1, 640, 640, 1, 480, 480}));
        QCOMPARE(item->GetImage().size(), cropped);
        // The bottom-right pixel of the picture is the last one of every crop that reaches it.
        const bool reachesCorner = entered.right() >= 639 && entered.bottom() >= 479;
        // QRect::right() is x + width - 1, so the 600, 0, 100, 480 row ends at 699, at least 639.
        // Its bottom is 479, so its last pixel is the blue corner; the inner row ends at 39 and is
        // not blue.
        QCOMPARE(item->GetImage().pixel(cropped.width() - 1, cropped.height() - 1) == qRgb(0, 0, 255), reachesCorner);
        // The cropped picture is stretched into the old frame, which does not move.
        COMPARE_RECT(item->GetRect(), frame);
        QVERIFY(fixture.Modified());
    }

    void CancelledCropChangesNothing()
    {
        ImagePage fixture;
        EditGraphicsImage *item = fixture.manage.CreateImageItem(Solid(64, 48, Qt::red), 20, 20);
        fixture.manage.SelectImage(item);
        fixture.ClearModified();
        ModalDialogDriver driver;
        // Rejecting the dialog leaves the picture, the record's replaced data and the modified
        // flag untouched.
        driver.Then("QDialog", [](QDialog *dialog) { dialog->reject(); });
        fixture.manage.CropSelected();
        QVERIFY(driver.Done());
        QCOMPARE(item->GetImage().size(), QSize(64, 48));
        QVERIFY(item->GetImageInfo()->GetReplacedData().isNull());
        QVERIFY(!fixture.Modified());
    }

    // A crop or replacement answered after the image went away is dropped.
    void DialogAnswerForAnImageNoLongerSelected()
    {
        ImagePage fixture;
        EditGraphicsImage *item = fixture.manage.CreateImageItem(Solid(64, 48, Qt::red), 20, 20);
        EditGraphicsImage *other = fixture.Insert(300, 300);
        fixture.manage.SelectImage(item);
        ModalDialogDriver driver;
        driver.Then("QDialog", [&](QDialog *dialog) {
            // The selection changes while the dialog is open, so the accepted answer changes
            // neither the old image nor the new one.
            fixture.manage.SelectImage(other);
            CropBox(dialog, 2)->setValue(10);
            dialog->accept();
        });
        fixture.manage.CropSelected();
        QVERIFY(driver.Done());
        QCOMPARE(item->GetImage().size(), QSize(64, 48));
        QCOMPARE(other->GetImage().size(), QSize(1000, 500));

        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("blue.png"));
        QVERIFY(Solid(8, 8, Qt::blue).save(path));
        // The chooser deletes the selected item before returning, so the chosen file has nothing
        // to replace, and deletion has already cleared the selection.
        SetOpenFileChooser([&](QWidget *, const QString &, const QString &, const QString &) {
            delete other;
            return path;
        });
        fixture.manage.ReplaceImageFromFile();
        QVERIFY(!fixture.manage.HasSelection());
    }

    void ReplaceFromFile()
    {
        ImagePage fixture;
        EditGraphicsImage *item = fixture.Insert(20, 20);
        fixture.manage.SelectImage(item);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("blue.png"));
        QVERIFY(Solid(8, 12, Qt::blue).save(path));
        QString chosen = path;
        QStringList asked;
        SetOpenFileChooser([&](QWidget *, const QString &caption, const QString &, const QString &filter) {
            asked = QStringList{caption, filter};
            return chosen;
        });
        fixture.manage.ReplaceImageFromFile();
        // The caption and filter passed to the chooser are compared as they stand.
        QCOMPARE(asked, (QStringList{"打开图片", "图片 (*.png *.bmp *.jpg)"}));
        QCOMPARE(item->GetImage().size(), QSize(8, 12));
        // An 8 x 12 replacement keeps the 200 x 100 frame.
        COMPARE_RECT(item->GetRect(), QRectF(20, 20, 200, 100));
        QVERIFY(fixture.Modified());

        // A file that cannot be read leaves the picture.
        chosen = folder.filePath(QStringLiteral("missing.png"));
        // A missing file decodes to no picture, so the expected warning appears and the 8 x 12
        // picture stays.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[EditGraphicsImage::ReplaceImage\\] Not an image"));
        fixture.manage.ReplaceImageFromFile();
        QCOMPARE(item->GetImage().size(), QSize(8, 12));
        // A cancelled choice does nothing.
        fixture.ClearModified();
        // An empty path is what a cancelled choice returns.
        chosen.clear();
        fixture.manage.ReplaceImageFromFile();
        QVERIFY(!fixture.Modified());
        // The manager's own replacement ignores empty data.
        fixture.manage.ReplaceImage(QByteArray());
        QVERIFY(!fixture.Modified());
    }

    void ZOrder()
    {
        ImagePage fixture;
        EditGraphicsImage *first = fixture.Insert(10, 10);
        fixture.manage.SelectImage(first);
        fixture.manage.BringToFront();
        // Bringing to front puts the item one above the highest z, 11000, giving 11001.
        QCOMPARE(first->zValue(), 11001.0);
        EditGraphicsImage *second = fixture.Insert(20, 20);
        EditGraphicsImage *third = fixture.Insert(30, 30);
        fixture.manage.SelectImage(second);
        fixture.manage.BringToFront();
        // The highest z is now 11001, so second goes to 11002; third, inserted at 11000, stays.
        QCOMPARE(second->zValue(), 11002.0);
        fixture.manage.SelectImage(first);
        fixture.manage.SendToBack();
        // Sending to back puts the item one below the lowest z, 11000, giving 10999.
        QCOMPARE(first->zValue(), 10999.0);
        QCOMPARE(third->zValue(), 11000.0);
        // Stacking order is what the scene shows: second on top, first at the bottom.
        const QList<QGraphicsItem *> order = fixture.page.GetPageScene()->items(QPointF(50, 50));
        QCOMPARE(order.value(0), static_cast<QGraphicsItem *>(second));
        QCOMPARE(order.value(2), static_cast<QGraphicsItem *>(first));

        // The viewer's own images keep their stacking.
        OfdGraphicsImage *viewer = fixture.ViewerImage();
        // Stacking commands leave viewer images unchanged and do not set the modified flag.
        const double z = viewer->zValue();
        fixture.manage.SelectImage(viewer);
        fixture.ClearModified();
        fixture.manage.BringToFront();
        fixture.manage.SendToBack();
        QCOMPARE(viewer->zValue(), z);
        QVERIFY(!fixture.Modified());
    }

    // Ctrl+Z brings back the newest deletion first, each unselected; a deletion whose item
    // is gone is skipped.
    void DeletionUndoByTime()
    {
        ImagePage fixture;
        OfdGraphicsImage *viewer = fixture.ViewerImage();
        EditGraphicsImage *inserted = fixture.Insert(10, 10);
        EditGraphicsImage *doomed = fixture.Insert(30, 30);
        // Before any deletion, the last deletion time is invalid.
        QVERIFY(!fixture.manage.GetLastDeletionTime().isValid());
        fixture.manage.SelectImage(viewer);
        fixture.manage.DeleteSelected();
        // Deletion hides the image but keeps it selected.
        QVERIFY(!viewer->isVisible());
        QVERIFY(fixture.manage.HasSelection());
        const QDateTime firstTime = fixture.manage.GetLastDeletionTime();
        fixture.manage.SelectImage(doomed);
        // Cut counts as a deletion too.
        fixture.manage.DealToolbarAction(Command(EditActionEvent_Toolbar::Cut));
        fixture.manage.SelectImage(inserted);
        fixture.manage.DeleteSelected();
        QCOMPARE(fixture.manage.GetDeletionCount(), 3);
        QVERIFY(fixture.manage.GetLastDeletionTime() >= firstTime);
        delete doomed;
        // Deleting the item itself drops its deletion entry, so the count falls from 3 to 2.
        QCOMPARE(fixture.manage.GetDeletionCount(), 2);

        // Undo restores the newest remaining deletion, the inserted image, unselected; the last
        // time falls back to the viewer's deletion.
        fixture.manage.DealToolbarAction(Command(EditActionEvent_Toolbar::Undo));
        QVERIFY(inserted->isVisible());
        QVERIFY(!inserted->IsSelected());
        QVERIFY(!fixture.manage.HasSelection());
        QVERIFY(!viewer->isVisible());
        QCOMPARE(fixture.manage.GetLastDeletionTime(), firstTime);
        fixture.ClearModified();
        fixture.manage.UndoDeletion();
        QVERIFY(viewer->isVisible());
        QVERIFY(fixture.Modified());
        QCOMPARE(fixture.manage.GetDeletionCount(), 0);
        // With no deletions left, undo only leaves the time invalid.
        fixture.manage.UndoDeletion();
        QVERIFY(!fixture.manage.GetLastDeletionTime().isValid());
        // The selection the user makes afterwards shows its frame again.
        fixture.manage.SelectImage(inserted);
        QVERIFY(inserted->IsSelected());
    }

    void ToolbarCommands()
    {
        ImagePage fixture;
        EditGraphicsImage *item = fixture.Insert(10, 10, Qt::blue);
        fixture.manage.SelectImage(item);
        fixture.ClearModified();
        // Redo changes nothing here, so the file stays unmodified.
        fixture.manage.DealToolbarAction(Command(EditActionEvent_Toolbar::Redo));
        QVERIFY(!fixture.Modified());
        // Each step moves 1 unit: one right, two down, two left and one up is a net (-1, +1), from
        // (10, 10) to (9, 11).
        fixture.manage.DealToolbarAction(Command(EditActionEvent_Toolbar::MoveRight));
        fixture.manage.DealToolbarAction(Command(EditActionEvent_Toolbar::MoveDown));
        fixture.manage.DealToolbarAction(Command(EditActionEvent_Toolbar::MoveDown));
        fixture.manage.DealToolbarAction(Command(EditActionEvent_Toolbar::MoveLeft));
        fixture.manage.DealToolbarAction(Command(EditActionEvent_Toolbar::MoveLeft));
        fixture.manage.DealToolbarAction(Command(EditActionEvent_Toolbar::MoveUp));
        COMPARE_RECT(item->GetRect(), QRectF(9, 11, 200, 100));
        QVERIFY(fixture.Modified());

        // The clipboard is emptied first, so the image read back can only come from Copy.
        QGuiApplication::clipboard()->setMimeData(new QMimeData);
        fixture.manage.DealToolbarAction(Command(EditActionEvent_Toolbar::Copy));
        const QImage copied = QGuiApplication::clipboard()->image();
        // Copy puts the full 1000 x 500 picture on the clipboard, not its 200 x 100 frame, and
        // leaves the item visible.
        QCOMPARE(copied.size(), QSize(1000, 500));
        QCOMPARE(QColor(copied.pixel(500, 250)), QColor(Qt::blue));
        QVERIFY(item->isVisible());
    }

    void ImageActionAppliesItsValuesInOrder()
    {
        ImagePage fixture;
        EditGraphicsImage *item = fixture.Insert(10, 10);
        auto action = QSharedPointer<EditActionEvent_Image>::create();
        action->SetAlpha(0.25);
        action->SetX(40);
        action->SetY(60);
        action->SetWidth(100);
        action->SetKeepRatio(true);
        // Without a selection nothing happens.
        fixture.manage.DealImageAction(action);
        QCOMPARE(item->GetAlpha(), 1.0);
        fixture.manage.SelectImage(item);
        fixture.manage.DealImageAction(action);
        QCOMPARE(item->GetAlpha(), 0.25);
        // Position goes to (40, 60); width 100 with the ratio kept halves the 200 x 100 frame to
        // 100 x 50.
        COMPARE_RECT(item->GetRect(), QRectF(40, 60, 100, 50));
        // The same alpha again reports no change.
        QVERIFY(!fixture.manage.SetAlpha(0.25));
    }

    // The context menu selects the image, lists its entries, and each entry acts on the selection.
    void ContextMenu()
    {
        ImagePage fixture;
        EditGraphicsImage *item = fixture.Insert(10, 10);
        EditGraphicsImage *other = fixture.Insert(40, 40);
        QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
        release.setScenePos(QPointF(50, 50));
        release.setScreenPos(QPoint(50, 50));
        release.setButton(Qt::RightButton);
        // A right-button release over the item selects it and opens the menu without blocking;
        // QTRY waits for it to appear.
        fixture.manage.DealContextMenu(item, &release);
        QVERIFY(item->IsSelected());
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = OpenMenu()));
        QStringList texts;
        for (QAction *action : menu->actions())
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        QCOMPARE(texts, (QStringList{"复制    Ctrl + C", "剪切    Ctrl + X", "粘贴    Ctrl + V", "删除    ", "-",
                                     "替换图像...", "水平翻转", "垂直翻转", "裁剪图像...", "-", "置于顶层", "置于底层", "-",
                                     "属性"}));
        // Separators count in the indices: entry 10 raises the item above the other, entry 6 sets
        // the record's horizontal flip, and entry 3 hides the item.
        menu->actions().at(10)->trigger();
        QVERIFY(item->zValue() > other->zValue());
        menu->actions().at(6)->trigger();
        QVERIFY(item->GetImageInfo()->IsFlipHorizontal());
        menu->actions().at(3)->trigger();
        QVERIFY(!item->isVisible());
        // The menu is closed and waited out, so the later check for no menu cannot see this one.
        menu->close();
        QTRY_VERIFY(!OpenMenu());

        // With image editing off there is no menu.
        fixture.manage.SetEnabled(false);
        // While disabled, the same event neither selects the item nor opens a menu.
        fixture.manage.DealContextMenu(other, &release);
        QVERIFY(!other->IsSelected());
        QVERIFY(!OpenMenu());
    }
};

OFD_TEST_MAIN(TestEditImageManage)
#include "tst_editimagemanage.moc"
