/*
 * Builds the text property panel by hand: a title bar, an edit-mode card with three checkable mode
 * buttons, a font card, and a paragraph card. The font card holds a font list, an editable size
 * list, size up and down buttons, a colour button pair, bold and italic, and character alignment;
 * the paragraph card holds line and letter spacing boxes, line alignment and a block-width
 * checkbox. The small helpers create, name and add each widget, and the names matter twice: the
 * style sheet selects most widgets by object name, and connectSlotsByName, called at the end of
 * setupUi, binds the host's slots by those names. retranslateUi sets the texts under the
 * "FormEditOption" context before the slots are connected.
 */
#include "edit/Ui_FormEditOption.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// Design colours: primary #1A73E8, primary light #E8F0FE, primary pressed #D2E3FC, main text
// #1D2129, secondary text #5F6368, border #DADCE0, surface #FFFFFF, hover #F1F3F4.
const char BaseStyleSheet[] = R"(
#FormEditOption { background: transparent; }
#widgetTitle { background: transparent; border-bottom: 1px solid #E8E8EA; }
#labelTitle { color: #1D2129; font-size: 13px; font-weight: 600; letter-spacing: 0.2px; background: transparent; }
#labelModelTitle, #labelFontProperty, #labelParagraphTitle {
    color: #5F6368; font-size: 10px; font-weight: 700; letter-spacing: 0.6px; background: transparent;
    border-left: 3px solid #1A73E8; padding-left: 7px; margin: 0px; }
#pushButtonClose { color: #5F6368; font-size: 15px; font-weight: 400; background: transparent; border: none;
    outline: none; border-radius: 12px; padding: 0px; }
#pushButtonClose:focus { border: none; outline: none; }
#pushButtonClose:hover { background: #FCE8E6; color: #C5221F; }
#pushButtonClose:pressed { background: #F5C6C5; color: #C5221F; }
#btnModelParagraph, #btnModelLine, #btnModelSelect { border: 1px solid #DADCE0; background: #F8F9FA; color: #3C4043;
    font-size: 11px; font-weight: 500; min-height: 30px; padding: 0px 6px; }
#btnModelParagraph { border-top-left-radius: 6px; border-bottom-left-radius: 6px; border-right: none; }
#btnModelLine { border-radius: 0px; border-left: 0.5px solid #DADCE0; border-right: 0.5px solid #DADCE0; }
#btnModelSelect { border-top-right-radius: 6px; border-bottom-right-radius: 6px; border-left: none; }
#btnModelParagraph:hover, #btnModelLine:hover, #btnModelSelect:hover { background: #E8F0FE; color: #1A73E8; border-color: #A8C7FA; }
#btnModelParagraph:checked, #btnModelLine:checked, #btnModelSelect:checked { background: #1A73E8; color: #FFFFFF;
    border-color: #1A73E8; font-weight: 600; }
