/*
 * Drives the edit panel's add-image flow in the main window. init opens a copy of the corpus
 * invoice, and EnterEditTab clicks the edit tab and waits for the panel to show. AddImage answers
 * the open-file dialog with a given path and waits for the panel's load-finished signal. A refused
 * picture must give one notifier message and no override cursor. An accepted one sets a bitmap
 * cursor, and the next page click inserts one EditGraphicsImage. cleanup clears the chooser and
 * pops every override cursor before closing, so neither carries into the next test.
 */
#include "support/CorpusFiles.h"
#include "support/MainWindowRig.h"
#include "support/PngHeaderOnly.h"
#include "support/TestMain.h"

#include "annot/FormAnnotColor.h"
#include "app/MainWindow.h"
#include "core/OfdFileDialogs.h"
#include "docwindow/FormOfdView.h"
#include "docwindow/OfdViewEdit.h"
#include "edit/EditGraphicsImage.h"
#include "edit/FormEditOption.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QApplication>
#include <QFile>
#include <QGraphicsItem>
#include <QLabel>
#include <QSignalSpy>
#include <QTabBar>
#include <QToolButton>

// The edit panel as a user reaches it: the corpus invoice in a tab of the main window, the
// "编辑" tab clicked, the panel's buttons clicked and the page clicked.
class TestEditPanelWindow : public QObject, public MainWindowRig
{
    Q_OBJECT

    QTabBar *TabBar() const { return view->GetForm()->mainTabBar; }

    OfdViewEdit *EnterEditTab()
    {
        QTest::mouseClick(TabBar(), Qt::LeftButton, Qt::NoModifier, TabBar()->tabRect(FormOfdView::MainTab_Edit).center());
        OfdViewEdit *panel = view->GetEditPanel();
        // A missing panel, or one not shown within OpenTimeoutMs, yields nullptr, which each test
        // checks.
        if (!panel || !QTest::qWaitFor([panel] { return panel->isVisible(); }, OpenTimeoutMs))
            return nullptr;
        return panel;
    }

    // Clicks the add-image button with the dialog answering path; false when loading never ends.
    static bool AddImage(OfdViewEdit *panel, const QString &path, bool *accepted)
    {
        SetOpenFileChooser([path](QWidget *, const QString &, const QString &, const QString &) { return path; });
        // The spy exists before the click, so an emission during the click itself is still
        // recorded.
        QSignalSpy finished(panel, &OfdViewEdit::SignalImageLoadFinished);
        QTest::mouseClick(panel->GetForm()->btnAddImage, Qt::LeftButton);
        if (!finished.wait(OpenTimeoutMs))
            return false;
        *accepted = finished.first().at(1).toBool();
        return true;
    }

    int InsertedImages() const
    {
        int count = 0;
        for (QGraphicsItem *item : Scene()->items())
            count += dynamic_cast<EditGraphicsImage *>(item) != nullptr;
        return count;
    }

private slots:
    void init()
    {
        QVERIFY(Show());
        QVERIFY(Open(Copy(InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd")))));
    }

    void cleanup()
    {
        SetOpenFileChooser({});
        // Override cursors stack, so one restore per set cursor is needed; the loop pops until
        // none is left.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        QVERIFY(Close());
    }

    void EditTabShowsTextPane()
    {
        OfdViewEdit *panel = EnterEditTab();
        QVERIFY(panel);
        QCOMPARE(int(view->GetViewStatus()->GetModelType()), int(OfdModelType_PageEdit));
        QVERIFY(panel->GetTextPane()->isVisible());
        QVERIFY(panel->GetForm()->btnAddImage->isEnabled());
        QVERIFY(!panel->GetForm()->containerEditImage->isVisible());
    }

    void RefusedPictureReported()
    {
        OfdViewEdit *panel = EnterEditTab();
        QVERIFY(panel);
        const QString path = folder.filePath(QStringLiteral("huge.png"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Only a PNG header, declaring 40000 by 40000 pixels, is written; the panel must refuse
        // it.
        file.write(PngHeaderOnly(40000, 40000));
        file.close();
        // Cleared so the count below reflects only this load's messages.
        RecordingNotifier::Current()->messages.clear();
        // Starts true, so a false afterwards can only come from the signal.
        bool accepted = true;
        QVERIFY(AddImage(panel, path, &accepted));
        QVERIFY(!accepted);
        QCOMPARE(RecordingNotifier::Current()->messages.size(), 1);
        QVERIFY(!QApplication::overrideCursor());
        // A click on the page then inserts nothing.
        Click(QPointF(120, 120));
        QCOMPARE(InsertedImages(), 0);
    }

    void PictureInsertedAtNextClick()
    {
        OfdViewEdit *panel = EnterEditTab();
        QVERIFY(panel);
        const QString path = folder.filePath(QStringLiteral("stamp.png"));
        QImage image(60, 30, QImage::Format_RGB32);
        image.fill(Qt::darkRed);
        QVERIFY(image.save(path));
        // Starts false, so a true afterwards can only come from the signal.
        bool accepted = false;
        QVERIFY(AddImage(panel, path, &accepted));
        QVERIFY(accepted);
        // An accepted picture sets an override cursor of bitmap shape.
        QCOMPARE(int(QApplication::overrideCursor()->shape()), int(Qt::BitmapCursor));
        Click(QPointF(150, 150));
        // QTRY_COMPARE polls, because the insertion may complete only after the click's events are
        // processed.
        QTRY_COMPARE(InsertedImages(), 1);
    }
};

OFD_TEST_MAIN(TestEditPanelWindow)
#include "tst_editpanelwindow.moc"
