/*
 * Drives the add-watermark dialog in its own widget tree, through clicks, key presses and queued
 * answers, then checks the template it returns and the preview it draws. Questions, file choices
 * and modal dialogs are answered by hooks that each test sets and that cleanup removes. Documents
 * of blank pages supply pages on demand through a page-source function. The dialog is expected to
 * draw its preview only on its own copies of pages, never on the document's scenes or annotation
 * store. Template-store tests point the shared store at a temporary folder and reset it to the
 * default folder at their end.
 */
#include "support/BlankPagesPackage.h"
#include "support/ImageDump.h"
#include "support/ModalDialogDriver.h"
#include "support/OpenedDocument.h"
#include "support/TestMain.h"
#include "support/TypeText.h"

#include "core/OfdCommon.h"
#include "core/OfdFileDialogs.h"
#include "core/OfdInputDialogs.h"
#include "core/OfdUnits.h"
#include "model/WartermarkImageInfo.h"
#include "model/WartermarkTextInfo.h"
#include "model/WatermarkTemplate.h"
#include "print/PrintPreviewGraphicsView.h"
#include "render/OfdGraphicsWatermark.h"
#include "model/AnnotationStore.h"
#include "model/OfdFileManage.h"
#include "view/OfdPageId.h"
#include "view/OfdPageScene.h"
#include "watermark/FormWatermarkDesign.h"
#include "watermark/WatermarkTemplateManage.h"
#include "watermark/WatermarkPageLayer.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

// Looks up a descendant widget by object name, at any depth, and returns it as T; a name not
// found, or found on another type, gives null and logs the name.
template <typename T>
T *Child(const QWidget &dialog, const char *name)
{
    T *child = dialog.findChild<T *>(QLatin1String(name));
    if (!child)
        qWarning() << "no child" << name;
    return child;
}

void Click(QAbstractButton *button)
{
    // The click lands six pixels in from the left edge at half height, not at the widget's centre.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
}

