/*
 * Builds the frameless font-settings popup and routes each control change straight to the bound
 * OfdGraphicsTextEdit. The popup has a blue title bar with a close button, then a row with the
 * colour, bold and italic buttons, the font list and the size box, then a centred close button.
 * The editor is held through a QPointer, so a deleted editor reads as unbound. Each handler
 * fetches it through BoundEditor, which logs and returns null instead of acting. SetTextEdit fills
 * the controls from the editor with their signals blocked, so loading never writes back, and the
 * colour dialog is made on the first colour press and reused.
 */
#include "annot/FormAnnotTextEdit.h"

#include "annot/AnnotLog.h"
#include "annot/OfdGraphicsTextEdit.h"
#include "core/FramelessHelper.h"

#include <QColorDialog>
#include <QDebug>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Height of the band handed to FramelessHelper; the title widget's own height is not set from this
// value.
const int TitleHeight = 35;
const int ToolButtonSide = 36;
const QSize IconSize(32, 32);
const int FontBoxMaxWidth = 150;
const int SizeBoxWidth = 70;

// An expanding spacer; a pair of them around a widget centres it, as with the bottom close button.
QSpacerItem *Spacer()
{
    return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

} // namespace

FormAnnotTextEdit::FormAnnotTextEdit(QWidget *parent)
    : QDialog(parent)
{
    BuildForm();
    setWindowFlags(Qt::FramelessWindowHint);
    FramelessHelper::AttachMoveOnly(this, TitleHeight);
    ConnectControls();
}

void FormAnnotTextEdit::BuildForm()
{
    setObjectName(QStringLiteral("FormAnnotTextEdit"));
    resize(498, 157);
    setWindowTitle(QStringLiteral("Dialog"));
    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    verticalLayout->addWidget(BuildTitle());
    auto *verticalLayoutContent = new QVBoxLayout;
    verticalLayoutContent->setObjectName(QStringLiteral("verticalLayoutContent"));
    verticalLayoutContent->setContentsMargins(5, 0, 5, 5);
    verticalLayoutContent->addWidget(BuildControls());
    auto *horizontalLayoutBottom = new QHBoxLayout;
    horizontalLayoutBottom->setObjectName(QStringLiteral("horizontalLayoutBottom"));
    horizontalLayoutBottom->setSpacing(3);
    // Keeps the layout's default right margin and overrides only the left, top and bottom ones.
    horizontalLayoutBottom->setContentsMargins(5, 2, horizontalLayoutBottom->contentsMargins().right(), 6);
    auto *pushButtonOk = new QPushButton(tr("关闭"), this);
    pushButtonOk->setObjectName(QStringLiteral("pushButtonOk"));
    pushButtonOk->setDefault(true);
    // Both this button and the title's × only dismiss the dialog; edits are applied as they
    // happen, so nothing is committed here.
    connect(pushButtonOk, &QPushButton::clicked, this, &QDialog::accept);
    horizontalLayoutBottom->addItem(Spacer());
    horizontalLayoutBottom->addWidget(pushButtonOk);
    horizontalLayoutBottom->addItem(Spacer());
    verticalLayoutContent->addLayout(horizontalLayoutBottom);
    verticalLayout->addLayout(verticalLayoutContent);
}

