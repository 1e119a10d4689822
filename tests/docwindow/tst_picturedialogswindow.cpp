/*
 * Qt Test cases that drive the main window through its picture dialogs. Each data row of the first
 * test opens a copy of an invoice, registers scripted steps for the modal dialogs that a panel
 * button opens, and clicks the page to place the picture. It then checks the placed box and its
 * colour on screen, saves, reopens and checks the colour again. The second test draws a signature
 * through the sign panel's add card and checks that its blue strokes survive a reopen. init points
 * the signature image directories at a userdata folder under the rig's folder, and cleanup resets
 * that base and deletes the folder.
 */
#include "support/CorpusFiles.h"
#include "support/CreatedPackageCheck.h"
#include "support/ImageDump.h"
#include "support/MainWindowRig.h"
#include "support/ModalDialogDriver.h"
#include "support/TestMain.h"
#include "support/WindowShots.h"

#include "annot/AnnotPageLayer.h"
#include "annot/OfdGraphicsAnnotImage.h"
#include "annot/OfdGraphicsSignature.h"
#include "app/MainWindow.h"
#include "docwindow/FormOfdView.h"
#include "docwindow/OfdViewSign.h"
#include "pictures/DialogImgSealAnnot.h"
#include "pictures/DialogPreStamp.h"
#include "pictures/DialogSignManage.h"
#include "pictures/SketchCanvas.h"
#include "sign/SignImageDirs.h"
#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Colour that fills the written test picture; the rows placing that picture probe the page for it.
const QColor Ink(210, 30, 30);
// Pure blue, expected only where the date stamp is drawn.
const QColor StampBlue(0, 0, 255);

QString WriteInk(const QString &path, const QSize &size)
{
    // Makes a solid Ink image and creates the parent directory before saving; the result is the
    // path, or an empty string if mkpath or the PNG save fails (save is skipped when mkpath
    // fails).
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Ink);
    return QDir().mkpath(QFileInfo(path).absolutePath()) && image.save(path, "PNG") ? path : QString();
}

template <typename T>
T *Child(QObject *parent, const char *name)
{
    // Yields null when no descendant has that object name; callers use the result directly.
    return parent->findChild<T *>(QLatin1String(name));
}

void ClickTreeRow(QTreeWidget *tree, QTreeWidgetItem *item)
{
    // Clicks the viewport rather than the tree, since visualItemRect is in viewport coordinates.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

} // namespace

// Lets QTest::addColumn and QFETCH carry the dialog scripts as a row value.
Q_DECLARE_METATYPE(std::function<void(ModalDialogDriver &, const QString &)>)

// The picture dialogs behind the all-tools panel's buttons and the signature panel's add card,
// driven in the main window: each picture lands where the user clicks, is saved with the
// document as a stamp annotation and is drawn again after reopening.
class TestPictureDialogsWindow : public QObject, MainWindowRig
{
    Q_OBJECT

    using Drive = std::function<void(ModalDialogDriver &, const QString &)>;

