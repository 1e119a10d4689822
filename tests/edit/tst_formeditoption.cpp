/*
 * Tests for FormEditOption, the text-options panel. The panel shows a text edit status without
 * sending anything, and sends EditActionEvent messages only for the user's own changes. ShownPanel
 * shows the panel and appends every later SignalEditAction to sent. TextStatus builds a
 * three-character block whose selection carries a given font, colour and spacing, and wraps it in
 * a status for ShowEditStatus. Box edits made soon after construction or a display are dropped, so
 * tests that type or pick values first wait with WaitPastGuard. Clicks on buttons are sent at
 * once.
 */
#include "annot/FormAnnotColor.h"
#include "core/OfdUnits.h"
#include "edit/EditActionEvent_Block.h"
#include "edit/EditActionEvent_Font.h"
#include "edit/EditActionEvent_Model.h"
#include "edit/EditActionEvent_Operation.h"
#include "edit/EditTextBlock.h"
#include "edit/EditViewStatus_Image.h"
#include "edit/EditViewStatus_Text.h"
#include "edit/FormEditOption.h"
#include "fonts/AppFontFamilyIndex.h"
#include "support/EditBlockRig.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>

// Declares the shared action pointer to the meta-type system, so initTestCase can register it.
Q_DECLARE_METATYPE(QSharedPointer<EditActionEvent>)

namespace {

// The panel shown on its own, with every message it sends.
struct ShownPanel
{
    // Shows the panel before connecting, so sent only collects messages from calls made after
    // construction.
    ShownPanel()
    {
        panel.resize(320, 600);
        panel.show();
        // The result is kept rather than checked here, so a test can assert it with QVERIFY.
        exposed = QTest::qWaitForWindowExposed(&panel);
        QObject::connect(&panel, &FormEditOption::SignalEditAction,
                         [this](const QSharedPointer<EditActionEvent> &action) { sent.append(action); });
    }

    template <typename T>
    T *Child(const char *name) const
    {
        // findChild searches all descendants by object name and gives null when no child of type T
        // has that name.
        return panel.findChild<T *>(QLatin1String(name));
    }
    QToolButton *Button(const char *name) const { return Child<QToolButton>(name); }
    // The editable combo box that holds the font size as text.
    QComboBox *SizeBox() const { return Child<QComboBox>("comboBoxFontSize"); }
    // Waits until the box changes made by construction or a display count as the user's.
    bool WaitPastGuard() { return QTest::qWaitFor([this] { return panel.IsActionValidate(); }, 2000); }
    // Gives null when nothing was sent, or when the last message is of another event type, because
    // dynamicCast fails.
    template <typename T>
    QSharedPointer<T> Last() const
    {
        return sent.isEmpty() ? QSharedPointer<T>() : sent.last().dynamicCast<T>();
    }

    FormEditOption panel;
    // Every message in the order it was sent; a test may clear it to ignore earlier traffic.
    QList<QSharedPointer<EditActionEvent>> sent;
    bool exposed = false;
};

// A text status for a block whose characters are all selected in the given font and colour.
struct TextStatus
{
    // Types three characters, selects them all, then applies font, size and colour so that the
    // selection carries them. The size is set separately from pointSizeF, which is -1 for a
    // pixel-sized font. A letter spacing of 1.0 counts as no change and leaves the block's own
    // spacing as it is.
    explicit TextStatus(const QFont &font, const QColor &color = Qt::black, double letterSpacing = 1.0)
    {
        rig.Type(QStringLiteral("abc"));
        // SelectAll reports through changed whether the selection moved; the value is not needed
        // here.
        bool changed = false;
        rig.block->SelectAll(changed);
        rig.block->SetFont(font);
        rig.block->SetFontSize(font.pointSizeF());
        rig.block->SetColor(color);
        if (letterSpacing != 1.0)
            rig.block->SetLetterSpacing(letterSpacing);
        // Only textBlock is filled; the panel reads everything it shows from that block.
        status = QSharedPointer<EditViewStatus_Text>::create();
        status->textBlock = rig.block;
    }