QWidget *FormAnnotTextEdit::BuildTitle()
{
    auto *widgetTitle = new QWidget(this);
    widgetTitle->setObjectName(QStringLiteral("widgetTitle"));
    widgetTitle->setMinimumWidth(50);
    widgetTitle->setAttribute(Qt::WA_StyledBackground);
    // The white title text stands on the theme's blue band.
    widgetTitle->setStyleSheet(QStringLiteral("#widgetTitle { background-color: rgb(47, 111, 214); }"));
    auto *horizontalLayout = new QHBoxLayout(widgetTitle);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout_3"));
    // Starts from the style's default margins and changes only the bottom one to 5.
    QMargins margins = horizontalLayout->contentsMargins();
    margins.setBottom(5);
    horizontalLayout->setContentsMargins(margins);
    auto *label = new QLabel(tr("字体设置"), widgetTitle);
    label->setObjectName(QStringLiteral("label_4"));
    label->setStyleSheet(QStringLiteral("color: rgb(255, 255, 255);"));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalLayout->addWidget(label);
    horizontalLayout->addItem(Spacer());
    auto *pushButtonClose = new QPushButton(QStringLiteral("×"), widgetTitle);
    pushButtonClose->setObjectName(QStringLiteral("pushButtonClose"));
    pushButtonClose->setFixedSize(26, 26);
    pushButtonClose->setFlat(true);
    connect(pushButtonClose, &QPushButton::clicked, this, &QDialog::close);
    horizontalLayout->addWidget(pushButtonClose);
    return widgetTitle;
}

QWidget *FormAnnotTextEdit::BuildControls()
{
    auto *horizontalWidgetTop = new QWidget(this);
    horizontalWidgetTop->setObjectName(QStringLiteral("horizontalWidgetTop"));
    horizontalWidgetTop->setStyleSheet(QStringLiteral(
        "QToolButton { background-color: white; border: none; }"
        "QToolButton:hover { background-color: rgb(226, 226, 226); }"
        "QToolButton:checked { background-color: rgb(200, 200, 200); }"));
    auto *horizontalLayout = new QHBoxLayout(horizontalWidgetTop);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(3);
    horizontalLayout->setContentsMargins(5, 5, 5, 5);
    toolButtonColor = AddToolButton(tr("颜色"), QStringLiteral(":/res/ofdview/textColor.png"));
    toolButtonColor->setObjectName(QStringLiteral("toolButtonColor"));
    toolButtonBold = AddToolButton(tr("粗体"), QStringLiteral(":/res/ofdview/textBold.png"));
    toolButtonBold->setObjectName(QStringLiteral("toolButtonBold"));
    // Only bold and italic are checkable; the colour button opens a dialog instead of toggling.
    toolButtonBold->setCheckable(true);
    toolButtonItalic = AddToolButton(tr("斜体"), QStringLiteral(":/res/ofdview/textItalic.png"));
    toolButtonItalic->setObjectName(QStringLiteral("toolButtonItalic"));
    toolButtonItalic->setCheckable(true);
    fontComboBox = new QFontComboBox(this);
    fontComboBox->setObjectName(QStringLiteral("fontComboBox"));
    fontComboBox->setMaximumWidth(FontBoxMaxWidth);
    doubleSpinBoxFontSize = new QDoubleSpinBox(this);
    doubleSpinBoxFontSize->setObjectName(QStringLiteral("doubleSpinBoxFontSize"));
    doubleSpinBoxFontSize->setFixedWidth(SizeBoxWidth);
    for (QWidget *button : {toolButtonColor, toolButtonBold, toolButtonItalic})
        horizontalLayout->addWidget(button);
    horizontalLayout->addItem(Spacer());
    horizontalLayout->addWidget(new QLabel(tr("字体："), this));
    horizontalLayout->addWidget(fontComboBox);
    horizontalLayout->addItem(Spacer());
    horizontalLayout->addWidget(new QLabel(tr("字号:"), this));
    horizontalLayout->addWidget(doubleSpinBoxFontSize);
    horizontalLayout->addItem(Spacer());
    return horizontalWidgetTop;
}

QToolButton *FormAnnotTextEdit::AddToolButton(const QString &text, const QString &icon)
{
    // The icons sit in the static library, whose resources nothing else would pull in.
    static const bool iconsRegistered = [] {
        Q_INIT_RESOURCE(textstyle);
        return true;
    }();
    Q_UNUSED(iconsRegistered)
    auto *button = new QToolButton(this);
    button->setFixedSize(ToolButtonSide, ToolButtonSide);
    button->setText(text);
    button->setToolTip(text);
    button->setIcon(QIcon(icon));
    button->setIconSize(IconSize);
    return button;
}