#btnModelParagraph:checked:hover, #btnModelLine:checked:hover, #btnModelSelect:checked:hover { background: #1557B0; border-color: #1557B0; }
QComboBox { border: 1px solid #DADCE0; border-radius: 6px; padding: 0px 8px; min-height: 28px; background: #FFFFFF;
    color: #1D2129; font-size: 12px; selection-background-color: #E8F0FE; selection-color: #1A73E8; }
QComboBox:hover { border-color: #1A73E8; }
QComboBox:focus { border: 2px solid #1A73E8; padding: 0px 7px; }
QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: center right; border: none; width: 20px; }
QComboBox QAbstractItemView { border: 1px solid #DADCE0; border-radius: 6px; background: #FFFFFF;
    selection-background-color: #E8F0FE; selection-color: #1A73E8; outline: none; padding: 2px; }
QDoubleSpinBox { border: 1px solid #DADCE0; border-radius: 6px; padding: 0px 4px; min-height: 28px; background: #FFFFFF;
    color: #1D2129; font-size: 12px; }
QDoubleSpinBox:hover { border-color: #1A73E8; }
QDoubleSpinBox:focus { border: 2px solid #1A73E8; padding: 0px 3px; }
QDoubleSpinBox::up-button, QDoubleSpinBox::down-button { width: 16px; border: none; background: transparent; }
QDoubleSpinBox::up-button:hover, QDoubleSpinBox::down-button:hover { background: #F1F3F4; border-radius: 3px; }
#btnFontSizeLarge, #btnFontSizeSmall, #btnFontBold, #btnFontItalic, #btnCharAlignTop, #btnCharAlignCenter,
#btnCharAlignBottom, #btnLineAlignLeft, #btnLineAlignCenter, #btnLineAlignRight, #btnLineAlignJustify,
#btnLineSpacingIcon, #btnLetterSpacingIcon { border: 1px solid transparent; border-radius: 5px; background: transparent;
    color: #3C4043; font-size: 12px; min-width: 28px; max-width: 28px; min-height: 28px; max-height: 28px; padding: 0px; }
#btnFontSizeLarge:hover, #btnFontSizeSmall:hover, #btnFontBold:hover, #btnFontItalic:hover, #btnCharAlignTop:hover,
#btnCharAlignCenter:hover, #btnCharAlignBottom:hover, #btnLineAlignLeft:hover, #btnLineAlignCenter:hover,
#btnLineAlignRight:hover, #btnLineAlignJustify:hover, #btnLineSpacingIcon:hover, #btnLetterSpacingIcon:hover {
    background: #F1F3F4; border-color: #DADCE0; }
#btnFontBold { font-weight: 800; font-size: 13px; }
#btnFontItalic { font-style: italic; font-weight: 600; font-size: 13px; }
#btnFontSizeLarge, #btnFontSizeSmall { font-size: 11px; font-weight: 600; color: #3C4043; }
#btnFontBold:checked, #btnFontItalic:checked, #btnCharAlignTop:checked, #btnCharAlignCenter:checked,
#btnCharAlignBottom:checked, #btnLineAlignLeft:checked, #btnLineAlignCenter:checked, #btnLineAlignRight:checked,
#btnLineAlignJustify:checked { background: #E8F0FE; border-color: #A8C7FA; color: #1A73E8; }
#btnFontBold:pressed, #btnFontItalic:pressed, #btnFontSizeLarge:pressed, #btnFontSizeSmall:pressed {
    background: #D2E3FC; border-color: #1A73E8; }
#btnFontColor { border: 1.5px solid #DADCE0; border-radius: 5px; background: #FFFFFF; }
#btnFontColor:hover { border-color: #1A73E8; }
#btnFontColorPulldwon { border: 1.5px solid #DADCE0; border-radius: 5px; background: #F8F9FA; font-size: 7px;
    color: #5F6368; padding: 0px; }
#btnFontColorPulldwon:hover { background: #E8F0FE; border-color: #1A73E8; color: #1A73E8; }
#btnFontColorPulldwon:pressed { background: #D2E3FC; }
QCheckBox { font-size: 12px; color: #3C4043; spacing: 7px; background: transparent; }
QCheckBox::indicator { width: 16px; height: 16px; border: 1.5px solid #DADCE0; border-radius: 4px; background: #FFFFFF; }
QCheckBox::indicator:hover { border-color: #1A73E8; background: #F0F6FF; }
QCheckBox::indicator:checked { background: #1A73E8; border-color: #1A73E8; }
QCheckBox::indicator:checked:hover { background: #1557B0; border-color: #1557B0; }
QCheckBox::indicator:pressed { background: #D2E3FC; border-color: #1A73E8; }
)";

// Only creates, names and places the button; its size then comes from the style sheet's min and
// max rules for its ID, unless the caller fixes it.
QToolButton *MakeToolButton(QWidget *parent, const char *name, QHBoxLayout *row)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    row->addWidget(button);
    return button;
}

// 28 x 28 matches the min and max sizes the style sheet gives these IDs. Checkable buttons pick up
// the :checked rules; the size and spacing icon buttons are made non-checkable.
QToolButton *MakeFixedButton(QWidget *parent, const char *name, QHBoxLayout *row, bool checkable)
{
    QToolButton *button = MakeToolButton(parent, name, row);
    button->setFixedSize(28, 28);
    button->setCheckable(checkable);
    return button;
}

// A horizontal stretch of 1 on each button makes the three mode buttons split their row equally;
// with the row's zero spacing and the style sheet's per-ID border and corner rules, they join into
// one segmented bar.
QToolButton *MakeModeButton(QWidget *parent, const char *name, QHBoxLayout *row)
{
    QToolButton *button = MakeToolButton(parent, name, row);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHorizontalStretch(1);
    button->setSizePolicy(policy);
    button->setMinimumHeight(30);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setCheckable(true);
    return button;
}

// Each card has zero margins and 8px spacing: a caption label first, then its rows.
QVBoxLayout *MakeCardLayout(QWidget *card, const char *name)
{
    auto *layout = new QVBoxLayout(card);
    layout->setObjectName(QLatin1String(name));
    layout->setSpacing(8);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

QHBoxLayout *MakeRow(QVBoxLayout *parent, const char *name, int spacing)
{
    // The row is added to parent at once, so rows appear under the caption in call order.
    auto *row = new QHBoxLayout();
    row->setObjectName(QLatin1String(name));
    row->setSpacing(spacing);
    parent->addLayout(row);
    return row;
}

QDoubleSpinBox *MakeSpinBox(QWidget *parent, const char *name, QHBoxLayout *row)
{
    // The width is held between 60 and 72 and the height at 28; range, step and decimals stay at
    // QDoubleSpinBox's defaults here.
    auto *box = new QDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setMinimumSize(60, 28);
    box->setMaximumSize(72, 28);
    row->addWidget(box);
    return box;
}

void AddExpandingSpacer(QHBoxLayout *row)
{
    // Pushes everything added to the row after it to the row's right end.
    row->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
}

QString Tr(const char *text)
{
    // The context string must match the one the translation files use for this form.
    return QCoreApplication::translate("FormEditOption", text);
}

} // namespace

void Ui_FormEditOption::setupUi(QWidget *host)
{
    // The default name is what the style sheet's #FormEditOption rule selects; a host already
    // named otherwise does not get that rule.
    if (host->objectName().isEmpty())
        host->setObjectName(QStringLiteral("FormEditOption"));
    // Only an initial size; the vertical spacer added at the end absorbs any extra height.
    host->resize(300, 460);
    host->setStyleSheet(QString::fromUtf8(BaseStyleSheet));

    verticalLayout = new QVBoxLayout(host);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    widgetTitle = new QWidget(host);
    widgetTitle->setObjectName(QStringLiteral("widgetTitle"));
    // Fixed at 38px; the bottom divider line comes from the #widgetTitle rule.
    widgetTitle->setFixedHeight(38);
    horizontalLayout_Title = new QHBoxLayout(widgetTitle);
    horizontalLayout_Title->setObjectName(QStringLiteral("horizontalLayout_Title"));
    horizontalLayout_Title->setSpacing(6);
    // The 14px left margin aligns the title with the content below; the 8px right margin keeps the
    // close button nearer the edge.
    horizontalLayout_Title->setContentsMargins(14, 0, 8, 0);
    labelTitle = new QLabel(widgetTitle);
    labelTitle->setObjectName(QStringLiteral("labelTitle"));
    horizontalLayout_Title->addWidget(labelTitle);
    AddExpandingSpacer(horizontalLayout_Title);
    pushButtonClose = new QPushButton(widgetTitle);
    pushButtonClose->setObjectName(QStringLiteral("pushButtonClose"));
    pushButtonClose->setFixedSize(24, 24);
    // The button cannot take keyboard focus and does not become a default button through Enter.
    pushButtonClose->setFocusPolicy(Qt::NoFocus);
    pushButtonClose->setFlat(true);
    pushButtonClose->setAutoDefault(false);
    horizontalLayout_Title->addWidget(pushButtonClose);
    verticalLayout->addWidget(widgetTitle);

    widgetContent = new QWidget(host);
    widgetContent->setObjectName(QStringLiteral("widgetContent"));
    verticalLayout_2 = new QVBoxLayout(widgetContent);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setSpacing(16);
    verticalLayout_2->setContentsMargins(13, 14, 13, 14);

    // Edit-mode card: the caption, then one row holding the three mode buttons.
    widgetModel = new QWidget(widgetContent);
    widgetModel->setObjectName(QStringLiteral("widgetModel"));
    verticalLayout_3 = MakeCardLayout(widgetModel, "verticalLayout_3");
    labelModelTitle = new QLabel(widgetModel);
    labelModelTitle->setObjectName(QStringLiteral("labelModelTitle"));
    verticalLayout_3->addWidget(labelModelTitle);
    // Zero spacing lets adjacent borders touch. The style sheet removes inner borders and rounds
    // the outer corners by ID, so the order paragraph, line, select must stay as it is for the bar
    // to look joined.
    horizontalLayout_2 = MakeRow(verticalLayout_3, "horizontalLayout_2", 0);
    btnModelParagraph = MakeModeButton(widgetModel, "btnModelParagraph", horizontalLayout_2);
    btnModelLine = MakeModeButton(widgetModel, "btnModelLine", horizontalLayout_2);
    btnModelSelect = MakeModeButton(widgetModel, "btnModelSelect", horizontalLayout_2);
    verticalLayout_2->addWidget(widgetModel);

    widgetFont = new QWidget(widgetContent);
    widgetFont->setObjectName(QStringLiteral("widgetFont"));
    verticalLayout_4 = MakeCardLayout(widgetFont, "verticalLayout_4");
    labelFontProperty = new QLabel(widgetFont);
    labelFontProperty->setObjectName(QStringLiteral("labelFontProperty"));
    verticalLayout_4->addWidget(labelFontProperty);
    // The font list spans the card's full width on its own row.
    comboBoxFont = new QComboBox(widgetFont);
    comboBoxFont->setObjectName(QStringLiteral("comboBoxFont"));
    comboBoxFont->setMinimumHeight(28);
    verticalLayout_4->addWidget(comboBoxFont);
    horizontalLayout_3 = MakeRow(verticalLayout_4, "horizontalLayout_3", 5);
    comboBoxFontSize = new QComboBox(widgetFont);
    comboBoxFontSize->setObjectName(QStringLiteral("comboBoxFontSize"));
    // Editable, so a size can be typed as well as picked; no sizes are added here.
    comboBoxFontSize->setEditable(true);
    comboBoxFontSize->setMinimumSize(64, 28);
    comboBoxFontSize->setMaximumSize(72, 28);
    horizontalLayout_3->addWidget(comboBoxFontSize);
    btnFontSizeLarge = MakeFixedButton(widgetFont, "btnFontSizeLarge", horizontalLayout_3, false);
    btnFontSizeSmall = MakeFixedButton(widgetFont, "btnFontSizeSmall", horizontalLayout_3, false);
    AddExpandingSpacer(horizontalLayout_3);
    // The colour pair sits in a fixed 52 x 32 box: 32 for the swatch, 2 of spacing and 18 for the
    // arrow add up to 52, so the two buttons fill it exactly.
    widgetColorRow = new QWidget(widgetFont);
    widgetColorRow->setObjectName(QStringLiteral("widgetColorRow"));
    widgetColorRow->setFixedSize(52, 32);
    horizontalLayout_5 = new QHBoxLayout(widgetColorRow);
    horizontalLayout_5->setObjectName(QStringLiteral("horizontalLayout_5"));
    horizontalLayout_5->setSpacing(2);
    horizontalLayout_5->setContentsMargins(0, 0, 0, 0);
    btnFontColor = MakeToolButton(widgetColorRow, "btnFontColor", horizontalLayout_5);
    btnFontColor->setFixedSize(32, 32);
    btnFontColorPulldwon = MakeToolButton(widgetColorRow, "btnFontColorPulldwon", horizontalLayout_5);
    btnFontColorPulldwon->setFixedSize(18, 32);
    // Added after the spacer, so the colour pair sits at the right end of the size row.
    horizontalLayout_3->addWidget(widgetColorRow);
    horizontalLayout_4 = MakeRow(verticalLayout_4, "horizontalLayout_4", 4);
    btnFontBold = MakeFixedButton(widgetFont, "btnFontBold", horizontalLayout_4, true);
    btnFontItalic = MakeFixedButton(widgetFont, "btnFontItalic", horizontalLayout_4, true);
    // A fixed 10px gap separates bold and italic from the alignment group; it is kept as a member
    // so the host can reach it.
    spacerBoldAlign = new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum);
    horizontalLayout_4->addItem(spacerBoldAlign);
    btnCharAlignTop = MakeFixedButton(widgetFont, "btnCharAlignTop", horizontalLayout_4, true);
    btnCharAlignCenter = MakeFixedButton(widgetFont, "btnCharAlignCenter", horizontalLayout_4, true);
    btnCharAlignBottom = MakeFixedButton(widgetFont, "btnCharAlignBottom", horizontalLayout_4, true);
    AddExpandingSpacer(horizontalLayout_4);
    verticalLayout_2->addWidget(widgetFont);

    // Paragraph card: the caption, a spacing row, an alignment row, then the width checkbox.
    widgetParagraph = new QWidget(widgetContent);
    widgetParagraph->setObjectName(QStringLiteral("widgetParagraph"));
    verticalLayout_5 = MakeCardLayout(widgetParagraph, "verticalLayout_5");
    labelParagraphTitle = new QLabel(widgetParagraph);
    labelParagraphTitle->setObjectName(QStringLiteral("labelParagraphTitle"));
    verticalLayout_5->addWidget(labelParagraphTitle);
    horizontalLayout_6 = MakeRow(verticalLayout_5, "horizontalLayout_6", 6);
    // The spacing icon buttons are not checkable; each sits just before the spin box it labels.
    btnLineSpacingIcon = MakeFixedButton(widgetParagraph, "btnLineSpacingIcon", horizontalLayout_6, false);
    doubleSpinBoxLineSpacing = MakeSpinBox(widgetParagraph, "doubleSpinBoxLineSpacing", horizontalLayout_6);
    // A fixed 8px gap separates the line-spacing pair from the letter-spacing pair; it is kept as
    // a member.
    spacerSpacings = new QSpacerItem(8, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    horizontalLayout_6->addItem(spacerSpacings);
    btnLetterSpacingIcon = MakeFixedButton(widgetParagraph, "btnLetterSpacingIcon", horizontalLayout_6, false);
    doubleSpinBoxLetterSpacing = MakeSpinBox(widgetParagraph, "doubleSpinBoxLetterSpacing", horizontalLayout_6);
    AddExpandingSpacer(horizontalLayout_6);
    horizontalLayout_7 = MakeRow(verticalLayout_5, "horizontalLayout_7", 4);
    // The four line alignment buttons are checkable and get no text here.
    btnLineAlignLeft = MakeFixedButton(widgetParagraph, "btnLineAlignLeft", horizontalLayout_7, true);
    btnLineAlignCenter = MakeFixedButton(widgetParagraph, "btnLineAlignCenter", horizontalLayout_7, true);
    btnLineAlignRight = MakeFixedButton(widgetParagraph, "btnLineAlignRight", horizontalLayout_7, true);
    btnLineAlignJustify = MakeFixedButton(widgetParagraph, "btnLineAlignJustify", horizontalLayout_7, true);
    AddExpandingSpacer(horizontalLayout_7);
    checkBoxBlockWidthFixed = new QCheckBox(widgetParagraph);
    checkBoxBlockWidthFixed->setObjectName(QStringLiteral("checkBoxBlockWidthFixed"));
    verticalLayout_5->addWidget(checkBoxBlockWidthFixed);
    verticalLayout_2->addWidget(widgetParagraph);

    // The vertical expanding spacer keeps the cards at the top when the host is taller than its
    // content.
    verticalLayout_2->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    verticalLayout->addWidget(widgetContent);

    // Texts are set before the slots are connected; the close button's default flag is cleared
    // after both.
    retranslateUi(host);
    pushButtonClose->setDefault(false);
    // Binds any host slot named on_<objectName>_<signal> to the child with that object name, so
    // renaming a widget silently unbinds its slot.
    QMetaObject::connectSlotsByName(host);
}

// Sets only window, caption and button texts. The alignment, colour and spacing icon buttons get
// no text, and no items are added to either combo box here.
void Ui_FormEditOption::retranslateUi(QWidget *host)
{
    host->setWindowTitle(Tr("文本设置"));
    labelTitle->setText(Tr("文本设置"));
    pushButtonClose->setText(Tr("×"));
    labelModelTitle->setText(Tr("编辑模式"));
    btnModelParagraph->setText(Tr("段落"));
    btnModelLine->setText(Tr("行优先"));
    btnModelSelect->setText(Tr("选择"));
    labelFontProperty->setText(Tr("文字属性"));
    btnFontSizeLarge->setText(Tr("A+"));
    btnFontSizeSmall->setText(Tr("A-"));
    btnFontColorPulldwon->setText(Tr("▼"));
    btnFontBold->setText(Tr("B"));
    btnFontItalic->setText(Tr("I"));
    labelParagraphTitle->setText(Tr("段落属性"));
    checkBoxBlockWidthFixed->setText(Tr("自动换行"));
}
