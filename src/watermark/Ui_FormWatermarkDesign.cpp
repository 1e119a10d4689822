/*
 * Builds the add-watermark form. It has a title bar, then a content row with a fixed-width
 * settings column and a preview area with page navigation, then a row of action buttons. setupUi
 * creates the frame and inner layout first and then calls the private builders. Each builder
 * stores its widgets in members and returns its top widget or layout for the caller to insert.
 * Nearly every widget is named through Named so that style sheets and lookups by object name find
 * it. User-visible strings go through Tr under one translation context.
 */
#include "watermark/Ui_FormWatermarkDesign.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpacerItem>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// The selector has to match the object name that setupUi gives the host, spelled "Degin" in both
// places. Changing only one of them drops the form's white fill and border.
const char FormStyleSheet[] = "#FormWatermarkDegin {\nbackground-color: rgb(255, 255, 255);\nborder: 1px solid #e2e2e2;\n}";

// Translation files must use the context "FormWatermarkDesign". If no translation is loaded, the
// source text comes back unchanged.
QString Tr(const char *text)
{
    return QCoreApplication::translate("FormWatermarkDesign", text);
}

// Returns the same pointer it was given, so one expression can create, name and assign a widget or
// layout.
template <typename T>
T *Named(T *object, const char *name)
{
    object->setObjectName(QLatin1String(name));
    return object;
}

// Passing box to the constructor installs the layout on the group box.
QFormLayout *MakeFormLayout(QGroupBox *box, const char *name)
{
    auto *layout = Named(new QFormLayout(box), name);
    layout->setHorizontalSpacing(8);
    layout->setVerticalSpacing(6);
    layout->setContentsMargins(4, 6, 4, 8);
    return layout;
}

// The row has no parent. The caller must hand it to addRow or addLayout, which then owns it.
QHBoxLayout *MakeRow(const char *name, int spacing)
{
    auto *row = Named(new QHBoxLayout(), name);
    row->setSpacing(spacing);
    return row;
}

QToolButton *MakeStyleButton(QWidget *parent, const char *name, const char *text, int width, bool checkable)
{
    auto *button = Named(new QToolButton(parent), name);
    button->setText(QString::fromUtf8(text));
    button->setFixedSize(width, 26);
    button->setCheckable(checkable);
    return button;
}

// Takes offsets from -1000 to 1000 with one decimal, such as -12.5. A millimetre label sits beside
// each box.
QDoubleSpinBox *MakeOffsetBox(QWidget *parent, const char *name)
{
    auto *box = Named(new QDoubleSpinBox(parent), name);
    box->setDecimals(1);
    box->setRange(-1000, 1000);
    box->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    box->setFixedWidth(88);
    return box;
}

// Square 28 x 28 buttons, so the navigation row has a fixed height.
QPushButton *MakeNavButton(QWidget *parent, const char *name, const char *text)
{
    auto *button = Named(new QPushButton(QString::fromUtf8(text), parent), name);
    button->setFixedSize(28, 28);
    return button;
}

} // namespace

// The builders must run after dialogBg and innerLayout exist. The order of the add calls sets the
// layout: title, then the content row, then the buttons.
void Ui_FormWatermarkDesign::setupUi(QWidget *host)
{
    host->setObjectName(QStringLiteral("FormWatermarkDegin"));
    host->resize(780, 560);
    host->setStyleSheet(QLatin1String(FormStyleSheet));
    host->setWindowTitle(Tr("添加水印"));

    outerLayout = Named(new QVBoxLayout(host), "outerLayout");
    outerLayout->setSpacing(0);
    outerLayout->setContentsMargins(0, 0, 0, 0);
    dialogBg = Named(new QFrame(host), "dialogBg");
    dialogBg->setFrameShape(QFrame::NoFrame);
    dialogBg->setFrameShadow(QFrame::Plain);
    outerLayout->addWidget(dialogBg);
    innerLayout = Named(new QVBoxLayout(dialogBg), "innerLayout");
    innerLayout->setSpacing(0);
    innerLayout->setContentsMargins(0, 0, 0, 0);

    innerLayout->addWidget(BuildTitle(dialogBg));
    // With zero margins and spacing, the fixed 350 px left column sits flush against the right
    // column, and the right column takes all the remaining width.
    horizontalLayoutContent = MakeRow("horizontalLayoutContent", 0);
    horizontalLayoutContent->setContentsMargins(0, 0, 0, 0);
    horizontalLayoutContent->addWidget(BuildLeft(dialogBg));
    verticalLayoutRight = Named(new QVBoxLayout(), "verticalLayoutRight");
    verticalLayoutRight->setSpacing(0);
    verticalLayoutRight->setContentsMargins(0, 0, 0, 0);
    widgetPreviewContainer = Named(new QWidget(dialogBg), "widgetPreviewContainer");
    // An expanding policy makes the preview take any extra width and height. The page bar below it
    // stays 40 px tall.
    widgetPreviewContainer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    verticalLayoutRight->addWidget(widgetPreviewContainer);
    verticalLayoutRight->addWidget(BuildPageNav(dialogBg));
    horizontalLayoutContent->addLayout(verticalLayoutRight);
    innerLayout->addLayout(horizontalLayoutContent);
    innerLayout->addLayout(BuildButtons(dialogBg));
}

