/*
 * Tests each picture dialog against a temporary user-data base. init points SignImageDirs at that
 * base and clears the recorded notifier messages, so each test sees only its own warnings.
 * WritePicture makes solid PNG sources in a second temporary folder, and Child finds widgets by
 * object name. ModalDialogDriver scripts the modal DialogAddCustomSeal that the picker opens.
 * ReadOnlyFolder locks a target folder so that save failures can be forced.
 */
#include "support/ModalDialogDriver.h"
#include "support/ReadOnlyFolder.h"
#include "support/TestMain.h"

#include "core/OfdCommon.h"
#include "pictures/DialogAddCustomSeal.h"
#include "pictures/DialogImgSealAnnot.h"
#include "pictures/DialogPreStamp.h"
#include "pictures/DialogSignManage.h"
#include "pictures/DialogSignSealAnnot.h"
#include "pictures/DialogStampAnnot.h"
#include "pictures/PictureFiles.h"
#include "pictures/SketchCanvas.h"
#include "sign/SignImageDirs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString WritePicture(const QString &path, const QSize &size, const QColor &colour = QColor(200, 20, 20))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    // An empty path on a failed save makes the caller's LoadImageFile fail rather than read a
    // stale file.
    return image.save(path, "PNG") ? path : QString();
}

template <typename T>
T *Child(QWidget *dialog, const char *name)
{
    // Yields null when no child has that object name, so these names must match the dialogs'
    // widgets.
    return dialog->findChild<T *>(QLatin1String(name));
}

QStringList MessageTexts()
{
    QStringList texts;
    // Messages come in the order they were raised since init cleared the list.
    for (const RecordingNotifier::Message &message : RecordingNotifier::Current()->messages)
        texts.append(message.text);
    return texts;
}

} // namespace

// The picture dialogs on their own: what they refuse, what they write and where.
class TestPictureDialogs : public QObject
{
    Q_OBJECT

    QTemporaryDir base;
    // Source pictures live here, outside the user-data base, so imports always copy from
    // elsewhere.
    QTemporaryDir files;

private slots:
    void init()
    {
        // Set before every test so every folder the dialogs derive lies inside base.
        SignImageDirs::SetUserDataBase(base.path());
        RecordingNotifier::Current()->messages.clear();
    }
    // Removes one fixed folder under base after each test; base itself lasts for the whole test
    // case.
    void cleanup() { QDir(base.path() + QStringLiteral("/PelmoraRAREvuzur")).removeRecursively(); }
    // Clears the base so nothing keeps pointing into a temporary folder that is deleted with this
    // object.
    void cleanupTestCase() { SignImageDirs::SetUserDataBase(QString()); }

