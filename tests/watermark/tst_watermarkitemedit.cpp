// The property dialogs of a watermark's picture and text items: what they show, what they
// write back into the shared record and which changes they announce.
#include "core/OfdUnits.h"
#include "model/WartermarkImageInfo.h"
#include "model/WartermarkTextInfo.h"
#include "support/TestMain.h"
#include "watermark/FormImageItemEdit.h"
#include "watermark/FormTextItemEdit.h"
#include "watermark/Ui_FormImageItemEdit.h"
#include "watermark/Ui_FormTextItemEdit.h"

#include <QBuffer>
#include <QCheckBox>
#include <QColorDialog>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QToolButton>

namespace {

// Encodes a red picture as PNG; a 300 x 200 image gives the 3:2 ratio the proportion tests rely
// on.
QByteArray PngOf(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Builds a record with only picture data and size, leaving every other field at its default.
QSharedPointer<WartermarkImageInfo> PictureItem(const QByteArray &imageData, float width, float height)
{
    auto info = QSharedPointer<WartermarkImageInfo>::create();
    info->ImageData = imageData;
    info->WidthPixel = width;
    info->HeightPixel = height;
    return info;
}

// Replaces the box's text as a user does: select all, then type.
void Retype(QWidget *box, const QString &text)
{
    // Focus is needed so the key clicks reach the box that should receive them.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
}

} // namespace

class TestWatermarkItemEdit : public QObject
{
    Q_OBJECT

private slots:
    void imageEditorShowsRecordInWholePixels();
    void imageEditorKeepsProportions_data();
    void imageEditorKeepsProportions();
    void imageEditorOriginSize();
    void imageEditorUndecodablePicture();
    void textEditorShowsRecord();
    void textEditorAutomaticSize();
    void textEditorTextChanges();
    void textEditorStyleButtons();
};

void TestWatermarkItemEdit::imageEditorShowsRecordInWholePixels()
{
    // Fractional values show how the editor brings them to whole numbers.
    auto info = PictureItem(PngOf(300, 200), 150.7f, 100.2f);
    info->RotationDegree = 30.6f;
    info->Transparency = 40.4f;
    FormImageItemEdit editor;
    editor.SetImageInfo(info);
    Ui_FormImageItemEdit *ui = editor.GetUi();
    // Values are cut toward zero rather than rounded: 150.7 shows as 150, not 151, and 30.6 as 30.
    QCOMPARE(ui->spinBoxWidth->value(), 150);
    QCOMPARE(ui->spinBoxHeight->value(), 100);
    QCOMPARE(ui->spinBoxRotation->value(), 30);
    QCOMPARE(ui->spinBoxAlpha->value(), 40);
    // The record holds what the controls show.
    QCOMPARE(info->WidthPixel, 150.0f);
    QCOMPARE(info->HeightPixel, 100.0f);
    QCOMPARE(info->RotationDegree, 30.0f);
    QCOMPARE(info->Transparency, 40.0f);
    // The editor hands back the very record it was given.
    QCOMPARE(editor.GetImageInfo(), info);
    // The size boxes hold pixels and are labelled so.
    QCOMPARE(ui->label_5->text(), QStringLiteral("像素"));
    QCOMPARE(ui->label->text(), QStringLiteral("像素"));
}

void TestWatermarkItemEdit::imageEditorKeepsProportions_data()
{
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("typeWidth");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // With the 300 x 200 picture locked at 3:2, a width of 240 gives 240 × 200 / 300 = 160 and a
    // height of 50 gives 50 × 300 / 200 = 75; unlocked, the other side stays at 150 or 100.
    QTest::newRow("locked width") << true << true << "240" << 240 << 160;
    QTest::newRow("locked height") << true << false << "50" << 75 << 50;
    QTest::newRow("free width") << false << true << "240" << 240 << 100;
    QTest::newRow("free height") << false << false << "50" << 150 << 50;
}

void TestWatermarkItemEdit::imageEditorKeepsProportions()
{
    QFETCH(bool, locked);
    QFETCH(bool, typeWidth);
    QFETCH(QString, typed);
    QFETCH(int, width);
    QFETCH(int, height);
    auto info = PictureItem(PngOf(300, 200), 150, 100);
    FormImageItemEdit editor;
    editor.SetImageInfo(info);
    editor.show();
    Ui_FormImageItemEdit *ui = editor.GetUi();
    // The proportion lock starts checked; one click clears it for the unlocked rows.
    if (!locked)
        QTest::mouseClick(ui->checkBoxRate, Qt::LeftButton);
    QCOMPARE(ui->checkBoxRate->isChecked(), locked);
    QSignalSpy changed(&editor, &FormImageItemEdit::SignalImageInfoChanged);
    Retype(typeWidth ? ui->spinBoxWidth : ui->spinBoxHeight, typed);
    QVERIFY(!changed.isEmpty());
    // The signal carries the editor that sent it.
    QCOMPARE(changed.last().at(0).value<FormImageItemEdit *>(), &editor);
    QCOMPARE(info->WidthPixel, float(width));
    QCOMPARE(info->HeightPixel, float(height));
    QCOMPARE(ui->spinBoxWidth->value(), width);
    QCOMPARE(ui->spinBoxHeight->value(), height);
}

void TestWatermarkItemEdit::imageEditorOriginSize()
{
    auto info = PictureItem(PngOf(300, 200), 90, 60);
    FormImageItemEdit editor;
    editor.SetImageInfo(info);
    editor.show();
    QSignalSpy changed(&editor, &FormImageItemEdit::SignalImageInfoChanged);
    // One click restores the picture's own 300 x 200 from the record's 90 x 60 and reports a
    // single change.
    QTest::mouseClick(editor.GetUi()->pushButtonOriginSize, Qt::LeftButton);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(info->WidthPixel, 300.0f);
    QCOMPARE(info->HeightPixel, 200.0f);
    QCOMPARE(editor.GetUi()->spinBoxWidth->value(), 300);
    QCOMPARE(editor.GetUi()->spinBoxHeight->value(), 200);

    // Rotation and transparency typed by the user reach the record.
    Retype(editor.GetUi()->spinBoxRotation, QStringLiteral("-90"));
    Retype(editor.GetUi()->spinBoxAlpha, QStringLiteral("35"));
    QCOMPARE(info->RotationDegree, -90.0f);
    QCOMPARE(info->Transparency, 35.0f);
    QTest::mouseClick(editor.GetUi()->pushButtonOk, Qt::LeftButton);
    // OK closes the dialog with Accepted.
    QCOMPARE(editor.result(), int(QDialog::Accepted));
}

void TestWatermarkItemEdit::imageEditorUndecodablePicture()
{
    // These bytes decode to no image, so the editor has no picture size to work from.
    auto info = PictureItem(QByteArray("not a picture"), 80, 40);
    FormImageItemEdit editor;
    editor.SetImageInfo(info);
    editor.show();
    // The lock is checked here too, so the proportion logic has to cope with the missing size.
    QVERIFY(editor.GetUi()->checkBoxRate->isChecked());
    QSignalSpy changed(&editor, &FormImageItemEdit::SignalImageInfoChanged);
    // Without a picture size the locked side stays as it was instead of becoming 0.
    Retype(editor.GetUi()->spinBoxWidth, QStringLiteral("120"));
    QCOMPARE(info->WidthPixel, 120.0f);
    QCOMPARE(info->HeightPixel, 40.0f);
    // Nor does the picture's own size, which it has not, change anything.
    changed.clear();
    QTest::mouseClick(editor.GetUi()->pushButtonOriginSize, Qt::LeftButton);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(info->WidthPixel, 120.0f);
    QCOMPARE(info->HeightPixel, 40.0f);
}

void TestWatermarkItemEdit::textEditorShowsRecord()
{
    // Uses the first installed font family so the font box can show it; the test fails on a system
    // with no fonts.
    const QString family = QFontDatabase().families().value(0);
    QVERIFY(!family.isEmpty());
    auto info = QSharedPointer<WartermarkTextInfo>::create();
    info->Text = QStringLiteral("内部资料");
    info->FontName = family;
    // The record holds the size in millimetres and the editor shows it in points, so PtToMm(24)
    // appears as 24.
    info->FontSize = float(PtToMm(24));
    info->RotationDegree = 30.7f;
    info->Transparency = 50.2f;
    info->IsBold = true;
    info->Color = QColor(200, 0, 0);
    FormTextItemEdit editor;
    editor.SetTextInfo(info);
    Ui_FormTextItemEdit *ui = editor.GetUi();
    QCOMPARE(ui->textEdit->toPlainText(), info->Text);
    // Cut toward zero as in the picture editor: 30.7 shows as 30 and 50.2 as 50.
    QCOMPARE(ui->spinBoxRotation->value(), 30);
    QCOMPARE(ui->doubleSpinBoxFontSize->value(), 24.0);
    QCOMPARE(ui->spinBoxAlpha->value(), 50);
    QCOMPARE(ui->fontComboBox->currentFont().family(), family);
    QVERIFY(ui->toolButtonBold->isChecked());
    QVERIFY(!ui->toolButtonItalic->isChecked());
    QCOMPARE(info->RotationDegree, 30.0f);
    QCOMPARE(info->Transparency, 50.0f);
    // The edit box previews the look: the colour at the item's alpha, bold, the size in points.
    QTextCursor cursor(ui->textEdit->document());
    // The format at position 1 is that of the character before it, the first one.
    cursor.setPosition(1);
    const QTextCharFormat format = cursor.charFormat();
    // Transparency 50 previews at an alpha of 128, the same rounding as the canvas item's opacity.
    QCOMPARE(format.foreground().color(), QColor(200, 0, 0, 128));
    // A weight of 75 marks the bold style.
    QCOMPARE(format.fontWeight(), 75);
    QCOMPARE(format.fontPointSize(), 24.0);
}

void TestWatermarkItemEdit::textEditorAutomaticSize()
{
    auto info = QSharedPointer<WartermarkTextInfo>::create();
    FormTextItemEdit editor;
    editor.SetTextInfo(info);
    editor.show();
    QDoubleSpinBox *size = editor.GetUi()->doubleSpinBoxFontSize;
    // A record with no size set shows 36 in the size box.
    QCOMPARE(size->value(), 36.0);
    QSignalSpy changed(&editor, &FormTextItemEdit::SignalTextInfoChanged);
    // Zero shows the special text "自动", stores 0 in the record and counts as one change.
    size->setValue(0);
    QCOMPARE(size->text(), QStringLiteral("自动"));
    QCOMPARE(info->FontSize, 0.0f);
    QCOMPARE(changed.count(), 1);
    size->setValue(18);
    // A non-zero size is stored converted from points to millimetres.
    QCOMPARE(info->FontSize, float(PtToMm(18)));
}

void TestWatermarkItemEdit::textEditorTextChanges()
{
    auto info = QSharedPointer<WartermarkTextInfo>::create();
    info->Text = QStringLiteral("副本");
    FormTextItemEdit editor;
    editor.SetTextInfo(info);
    editor.show();
    QTextEdit *edit = editor.GetUi()->textEdit;
    QSignalSpy changed(&editor, &FormTextItemEdit::SignalTextInfoChanged);
    // The same text again is no change.
    edit->setPlainText(QStringLiteral("副本"));
    QCOMPARE(changed.count(), 0);
    edit->setFocus();
    // Ctrl+End puts the cursor after the last character, so typing adds "A" after "副本".
    QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(edit, QStringLiteral("A"));
    QCOMPARE(changed.count(), 1);
    // The record's text follows when the editor's record is taken.
    QCOMPARE(editor.GetTextInfo()->Text, QStringLiteral("副本A"));
    Retype(editor.GetUi()->spinBoxRotation, QStringLiteral("15"));
    QCOMPARE(info->RotationDegree, 15.0f);
    Retype(editor.GetUi()->spinBoxAlpha, QStringLiteral("10"));
    QCOMPARE(info->Transparency, 10.0f);
}

void TestWatermarkItemEdit::textEditorStyleButtons()
{
    auto info = QSharedPointer<WartermarkTextInfo>::create();
    info->Text = QStringLiteral("水印");
    FormTextItemEdit editor;
    editor.SetTextInfo(info);
    editor.show();
    Ui_FormTextItemEdit *ui = editor.GetUi();
    QSignalSpy changed(&editor, &FormTextItemEdit::SignalTextInfoChanged);
    // Each toggle of a style button is one change and sets the matching flag in the record.
    QTest::mouseClick(ui->toolButtonBold, Qt::LeftButton);
    QTest::mouseClick(ui->toolButtonItalic, Qt::LeftButton);
    QCOMPARE(changed.count(), 2);
    QVERIFY(info->IsBold);
    QVERIFY(info->IsItalic);
    // A second click clears both the flag and the button's checked state.
    QTest::mouseClick(ui->toolButtonBold, Qt::LeftButton);
    QVERIFY(!info->IsBold);
    QVERIFY(!ui->toolButtonBold->isChecked());
    // The colour button opens the colour dialog without a change; choosing a colour is one.
    changed.clear();
    QTest::mouseClick(ui->toolButtonColor, Qt::LeftButton);
    // The colour dialog exists once the button is clicked.
    QVERIFY(editor.ColorDialog());
    // QTRY_VERIFY waits, because the dialog may not be visible straight after the click.
    QTRY_VERIFY(editor.ColorDialog()->isVisible());
    QCOMPARE(changed.count(), 0);
    editor.ColorDialog()->setCurrentColor(QColor(0, 0, 255));
    // Accepting the dialog is the single change, and the chosen colour goes into the record.
    editor.ColorDialog()->accept();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(info->Color, QColor(0, 0, 255));
    // "×" closes without any further change.
    QTest::mouseClick(ui->pushButtonClose, Qt::LeftButton);
    // The close button hides the editor without emitting another change.
    QVERIFY(!editor.isVisible());
    QCOMPARE(changed.count(), 1);
}

OFD_TEST_MAIN(TestWatermarkItemEdit)
#include "tst_watermarkitemedit.moc"