    QString CopyOfInvoice() const
    {
        // Each test works on its own copy named invoice.ofd, so the saved annotations never touch
        // the corpus file.
        return CopyUnsigned(InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd")), QStringLiteral("invoice.ofd"));
    }

    // Saves, closes and opens the document again; empty when all went well, else what failed.
    QString SaveAndReopen(const QString &path)
    {
        // The window is active again once the picture dialog has gone.
        window->activateWindow();
        // The save shortcut below goes to the view, so the window must hold focus first.
        if (!QTest::qWaitForWindowActive(window.get()))
            return QStringLiteral("window not active");
        QTest::keySequence(view, QKeySequence::Save);
        // Any message posted during the save counts as a failure, and the first message's text is
        // returned.
        if (!RecordingNotifier::Current()->messages.isEmpty())
            return RecordingNotifier::Current()->messages.first().text;
        if (view->GetViewStatus()->IsFileModified())
            return QStringLiteral("still modified");
        // Reads the saved package from disk and expects an image object in the first page's
        // annotation entry.
        if (!CreatedPackageCheck::Entry(FileBytes(path), QStringLiteral("Doc_0/Annots/Page_0/Annotation.xml")).contains("ImageObject"))
            return QStringLiteral("no picture in the annotations");
        if (!window->RequestTabClose(view->property("fileId").toInt()))
            return QStringLiteral("not closed");
        // The tab that owned this view is closed, so nothing may use it until Open succeeds.
        view = nullptr;
        return Open(path) ? QString() : QStringLiteral("not opened");
    }

    bool ShowsNear(const QPointF &pagePoint, const QColor &colour)
    {
        // Grabs the viewport afresh, maps the page point into it, and accepts colours within a
        // tolerance of 50.
        return WindowShots::ShowsColorNear(DocumentView()->viewport()->grab().toImage(), ViewportPoint(pagePoint), colour, 50);
    }

    int BluePixels(const QRect &rect) const
    {
        // Counts pixels near the pen colour #2E5BCC, the same blue the signature test selects,
        // with a tolerance of 70, inside rect of a fresh viewport grab.
        return WindowShots::PixelsNear(DocumentView()->viewport()->grab().toImage().copy(rect), QColor(0x2E, 0x5B, 0xCC), 70);
    }

private slots:
    void init()
    {
        // Signature and seal images written by the rows land in this test's folder, not in the
        // real user data.
        SignImageDirs::SetUserDataBase(folder.filePath(QStringLiteral("userdata")));
        QVERIFY(Show());
    }
    void cleanup()
    {
        QVERIFY(Close());
        // The base is reset before the folder is removed, and the removal itself is verified.
        SignImageDirs::SetUserDataBase(QString());
        QVERIFY(QDir(folder.filePath(QStringLiteral("userdata"))).removeRecursively());
    }

    void PictureLandsAndComesBack_data()
    {
        // Columns: the panel button's object name, the name of the first dialog expected, the
        // placed size (invalid when not checked), the colour to probe, and the dialog script.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<Drive>("drive");

        // Only types a mark and confirms; no picture file is used, so the size is invalid and only
        // position and colour are checked.
        QTest::newRow("date stamp") << "btnAddDateStamp" << "DialogStampAnnot" << QSize() << StampBlue
                                    << Drive([](ModalDialogDriver &driver, const QString &) {
                                           driver.Then("DialogStampAnnot", [](QDialog *dialog) {
                                               Child<QLineEdit>(dialog, "lineEditMark")->setText(QStringLiteral("已审核"));
                                               QTest::mouseClick(Child<QPushButton>(dialog, "pushButtonOk"), Qt::LeftButton);
                                           });
                                       });
        // Three steps run in order. Add in the seal list opens the stamp editor, which loads the
        // picture and gets a name, ID, width 20 and height 10. Back in the list, the first child
        // of the first top-level row is chosen and confirmed.
        QTest::newRow("pre-seal impression") << "btnAddPreSeal" << "DialogPreSeal" << QSize(75, 37) << Ink
                                             << Drive([](ModalDialogDriver &driver, const QString &picture) {
                                                    driver.Then("DialogPreSeal", [](QDialog *dialog) {
                                                        QTest::mouseClick(Child<QPushButton>(dialog, "pushButtonAdd"), Qt::LeftButton);
                                                    });
                                                    driver.Then("DialogPreStamp", [picture](QDialog *dialog) {
                                                        QVERIFY(static_cast<DialogPreStamp *>(dialog)->LoadImageFile(picture));
                                                        Child<QLineEdit>(dialog, "lineEditName")->setText(QStringLiteral("公章"));
                                                        Child<QLineEdit>(dialog, "lineEditID")->setText(QStringLiteral("1"));
                                                        Child<QLineEdit>(dialog, "lineEditWidth")->setText(QStringLiteral("20"));
                                                        Child<QLineEdit>(dialog, "lineEditHeight")->setText(QStringLiteral("10"));
                                                        QTest::mouseClick(Child<QPushButton>(dialog, "pushButtonOk"), Qt::LeftButton);
                                                    });
                                                    driver.Then("DialogPreSeal", [](QDialog *dialog) {
                                                        auto *tree = Child<QTreeWidget>(dialog, "treeWidget");
                                                        ClickTreeRow(tree, tree->topLevelItem(0)->child(0));
                                                        QTest::mouseClick(Child<QPushButton>(dialog, "pushButtonOk"), Qt::LeftButton);
                                                    });
                                                });
        QTest::newRow("image stamp") << "btnAddAnnotImgSeal" << "DialogImgSealAnnot" << QSize(90, 50) << Ink
                                     << Drive([](ModalDialogDriver &driver, const QString &picture) {
                                            // The picture is copied into the import folder before
                                            // the dialog opens, so it is listed there.
                                            QVERIFY(QFile::copy(picture, DialogImgSealAnnot::ImportFolder() + QStringLiteral("/已审核.png")));
                                            driver.Then("DialogImgSealAnnot", [](QDialog *dialog) {
                                                auto *picker = static_cast<DialogImgSealAnnot *>(dialog);
                                                // Inside the step, a failed check returns from the
                                                // lambda rather than from the test function.
                                                QTRY_VERIFY(!picker->IsLoading());
                                                auto *list = Child<QListWidget>(dialog, "listWidgetCustom");
                                                Child<QTabWidget>(dialog, "tabWidget")->setCurrentIndex(1);
                                                // Tab 1 must list exactly the one imported picture;
                                                // clicking the item chooses it, with no OK button.
                                                QCOMPARE(list->count(), 1);
                                                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                                                  list->visualItemRect(list->item(0)).center());
                                            });
                                        });
        QTest::newRow("signature seal") << "btnAddSignSeal" << "DialogSignSealAnnot" << QSize(90, 50) << Ink
                                        << Drive([](ModalDialogDriver &driver, const QString &picture) {
                                               // Stored as a.png in the sign folder; the dialog is
                                               // confirmed without choosing anything.
                                               QVERIFY(QFile::copy(picture, SignImageDirs::UserConfigPath(QStringLiteral("sign")) + QStringLiteral("/a.png")));
                                               driver.Then("DialogSignSealAnnot", [](QDialog *dialog) {
                                                   QTest::mouseClick(Child<QPushButton>(dialog, "pushButtonOk"), Qt::LeftButton);
                                               });
                                           });
    }
    void PictureLandsAndComesBack()
    {
        QFETCH(QString, button);
        QFETCH(QString, dialog);
        QFETCH(QSize, size);
        QFETCH(QColor, colour);
        QFETCH(Drive, drive);
        const QString path = CopyOfInvoice();
        QVERIFY(Open(path));
        // Both folders must exist before the script runs, because some rows copy files into them.
        QVERIFY(QDir().mkpath(DialogImgSealAnnot::ImportFolder()));
        QVERIFY(QDir().mkpath(SignImageDirs::UserConfigPath(QStringLiteral("sign"))));
        // The picture is always 90x50, whatever size the row expects to see placed.
        const QString picture = WriteInk(folder.filePath(QStringLiteral("ink.png")), QSize(90, 50));

        ModalDialogDriver driver;
        // Only registers steps; they run when the dialogs open after the button click.
        drive(driver, picture);
        auto *tool = view->findChild<QToolButton *>(button);
        QVERIFY(tool && tool->isEnabled());
        QTest::mouseClick(tool, Qt::LeftButton);
        QVERIFY(driver.Done());
        QCOMPARE(driver.Seen().first(), dialog);
        // With the dialogs gone, the view waits in picture mode for the placing click.
        QCOMPARE(view->GetViewStatus()->GetViewType(), int(OfdViewType_Picture));
        // The picture file is the user's, never beside the program.
        QVERIFY(view->GetViewStatus()->GetAnnotText().startsWith(folder.path()));

        const QPointF at(200, 150);
        Click(at);
        OfdGraphicsAnnotImage *stamp = nullptr;
        // Takes the first image annotation in the scene and ignores any later ones.
        for (OfdGraphicsAnnot *annot : Scene()->GetAnnotItems())
            stamp = stamp ? stamp : dynamic_cast<OfdGraphicsAnnotImage *>(annot);
        QVERIFY(stamp);
        const QRectF placed = stamp->GetBoundaryRect();
        // The top-left corner must fall within 2 units (Manhattan distance) of the click point.
        QVERIFY((placed.topLeft() - at).manhattanLength() < 2);
        if (size.isValid())
            QCOMPARE(placed.size().toSize(), size);
        // The date stamp's box starts two pixels in; the pictures are ink all over.
        const QPointF probe = size.isValid() ? placed.center() : at + QPointF(3, 3);
        // Retried, since drawing may trail the click.
        QTRY_VERIFY(ShowsNear(probe, colour));
        ImageDump::Keep(DocumentView()->viewport()->grab().toImage(), QStringLiteral("picturedialogs-%1").arg(dialog));

        QCOMPARE(SaveAndReopen(path), QString());
        // The longer timeout covers loading the reopened document.
        QTRY_VERIFY_WITH_TIMEOUT(ShowsNear(probe, colour), OpenTimeoutMs);
        ImageDump::Keep(DocumentView()->viewport()->grab().toImage(), QStringLiteral("picturedialogs-%1-reopened").arg(dialog));
        // A point 12 units past the bottom-right corner must not show the colour, so the picture
        // is not drawn larger after reopening.
        QVERIFY(!ShowsNear(placed.bottomRight() + QPointF(12, 12), colour));
    }

