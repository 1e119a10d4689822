/*
 * Exercises the page image editor through the main window. Each test opens a copy of the corpus
 * invoice and clicks the edit tab, waiting until the editor holds an edit page for the first page.
 * Helpers find the page's picture and any pasted picture among the scene's items. PickFromMenu
 * right-clicks a page point, waits for a visible top-level QMenu, clicks the named entry and waits
 * for the menu to close. The tests crop, delete, undo, copy, paste, resize by the corner handle
 * and send to the back, checking pixel size, frame and stacking value.
 */
#include "support/CorpusFiles.h"
#include "support/DragOnPage.h"
#include "support/MainWindowRig.h"
#include "support/ModalDialogDriver.h"
#include "support/TestMain.h"

#include "docwindow/FormOfdView.h"
#include "edit/EditGraphicsImage.h"
#include "edit/EditImageManage.h"
#include "edit/OfdEditPage.h"
#include "edit/EditPageTool.h"
#include "edit/OfdEditPageManage.h"
#include "model/ImageDecoding.h"
#include "render/OfdGraphicsImage.h"
#include "view/FormPageManage.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QtTest>

namespace {

QString InvoicePath()
{
    return InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd"));
}

// A popup QMenu is its own top-level widget, so it is looked for among the application's top-level
// widgets, not among the view's children; returns the first visible one or nullptr.
QMenu *OpenMenu()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *menu = qobject_cast<QMenu *>(widget); menu && menu->isVisible())
            return menu;
    }
    return nullptr;
}

// Bounds position and size together by requiring each of the top-left and bottom-right corners to
// lie within tolerance (straight-line distance); e.g. with tolerance 2, a rect whose bottom-right
// is off by (1, 1) passes, at about 1.41.
bool Near(const QRectF &a, const QRectF &b, double tolerance)
{
    return QLineF(a.topLeft(), b.topLeft()).length() <= tolerance
        && QLineF(a.bottomRight(), b.bottomRight()).length() <= tolerance;
}

// Text of x, y, width and height for QVERIFY2 failure messages.
QByteArray Describe(const QRectF &r)
{
    return QStringLiteral("(%1, %2, %3 x %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toUtf8();
}

} // namespace

// The image editor as a user reaches it: the corpus invoice in the main window, the "编辑"
// tab, right clicks on the invoice's picture and the entries of its menu, Ctrl+Z on the
// page, and a drag on the corner handle of a pasted picture.
class TestEditImageWindow : public QObject, public MainWindowRig
{
    Q_OBJECT

    OfdEditPageManage *Editor() const
    {
        return EditPageTool::EditorOf(*Pages()).data();
    }

    QSharedPointer<OfdEditPage> EditPage() const
    {
        // Null until the editor exists, which is the condition EnterEditTab waits on.
        return Editor() ? Editor()->FindEditPage(Pages()->GetPageAt(0)) : nullptr;
    }

    bool EnterEditTab()
    {
        QTabBar *bar = view->GetForm()->mainTabBar;
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(FormOfdView::MainTab_Edit).center());
        return QTest::qWaitFor([this] { return EditPage() != nullptr; }, OpenTimeoutMs);
    }

    // The invoice's own picture (its QR code).
    OfdGraphicsImage *PageImage() const
    {
        // Returns the first OfdGraphicsImage in the scene's items() order, or nullptr when the
        // page has none.
        for (QGraphicsItem *item : Scene()->items()) {
            if (auto *image = dynamic_cast<OfdGraphicsImage *>(item))
                return image;
        }
        return nullptr;
    }

    EditGraphicsImage *PastedImage() const
    {
        for (QGraphicsItem *item : Scene()->items()) {
            if (auto *image = dynamic_cast<EditGraphicsImage *>(item))
                return image;
        }
        return nullptr;
    }

    // Right-clicks the page point and clicks the entry of the menu that opens there.
    bool PickFromMenu(const QPointF &at, const QString &text)
    {
        ClickOnPage(DocumentView(), Scene(), at, Qt::RightButton);
        QMenu *menu = nullptr;
        // The menu may appear only after the click returns, so it is polled for up to 5 s; the
        // lambda stores the menu it finds.
        if (!QTest::qWaitFor([&menu] { return (menu = OpenMenu()) != nullptr; }, 5000))
            return false;
        QAction *action = MenuAction(menu, text);
        // A missing entry closes the menu so it does not stay open over the next step.
        if (!action) {
            menu->close();
            return false;
        }
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
        // Success requires the menu to be gone, so the next right click reaches the page and not
        // the old menu.
        return QTest::qWaitFor([] { return !OpenMenu(); }, 5000);
    }

    bool Modified() const { return view->GetViewStatus()->IsFileModified(); }