    EditBlockRig rig;
    QSharedPointer<EditViewStatus_Text> status;
};

// Some pixel clearly darker than the light button faces.
bool HasInk(const QImage &image)
{
    // Scans row by row and stops at the first pixel with a grey level under 160 on the 0 to 255
    // scale. An empty image has no pixels and gives false.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 160)
                return true;
    return false;
}

// Picks the last face of the application font index, so the font is one that the font combo lists.
// It falls back to a default QFont when the index has no faces. The size is applied after the
// lookup, so the same size always gives the same font.
QFont IndexedFont(double pointSize)
{
    const auto faces = AppFontFamilyIndex::Instance()->GetFaces();
    QFont font = faces.isEmpty() ? QFont() : AppFontFamilyIndex::Instance()->GetFontByFaceId(faces.last()->GetFaceId());
    font.setPointSizeF(pointSize);
    return font;
}

} // namespace

class TestFormEditOption : public QObject
{
    Q_OBJECT

private slots:
    // Registers at run time the type that Q_DECLARE_METATYPE declared.
    void initTestCase() { qRegisterMetaType<QSharedPointer<EditActionEvent>>(); }

    void BuildingAndShowingSendNothing()
    {
        ShownPanel shown;
        QVERIFY(shown.exposed);
        // Red and a spacing of 150 are chosen so that each shown value differs from the panel's
        // start state.
        TextStatus text(IndexedFont(10.5), Qt::red, 150.0);
        shown.panel.ShowEditStatus(text.status);
        QCOMPARE(shown.SizeBox()->currentText(), QStringLiteral("10.5"));
        QCOMPARE(shown.panel.GetColor(), QColor(Qt::red));
        const QComboBox *fonts = shown.Child<QComboBox>("comboBoxFont");
        // The font combo keeps a face id in each item's data; the second IndexedFont(10.5) finds
        // the same face as the first.
        QCOMPARE(fonts->currentData().toString(),
                 QString::number(AppFontFamilyIndex::Instance()->FindFaceId(IndexedFont(10.5))));
        // A spacing above the spin box's default 99.99 is shown as it is.
        QCOMPARE(shown.Child<QDoubleSpinBox>("doubleSpinBoxLetterSpacing")->value(), 150.0);
        QVERIFY(shown.sent.isEmpty());

        // Other statuses and a status without a block change nothing.
        shown.panel.ShowEditStatus(QSharedPointer<EditViewStatus_Image>::create());
        // A text status with a null textBlock leaves the size box at 10.5, like the image status.
        shown.panel.ShowEditStatus(QSharedPointer<EditViewStatus_Text>::create());
        QCOMPARE(shown.SizeBox()->currentText(), QStringLiteral("10.5"));
        QVERIFY(shown.sent.isEmpty());
    }

    // A positive point size is shown as it is, whatever the first character's height: 900 stays
    // 900 even with a 0.1 mm character. A pixel font (-1) with no characters shows 12. A pixel
    // font with characters shows the first character's height: 10 mm times PixelsPerMm gives
    // pixels, and PxToPt turns those pixels into points.
    void ShownSize_data()
    {
        QTest::addColumn<double>("pointSize");
        QTest::addColumn<int>("chars");
        QTest::addColumn<double>("firstHeightMm");
        QTest::addColumn<double>("shown");
        QTest::newRow("whole size") << 10.0 << 3 << 0.0 << 10.0;
        QTest::newRow("half size") << 10.5 << 3 << 0.0 << 10.5;
        QTest::newRow("pixel font, empty block") << -1.0 << 0 << 0.0 << 12.0;
        QTest::newRow("pixel font, from the first character") << -1.0 << 2 << 10.0 << PxToPt(10.0 * PixelsPerMm());
        QTest::newRow("absurd size, tiny character keeps it") << 900.0 << 2 << 0.1 << 900.0;
    }

    void ShownSize()
    {
        QFETCH(double, pointSize);
        QFETCH(int, chars);
        QFETCH(double, firstHeightMm);
        QFETCH(double, shown);
        QCOMPARE(FormEditOption::DisplayFontSize(pointSize, chars, firstHeightMm), shown);
    }