void FormAnnotTextEdit::ConnectControls()
{
    connect(toolButtonColor, &QToolButton::clicked, this, &FormAnnotTextEdit::OnColorClicked);
    // For a checkable button, clicked carries the new checked state. clicked fires only on user
    // action, not on setChecked, so SetTextEdit loading the state does not reach here.
    connect(toolButtonBold, &QToolButton::clicked, this, [this](bool checked) {
        if (OfdGraphicsTextEdit *editor = BoundEditor("SetBold"))
            editor->SetBold(checked);
    });
    connect(toolButtonItalic, &QToolButton::clicked, this, [this](bool checked) {
        if (OfdGraphicsTextEdit *editor = BoundEditor("SetItalic"))
            editor->SetItalic(checked);
    });
    // currentFontChanged also fires when the font is set from code, which is why SetTextEdit sets
    // it under a signal blocker.
    connect(fontComboBox, &QFontComboBox::currentFontChanged, this, [this](const QFont &font) {
        if (OfdGraphicsTextEdit *editor = BoundEditor("SetFontFamily"))
            editor->SetFontFamily(font.family());
    });
    // textChanged fires on every edit of the box's text, so each keystroke that leaves a number
    // applies a size at once.
    connect(doubleSpinBoxFontSize, &QDoubleSpinBox::textChanged, this,
            &FormAnnotTextEdit::OnSizeText);
}

void FormAnnotTextEdit::SetTextEdit(OfdGraphicsTextEdit *editor)
{
    textEdit = editor;
    // Passing null only unbinds; the controls keep showing the previous editor's values.
    if (!editor)
        return;
    // Showing the editor's style is no change of it: the family the font list resolves may
    // differ from the one the editor remembers and would mark the document modified.
    const QSignalBlocker blockFont(fontComboBox);
    const QSignalBlocker blockSize(doubleSpinBoxFontSize);
    doubleSpinBoxFontSize->setValue(editor->GetFontSize());
    fontComboBox->setCurrentFont(QFont(editor->GetFontFamily()));
    // The buttons need no blocker: setChecked does not emit clicked, the only signal connected to
    // them.
    toolButtonBold->setChecked(editor->IsBold());
    toolButtonItalic->setChecked(editor->IsItalic());
}

void FormAnnotTextEdit::OnColorClicked()
{
    OfdGraphicsTextEdit *editor = BoundEditor("OnColorClicked");
    if (!editor)
        return;
    // Created once with this popup as parent, so it goes with the popup, and connected once so a
    // chosen colour is applied only once.
    if (!colorDialog) {
        colorDialog = new QColorDialog(this);
        connect(colorDialog, &QColorDialog::colorSelected, this, &FormAnnotTextEdit::OnColorSelected);
    }
    colorDialog->setCurrentColor(editor->GetTextColor());
    // open() returns at once; the colour arrives later through colorSelected, and only if the
    // dialog is accepted.
    colorDialog->open();
}

void FormAnnotTextEdit::OnColorSelected(const QColor &color)
{
    // The editor is looked up again because it may have been rebound or destroyed while the dialog
    // was open.
    if (OfdGraphicsTextEdit *editor = BoundEditor("OnColorSelected"))
        editor->SetTextColor(color);
}

void FormAnnotTextEdit::OnSizeText(const QString &text)
{
    bool ok = false;
    const float size = text.toFloat(&ok);
    // Text that does not parse as a float, such as an empty box mid-edit, is ignored rather than
    // applied.
    if (!ok)
        return;
    if (OfdGraphicsTextEdit *editor = BoundEditor("SetFontSize"))
        editor->SetFontSize(size);
}

OfdGraphicsTextEdit *FormAnnotTextEdit::BoundEditor(const char *operation) const
{
    if (!textEdit)
        qCWarning(lcAnnot).noquote() << QStringLiteral("[FormAnnotTextEdit::%1] no text box bound").arg(QLatin1String(operation));
    // data() is null both when nothing was bound and when the bound editor has since been
    // destroyed.
    return textEdit.data();
}