private slots:
    void init()
    {
        QVERIFY(Show());
        QVERIFY(Open(Copy(InvoicePath())));
        QVERIFY(EnterEditTab());
    }

    void cleanup()
    {
        QVERIFY(Close());
    }

    // The crop dialog of the picture's menu cuts the picture, which keeps its place; "删除"
    // hides it and Ctrl+Z brings it back.
    void CropDeleteAndUndoThroughTheMenu()
    {
        OfdGraphicsImage *image = PageImage();
        QVERIFY(image);
        const QRectF frame = image->mapRectToScene(image->GetRect());
        const QSize pixels = DecodeImageBytes(image->GetPngData(), QString()).size();
        QVERIFY(pixels.width() > 1);
        ModalDialogDriver driver;
        // Registered before the menu click because the crop dialog is modal; the driver sets the
        // spin box in row 2 of its form to half the width and presses OK.
        driver.Then("QDialog", [&pixels](QDialog *dialog) {
            auto *form = dialog->findChild<QFormLayout *>();
            auto *width = qobject_cast<QSpinBox *>(form->itemAt(2, QFormLayout::FieldRole)->widget());
            width->setValue(pixels.width() / 2);
            auto *buttons = dialog->findChild<QDialogButtonBox *>();
            QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
        QVERIFY(PickFromMenu(frame.center(), QStringLiteral("裁剪图像...")));
        QTRY_VERIFY(driver.Done());
        // Only the width halves, e.g. 100x80 becomes 50x80, while the frame on the page stays
        // within 1e-6 of the old one.
        QCOMPARE(DecodeImageBytes(image->GetPngData(), QString()).size(), QSize(pixels.width() / 2, pixels.height()));
        QVERIFY2(Near(image->mapRectToScene(image->GetRect()), frame, 1e-6), Describe(image->GetRect()));
        QVERIFY(Modified());

        // Menu entries are matched by their full text, including the padding spaces.
        QVERIFY(PickFromMenu(frame.center(), QStringLiteral("删除    ")));
        QVERIFY(!image->isVisible());
        // Ctrl+Z goes to the document view, which must restore the deleted picture.
        QTest::keyClick(DocumentView(), Qt::Key_Z, Qt::ControlModifier);
        QTRY_VERIFY(image->isVisible());
    }

    // The picture copied from its menu is pasted at the menu's point, above the page; its
    // corner handle resizes it with the other corner in place, and it can go behind again.
    void PastedPictureResizesByItsHandle()
    {
        OfdGraphicsImage *image = PageImage();
        QVERIFY(image);
        const QRectF frame = image->mapRectToScene(image->GetRect());
        // Cleared first, so a non-null clipboard image afterwards can only come from the menu's
        // copy.
        QGuiApplication::clipboard()->clear();
        QVERIFY(PickFromMenu(frame.center(), QStringLiteral("复制    Ctrl + C")));
        QVERIFY(!QGuiApplication::clipboard()->image().isNull());
        const QPointF at = frame.center();
        QVERIFY(PickFromMenu(at, QStringLiteral("粘贴    Ctrl + V")));
        EditGraphicsImage *pasted = PastedImage();
        QVERIFY(pasted);
        const QRectF start = pasted->GetRect();
        // The pasted picture's top-left must lie within 1 unit of the right-clicked point.
        QVERIFY2(QLineF(start.topLeft(), at).length() < 1, Describe(start));
        QVERIFY(pasted->zValue() > image->zValue());

        // The picture is selected first; its corner handle is dragged only after that.
        Click(start.center());
        QTRY_VERIFY(pasted->IsSelected());
        // Dragging the bottom-right handle by (30, 20) must grow the size by that much while the
        // top-left stays, within a tolerance of 2.
        DragOnPage(DocumentView(), Scene(), start.bottomRight(), start.bottomRight() + QPointF(30, 20));
        const QRectF expected(start.topLeft(), start.size() + QSizeF(30, 20));
        QVERIFY2(Near(pasted->GetRect(), expected, 2), Describe(pasted->GetRect()) + " != " + Describe(expected));

        QVERIFY(PickFromMenu(pasted->GetRect().center(), QStringLiteral("置于底层")));
        // After going to the back, the picture sits exactly one below
        // EditImageManage::InsertedImageZ.
        QCOMPARE(pasted->zValue(), EditImageManage::InsertedImageZ - 1);
    }
};

OFD_TEST_MAIN(TestEditImageWindow)
#include "tst_editimagewindow.moc"