    void ChangeRightAfterDisplayIsDropped()
    {
        ShownPanel shown;
        TextStatus text(IndexedFont(10));
        shown.panel.ShowEditStatus(text.status);
        QComboBox *fonts = shown.Child<QComboBox>("comboBoxFont");
        // At least two faces are needed to switch away from the shown one.
        QVERIFY(fonts->count() > 1);
        // Within 200 ms of the display a font change is taken as the display's own.
        fonts->setCurrentIndex(fonts->currentIndex() == 0 ? 1 : 0);
        QVERIFY(shown.sent.isEmpty());

        QVERIFY(shown.WaitPastGuard());
        // The first switch moved the index, so the other item is worked out again from the current
        // index.
        const int next = fonts->currentIndex() == 0 ? 1 : 0;
        fonts->setCurrentIndex(next);
        const auto font = shown.Last<EditActionEvent_Font>();
        QVERIFY(font && font->GetFont());
        // The message carries the font looked up by the chosen item's face id.
        QCOMPARE(*font->GetFont(), AppFontFamilyIndex::Instance()->GetFontByFaceId(fonts->itemData(next).toInt()));
        // A font change carries only the font: size and bold stay unset.
        QVERIFY(!font->GetFontSize() && !font->IsToggleBold());
    }

    void TypedSizeSendsEachChange()
    {
        ShownPanel shown;
        // Waiting first makes the keystrokes count as the user's.
        QVERIFY(shown.WaitPastGuard());
        QLineEdit *edit = shown.SizeBox()->lineEdit();
        edit->selectAll();
        // Each keystroke changes the box text: "1" sends 1.0, then "12" sends 12.0.
        QTest::keyClicks(edit, QStringLiteral("12"));
        QCOMPARE(shown.sent.size(), 2);
        QCOMPARE(*shown.sent[0].dynamicCast<EditActionEvent_Font>()->GetFontSize(), 1.0);
        QCOMPARE(*shown.sent[1].dynamicCast<EditActionEvent_Font>()->GetFontSize(), 12.0);
        // Text that is no number sends nothing.
        QTest::keyClick(edit, Qt::Key_A);
        QCOMPARE(shown.sent.size(), 2);
    }