    // "添加签名": a signature drawn in the create-signature dialog becomes a card; the card
    // places it on the page, and it is saved and drawn again after reopening.
    void DrawnSignatureFromTheSignPanel()
    {
        const QString path = CopyOfInvoice();
        QVERIFY(Open(path));
        QTabBar *bar = view->GetForm()->mainTabBar;
        QVERIFY(bar->isTabEnabled(FormOfdView::MainTab_Sign));
        // Clicks the tab's rect so the user's path runs, rather than setting the index directly.
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(FormOfdView::MainTab_Sign).center());
        QCOMPARE(bar->currentIndex(), int(FormOfdView::MainTab_Sign));
        OfdViewSign *panel = view->GetSignPanel();
        QVERIFY(panel);
        // Returns the last frame named addCard whose cardType is addSign, or null; it is polled
        // because the panel fills in its cards later.
        auto addCard = [panel] {
            QFrame *add = nullptr;
            for (QFrame *card : panel->findChildren<QFrame *>(QStringLiteral("addCard")))
                add = card->property("cardType").toString() == QLatin1String("addSign") ? card : add;
            return add;
        };
        QTRY_VERIFY(addCard());
        QFrame *add = addCard();

        ModalDialogDriver driver;
        driver.Then("DialogSignManage", [](QDialog *dialog) {
            auto *create = static_cast<DialogSignManage *>(dialog);
            SketchCanvas *canvas = create->Canvas();
            // The blue pen, to tell the signature from the page's text.
            // The drawing page's own row: the typing page has one too, hidden.
            QToolButton *blue = nullptr;
            // The last visible button whose style sheet holds the blue wins.
            for (QToolButton *button : create->findChildren<QToolButton *>(QStringLiteral("signColorBtn"))) {
                if (button->isVisible() && button->styleSheet().contains(QLatin1String("#2e5bcc")))
                    blue = button;
            }
            QVERIFY(blue);
            QTest::mouseClick(blue, Qt::LeftButton);
            // One stroke: a press at (30,60), then moves every 8 px from x 40 to 160, with y = 60
            // + (x % 32) - 16. For example, x=40 gives 52 and x=48 gives 60, so the line zigzags
            // between 44 and 75.
            QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(30, 60));
            for (int x = 40; x <= 160; x += 8) {
                // Each move carries Qt::LeftButton in its buttons, so the canvas sees a drag.
                QMouseEvent move(QEvent::MouseMove, QPointF(x, 60 + (x % 32) - 16), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(canvas, &move);
            }
            QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(160, 60));
            create->findChild<QPushButton *>(QStringLiteral("signBtnCreate"))->click();
        });
        QTest::mouseClick(add, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(driver.Done());
        // Creating the signature must leave exactly one file in the sign folder.
        const QStringList signatures = QDir(SignImageDirs::UserConfigPath(QStringLiteral("sign"))).entryList(QDir::Files);
        QCOMPARE(signatures.size(), 1);
        QFrame *card = nullptr;
        // The assignment sits inside the retry, so card holds the frame once it appears.
        QTRY_VERIFY((card = panel->findChild<QFrame *>(QStringLiteral("signCard"))));

        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(5, 5));
        // Choosing the card leaves the view type Blank, yet the next page click still places the
        // pending signature.
        QCOMPARE(view->GetViewStatus()->GetViewType(), int(OfdViewType_Blank));
        const QPointF at(250, 200);
        // Grabbed before placing, to count the page's own dark pixels under the signature.
        const QImage before = DocumentView()->viewport()->grab().toImage();
        Click(at);
        const QList<OfdGraphicsSignature *> placed = AnnotPageLayer::Of(Scene())->GetPendingSignatures();
        QCOMPARE(placed.size(), 1);
        const QRectF picture = placed.first()->GetPictureSceneRect();
        // The signature's scene rect mapped to the viewport; the pixel checks below use it.
        const QRect shown(ViewportPoint(picture.topLeft()), ViewportPoint(picture.bottomRight()));
        // The strokes darken the page where they lie: blue on screen.
        const int pageInk = WindowShots::DarkPixels(before, shown);
        // More than 20 blue pixels must appear in that rect.
        QTRY_VERIFY(BluePixels(shown) > 20);
        ImageDump::Keep(DocumentView()->viewport()->grab().toImage(), QStringLiteral("picturedialogs-signature"));

        QCOMPARE(SaveAndReopen(path), QString());
        // Reopened in the colour it was drawn in (no selection frame is shown now to look blue).
        QTRY_VERIFY_WITH_TIMEOUT(BluePixels(shown) > 20, OpenTimeoutMs);
        // After reopening, the rect must be darker than the bare page was there.
        QVERIFY(WindowShots::DarkPixels(DocumentView()->viewport()->grab().toImage(), shown) > pageInk);
        ImageDump::Keep(DocumentView()->viewport()->grab().toImage(), QStringLiteral("picturedialogs-signature-reopened"));
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in this .cpp file.
OFD_TEST_MAIN(TestPictureDialogsWindow)
#include "tst_picturedialogswindow.moc"