// Picks an entry with the keyboard, as a user does: each step announces its entry, the last
// one is reached in one step.
void Choose(QComboBox *box, int index)
{
    // Index 2 of five entries, for example, is reached by Home and then two Down presses, which
    // announce entries 0, 1 and 2; the last index takes only End, so the entries before it are not
    // announced.
    box->setFocus();
    if (index == box->count() - 1) {
        QTest::keyClick(box, Qt::Key_End);
        return;
    }
    QTest::keyClick(box, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(box, Qt::Key_Down);
}

// Types over the text of a line edit and ends the editing.
void Retype(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    // Selecting everything and deleting it clears the old text, so the typed text replaces it
    // rather than being inserted into it.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    TypeText(edit, text);
    // Return ends the edit; on the page box the preview tests expect it to change the page, not to
    // confirm the dialog.
    QTest::keyClick(edit, Qt::Key_Return);
}

// A document of blank A4 pages with a scene of its first page, which the dialog must not touch.
struct BlankDocument
{
    QSharedPointer<OfdFileManage> document;
    QSharedPointer<OfdPageScene> firstScene;

    // When the package does not open, document stays null and no scene is made, so firstScene is
    // null too.
    explicit BlankDocument(int pages)
    {
        // Pages are 210 by 297, which is the width of 210 that the picture test's 105 mm, half the
        // page, is based on.
        document = OpenOfdDocument(BlankPagesPackage(QVector<QSizeF>(pages, QSizeF(210, 297)), 100, 200));
        if (!document)
            return;
        firstScene.reset(new OfdPageScene);
        firstScene->SetOfdFileManage(document);
        // The scene shows page 0; the tests check that it never gets a watermark item from the
        // dialog.
        firstScene->SetPageId(document->GetPageIdAt(0));
    }
    // The pages as the page view hands them over; none for the indexes in missing.
    FormWatermarkDesign::PageSource Source(const QList<int> &missing = {}) const
    {
        // The lambda captures a copy of the shared pointer, so the document lives as long as the
        // returned function does.
        const QSharedPointer<OfdFileManage> pages = document;
        return [pages, missing](int index) {
            // A missing index yields null, which stands for a page the view cannot give; every
            // other index makes a new page ID on each call.
            return missing.contains(index) ? nullptr : QSharedPointer<OfdPageId>::create(pages, pages->GetPageIdAt(index));
        };
    }
};

// The dialog shown as the document window shows it; pages only when a document is given.
struct ShownDesign
{
    FormWatermarkDesign dialog;

    // Page info is set before the page source, and the dialog is shown only after both.
    ShownDesign(int pageCount, int currentPage, const BlankDocument *document = nullptr)
    {
        dialog.SetPageInfo(pageCount, currentPage);
        if (document)
            dialog.SetPageSource(document->Source(), nullptr);
        dialog.show();
    }
    template <typename T>
    T *Get(const char *name) const
    {
        return Child<T>(dialog, name);
    }
    // "确定"; the design, or null when the dialog did not accept.
    QSharedPointer<WatermarkTemplate> Confirm()
    {
        Click(Child<QPushButton>(dialog, "pushButtonOk"));
        // When the dialog refuses to accept, for example on blank text, the result stays Rejected
        // and null is returned without reading the template.
        return dialog.result() == QDialog::Accepted ? dialog.GetWatermarkTemplate() : nullptr;
    }
    QSharedPointer<WartermarkTextInfo> ConfirmedText()
    {
        const QSharedPointer<WatermarkTemplate> watermark = Confirm();
        // Null unless the design holds exactly one item and that item is a text item.
        return watermark && watermark->ListItem.size() == 1 ? watermark->ListItem.first().dynamicCast<WartermarkTextInfo>()
                                                            : nullptr;
    }
};

// Half-open: Range(0, 5) gives 0 to 4, and from >= to gives an empty list.
QList<int> Range(int from, int to)
{
    QList<int> pages;
    for (int page = from; page < to; ++page)
        pages.append(page);
    return pages;
}

// The ink of a page copy: the bounding box of the pixels that are not white.
QRect InkBox(OfdPageScene *scene)
{
    // The image is as large as the page, rounded up, so the page is drawn one scene unit to one
    // pixel.
    QImage image(qCeil(scene->GetPageWidth()), qCeil(scene->GetPageHeight()), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    scene->render(&painter, QRectF(image.rect()), QRectF(0, 0, image.width(), image.height()));
    painter.end();
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Gray values from 245 to 255 count as background, so only clearly darker pixels widen
            // the box.
            if (qGray(line[x]) < 245)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// A picture file of the given size in the folder.
QString PictureFile(const QTemporaryDir &folder, int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(QColor(200, 30, 30));
    const QString path = folder.filePath(QStringLiteral("logo.png"));
    // An empty path tells the caller that saving failed.
    return picture.save(path) ? path : QString();
}

} // namespace

// The add-watermark dialog: the design it builds from its controls, the questions of its
// custom choices, the templates it loads, and its preview on copies of the pages.
class TestFormWatermarkDesign : public QObject
{
    Q_OBJECT

    QStringList asked;
    // Answers queued for the input hook, given out one per question in order; asked records each
    // question's title.
    QStringList answers;

private slots:
    void init()
    {
        // Both lists start empty, so a test that queues nothing gets a null answer to every
        // question, as the rows named cancelled expect.
        asked.clear();
        answers.clear();
        SetInputAnswerer([this](QWidget *, const QString &title, const QString &) {
            asked.append(title);
            return answers.isEmpty() ? QString() : answers.takeFirst();
        });
        // Warning counts are compared per test, so the shared notifier's messages are cleared
        // first.
        RecordingNotifier::Current()->messages.clear();
    }
    void cleanup()
    {
        // The hooks are removed after each test, since lambdas such as the file chooser in
        // PictureIsChosenAndScaled capture that test's local variables by reference.
        SetInputAnswerer({});
        SetOpenFileChooser({});
    }

    // Without a page size the scale has nothing to refer to: the design is the plain default.
    void UnchangedDesignGivesTheDefaults()
    {
        ShownDesign shown(5, 2);
        QCOMPARE(shown.dialog.objectName(), QStringLiteral("FormWatermarkDegin"));
        QCOMPARE(shown.dialog.windowTitle(), QStringLiteral("添加水印"));
        QCOMPARE(shown.Get<QComboBox>("comboBoxRotation")->currentText(), QStringLiteral("旋转-45°"));
        QVERIFY(shown.Get<QCheckBox>("checkBoxScale")->isChecked());
        QVERIFY(!shown.Get<QDoubleSpinBox>("doubleSpinBoxTextSize")->isEnabled());
        QVERIFY(!shown.Get<QToolButton>("toolButtonTextUnderline")->isEnabled());

        const QSharedPointer<WatermarkTemplate> watermark = shown.Confirm();
        QVERIFY(watermark);
        QCOMPARE(watermark->AlginVert, 1);
        QCOMPARE(watermark->AlginHor, 1);
        // The template carries the -45 degree turn and 50 % transparency, while the text item
        // below carries 0 for both.
        QCOMPARE(watermark->RotationDegree, -45.0f);
        QCOMPARE(watermark->Transparency, 50.0f);
        QCOMPARE(watermark->IsTile, false);
        QCOMPARE(watermark->TileMode, -1);
        QCOMPARE(watermark->TileHorSpace, 0.0f);
        QCOMPARE(watermark->TileVertSpace, 0.0f);
        QCOMPARE(watermark->VertAlignOffset, 0.0f);
        QCOMPARE(watermark->HorAlignOffset, 0.0f);
        // The default page choice covers every page: indices 0 to 4 of five pages.
        QCOMPARE(watermark->PageRange, Range(0, 5));
        QVERIFY(WatermarkTemplateManage::IsValidId(watermark->WatermarkId));
        QCOMPARE(watermark->ListItem.size(), 1);
        const auto text = watermark->ListItem.first().dynamicCast<WartermarkTextInfo>();
        QVERIFY(text);
        QCOMPARE(text->Text, QStringLiteral("水印"));
        QVERIFY(qAbs(text->FontSize - 12.7f) < 1e-4f);
        QCOMPARE(text->Color, QColor(192, 192, 192, 255));
        QVERIFY(!text->IsBold && !text->IsItalic);
        QCOMPARE(text->RotationDegree, 0.0f);
        QCOMPARE(text->Transparency, 0.0f);
        QCOMPARE(text->FontName, shown.Get<QFontComboBox>("fontComboBoxText")->currentFont().family());

        // The result holds its own item: typing on does not reach it.
        Retype(shown.Get<QLineEdit>("lineEditText"), QStringLiteral("副本"));
        // Checked after Confirm: the item held by the returned template is not the one the
        // controls keep editing.
        QCOMPARE(text->Text, QStringLiteral("水印"));
    }

    void BlankTextAcceptsNothing()
    {
        ShownDesign shown(3, 0);
        Retype(shown.Get<QLineEdit>("lineEditText"), QStringLiteral("   "));
        // Three spaces count as blank text, so confirming is refused and no template is returned.
        QVERIFY(!shown.Confirm());
        QCOMPARE(shown.dialog.result(), int(QDialog::Rejected));
        QVERIFY(!shown.dialog.GetWatermarkTemplate());
    }

    void PageChoiceGivesItsPages_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<int>("pageCount");
        QTest::addColumn<int>("currentPage");
        QTest::addColumn<QList<int>>("pages");
        QTest::newRow("all") << 0 << 5 << 0 << Range(0, 5);
        QTest::newRow("current") << 1 << 5 << 4 << QList<int>{4};
        // Odd pages are the first, third and fifth, counted from one, which are indices 0, 2 and
        // 4.
        QTest::newRow("odd") << 2 << 5 << 0 << QList<int>{0, 2, 4};
        QTest::newRow("even") << 3 << 5 << 0 << QList<int>{1, 3};
        // One page has no second page, so the even choice gives an empty range and is still
        // accepted.
        QTest::newRow("even of one page") << 3 << 1 << 0 << QList<int>();
        QTest::newRow("all of no page") << 0 << 0 << 0 << QList<int>();
    }

    void PageChoiceGivesItsPages()
    {
        QFETCH(int, choice);
        QFETCH(int, pageCount);
        QFETCH(int, currentPage);
        QFETCH(QList<int>, pages);
        ShownDesign shown(pageCount, currentPage);
        Choose(shown.Get<QComboBox>("comboBoxApplyTo"), choice);
        const QSharedPointer<WatermarkTemplate> watermark = shown.Confirm();
        QVERIFY(watermark);
        QCOMPARE(watermark->PageRange, pages);
        // None of the four fixed choices asks a question.
        QVERIFY(asked.isEmpty());
    }

    // "自定义页面范围..." asks for the range; a range naming no page is refused with a word.
    void CustomRangeIsAskedFor_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QList<int>>("pages");
        QTest::addColumn<int>("warnings");
        // Page 2 is index 1, and 4-9 is cut at the fifth page to indices 3 and 4, giving {1, 3,
        // 4}.
        QTest::newRow("range") << QStringList{QStringLiteral("2, 4-9")} << "自定义页面范围..." << QList<int>{1, 3, 4} << 0;
        QTest::newRow("cancelled") << QStringList() << "全部页面" << Range(0, 5) << 0;
        // 7-9 names no page of five, so one warning is shown and the choice falls back to all
        // pages.
        QTest::newRow("no page") << QStringList{QStringLiteral("7-9")} << "全部页面" << Range(0, 5) << 1;
    }

    void CustomRangeIsAskedFor()
    {
        QFETCH(QStringList, typed);
        QFETCH(QString, shown);
        QFETCH(QList<int>, pages);
        QFETCH(int, warnings);
        answers = typed;
        ShownDesign design(5, 0);
        QComboBox *applyTo = design.Get<QComboBox>("comboBoxApplyTo");
        Choose(applyTo, FormWatermarkDesign::Pages_Custom);
        // Exactly one question is asked: reaching the custom entry by End announces no other
        // entry.
        QCOMPARE(asked, QStringList{QStringLiteral("自定义页面范围")});
        QCOMPARE(applyTo->currentText(), shown);
        QCOMPARE(RecordingNotifier::Current()->messages.size(), warnings);
        const QSharedPointer<WatermarkTemplate> watermark = design.Confirm();
        QVERIFY(watermark);
        QCOMPARE(watermark->PageRange, pages);
    }

    // "自定义..." asks for the angle; a cancelled or impossible answer keeps the angle before.
    void CustomRotationIsAskedFor_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<float>("angle");
        QTest::newRow("30") << QStringList{QStringLiteral("30")} << "自定义..." << 30.0f;
        QTest::newRow("-12.5") << QStringList{QStringLiteral("-12.5")} << "自定义..." << -12.5f;
        QTest::newRow("cancelled") << QStringList() << "旋转-45°" << -45.0f;
        // 400 is refused, so the angle before the question, -45, remains.
        QTest::newRow("out of range") << QStringList{QStringLiteral("400")} << "旋转-45°" << -45.0f;
    }

    void CustomRotationIsAskedFor()
    {
        QFETCH(QStringList, typed);
        QFETCH(QString, shown);
        QFETCH(float, angle);
        answers = typed;
        ShownDesign design(2, 0);
        QComboBox *rotation = design.Get<QComboBox>("comboBoxRotation");
        Choose(rotation, FormWatermarkDesign::Rotation_Custom);
        QCOMPARE(asked, QStringList{QStringLiteral("自定义旋转")});
        QCOMPARE(rotation->currentText(), shown);
        const QSharedPointer<WatermarkTemplate> watermark = design.Confirm();
        QVERIFY(watermark);
        QCOMPARE(watermark->RotationDegree, angle);
    }

    // A stored design's angle and transparency fold in its single item's; the angle picks the
    // choice it names, any other angle stays what it is.
    void LoadedTemplateFoldsItsItem_data()
    {
        QTest::addColumn<float>("templateAngle");
        QTest::addColumn<float>("itemAngle");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<float>("angle");
        // 45 + 45 folds to 90, which has an entry of its own; -45 + 45 gives 0, the entry for no
        // turn.
        QTest::newRow("45 + 45") << 45.0f << 45.0f << "旋转90°" << 90.0f;
        QTest::newRow("30") << 30.0f << 0.0f << "自定义..." << 30.0f;
        QTest::newRow("-45 + 45") << -45.0f << 45.0f << "不旋转" << 0.0f;
    }

    void LoadedTemplateFoldsItsItem()
    {
        QFETCH(float, templateAngle);
        QFETCH(float, itemAngle);
        QFETCH(QString, shown);
        QFETCH(float, angle);
        ShownDesign design(3, 0);
        auto stored = QSharedPointer<WatermarkTemplate>::create();
        stored->RotationDegree = templateAngle;
        stored->Transparency = 50;
        auto text = QSharedPointer<WartermarkTextInfo>::create();
        text->Text = QStringLiteral("副本");
        text->FontSize = float(PtToMm(10));
        text->RotationDegree = itemAngle;
        text->Transparency = 50;
        stored->AddItem(text);
        design.dialog.LoadTemplate(stored);
        QCOMPARE(design.Get<QComboBox>("comboBoxRotation")->currentText(), shown);
        // Two layers of 50 % transparency leave 0.5 × 0.5 = 25 % opacity, which is the expected
        // 75.
        QCOMPARE(design.Get<QSpinBox>("spinBoxAlpha")->value(), 75);
        QCOMPARE(design.Get<QSlider>("sliderAlpha")->value(), 75);
        QCOMPARE(design.Get<QLineEdit>("lineEditText")->text(), QStringLiteral("副本"));
        QCOMPARE(design.Get<QDoubleSpinBox>("doubleSpinBoxTextSize")->value(), 10.0);
        // A stored design keeps its own size.
        QVERIFY(!design.Get<QCheckBox>("checkBoxScale")->isChecked());
        const QSharedPointer<WatermarkTemplate> watermark = design.Confirm();
        QVERIFY(watermark);
        QCOMPARE(watermark->RotationDegree, angle);
        QCOMPARE(watermark->Transparency, 75.0f);
        const auto item = watermark->ListItem.value(0).dynamicCast<WartermarkTextInfo>();
        QVERIFY(item);
        // After folding, the item's own angle is 0 and the whole angle is on the template.
        QCOMPARE(item->RotationDegree, 0.0f);
        QVERIFY(qAbs(item->FontSize - PtToMm(10)) < 1e-3);
    }

    void LoadedTilingPicksTheNearestRows_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<float>("space");
        QTest::addColumn<QString>("shown");
        QTest::newRow("mode 2") << 2 << 5.0f << "一页四行";
        QTest::newRow("spaces 100") << -1 << 100.0f << "一页三行";
        // Named a tie by the row, the expected choice for 110 is the two-row entry.
        QTest::newRow("spaces 110, a tie") << -1 << 110.0f << "一页两行";
    }

    void LoadedTilingPicksTheNearestRows()
    {
        QFETCH(int, mode);
        QFETCH(float, space);
        QFETCH(QString, shown);
        ShownDesign design(1, 0);
        auto stored = QSharedPointer<WatermarkTemplate>::create();
        stored->IsTile = true;
        stored->TileMode = mode;
        stored->TileHorSpace = stored->TileVertSpace = space;
        design.dialog.LoadTemplate(stored);
        QComboBox *rows = design.Get<QComboBox>("comboBoxTileMode");
        // Loading a tiling design also enables the rows box.
        QVERIFY(rows->isEnabled());
        QCOMPARE(rows->currentText(), shown);
    }

    // Tiling takes the rows' spacing; unchecking it takes no spacing.
    void TilingGivesRowsAndSpaces()
    {
        ShownDesign design(1, 0);
        QCheckBox *tile = design.Get<QCheckBox>("checkBoxTile");
        Click(tile);
        Choose(design.Get<QComboBox>("comboBoxTileMode"), 1);
        // Tiling with entry 1 gives a spacing of 90 in both directions.
        QSharedPointer<WatermarkTemplate> watermark = design.dialog.BuildTemplate(true);
        QCOMPARE(watermark->IsTile, true);
        QCOMPARE(watermark->TileMode, 1);
        QCOMPARE(watermark->TileHorSpace, 90.0f);
        QCOMPARE(watermark->TileVertSpace, 90.0f);
        Click(tile);
        QVERIFY(!design.Get<QComboBox>("comboBoxTileMode")->isEnabled());
        watermark = design.Confirm();
        QCOMPARE(watermark->IsTile, false);
        // With tiling unchecked, mode and spacing go back to -1 and 0, whatever rows were chosen
        // before.
        QCOMPARE(watermark->TileMode, -1);
        QCOMPARE(watermark->TileHorSpace, 0.0f);
    }

    // Each source keeps its own opacity.
    void OpacityBelongsToItsSource()
    {
        ShownDesign design(1, 0);
        QSpinBox *alpha = design.Get<QSpinBox>("spinBoxAlpha");
        alpha->setFocus();
        alpha->selectAll();
        // Typing without Return still moves the slider, so the spin box and the slider are linked
        // as values are typed.
        QTest::keyClicks(alpha, QStringLiteral("30"));
        QCOMPARE(design.Get<QSlider>("sliderAlpha")->value(), 30);
        Click(design.Get<QRadioButton>("radioButtonSourceImage"));
        // The picture source shows its own opacity of 50 and not the 30 just typed for the text.
        QCOMPARE(alpha->value(), 50);
        QVERIFY(design.Get<QPushButton>("pushButtonBrowseImage")->isEnabled());
        QVERIFY(!design.Get<QLineEdit>("lineEditText")->isEnabled());
        Click(design.Get<QRadioButton>("radioButtonSourceText"));
        QCOMPARE(alpha->value(), 30);
        QCOMPARE(design.Confirm()->Transparency, 30.0f);
    }

    // Bold and italic toggle; the colour comes from the colour dialog, a cancelled one keeps it.
    void TextStyleButtons()
    {
        ShownDesign design(1, 0);
        QToolButton *bold = design.Get<QToolButton>("toolButtonTextBold");
        Click(bold);
        QVERIFY(bold->isChecked());
        Click(design.Get<QToolButton>("toolButtonTextItalic"));
        Click(design.Get<QToolButton>("toolButtonTextItalic"));
        // The driver answers the next two colour dialogs in order: the first accepts red and the
        // second cancels after blue is picked.
        ModalDialogDriver driver;
        driver.Then("QColorDialog", [](QDialog *dialog) {
            static_cast<QColorDialog *>(dialog)->setCurrentColor(QColor(200, 0, 0));
            dialog->accept();
        });
        driver.Then("QColorDialog", [](QDialog *dialog) {
            static_cast<QColorDialog *>(dialog)->setCurrentColor(QColor(0, 0, 200));
            dialog->reject();
        });
        QToolButton *colour = design.Get<QToolButton>("toolButtonTextColor");
        Click(colour);
        Click(colour);
        QVERIFY(driver.Done());
        // The colour button shows the accepted colour, 200, 0, 0, as #c80000 in its bottom border;
        // the cancelled blue never reaches it.
        QVERIFY(colour->styleSheet().contains(QStringLiteral("border-bottom: 3px solid #c80000")));
        const QSharedPointer<WartermarkTextInfo> text = design.ConfirmedText();
        QVERIFY(text);
        QVERIFY(text->IsBold);
        // Italic was clicked twice, so it ends unchecked.
        QVERIFY(!text->IsItalic);
        QCOMPARE(text->Color, QColor(200, 0, 0));
    }

    // Without the scale the size box counts: 0 is the automatic size.
    void TextSizeInPoints_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<float>("millimetres");
        QTest::addColumn<QString>("shown");
        QTest::newRow("automatic") << "0" << 0.0f << "自动";
        // 10 points × 25.4 / 72 ≈ 3.528 mm, the unit the item stores; the box shows one decimal,
        // "10.0".
        QTest::newRow("10 points") << "10" << float(10 * 25.4 / 72) << "10.0";
    }

    void TextSizeInPoints()
    {
        QFETCH(QString, typed);
        QFETCH(float, millimetres);
        QFETCH(QString, shown);
        ShownDesign design(1, 0);
        // Unchecking the scale enables the size box and disables the scale box.
        Click(design.Get<QCheckBox>("checkBoxScale"));
        QDoubleSpinBox *size = design.Get<QDoubleSpinBox>("doubleSpinBoxTextSize");
        QVERIFY(size->isEnabled());
        QVERIFY(!design.Get<QSpinBox>("spinBoxScale")->isEnabled());
        size->setFocus();
        size->selectAll();
        QTest::keyClicks(size, typed);
        QTest::keyClick(size, Qt::Key_Return);
        // 0 is shown as the automatic size text, not as a number.
        QCOMPARE(size->text(), shown);
        const QSharedPointer<WartermarkTextInfo> text = design.ConfirmedText();
        QVERIFY(text);
        QVERIFY(qAbs(text->FontSize - millimetres) < 1e-4f);
    }

    // The page scale sizes the text so that, turned, it takes that share of the page: the
    // ink of an unturned text on the preview page spans that share of its width.
    void ScaleSizesTheTextToThePage()
    {
        BlankDocument document(1);
        ShownDesign design(1, 0, &document);
        // With no turn, the ink width is the text's own width, so it can be compared with the
        // share of the page.
        Choose(design.Get<QComboBox>("comboBoxRotation"), FormWatermarkDesign::Rotation_None);
        OfdPageScene *copy = design.dialog.GetPreviewScene();
        QVERIFY(copy);
        QVERIFY(WatermarkPageLayer::Of(copy)->FindWatermarkItem(design.dialog.BuildTemplate(false)->WatermarkId));
        const double pageWidth = copy->GetPageWidth();
        const QRect half = InkBox(copy);
        // At the default scale the ink is expected to span just under half the page width; the
        // lower bound leaves room for glyph edges that stay blank.
        QVERIFY2(half.width() > 0.40 * pageWidth && half.width() <= 0.51 * pageWidth,
                 qPrintable(QStringLiteral("%1 of %2").arg(half.width()).arg(pageWidth)));
        // Centred on the page.
        QVERIFY(qAbs(half.center().x() - pageWidth / 2) < 0.03 * pageWidth);

        QSpinBox *scale = design.Get<QSpinBox>("spinBoxScale");
        scale->setFocus();
        scale->selectAll();
        // Typing 90 updates the preview as it is typed; 90 against the default 50 is expected to
        // make the ink 90 / 50 = 1.8 times as wide, within 0.08.
        QTest::keyClicks(scale, QStringLiteral("90"));
        const QRect most = InkBox(copy);
        QVERIFY2(qAbs(most.width() / double(half.width()) - 1.8) < 0.08,
                 qPrintable(QStringLiteral("%1 after %2").arg(most.width()).arg(half.width())));
        // Keeps an image of the dialog for inspection; nothing is compared against it.
        ImageDump::Keep(design.dialog.grab().toImage(), QStringLiteral("watermark-design-scaled"));

        const QSharedPointer<WartermarkTextInfo> text = design.ConfirmedText();
        QVERIFY(text);
        // At 90 % the font is more than twice the default size of 12.7.
        QVERIFY(text->FontSize > 2 * 12.7f);
        // The scale never touched the document's own scene.
        QVERIFY(WatermarkPageLayer::Of(document.firstScene)->GetWatermarkItems().isEmpty());
        // Scaling and previewing leave no annotation in the document.
        QVERIFY(document.document->GetAnnotationStore()->IsEmpty());
    }

    // A chosen picture becomes the source; the scale fits it to the page, keeping its shape.
    void PictureIsChosenAndScaled()
    {
        QTemporaryDir folder;
        const QString path = PictureFile(folder, 400, 100);
        QVERIFY(!path.isEmpty());
        QString caption;
        SetOpenFileChooser([&](QWidget *, const QString &title, const QString &, const QString &filter) {
            // Title and filter are joined with '|' so one comparison checks both.
            caption = title + QLatin1Char('|') + filter;
            return path;
        });
        BlankDocument document(1);
        ShownDesign design(1, 0, &document);
        Choose(design.Get<QComboBox>("comboBoxRotation"), FormWatermarkDesign::Rotation_None);
        Click(design.Get<QRadioButton>("radioButtonSourceImage"));
        Click(design.Get<QPushButton>("pushButtonBrowseImage"));
        QCOMPARE(caption, QStringLiteral("选择图片|图片 (*.png *.bmp *.jpg)"));
        QCOMPARE(design.Get<QLineEdit>("lineEditImageFile")->text(), path);
        QVERIFY(design.Get<QRadioButton>("radioButtonSourceImage")->isChecked());

        QSharedPointer<WatermarkTemplate> watermark = design.dialog.BuildTemplate(true);
        auto picture = watermark->ListItem.value(0).dynamicCast<WartermarkImageInfo>();
        QVERIFY(picture);
        // Scaled, the 400 × 100 picture becomes 105 mm wide, half the 210 mm page, and 26.25 mm
        // high, so its 4 : 1 shape is kept.
        QVERIFY(qAbs(picture->WidthPixel * MmPerPixel() - 105) < 0.01);
        QVERIFY(qAbs(picture->HeightPixel * MmPerPixel() - 26.25) < 0.01);

        // Unscaled it has its display size, at most 200 pixels a side.
        Click(design.Get<QCheckBox>("checkBoxScale"));
        watermark = design.Confirm();
        QVERIFY(watermark);
        picture = watermark->ListItem.value(0).dynamicCast<WartermarkImageInfo>();
        QVERIFY(picture);
        // Unscaled, the longer side is held to 200 pixels and the shorter follows: 400 × 100
        // becomes 200 × 50.
        QCOMPARE(picture->WidthPixel, 200.0f);
        QCOMPARE(picture->HeightPixel, 50.0f);
        // The item stores the bytes of the chosen file.
        QCOMPARE(picture->ImageData, ReadFileBytes(path));
    }

    void ScaleFitsTheTurnedBox_data()
    {
        QTest::addColumn<double>("degrees");
        QTest::addColumn<double>("factor");
        // 100 x 20 on a page of 200 x 300 at 50 %.
        QTest::newRow("unturned") << 0.0 << 1.0;
        QTest::newRow("quarter turn") << 90.0 << 1.5;
        // At 45° the turned box is (100 + 20) / √2 ≈ 84.85 square, and 100 / 84.85 ≈ 1.179; the
        // expected values are all the smaller of half the width and half the height over the
        // turned box, such as min(100 / 20, 150 / 100) = 1.5 at 90°.
        QTest::newRow("45 degrees") << 45.0 << 100 / (120 / qSqrt(2.0));
    }

    void ScaleFitsTheTurnedBox()
    {
        QFETCH(double, degrees);
        QFETCH(double, factor);
        QVERIFY(qAbs(FormWatermarkDesign::ScaleToPage(100, 20, degrees, 200, 300, 50) - factor) < 1e-9);
        // A zero width of the design or of the page gives a factor of 0.
        QCOMPARE(FormWatermarkDesign::ScaleToPage(0, 20, degrees, 200, 300, 50), 0.0);
        QCOMPARE(FormWatermarkDesign::ScaleToPage(100, 20, degrees, 0, 300, 50), 0.0);
    }

    // The preview places the design on a copy of the page shown when it applies to it, never on
    // the document's own scenes, and moves between the pages.
    void PreviewShowsTheDesignOnCopies()
    {
        BlankDocument document(3);
        ShownDesign design(3, 1, &document);
        QCOMPARE(design.dialog.CurrentPreviewPageIndex(), 1);
        // The page box counts from one, so index 1 shows "2"; the label shows the page count.
        QCOMPARE(design.Get<QLineEdit>("spinBoxCurrentPage")->text(), QStringLiteral("2"));
        QCOMPARE(design.Get<QLabel>("labelPrePageNum")->text(), QStringLiteral("3"));
        const QString id = design.dialog.BuildTemplate(false)->WatermarkId;
        const auto carries = [&design, &id] {
            return WatermarkPageLayer::Of(design.dialog.GetPreviewScene())->FindWatermarkItem(id) != nullptr;
        };
        QVERIFY(carries());
        // The preview view shows the dialog's copy of the page, the same scene the design is
        // placed on.
        QCOMPARE(design.dialog.GetPreviewView()->SourceScene(), design.dialog.GetPreviewScene());

        Choose(design.Get<QComboBox>("comboBoxApplyTo"), FormWatermarkDesign::Pages_Current);
        QVERIFY(carries());
        Click(design.Get<QPushButton>("pushButtonLastPage"));
        QCOMPARE(design.dialog.CurrentPreviewPageIndex(), 2);
        // The design applies to the current page, index 1, and not to index 2, so the copy of page
        // 3 carries nothing and has no ink.
        QVERIFY(!carries());
        QVERIFY(!design.Get<QPushButton>("pushButtonNextPage")->isEnabled());
        QVERIFY(InkBox(design.dialog.GetPreviewScene()).isEmpty());
        Choose(design.Get<QComboBox>("comboBoxApplyTo"), FormWatermarkDesign::Pages_All);
        QVERIFY(carries());
        Retype(design.Get<QLineEdit>("spinBoxCurrentPage"), QStringLiteral("9"));
        // 9 is beyond three pages: the preview stays on index 2 and the box is reset to "3".
        QCOMPARE(design.dialog.CurrentPreviewPageIndex(), 2);
        QCOMPARE(design.Get<QLineEdit>("spinBoxCurrentPage")->text(), QStringLiteral("3"));
        Retype(design.Get<QLineEdit>("spinBoxCurrentPage"), QStringLiteral("1"));
        QCOMPARE(design.dialog.CurrentPreviewPageIndex(), 0);
        QVERIFY(carries());
        QCOMPARE(design.dialog.GetPreviewView()->SourceScene(), design.dialog.GetPreviewScene());
        // Return went to the page, not to "确定".
        QVERIFY(design.dialog.isVisible());
        QVERIFY(!design.Get<QPushButton>("pushButtonPrevPage")->isEnabled());

        Click(design.Get<QPushButton>("pushButtonCancel"));
        QCOMPARE(design.dialog.result(), int(QDialog::Rejected));
        QVERIFY(!design.dialog.GetWatermarkTemplate());
        // Cancelling takes the design off the preview copy as well as returning no template.
        QVERIFY(!carries());
        QVERIFY(WatermarkPageLayer::Of(document.firstScene)->GetWatermarkItems().isEmpty());
    }

    // A long document costs the preview one page: the copy of the page shown, replaced when
    // another is shown; a page the view cannot give shows nothing and can be left.
    void PreviewMakesTheShownPageOnly()
    {
        BlankDocument document(2000);
        FormWatermarkDesign dialog;
        dialog.SetPageInfo(2000, 1500);
        // The source gives every page but 1501, the page right after the one shown.
        dialog.SetPageSource(document.Source({1501}), nullptr);
        QCOMPARE(dialog.CurrentPreviewPageIndex(), 1500);
        QPointer<OfdPageScene> shown = dialog.GetPreviewScene();
        // The preview copy is built for the current page 1500 as soon as the source is set,
        // without showing the dialog.
        QVERIFY(shown && shown->IsSceneBuilt());
        QCOMPARE(shown->GetPageIdFromModel(), document.document->GetPageIdAt(1500));

        Click(Child<QPushButton>(dialog, "pushButtonNextPage"));
        // The QPointer turns null because the copy of page 1500 is deleted when another page is
        // shown, so only one copy is held at a time.
        QVERIFY(!shown);
        // Page 1501 cannot be given: the index is -1 and the view has no scene, yet the box still
        // shows the page moved to, 1502.
        QCOMPARE(dialog.CurrentPreviewPageIndex(), -1);
        QVERIFY(!dialog.GetPreviewView()->SourceScene());
        QCOMPARE(Child<QLineEdit>(dialog, "spinBoxCurrentPage")->text(), QStringLiteral("1502"));
        // Last page still works from a page that was not given.
        Click(Child<QPushButton>(dialog, "pushButtonLastPage"));
        QCOMPARE(dialog.CurrentPreviewPageIndex(), 1999);
        QCOMPARE(dialog.GetPreviewScene()->GetPageIdFromModel(), document.document->GetPageIdAt(1999));
        QCOMPARE(Child<QLabel>(dialog, "labelPrePageNum")->text(), QStringLiteral("2000"));
    }

    void PreviewWithoutPages()
    {
        ShownDesign design(0, 0);
        // An empty source function together with zero pages.
        design.dialog.SetPageSource({}, nullptr);
        QCOMPARE(design.Get<QLabel>("labelPrePageNum")->text(), QStringLiteral("0"));
        QCOMPARE(design.Get<QLineEdit>("spinBoxCurrentPage")->text(), QStringLiteral("0"));
        // With zero pages the page box shows 0 and is disabled, as are all four buttons below.
        QVERIFY(!design.Get<QLineEdit>("spinBoxCurrentPage")->isEnabled());
        for (const char *name : {"pushButtonFirstPage", "pushButtonPrevPage", "pushButtonNextPage", "pushButtonLastPage"})
            QVERIFY(!design.Get<QPushButton>(name)->isEnabled());
        QVERIFY(!design.dialog.GetPreviewView()->SourceScene());
    }

    // Kept as a template: the store gets a copy under an ID of its own.
    void SavedAsCustomTemplate()
    {
        QTemporaryDir folder;
        // The shared store is pointed at a temporary folder so the saved file lands there, and it
        // is reset to the default folder at the end.
        WatermarkTemplateManage::ResetInstance(folder.path());
        ShownDesign design(2, 0);
        Click(design.Get<QCheckBox>("checkBoxSaveAsCustom"));
        const QSharedPointer<WatermarkTemplate> watermark = design.Confirm();
        QVERIFY(watermark);
        WatermarkTemplateManage *store = WatermarkTemplateManage::Instance();
        QCOMPARE(store->Templates().size(), 1);
        const QSharedPointer<WatermarkTemplate> stored = store->Templates().first();
        QVERIFY(stored->WatermarkId != watermark->WatermarkId);
        // Different pointers for the first item show that the store holds its own item, not the
        // returned one.
        QVERIFY(stored->ListItem.value(0) != watermark->ListItem.value(0));
        // The folder holds one template file, named after the stored copy's ID.
        QCOMPARE(store->ListTemplateFiles(), QStringList{store->FilePathForId(stored->WatermarkId)});
        WatermarkTemplateManage::ResetInstance(WatermarkTemplateManage::DefaultFolder());
    }

    // "从模板加载" loads a copy of the applied template under the dialog's own ID; the stored
    // one stays as it was.
    void StoredTemplateIsLoadedAsACopy()
    {
        QTemporaryDir folder;
        WatermarkTemplateManage::ResetInstance(folder.path());
        auto stored = QSharedPointer<WatermarkTemplate>::create();
        stored->WatermarkId = NewWatermarkId();
        stored->RotationDegree = 45;
        stored->Transparency = 50;
        auto text = QSharedPointer<WartermarkTextInfo>::create();
        text->Text = QStringLiteral("内部资料");
        text->RotationDegree = 45;
        text->Transparency = 50;
        stored->AddItem(text);
        // The template is added to the store before the dialog opens, so the chooser has it to
        // apply.
        QVERIFY(WatermarkTemplateManage::Instance()->Add(stored));

        ShownDesign design(2, 0);
        // The dialog's own ID, read before loading, so it can be compared after.
        const QString ownId = design.dialog.BuildTemplate(false)->WatermarkId;
        ModalDialogDriver driver;
        driver.Then("FormWatermarkTemplate", [](QDialog *chooser) {
            // Apply in the chooser loads the template into the design dialog.
            Click(Child<QPushButton>(*chooser, "pushButtonApply"));
        });
        Click(design.Get<QPushButton>("pushButtonLoadTemplate"));
        QVERIFY(driver.Done());
        QCOMPARE(design.Get<QLineEdit>("lineEditText")->text(), QStringLiteral("内部资料"));
        QCOMPARE(design.Get<QComboBox>("comboBoxRotation")->currentText(), QStringLiteral("旋转90°"));
        // The template's and the item's 50 % each leave 0.5 × 0.5 opacity, 75 % transparency, and
        // 45 + 45 picks the 90° entry.
        QCOMPARE(design.Get<QSpinBox>("spinBoxAlpha")->value(), 75);
        const QSharedPointer<WatermarkTemplate> watermark = design.Confirm();
        QVERIFY(watermark);
        QCOMPARE(watermark->WatermarkId, ownId);
        QCOMPARE(watermark->RotationDegree, 90.0f);
        // The stored template and its item keep their 45° and 50 %, so loading worked on a copy.
        QCOMPARE(stored->RotationDegree, 45.0f);
        QCOMPARE(text->RotationDegree, 45.0f);
        QCOMPARE(text->Transparency, 50.0f);
        WatermarkTemplateManage::ResetInstance(WatermarkTemplateManage::DefaultFolder());
    }
};

// The generated moc file is included below because the Q_OBJECT test class is declared in this
// .cpp file.
OFD_TEST_MAIN(TestFormWatermarkDesign)
#include "tst_formwatermarkdesign.moc"