    // Up gives the next whole number above the size and down the next whole number below. For
    // example, 10.5 goes to 11 or to 10, 72 goes to 73 and 1 goes to 0. An empty after means no
    // message is expected and the text stays as before.
    void SizeStep_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("after");
        QTest::newRow("up from a half") << "10.5" << "btnFontSizeLarge" << "11";
        QTest::newRow("down from a half") << "10.5" << "btnFontSizeSmall" << "10";
        QTest::newRow("down from 1, no floor") << "1" << "btnFontSizeSmall" << "0";
        QTest::newRow("up from 72, no ceiling") << "72" << "btnFontSizeLarge" << "73";
        QTest::newRow("no number") << "abc" << "btnFontSizeLarge" << "";
    }

    void SizeStep()
    {
        QFETCH(QString, before);
        QFETCH(QString, button);
        QFETCH(QString, after);
        ShownPanel shown;
        // This text is set before the guard has passed, so it may be dropped; sent is cleared so
        // only the click is counted.
        shown.SizeBox()->setEditText(before);
        shown.sent.clear();
        QVERIFY(shown.WaitPastGuard());
        // Child takes a C string, so the button name from the data row is converted to Latin-1.
        QTest::mouseClick(shown.Button(button.toLatin1().constData()), Qt::LeftButton);
        if (after.isEmpty()) {
            QVERIFY(shown.sent.isEmpty());
            QCOMPARE(shown.SizeBox()->currentText(), before);
            return;
        }
        // One message: the step's own change of the box text is not sent again.
        QCOMPARE(shown.sent.size(), 1);
        QCOMPARE(*shown.Last<EditActionEvent_Font>()->GetFontSize(), after.toDouble());
        QCOMPARE(shown.SizeBox()->currentText(), after);
    }

    void ClickSendsOneValue_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<int>("value");
        QTest::newRow("bold") << "btnFontBold" << "bold" << 1;
        QTest::newRow("italic") << "btnFontItalic" << "italic" << 1;
        QTest::newRow("characters top") << "btnCharAlignTop" << "charAlign" << 0;
        QTest::newRow("characters centre") << "btnCharAlignCenter" << "charAlign" << 1;
        QTest::newRow("characters bottom") << "btnCharAlignBottom" << "charAlign" << 2;
        QTest::newRow("mode line") << "btnModelLine" << "model" << 1;
        QTest::newRow("mode select") << "btnModelSelect" << "model" << 2;
        QTest::newRow("mode paragraph") << "btnModelParagraph" << "model" << 0;
    }

    void ClickSendsOneValue()
    {
        QFETCH(QString, button);
        QFETCH(QString, attribute);
        QFETCH(int, value);
        ShownPanel shown;
        // Clicks are never held back by the guard.
        QTest::mouseClick(shown.Button(button.toLatin1().constData()), Qt::LeftButton);
        QCOMPARE(shown.sent.size(), 1);
        if (attribute == QLatin1String("model")) {
            const auto model = shown.Last<EditActionEvent_Model>();
            QVERIFY(model);
            QCOMPARE(model->GetModel(), value);
            // The clicked mode button is left checked.
            QVERIFY(shown.Button(button.toLatin1().constData())->isChecked());
            return;
        }
        const auto font = shown.Last<EditActionEvent_Font>();
        QVERIFY(font);
        // Exactly the clicked attribute is set: the toggles are flags, and the alignment is an
        // optional pointer that is null unless sent.
        QCOMPARE(font->IsToggleBold(), attribute == QLatin1String("bold"));
        QCOMPARE(font->IsToggleItalic(), attribute == QLatin1String("italic"));
        QCOMPARE(bool(font->GetCharAlign()), attribute == QLatin1String("charAlign"));
        if (font->GetCharAlign())
            QCOMPARE(*font->GetCharAlign(), value);
        // Font, size and line alignment stay null for every click.
        QVERIFY(!font->GetFont() && !font->GetFontSize() && !font->GetLineAlign());
    }

    void ModeButtonsStayExclusive()
    {
        ShownPanel shown;
        QToolButton *line = shown.Button("btnModelLine");
        QTest::mouseClick(line, Qt::LeftButton);
        // Clicking the checked line button again still sends, and it stays checked.
        QTest::mouseClick(line, Qt::LeftButton);
        QCOMPARE(shown.sent.size(), 2);
        QCOMPARE(shown.Last<EditActionEvent_Model>()->GetModel(), 1);
        QVERIFY(line->isChecked());
        QVERIFY(!shown.Button("btnModelParagraph")->isChecked());
        // EmitEditModel sends without touching the buttons.
        shown.panel.EmitEditModel(0);
        QCOMPARE(shown.Last<EditActionEvent_Model>()->GetModel(), 0);
        QVERIFY(line->isChecked());
    }

    void EmbeddedShowsOnlyFontCard()
    {
        ShownPanel shown;
        shown.panel.SetEmbedded(true);
        // Shown again so that the visibility checks below apply to a visible panel.
        shown.panel.show();
        QVERIFY(shown.panel.property("embedded").toBool());
        QVERIFY(!shown.Child<QWidget>("widgetTitle")->isVisible());
        QVERIFY(!shown.Child<QWidget>("widgetModel")->isVisible());
        QVERIFY(!shown.Child<QWidget>("widgetParagraph")->isVisible());
        QVERIFY(shown.Child<QWidget>("widgetFont")->isVisible());
        // In embedded mode the width-fixed box is checked.
        QVERIFY(shown.Child<QCheckBox>("checkBoxBlockWidthFixed")->isChecked());
        // Every button of the card paints its icon or its text.
        for (const char *name : {"btnFontSizeLarge", "btnFontSizeSmall", "btnFontBold", "btnFontItalic",
                                 "btnCharAlignTop", "btnCharAlignCenter", "btnCharAlignBottom",
                                 "btnFontColorPulldwon"})
            QVERIFY2(HasInk(shown.Button(name)->grab().toImage()), name);
        QVERIFY(shown.sent.isEmpty());
    }

    void ColourPopupSendsPickedColour()
    {
        ShownPanel shown;
        // Before the pulldown has been used, the colour button neither creates a palette nor sends
        // anything.
        QTest::mouseClick(shown.Button("btnFontColor"), Qt::LeftButton);
        QVERIFY(!shown.panel.GetColorPalette());
        QVERIFY(shown.sent.isEmpty());
        QTest::mouseClick(shown.Button("btnFontColorPulldwon"), Qt::LeftButton);
        FormAnnotColor *palette = shown.panel.GetColorPalette();
        QVERIFY(palette);
        // Polled, because the popup may become visible only after events are processed.
        QTRY_VERIFY(palette->isVisible());
        // The popup announces a choice the way its swatches do; the same colour twice sends twice.
        emit palette->SignalSelectColor(palette, QColor(Qt::black));
        emit palette->SignalSelectColor(palette, QColor(Qt::black));
        QCOMPARE(shown.sent.size(), 2);
        const auto operation = shown.Last<EditActionEvent_Operation>();
        QVERIFY(operation && operation->GetColor());
        QCOMPARE(*operation->GetColor(), QColor(Qt::black));
        // A colour choice is an operation message that carries only the colour.
        QVERIFY(!operation->IsInsertText() && !operation->IsInsertImage());
        palette->hide();
        QTest::mouseClick(shown.Button("btnFontColorPulldwon"), Qt::LeftButton);
        // Opening the pulldown again reuses the same palette object.
        QCOMPARE(shown.panel.GetColorPalette(), palette);
    }

    void UnknownFontListedUntilNextIndexedOne()
    {
        ShownPanel shown;
        QComboBox *fonts = shown.Child<QComboBox>("comboBoxFont");
        // The number of items before the unknown font is shown.
        const int indexed = fonts->count();
        QFont unknown(QStringLiteral("No Such Family Anywhere"));
        unknown.setPointSizeF(11);
        TextStatus odd(unknown);
        shown.panel.ShowEditStatus(odd.status);
        // The unknown family is listed as one extra item at index 0.
        QCOMPARE(fonts->count(), indexed + 1);
        QCOMPARE(fonts->currentIndex(), 0);
        // Compared with the block's own font family, which is what the panel reads.
        QCOMPARE(fonts->currentText(), odd.rig.block->GetFont().family());
        TextStatus known(IndexedFont(11));
        shown.panel.ShowEditStatus(known.status);
        // Showing an indexed font removes the extra item, and the current item holds a face id
        // other than 0.
        QCOMPARE(fonts->count(), indexed);
        QVERIFY(fonts->currentData().toInt() != 0);
        QVERIFY(shown.sent.isEmpty());
    }

    void WidthFixedClickSendsBlockMessage()
    {
        ShownPanel shown;
        // Not embedded, so the paragraph card has to be shown by hand before its box can be
        // clicked.
        shown.panel.SetEmbedded(false);
        QWidget *paragraph = shown.Child<QWidget>("widgetParagraph");
        paragraph->show();
        QCheckBox *fixed = shown.Child<QCheckBox>("checkBoxBlockWidthFixed");
        QTRY_VERIFY(fixed->isVisible());
        // Clicked 8 pixels from the left edge, where the check indicator sits.
        QTest::mouseClick(fixed, Qt::LeftButton, {}, QPoint(8, fixed->height() / 2));
        const auto block = shown.Last<EditActionEvent_Block>();
        QVERIFY(block && block->GetWidthFixed());
        // The message carries the box's new checked state.
        QCOMPARE(*block->GetWidthFixed(), fixed->isChecked());
        // Spacings below 1 are not sent; at least 1 they are, past the guard.
        QVERIFY(shown.WaitPastGuard());
        auto *spacing = shown.Child<QDoubleSpinBox>("doubleSpinBoxLineSpacing");
        shown.sent.clear();
        spacing->setValue(0.5);
        QVERIFY(shown.sent.isEmpty());
        // 120 is at least 1, so it is sent as a line spacing in a font message.
        spacing->setValue(120.0);
        const auto font = shown.Last<EditActionEvent_Font>();
        QVERIFY(font && font->GetLineSpacing());
        QCOMPARE(*font->GetLineSpacing(), 120.0);
    }
};

OFD_TEST_MAIN(TestFormEditOption)
#include "tst_formeditoption.moc"