QWidget *Ui_FormWatermarkDesign::BuildTitle(QWidget *parent)
{
    widgetTitle = Named(new QWidget(parent), "widgetTitle");
    horizontalLayout = Named(new QHBoxLayout(widgetTitle), "horizontalLayout");
    horizontalLayout->setContentsMargins(16, 0, 4, 0);
    labelTitle = Named(new QLabel(Tr("添加水印"), widgetTitle), "labelTitle");
    horizontalLayout->addWidget(labelTitle);
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pushButtonClose = Named(new QPushButton(QString(QChar(0x2715)), widgetTitle), "pushButtonClose");
    pushButtonClose->setFixedSize(32, 32);
    pushButtonClose->setFlat(true);
    // Without focus and default status, Enter is not caught by the close button and reaches OK,
    // which BuildButtons makes the default.
    pushButtonClose->setFocusPolicy(Qt::NoFocus);
    pushButtonClose->setAutoDefault(false);
    pushButtonClose->setDefault(false);
    horizontalLayout->addWidget(pushButtonClose);
    return widgetTitle;
}

// Fixed 6 px spacers separate the three group boxes. The expanding spacer pushes the save checkbox
// to the bottom of the column.
QWidget *Ui_FormWatermarkDesign::BuildLeft(QWidget *parent)
{
    widgetLeft = Named(new QWidget(parent), "widgetLeft");
    widgetLeft->setFixedWidth(350);
    verticalLayoutLeft = Named(new QVBoxLayout(widgetLeft), "verticalLayoutLeft");
    verticalLayoutLeft->setSpacing(0);
    verticalLayoutLeft->setContentsMargins(16, 8, 12, 8);
    verticalLayoutLeft->addWidget(BuildSource(widgetLeft));
    verticalLayoutLeft->addItem(new QSpacerItem(20, 6, QSizePolicy::Minimum, QSizePolicy::Fixed));
    verticalLayoutLeft->addWidget(BuildAppearance(widgetLeft));
    verticalLayoutLeft->addItem(new QSpacerItem(20, 6, QSizePolicy::Minimum, QSizePolicy::Fixed));
    verticalLayoutLeft->addWidget(BuildPosition(widgetLeft));
    verticalLayoutLeft->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    checkBoxSaveAsCustom = Named(new QCheckBox(Tr("保存到自定义水印，可快速调用"), widgetLeft), "checkBoxSaveAsCustom");
    verticalLayoutLeft->addWidget(checkBoxSaveAsCustom);
    verticalLayoutLeft->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed));
    return widgetLeft;
}

