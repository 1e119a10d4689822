/*
 * Builds the text watermark editor's widget tree and stores each widget in its Ui_FormTextItemEdit
 * member. setupUi creates the outer layout, the dialogBg frame and innerLayout, then calls
 * BuildTitle, creates verticalLayoutContent, and calls BuildTopRow, adds the text edit and calls
 * BuildBottomRow. The helpers read members set by earlier steps, so this order must hold or they
 * dereference null pointers. The order of addWidget and addLayout calls also fixes the on-screen
 * order from top to bottom: title, tool row, text edit, bottom row. Every widget gets a Qt parent,
 * so all of them are deleted with the form.
 */
#include "watermark/Ui_FormTextItemEdit.h"

#include <QDialog>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

// Outside the unnamed namespace, where the resource initialiser is defined.
static void RegisterTextStyleIcons()
{
    Q_INIT_RESOURCE(textstyle);
}

namespace {

// With 36 px buttons and 32 px icons, (36 - 32) / 2 = 2 px of frame shows on each side of an icon.
const int ToolButtonSide = 36;
const QSize IconSize(32, 32);

// The object name is converted as Latin-1, so names passed here must be plain ASCII.
QLabel *NewLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

// The visible text also becomes the tooltip, so the tooltip still names the button when only the
// icon shows.
QToolButton *NewToolButton(QWidget *parent, const char *name, const QString &text, const QString &icon)
{
    // The icons sit in the static library, whose resources nothing else would pull in.
    static const bool iconsRegistered = [] {
        RegisterTextStyleIcons();
        return true;
    }();
    // The flag exists only so its lambda runs once, on the first button built. Q_UNUSED stops the
    // compiler warning about the unused variable.
    Q_UNUSED(iconsRegistered)
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setToolTip(text);
    button->setIcon(QIcon(icon));
    button->setIconSize(IconSize);
    button->setFixedSize(ToolButtonSide, ToolButtonSide);
    return button;
}

// Requires ui.dialogBg and ui.innerLayout to exist already. The expanding spacer pushes the close
// button to the right edge and leaves the caption on the left.
void BuildTitle(Ui_FormTextItemEdit &ui)
{
    ui.widgetTitle = new QWidget(ui.dialogBg);
    ui.widgetTitle->setObjectName(QStringLiteral("widgetTitle"));
    ui.horizontalLayout_3 = new QHBoxLayout(ui.widgetTitle);
    ui.horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    ui.horizontalLayout_3->setSpacing(4);
    ui.horizontalLayout_3->setContentsMargins(2, 0, 2, 0);
    ui.label_4 = NewLabel(ui.widgetTitle, "label_4", QStringLiteral("文字水印编辑"));
    ui.label_4->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ui.horizontalLayout_3->addWidget(ui.label_4);
    ui.horizontalLayout_3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    ui.pushButtonClose = new QPushButton(QStringLiteral("×"), ui.widgetTitle);
    ui.pushButtonClose->setObjectName(QStringLiteral("pushButtonClose"));
    ui.pushButtonClose->setFixedSize(26, 26);
    ui.pushButtonClose->setFlat(true);
    // Taking no focus and never being the default keeps the Enter key from closing the editor
    // through this button.
    ui.pushButtonClose->setFocusPolicy(Qt::NoFocus);
    ui.pushButtonClose->setAutoDefault(false);
    ui.pushButtonClose->setDefault(false);
    ui.horizontalLayout_3->addWidget(ui.pushButtonClose);
    ui.innerLayout->addWidget(ui.widgetTitle);
}

// The style sheet is set on the row widget, so it reaches only the tool buttons inside it: white
// and borderless, grey on hover, darker while checked. Only bold and italic are checkable, so only
// they can show the checked colour.
void BuildTopRow(Ui_FormTextItemEdit &ui)
{
    ui.horizontalWidgetTop = new QWidget(ui.dialogBg);
    ui.horizontalWidgetTop->setObjectName(QStringLiteral("horizontalWidgetTop"));
    ui.horizontalWidgetTop->setStyleSheet(QStringLiteral(
        "QToolButton\n{\n\tbackground-color: rgb(255, 255, 255);\n\n\tborder:0;\n}\n\n"
        "QToolButton:hover\n{\n\tbackground-color: rgb(226, 226, 226);\n}\n\n"
        "QToolButton:checked\n{\n\tbackground-color: rgb(200, 200, 200);\n}"));
    ui.horizontalLayout = new QHBoxLayout(ui.horizontalWidgetTop);
    ui.horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    ui.horizontalLayout->setSpacing(3);
    ui.horizontalLayout->setContentsMargins(5, 5, 5, 5);
    QWidget *parent = ui.horizontalWidgetTop;
    ui.toolButtonColor = NewToolButton(parent, "toolButtonColor", QStringLiteral("颜色"),
                                       QStringLiteral(":/res/ofdview/textColor.png"));
    ui.toolButtonBold = NewToolButton(parent, "toolButtonBold", QStringLiteral("粗体"),
                                      QStringLiteral(":/res/ofdview/textBold.png"));
    ui.toolButtonBold->setCheckable(true);
    ui.toolButtonItalic = NewToolButton(parent, "toolButtonItalic", QStringLiteral("斜体"),
                                        QStringLiteral(":/res/ofdview/textItalic.png"));
    ui.toolButtonItalic->setCheckable(true);
    ui.label = NewLabel(parent, "label", QStringLiteral("字体："));
    ui.fontComboBox = new QFontComboBox(parent);
    ui.fontComboBox->setObjectName(QStringLiteral("fontComboBox"));
    ui.fontComboBox->setMaximumWidth(150);
    ui.label_2 = NewLabel(parent, "label_2", QStringLiteral("字号:"));
    ui.doubleSpinBoxFontSize = new QDoubleSpinBox(parent);
    ui.doubleSpinBoxFontSize->setObjectName(QStringLiteral("doubleSpinBoxFontSize"));
    ui.doubleSpinBoxFontSize->setFixedWidth(70);
    // At the minimum of 0 the box shows the special text instead of a number. Any size from 0.1 to
    // 1000, such as 12.5, displays as the number itself.
    ui.doubleSpinBoxFontSize->setMinimum(0);
    ui.doubleSpinBoxFontSize->setMaximum(1000);
    ui.doubleSpinBoxFontSize->setDecimals(1);
    ui.doubleSpinBoxFontSize->setSpecialValueText(QStringLiteral("自动"));
    for (QWidget *widget : {static_cast<QWidget *>(ui.toolButtonColor), static_cast<QWidget *>(ui.toolButtonBold),
                            static_cast<QWidget *>(ui.toolButtonItalic)})
        ui.horizontalLayout->addWidget(widget);
    // The spacer keeps the colour, bold and italic buttons on the left and the font controls on
    // the right.
    ui.horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    ui.horizontalLayout->addWidget(ui.label);
    ui.horizontalLayout->addWidget(ui.fontComboBox);
    ui.horizontalLayout->addWidget(ui.label_2);
    ui.horizontalLayout->addWidget(ui.doubleSpinBoxFontSize);
    // verticalLayoutContent must already exist, which is why setupUi creates it before calling
    // this.
    ui.verticalLayoutContent->addWidget(ui.horizontalWidgetTop);
}

// The row layout has no parent until addLayout at the end takes ownership. The widgets therefore
// take dialogBg as their parent, because a layout cannot be one.
void BuildBottomRow(Ui_FormTextItemEdit &ui)
{
    ui.horizontalLayoutBottom = new QHBoxLayout;
    ui.horizontalLayoutBottom->setObjectName(QStringLiteral("horizontalLayoutBottom"));
    ui.horizontalLayoutBottom->setSpacing(3);
    // Only the left and top margins change to 5. The right and bottom margins keep the layout's
    // default values.
    const QMargins margins = ui.horizontalLayoutBottom->contentsMargins();
    ui.horizontalLayoutBottom->setContentsMargins(5, 5, margins.right(), margins.bottom());
    ui.label_3 = NewLabel(ui.dialogBg, "label_3", QStringLiteral("旋转角度"));
    ui.spinBoxRotation = new QSpinBox(ui.dialogBg);
    ui.spinBoxRotation->setObjectName(QStringLiteral("spinBoxRotation"));
    ui.spinBoxRotation->setFixedWidth(60);
    // Rotation runs from -360 to 360 degrees and starts at 45. The alpha box is given no value, so
    // it starts at its minimum, 0.
    ui.spinBoxRotation->setRange(-360, 360);
    ui.spinBoxRotation->setValue(45);
    ui.label_6 = NewLabel(ui.dialogBg, "label_6", QStringLiteral("透明度:"));
    ui.label_6->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ui.spinBoxAlpha = new QSpinBox(ui.dialogBg);
    ui.spinBoxAlpha->setObjectName(QStringLiteral("spinBoxAlpha"));
    ui.spinBoxAlpha->setMinimumWidth(60);
    ui.spinBoxAlpha->setRange(0, 100);
    ui.label_5 = NewLabel(ui.dialogBg, "label_5", QStringLiteral("(0-100)"));
    ui.pushButtonOk = new QPushButton(QStringLiteral("确定"), ui.dialogBg);
    ui.pushButtonOk->setObjectName(QStringLiteral("pushButtonOk"));
    ui.horizontalLayoutBottom->addWidget(ui.label_3);
    ui.horizontalLayoutBottom->addWidget(ui.spinBoxRotation);
    // The two expanding spacers divide the spare width. Rotation sits on the left, the alpha
    // controls in the middle and OK on the right.
    ui.horizontalLayoutBottom->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    ui.horizontalLayoutBottom->addWidget(ui.label_6);
    ui.horizontalLayoutBottom->addWidget(ui.spinBoxAlpha);
    ui.horizontalLayoutBottom->addWidget(ui.label_5);
    ui.horizontalLayoutBottom->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    ui.horizontalLayoutBottom->addWidget(ui.pushButtonOk);
    ui.verticalLayoutContent->addLayout(ui.horizontalLayoutBottom);
}

} // namespace