    // The 2 MiB limit counts bytes: exactly 2 MiB loads, one byte more is refused.
    void CustomImportSizeLimit_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<bool>("loads");
        // The two rows sit exactly on MaxFileBytes and one byte past it.
        QTest::newRow("2 MiB") << DialogAddCustomSeal::MaxFileBytes << true;
        QTest::newRow("2 MiB + 1") << DialogAddCustomSeal::MaxFileBytes + 1 << false;
    }
    void CustomImportSizeLimit()
    {
        QFETCH(qint64, bytes);
        QFETCH(bool, loads);
        const QString path = WritePicture(files.filePath(QStringLiteral("big.png")), QSize(20, 20));
        QByteArray data = ReadFileBytes(path);
        // PNG readers stop at the end chunk: padding makes the file as large as needed.
        data.append(QByteArray(int(bytes - data.size()), '\0'));
        QVERIFY(WriteFileBytes(path, data));
        DialogAddCustomSeal dialog;
        QCOMPARE(dialog.LoadImageFile(path), loads);
        // A refusal gives exactly one warning; a load gives none.
        QCOMPARE(MessageTexts(), loads ? QStringList() : QStringList{QStringLiteral("图片文件不能超过 2MB。")});
    }

    // The ratio lock follows the picture's proportions; presets stay square; the record keeps whole mm.
    void CustomImportSizes()
    {
        DialogAddCustomSeal dialog;
        auto *ok = Child<QPushButton>(&dialog, "pushButtonOk");
        QTest::mouseClick(ok, Qt::LeftButton);
        // OK before any picture is loaded warns and does not accept.
        QCOMPARE(MessageTexts(), QStringList{QStringLiteral("请先选择一张图片。")});
        QVERIFY(dialog.LoadImageFile(WritePicture(files.filePath(QStringLiteral("wide.png")), QSize(200, 100))));
        auto *width = Child<QDoubleSpinBox>(&dialog, "spinWidth");
        auto *height = Child<QDoubleSpinBox>(&dialog, "spinHeight");
        Child<QCheckBox>(&dialog, "checkLockRatio")->setChecked(true);
        // With the lock on and a 200 x 100 picture (2:1), width 60 gives height 30 and height 50
        // gives width 100.
        width->setValue(60);
        QCOMPARE(height->value(), 30.0);
        height->setValue(50);
        QCOMPARE(width->value(), 100.0);
        // Preset index 2 sets both sides to 50 even though the lock's ratio is 2:1.
        Child<QComboBox>(&dialog, "comboBoxSize")->setCurrentIndex(2);
        QCOMPARE(width->value(), 50.0);
        QCOMPARE(height->value(), 50.0);
        // 40.75 is stored as 40, and the image data keeps its 200 x 100 pixels whatever size is
        // chosen.
        width->setValue(40.75);
        QTest::mouseClick(ok, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.GetSealInfo()->Width, 40);
        QCOMPARE(QImage::fromData(dialog.GetSealInfo()->ImageData).size(), QSize(200, 100));
        // The name is the given prefix and exactly ten digits.
        QVERIFY(dialog.GetSealInfo()->Name.contains(QRegularExpression(QStringLiteral("^自定义_\\d{10}$"))));
    }

    // Two imports in one second: two files in the user's folder, the second selected; a click chooses.
    void PickerImportsIntoTheUserFolder()
    {
        DialogImgSealAnnot picker;
        picker.show();
        picker.LoadSeals();
        // Loading finishes later, so the test polls until IsLoading is false.
        QTRY_VERIFY(!picker.IsLoading());
        auto *custom = Child<QListWidget>(&picker, "listWidgetCustom");
        QCOMPARE(custom->count(), 0);
        QCOMPARE(picker.GetSelectedImagePath(), QString());
        const QString source = WritePicture(files.filePath(QStringLiteral("stamp.png")), QSize(60, 40));
        // Both rounds import the same source; each round's driver loads it into the dialog that
        // btnAdd opens and presses OK.
        for (int round = 0; round < 2; ++round) {
            ModalDialogDriver driver;
            driver.Then("DialogAddCustomSeal", [source](QDialog *dialog) {
                QVERIFY(static_cast<DialogAddCustomSeal *>(dialog)->LoadImageFile(source));
                QTest::mouseClick(Child<QPushButton>(dialog, "pushButtonOk"), Qt::LeftButton);
            });
            QTest::mouseClick(Child<QPushButton>(&picker, "btnAdd"), Qt::LeftButton);
            // Done confirms that the scripted dialog really opened and was handled.
            QVERIFY(driver.Done());
            QTRY_COMPARE(custom->count(), round + 1);
        }
        // Two files from one source prove that the second import did not overwrite the first.
        const QStringList written = QDir(DialogImgSealAnnot::ImportFolder()).entryList(QDir::Files);
        QCOMPARE(written.size(), 2);
        QVERIFY(DialogImgSealAnnot::ImportFolder().startsWith(base.path()));
        // Qt::UserRole + 1 holds each item's file path; the current item is the latest import.
        QCOMPARE(picker.GetSelectedImagePath(), custom->currentItem()->data(Qt::UserRole + 1).toString());
        QVERIFY(picker.isVisible());

        const QString chosen = custom->item(0)->data(Qt::UserRole + 1).toString();
        // A click on item 0 accepts the picker with that item's path.
        QTest::mouseClick(custom->viewport(), Qt::LeftButton, {}, custom->visualItemRect(custom->item(0)).center());
        QCOMPARE(picker.result(), int(QDialog::Accepted));
        QCOMPARE(picker.GetSelectedImagePath(), chosen);
        // The written copy keeps the source's 60 x 40 pixels.
        QCOMPARE(QImage(chosen).size(), QSize(60, 40));
    }

    void PickerImportFailureIsReported()
    {
        const QString folder = DialogImgSealAnnot::ImportFolder();
        QVERIFY(QDir().mkpath(folder));
        // The import folder is locked before the picker exists, so the save fails while the source
        // loads.
        ReadOnlyFolder readOnly(folder);
        QVERIFY(readOnly.IsActive());
        DialogImgSealAnnot picker;
        picker.LoadSeals();
        const QString source = WritePicture(files.filePath(QStringLiteral("stamp.png")), QSize(60, 40));
        ModalDialogDriver driver;
        driver.Then("DialogAddCustomSeal", [source](QDialog *dialog) {
            QVERIFY(static_cast<DialogAddCustomSeal *>(dialog)->LoadImageFile(source));
            QTest::mouseClick(Child<QPushButton>(dialog, "pushButtonOk"), Qt::LeftButton);
        });
        // Calling the slot directly drives the same modal script without a button.
        picker.onAddCustomSealFromFile();
        QVERIFY(driver.Done());
        QCOMPARE(MessageTexts().size(), 1);
        QVERIFY(MessageTexts().first().startsWith(QStringLiteral("保存自定义印章失败，请检查目录权限。")));
        // A failed save leaves no file behind.
        QVERIFY(QDir(folder).entryList(QDir::Files).isEmpty());
    }

    // Sizes are numbers from 1 to 500 mm; the picture is made at that size on this screen.
    void ImpressionSizes_data()
    {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<QSize>("pixels");
        // At 96 dpi the mm sizes truncate to pixels: 40 mm is 40 / 25.4 * 96 = 151.2, so 151; 50 x
        // 30 is 188 x 113; 40.5 is 153.
        QTest::newRow("40 x 40") << "40" << "40" << QSize(151, 151);
        QTest::newRow("50 x 30") << "50" << "30" << QSize(188, 113);
        QTest::newRow("40.5 wide") << "40.5" << "40" << QSize(153, 151);
        // Zero, negative, non-numeric, over 500 and 1e9 are all refused with one message naming
        // the 1 to 500 range.
        QTest::newRow("zero") << "0" << "40" << QSize();
        QTest::newRow("negative") << "-5" << "40" << QSize();
        QTest::newRow("text") << "abc" << "40" << QSize();
        QTest::newRow("over 500") << "40" << "501" << QSize();
        QTest::newRow("huge") << "1e9" << "40" << QSize();
    }
    void ImpressionSizes()
    {
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(QSize, pixels);
        DialogPreStamp dialog;
        QVERIFY(dialog.LoadImageFile(WritePicture(files.filePath(QStringLiteral("seal.png")), QSize(300, 200))));
        Child<QLineEdit>(&dialog, "lineEditName")->setText(QStringLiteral("合同章"));
        Child<QLineEdit>(&dialog, "lineEditID")->setText(QStringLiteral("7"));
        Child<QLineEdit>(&dialog, "lineEditWidth")->setText(width);
        Child<QLineEdit>(&dialog, "lineEditHeight")->setText(height);
        QTest::mouseClick(Child<QPushButton>(&dialog, "pushButtonOk"), Qt::LeftButton);
        // An invalid QSize marks the rows that must be refused.
        if (!pixels.isValid()) {
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            QCOMPARE(MessageTexts().size(), 1);
            QVERIFY(MessageTexts().first().contains(QStringLiteral("1 到 500")));
            QVERIFY(dialog.GetStampInfo()->image.isNull());
            return;
        }
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.GetStampInfo()->image.size(), pixels);
        // The stored width is truncated, so 40.5 is recorded as 40.
        QCOMPARE(dialog.GetStampInfo()->width, int(width.toDouble()));
        QCOMPARE(dialog.GetStampInfo()->name, QStringLiteral("合同章"));
    }

    // A new size goes to a copy: the user's picture is never rewritten, even on cancel; both
    // boxes work and "等比例" keeps the proportions.
    void SignatureSealSizeAppliesToACopy()
    {
        const QString folder = SignImageDirs::UserConfigPath(QStringLiteral("sign"));
        QVERIFY(QDir().mkpath(folder));
        const QString original = WritePicture(folder + QStringLiteral("/a.png"), QSize(96, 48));
        const QByteArray bytes = ReadFileBytes(original);
        {
            DialogSignSealAnnot dialog;
            // For the 96 x 48 picture, the boxes start at 96 and 48 pixels in mm, truncated: 25
            // and 12.
            QCOMPARE(Child<QLineEdit>(&dialog, "lineEditWidth")->text(), QStringLiteral("25"));
            QCOMPARE(Child<QLineEdit>(&dialog, "lineEditHeight")->text(), QStringLiteral("12"));
            Child<QLineEdit>(&dialog, "lineEditWidth")->setText(QStringLiteral("80"));
            // The braces destroy this dialog before the file is compared, so a cancelled edit is
            // checked after the dialog is gone.
            QTest::mouseClick(Child<QPushButton>(&dialog, "pushButtonCancel"), Qt::LeftButton);
        }
        QCOMPARE(ReadFileBytes(original), bytes);

        DialogSignSealAnnot dialog;
        dialog.show();
        // The dialog must be shown and exposed for focus and typed keys to reach the box.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        Child<QCheckBox>(&dialog, "checkBox")->setChecked(true);
        auto *width = Child<QLineEdit>(&dialog, "lineEditWidth");
        width->setFocus();
        width->selectAll();
        // Typing over the selected 25 runs the box's text-change path; with the ratio checked, 40
        // makes the height 20 at 2:1.
        QTest::keyClicks(width, QStringLiteral("40"));
        QCOMPARE(Child<QLineEdit>(&dialog, "lineEditHeight")->text(), QStringLiteral("20"));
        QTest::mouseClick(Child<QPushButton>(&dialog, "pushButtonOk"), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const QString copy = dialog.GetSelectedImagePath();
        QVERIFY(copy != original);
        // The copy is PixelsOfMm(40) by PixelsOfMm(20), which is 151 x 75 at 96 dpi.
        QCOMPARE(QImage(copy).size(), QSize(PictureFiles::PixelsOfMm(40), PictureFiles::PixelsOfMm(20)));
        QCOMPARE(ReadFileBytes(original), bytes);
    }

    // The designer hands on only a written picture; otherwise it warns and stays open.
    void DateStampIsWrittenOrReported()
    {
        // The serial is right-aligned in six characters and followed by one space, so an empty
        // serial gives seven spaces.
        QCOMPARE(DialogStampAnnot::SerialText(QString()), QStringLiteral("第       号"));
        QCOMPARE(DialogStampAnnot::SerialText(QStringLiteral("12")), QStringLiteral("第    12 号"));
        const QString folder = PictureFiles::UserFolder(QStringLiteral("stampannot"));
        QVERIFY(QDir().mkpath(folder));
        {
            ReadOnlyFolder readOnly(folder);
            QVERIFY(readOnly.IsActive());
            DialogStampAnnot dialog;
            QTest::mouseClick(Child<QPushButton>(&dialog, "pushButtonOk"), Qt::LeftButton);
            // With the folder locked, OK warns, stays rejected and hands on no path.
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            QCOMPARE(dialog.GetStampImagePath(), QString());
            QCOMPARE(MessageTexts().size(), 1);
            QVERIFY(MessageTexts().first().startsWith(QStringLiteral("保存戳记图片失败")));
        }
        // The lock has ended with its scope, so this dialog can write.
        DialogStampAnnot dialog;
        Child<QLineEdit>(&dialog, "lineEditMark")->setText(QStringLiteral("已审核"));
        QTest::mouseClick(Child<QPushButton>(&dialog, "pushButtonOk"), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const QImage written(dialog.GetStampImagePath());
        QCOMPARE(written.size(), dialog.Picture().size());
        QVERIFY(dialog.GetStampImagePath().startsWith(folder));
        // Blue lines on transparency: the box's corner is ink, the picture's corner is not.
        QCOMPARE(qAlpha(written.pixel(0, 0)), 0);
        QVERIFY(written.pixelColor(2, 2).blue() > 200 && written.pixelColor(2, 2).alpha() > 200);
    }

    // A drawn signature: "创建" waits for ink, then writes it trimmed to the user's folder.
    void DrawnSignatureIsCreated()
    {
        DialogSignManage dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *create = Child<QPushButton>(&dialog, "signBtnCreate");
        // Create is disabled until a stroke exists.
        QVERIFY(!create->isEnabled());
        SketchCanvas *canvas = dialog.Canvas();
        QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(40, 40));
        for (int x = 50; x <= 200; x += 10) {
            // A drag: the move carries the held button.
            QMouseEvent move(QEvent::MouseMove, QPointF(x, 40 + x / 5), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(canvas, &move);
        }
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(200, 80));
        // Releasing the button ends the stroke and enables Create.
        QVERIFY(create->isEnabled());
        // The right button draws nothing.
        QTest::mouseClick(canvas, Qt::RightButton, {}, QPoint(10, 10));
        // One undo leaves no ink, which shows the right click added no stroke; redo brings the
        // stroke back.
        QTest::mouseClick(Child<QToolButton>(&dialog, "signUndoBtn"), Qt::LeftButton);
        QVERIFY(!create->isEnabled());
        QTest::mouseClick(Child<QToolButton>(&dialog, "signRedoBtn"), Qt::LeftButton);
        QVERIFY(create->isEnabled());
        QTest::mouseClick(create, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const QString path = dialog.GetSignImagePath();
        QVERIFY(path.startsWith(SignImageDirs::UserConfigPath(QStringLiteral("sign"))));
        const QImage written(path);
        // Ink from x 40 to 200 plus the pen and 8 pixels each side.
        QVERIFY(qAbs(written.width() - (160 + 16)) <= 4);
        // The trimmed margin is transparent at the corner.
        QCOMPARE(qAlpha(written.pixel(0, 0)), 0);
    }

    void SignatureFolderFailureKeepsTheDialogOpen()
    {
        const QString folder = SignImageDirs::UserConfigPath(QStringLiteral("sign"));
        QVERIFY(QDir().mkpath(folder));
        ReadOnlyFolder readOnly(folder);
        QVERIFY(readOnly.IsActive());
        DialogSignManage dialog;
        // On the upload tab, a valid 50 x 20 scan loads, but the locked sign folder makes Create
        // warn and reject with no path.
        dialog.SwitchTab(DialogSignManage::Page_Upload);
        QVERIFY(dialog.UploadImageFile(WritePicture(files.filePath(QStringLiteral("scan.png")), QSize(50, 20))));
        QTest::mouseClick(Child<QPushButton>(&dialog, "signBtnCreate"), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(dialog.GetSignImagePath(), QString());
        QCOMPARE(MessageTexts().size(), 1);
        QVERIFY(MessageTexts().first().startsWith(QStringLiteral("签名保存目录不可写")));
    }
};

OFD_TEST_MAIN(TestPictureDialogs)
#include "tst_picturedialogs.moc"