// Both radio buttons share groupBoxSource as their parent, so Qt's auto-exclusivity lets only one
// be checked, and text starts checked.
QGroupBox *Ui_FormWatermarkDesign::BuildSource(QWidget *parent)
{
    groupBoxSource = Named(new QGroupBox(Tr("来源"), parent), "groupBoxSource");
    formLayoutSource = MakeFormLayout(groupBoxSource, "formLayoutSource");

    radioButtonSourceText = Named(new QRadioButton(Tr("文本:"), groupBoxSource), "radioButtonSourceText");
    radioButtonSourceText->setChecked(true);
    lineEditText = Named(new QLineEdit(Tr("水印"), groupBoxSource), "lineEditText");
    formLayoutSource->addRow(radioButtonSourceText, lineEditText);

    labelTextFont = Named(new QLabel(Tr("字体(N):"), groupBoxSource), "labelTextFont");
    fontComboBoxText = Named(new QFontComboBox(groupBoxSource), "fontComboBoxText");
    fontComboBoxText->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    formLayoutSource->addRow(labelTextFont, fontComboBoxText);

    labelTextSize = Named(new QLabel(Tr("字号(S):"), groupBoxSource), "labelTextSize");
    hLayoutFontStyle = MakeRow("hLayoutFontStyle", 4);
    doubleSpinBoxTextSize = Named(new QDoubleSpinBox(groupBoxSource), "doubleSpinBoxTextSize");
    doubleSpinBoxTextSize->setDecimals(1);
    // Size runs from 0 to 500 in steps of 1 with one decimal and starts at 0.
    doubleSpinBoxTextSize->setRange(0, 500);
    doubleSpinBoxTextSize->setSingleStep(1);
    doubleSpinBoxTextSize->setValue(0);
    toolButtonTextColor = MakeStyleButton(groupBoxSource, "toolButtonTextColor", "A", 28, false);
    toolButtonTextBold = MakeStyleButton(groupBoxSource, "toolButtonTextBold", "B", 26, true);
    toolButtonTextItalic = MakeStyleButton(groupBoxSource, "toolButtonTextItalic", "I", 26, true);
    toolButtonTextUnderline = MakeStyleButton(groupBoxSource, "toolButtonTextUnderline", "U", 26, true);
    // The explicit initializer_list<QWidget *> is needed because the list mixes a QDoubleSpinBox
    // pointer with QToolButton pointers. A plain braced list cannot deduce one element type from
    // that mix.
    for (QWidget *widget : std::initializer_list<QWidget *>{doubleSpinBoxTextSize, toolButtonTextColor,
                                                            toolButtonTextBold, toolButtonTextItalic,
                                                            toolButtonTextUnderline})
        hLayoutFontStyle->addWidget(widget);
    formLayoutSource->addRow(labelTextSize, hLayoutFontStyle);

    radioButtonSourceImage = Named(new QRadioButton(Tr("图片:"), groupBoxSource), "radioButtonSourceImage");
    hLayoutSourceFile = MakeRow("hLayoutSourceFile", 4);
    lineEditImageFile = Named(new QLineEdit(groupBoxSource), "lineEditImageFile");
    // Read-only, so only code can change the path. The user cannot type into it.
    lineEditImageFile->setReadOnly(true);
    pushButtonBrowseImage = Named(new QPushButton(Tr("浏览(W)"), groupBoxSource), "pushButtonBrowseImage");
    hLayoutSourceFile->addWidget(lineEditImageFile);
    hLayoutSourceFile->addWidget(pushButtonBrowseImage);
    formLayoutSource->addRow(radioButtonSourceImage, hLayoutSourceFile);
    return groupBoxSource;
}