// form must not be null. The style sheet's #FormTextItemEdit selector matches only the widget
// carrying that object name, so the white fill and 1 px border apply to the form itself and not to
// its children.
void Ui_FormTextItemEdit::setupUi(QDialog *form)
{
    form->setObjectName(QStringLiteral("FormTextItemEdit"));
    form->resize(581, 382);
    form->setWindowTitle(QStringLiteral("文字水印编辑"));
    form->setStyleSheet(
        QStringLiteral("#FormTextItemEdit\n{\nbackground-color: rgb(255, 255, 255);\nborder:1px solid #e2e2e2;\n}"));
    outerLayout = new QVBoxLayout(form);
    outerLayout->setObjectName(QStringLiteral("outerLayout"));
    // The 12 px margin leaves space between the form's border and dialogBg.
    outerLayout->setContentsMargins(12, 12, 12, 12);
    dialogBg = new QFrame(form);
    dialogBg->setObjectName(QStringLiteral("dialogBg"));
    dialogBg->setFrameShape(QFrame::NoFrame);
    dialogBg->setFrameShadow(QFrame::Plain);
    innerLayout = new QVBoxLayout(dialogBg);
    innerLayout->setObjectName(QStringLiteral("innerLayout"));
    innerLayout->setSpacing(0);
    innerLayout->setContentsMargins(0, 0, 0, 0);
    outerLayout->addWidget(dialogBg);
    BuildTitle(*this);
    verticalLayoutContent = new QVBoxLayout;
    verticalLayoutContent->setObjectName(QStringLiteral("verticalLayoutContent"));
    verticalLayoutContent->setContentsMargins(5, 0, 5, 5);
    innerLayout->addLayout(verticalLayoutContent);
    BuildTopRow(*this);
    // Placing the text edit between BuildTopRow and BuildBottomRow puts it between the tool row
    // and the rotation and alpha row.
    textEdit = new QTextEdit(dialogBg);
    textEdit->setObjectName(QStringLiteral("textEdit"));
    verticalLayoutContent->addWidget(textEdit);
    BuildBottomRow(*this);
}
