/*
 * Checks the window titles of boxes the document window opens. One test drives the image-seal
 * dialogs through a ModalDialogDriver queue down to the file chooser and records its title. The
 * other installs an application-wide event filter that records the title of every progress box
 * while a PNG export runs, and compares each title exactly.
 */
#include "support/CorpusFiles.h"
#include "support/MainWindowRig.h"
#include "support/ModalDialogDriver.h"
#include "support/TestMain.h"

#include "core/OfdFileDialogs.h"
#include "docwindow/FormOfdView.h"
#include "view/MainToolbarAction.h"

#include <QFileDialog>
#include <QHash>
#include <QPointer>
#include <QProgressDialog>
#include <QToolButton>
#include <QPushButton>
#include <QtTest>

namespace {

// The last title of every progress box shown or titled while it watches.
class ProgressTitles : public QObject
{
public:
    // Watches every object of the application while it lives; the destructor removes the filter,
    // so later tests are unaffected.
    ProgressTitles() { qApp->installEventFilter(this); }
    ~ProgressTitles() override { qApp->removeEventFilter(this); }

    // One title per box, the latest one seen, in the hash's order.
    QStringList Titles() const { return titles.values(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *progress = qobject_cast<QProgressDialog *>(watched);
        // Title changes, shows and added children all refresh the stored title, so a box retitled
        // before or after it appears is kept with its last title.
        if (progress && (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::Show
                         || event->type() == QEvent::ChildAdded))
            titles.insert(progress, progress->windowTitle());
        // Returns false so the event still reaches its target.
        return false;
    }

private:
    // Keyed by the box's address, so a box titled several times counts once.
    QHash<QObject *, QString> titles;
};

} // namespace

// The titles a user reads on the boxes the window opens: a picture chooser says what it
// chooses, a progress box what is under way, never a placeholder or the program's file name.
class TestLabelsWindow : public QObject, MainWindowRig
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(Show()); }
    void cleanup()
    {
        // Clears the save-chooser override the export test sets.
        SetSaveFileChooser({});
        QVERIFY(Close());
    }

    void PictureChooserIsTitled()
    {
        QVERIFY(Open(CopyUnsigned(InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd")),
                                  QStringLiteral("invoice.ofd"))));
        QString title;
        ModalDialogDriver driver;
        // "添加图章", then "上传图章" and "选择本地图片".
        driver.Then("DialogImgSealAnnot", [](QDialog *dialog) {
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnAdd")), Qt::LeftButton);
        });
        driver.Then("DialogAddCustomSeal", [](QDialog *dialog) {
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("pushButtonLoadImage")), Qt::LeftButton);
        });
        // The file chooser's title is recorded, then it and the two dialogs behind it are
        // cancelled in turn.
        driver.Then("QFileDialog", [&title](QDialog *dialog) {
            title = dialog->windowTitle();
            dialog->reject();
        });
        driver.Then("DialogAddCustomSeal", [](QDialog *dialog) { dialog->reject(); });
        driver.Then("DialogImgSealAnnot", [](QDialog *dialog) { dialog->reject(); });
        QTest::mouseClick(view->findChild<QToolButton *>(QStringLiteral("btnAddAnnotImgSeal")), Qt::LeftButton);
        QTRY_VERIFY(driver.Done());
        QCOMPARE(title, QStringLiteral("选择图片"));
    }

    void ExportProgressIsTitled()
    {
        QVERIFY(Open(CopyUnsigned(InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd")),
                                  QStringLiteral("invoice.ofd"))));
        const QString target = folder.filePath(QStringLiteral("pages.png"));
        // Every save chooser returns target instead of asking.
        SetSaveFileChooser([target](QWidget *, const QString &, const QString &, const QString &) { return target; });
        ProgressTitles watched;
        view->DealMainToolbarAction(MainToolbarAction::Create(ToolbarAction_ExportPng));
        // The export must show at least one progress box, and every box seen must carry the
        // expected title.
        QVERIFY(!watched.Titles().isEmpty());
        for (const QString &title : watched.Titles())
            QCOMPARE(title, QStringLiteral("导出图片"));
    }
};

OFD_TEST_MAIN(TestLabelsWindow)
#include "tst_labelswindow.moc"