QGroupBox *Ui_FormWatermarkDesign::BuildAppearance(QWidget *parent)
{
    groupBoxAppearance = Named(new QGroupBox(Tr("外观"), parent), "groupBoxAppearance");
    formLayoutAppearance = MakeFormLayout(groupBoxAppearance, "formLayoutAppearance");

    labelRotation = Named(new QLabel(Tr("旋转:"), groupBoxAppearance), "labelRotation");
    comboBoxRotation = Named(new QComboBox(groupBoxAppearance), "comboBoxRotation");
    // The item order defines the indexes: 0 for 45°, 1 for -45°, 2 for 90°, 3 for no rotation, 4
    // for custom. Reordering the items changes what any currentIndex reader sees.
    comboBoxRotation->addItems({Tr("旋转45°"), Tr("旋转-45°"), Tr("旋转90°"), Tr("不旋转"), Tr("自定义...")});
    formLayoutAppearance->addRow(labelRotation, comboBoxRotation);

    labelAlpha = Named(new QLabel(Tr("不透明度(Y):"), groupBoxAppearance), "labelAlpha");
    hLayoutAlpha = MakeRow("hLayoutAlpha", 8);
    // The slider and the spin box share the range 0 to 100 and both start at 50. Nothing here
    // connects them.
    sliderAlpha = Named(new QSlider(Qt::Horizontal, groupBoxAppearance), "sliderAlpha");
    sliderAlpha->setRange(0, 100);
    sliderAlpha->setValue(50);
    spinBoxAlpha = Named(new QSpinBox(groupBoxAppearance), "spinBoxAlpha");
    spinBoxAlpha->setRange(0, 100);
    spinBoxAlpha->setValue(50);
    spinBoxAlpha->setSuffix(QStringLiteral("%"));
    spinBoxAlpha->setFixedWidth(52);
    hLayoutAlpha->addWidget(sliderAlpha);
    hLayoutAlpha->addWidget(spinBoxAlpha);
    formLayoutAppearance->addRow(labelAlpha, hLayoutAlpha);

    checkBoxScale = Named(new QCheckBox(Tr("相对页面比例(L):"), groupBoxAppearance), "checkBoxScale");
    checkBoxScale->setChecked(true);
    spinBoxScale = Named(new QSpinBox(groupBoxAppearance), "spinBoxScale");
    // The scale is a percentage from 1 to 200 and starts at 50. The checkbox starts checked.
    spinBoxScale->setRange(1, 200);
    spinBoxScale->setValue(50);
    spinBoxScale->setSuffix(QStringLiteral("%"));
    formLayoutAppearance->addRow(checkBoxScale, spinBoxScale);

    checkBoxTile = Named(new QCheckBox(Tr("多行水印(H):"), groupBoxAppearance), "checkBoxTile");
    comboBoxTileMode = Named(new QComboBox(groupBoxAppearance), "comboBoxTileMode");
    comboBoxTileMode->addItems({Tr("一页两行"), Tr("一页三行"), Tr("一页四行")});
    // The tile mode combo starts disabled while checkBoxTile is unchecked. Nothing here links the
    // two.
    comboBoxTileMode->setEnabled(false);
    formLayoutAppearance->addRow(checkBoxTile, comboBoxTileMode);
    return groupBoxAppearance;
}

QGroupBox *Ui_FormWatermarkDesign::BuildPosition(QWidget *parent)
{
    groupBoxPosition = Named(new QGroupBox(Tr("位置"), parent), "groupBoxPosition");
    formLayoutPosition = MakeFormLayout(groupBoxPosition, "formLayoutPosition");

    labelVertAlign = Named(new QLabel(Tr("垂直对齐(T):"), groupBoxPosition), "labelVertAlign");
    hLayoutVertAlign = MakeRow("hLayoutVertAlign", 4);
    // This combo gets no items here.
    comboBoxVertAlign = Named(new QComboBox(groupBoxPosition), "comboBoxVertAlign");
    doubleSpinBoxVertOffset = MakeOffsetBox(groupBoxPosition, "doubleSpinBoxVertOffset");
    labelVertUnit = Named(new QLabel(Tr("毫米"), groupBoxPosition), "labelVertUnit");
    hLayoutVertAlign->addWidget(comboBoxVertAlign);
    hLayoutVertAlign->addWidget(doubleSpinBoxVertOffset);
    hLayoutVertAlign->addWidget(labelVertUnit);
    formLayoutPosition->addRow(labelVertAlign, hLayoutVertAlign);

    labelHorAlign = Named(new QLabel(Tr("水平对齐(Z):"), groupBoxPosition), "labelHorAlign");
    hLayoutHorAlign = MakeRow("hLayoutHorAlign", 4);
    comboBoxHorAlign = Named(new QComboBox(groupBoxPosition), "comboBoxHorAlign");
    doubleSpinBoxHorOffset = MakeOffsetBox(groupBoxPosition, "doubleSpinBoxHorOffset");
    labelHorUnit = Named(new QLabel(Tr("毫米"), groupBoxPosition), "labelHorUnit");
    hLayoutHorAlign->addWidget(comboBoxHorAlign);
    hLayoutHorAlign->addWidget(doubleSpinBoxHorOffset);
    hLayoutHorAlign->addWidget(labelHorUnit);
    formLayoutPosition->addRow(labelHorAlign, hLayoutHorAlign);

    labelApplyTo = Named(new QLabel(Tr("应用于(A):"), groupBoxPosition), "labelApplyTo");
    comboBoxApplyTo = Named(new QComboBox(groupBoxPosition), "comboBoxApplyTo");
    // The item order defines the indexes: 0 all pages, 1 current page, 2 odd pages, 3 even pages,
    // 4 custom range.
    comboBoxApplyTo->addItems({Tr("全部页面"), Tr("当前页"), Tr("奇数页"), Tr("偶数页"), Tr("自定义页面范围...")});
    formLayoutPosition->addRow(labelApplyTo, comboBoxApplyTo);
    return groupBoxPosition;
}

// Expanding spacers on both ends centre the navigation controls. The page field is a QLineEdit
// that starts at "1", followed by "/" and a label that also starts at 1.
QWidget *Ui_FormWatermarkDesign::BuildPageNav(QWidget *parent)
{
    widgetPageNav = Named(new QWidget(parent), "widgetPageNav");
    widgetPageNav->setFixedHeight(40);
    horizontalLayout_nav = Named(new QHBoxLayout(widgetPageNav), "horizontalLayout_nav");
    horizontalLayout_nav->setSpacing(4);
    horizontalLayout_nav->setContentsMargins(0, 0, 0, 0);
    horizontalLayout_nav->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pushButtonFirstPage = MakeNavButton(widgetPageNav, "pushButtonFirstPage", "|<");
    pushButtonPrevPage = MakeNavButton(widgetPageNav, "pushButtonPrevPage", "<");
    spinBoxCurrentPage = Named(new QLineEdit(QStringLiteral("1"), widgetPageNav), "spinBoxCurrentPage");
    spinBoxCurrentPage->setFixedWidth(68);
    spinBoxCurrentPage->setAlignment(Qt::AlignCenter);
    // The digits-only hint only steers input methods. It does not limit what can be typed into the
    // field.
    spinBoxCurrentPage->setInputMethodHints(Qt::ImhDigitsOnly);
    labelPageSep = Named(new QLabel(QStringLiteral("/"), widgetPageNav), "labelPageSep");
    labelPrePageNum = Named(new QLabel(QStringLiteral("1"), widgetPageNav), "labelPrePageNum");
    labelPrePageNum->setMinimumWidth(32);
    labelPrePageNum->setAlignment(Qt::AlignCenter);
    pushButtonNextPage = MakeNavButton(widgetPageNav, "pushButtonNextPage", ">");
    pushButtonLastPage = MakeNavButton(widgetPageNav, "pushButtonLastPage", ">|");
    for (QWidget *widget : std::initializer_list<QWidget *>{pushButtonFirstPage, pushButtonPrevPage,
                                                            spinBoxCurrentPage, labelPageSep, labelPrePageNum,
                                                            pushButtonNextPage, pushButtonLastPage})
        horizontalLayout_nav->addWidget(widget);
    horizontalLayout_nav->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    return widgetPageNav;
}

// The returned layout has no parent until setupUi adds it to innerLayout. The template button sits
// on the left, and OK and Cancel sit on the right after the spacer.
QHBoxLayout *Ui_FormWatermarkDesign::BuildButtons(QWidget *parent)
{
    hLayoutButtons = MakeRow("hLayoutButtons", 10);
    hLayoutButtons->setContentsMargins(16, 8, 16, 12);
    pushButtonLoadTemplate = Named(new QPushButton(Tr("从模板加载"), parent), "pushButtonLoadTemplate");
    pushButtonOk = Named(new QPushButton(Tr("确定"), parent), "pushButtonOk");
    pushButtonCancel = Named(new QPushButton(Tr("取消"), parent), "pushButtonCancel");
    hLayoutButtons->addWidget(pushButtonLoadTemplate);
    hLayoutButtons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    hLayoutButtons->addWidget(pushButtonOk);
    hLayoutButtons->addWidget(pushButtonCancel);
    for (QPushButton *button : {pushButtonLoadTemplate, pushButtonOk, pushButtonCancel})
        button->setMinimumSize(80, 28);
    // When the host is a QDialog, the Enter key activates OK.
    pushButtonOk->setDefault(true);
    return hLayoutButtons;
}
