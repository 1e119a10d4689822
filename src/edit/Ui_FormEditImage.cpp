/*
 * Builds the image property panel's widget tree by hand: a title bar with a label and close
 * button, then a content area holding an opacity section, a rotation section, a row of four
 * operation buttons and a lock-ratio checkbox. The small helpers create each widget with its
 * parent, object name and layout, because the style sheet selects the close button by object name.
 * retranslateUi fills all visible texts under the "FormEditImage" translation context; setupUi
 * calls it last, because it dereferences every label and button.
 */
#include "edit/Ui_FormEditImage.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// Set on the host, so it reaches all descendants: type selectors style every label, tool button
// and slider, and #pushButtonClose matches the object name set in setupUi, so renaming that button
// loses its style. The handle's -6px vertical margin lets the 14px handle overhang the 4px groove.
const char FormStyleSheet[] = R"(
QWidget { background: transparent; }
QLabel { color: #666666; font-weight: bold; }
QToolButton { border: 1px solid transparent; border-radius: 4px; background: transparent; padding: 4px 2px; color: #404040; }
QToolButton:hover { background: rgba(0, 0, 0, 0.05); }
QToolButton:pressed { background: rgba(0, 0, 0, 0.1); }
#pushButtonClose { border: none; outline: none; border-radius: 4px; background: transparent; color: #666666; }
#pushButtonClose:hover { background: rgba(0, 0, 0, 0.06); }
#pushButtonClose:pressed { background: rgba(0, 0, 0, 0.12); }
QSlider::groove:horizontal { height: 4px; border: 1px solid #DDDDDD; background: #EEEEEE; margin: 2px 0px; border-radius: 2px; }
QSlider::handle:horizontal { width: 14px; height: 14px; background: #0078D4; border: 1px solid #005A9E; margin: -6px 0px;
    border-radius: 7px; }
)";

// Set directly on the two value labels, so it overrides the bold grey QLabel rule for them alone.
const char ValueLabelStyle[] = "font-weight: normal; color: #0078D4;";

// The context string must match the one the translation files use for this form; text is the
// source string looked up.
QString Tr(const char *text)
{
    return QCoreApplication::translate("FormEditImage", text);
}

QLabel *MakeLabel(QWidget *parent, const char *name, QHBoxLayout *row)
{
    // The parent widget owns the label, and adding it to row keeps it in the row's widget.
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    row->addWidget(label);
    return label;
}

// A section: a widget with a vertical layout whose first item is a row of labels.
QWidget *MakeSection(QWidget *parent, const char *name, const char *layoutName, const char *rowName,
                     QVBoxLayout **layout, QHBoxLayout **row)
{
    // Fills both out-parameters. The label row is the section's first layout item, so widgets the
    // caller later adds to *layout appear below the row.
    auto *section = new QWidget(parent);
    section->setObjectName(QLatin1String(name));
    *layout = new QVBoxLayout(section);
    (*layout)->setObjectName(QLatin1String(layoutName));
    (*layout)->setSpacing(8);
    *row = new QHBoxLayout();
    (*row)->setObjectName(QLatin1String(rowName));
    (*layout)->addLayout(*row);
    return section;
}

QSlider *MakeSlider(QWidget *parent, const char *name, int maximum, int value)
{
    auto *slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(QLatin1String(name));
    // The range is set before the value because setValue clamps to the current range; a value of
    // 100 is kept only once the maximum allows it.
    slider->setRange(0, maximum);
    slider->setValue(value);
    return slider;
}

QToolButton *MakeOperation(QWidget *parent, const char *name, QHBoxLayout *row)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    // Expanding horizontally lets the four buttons share the row's width; the 58px minimum height
    // leaves room for an icon above the text.
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setMinimumSize(48, 58);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    row->addWidget(button);
    return button;
}

} // namespace

void Ui_FormEditImage::setupUi(QWidget *host)
{
    // A host that already has an object name keeps it.
    if (host->objectName().isEmpty())
        host->setObjectName(QStringLiteral("FormEditImage"));
    // Only an initial size; the host can still be resized.
    host->resize(300, 290);
    host->setStyleSheet(QString::fromUtf8(FormStyleSheet));

    verticalLayout = new QVBoxLayout(host);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    // Zero spacing and margins make the title bar and the content area meet edge to edge.
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    widgetTitle = new QWidget(host);
    widgetTitle->setObjectName(QStringLiteral("widgetTitle"));
    horizontalLayout_Title = new QHBoxLayout(widgetTitle);
    horizontalLayout_Title->setObjectName(QStringLiteral("horizontalLayout_Title"));
    horizontalLayout_Title->setContentsMargins(12, 4, 12, 4);
    labelTitle = MakeLabel(widgetTitle, "labelTitle", horizontalLayout_Title);
    // The expanding spacer pushes the close button to the right end of the title bar.
    horizontalLayout_Title->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pushButtonClose = new QPushButton(widgetTitle);
    pushButtonClose->setObjectName(QStringLiteral("pushButtonClose"));
    pushButtonClose->setFixedSize(24, 24);
    pushButtonClose->setFlat(true);
    // The button cannot take keyboard focus and never becomes a default button, so pressing Enter
    // in a dialog hosting the panel does not trigger it.
    pushButtonClose->setFocusPolicy(Qt::NoFocus);
    pushButtonClose->setAutoDefault(false);
    pushButtonClose->setDefault(false);
    horizontalLayout_Title->addWidget(pushButtonClose);
    verticalLayout->addWidget(widgetTitle);

    widgetContent = new QWidget(host);
    widgetContent->setObjectName(QStringLiteral("widgetContent"));
    verticalLayout_2 = new QVBoxLayout(widgetContent);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setSpacing(16);
    verticalLayout_2->setContentsMargins(12, 12, 12, 12);

    // Opacity section: a caption, a spacer and a value label on the first row, then a slider from
    // 0 to 100 that starts at 100, which matches the label's initial "100%".
    widgetAlpha = MakeSection(widgetContent, "widgetAlpha", "verticalLayout_3", "horizontalLayout_2", &verticalLayout_3,
                              &horizontalLayout_2);
    label = MakeLabel(widgetAlpha, "label", horizontalLayout_2);
    horizontalLayout_2->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    labelAlpha = MakeLabel(widgetAlpha, "labelAlpha", horizontalLayout_2);
    labelAlpha->setStyleSheet(QLatin1String(ValueLabelStyle));
    horizontalSliderAlpha = MakeSlider(widgetAlpha, "horizontalSliderAlpha", 100, 100);
    verticalLayout_3->addWidget(horizontalSliderAlpha);
    verticalLayout_2->addWidget(widgetAlpha);

    // Rotation section with the same layout; the slider runs from 0 to 360 and starts at 0, which
    // matches the initial "0°".
    widgetRotation = MakeSection(widgetContent, "widgetRotation", "verticalLayout_4", "horizontalLayout_3",
                                 &verticalLayout_4, &horizontalLayout_3);
    label_2 = MakeLabel(widgetRotation, "label_2", horizontalLayout_3);
    horizontalLayout_3->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    labelRotationDegree = MakeLabel(widgetRotation, "labelRotationDegree", horizontalLayout_3);
    labelRotationDegree->setStyleSheet(QLatin1String(ValueLabelStyle));
    horizontalSliderRotation = MakeSlider(widgetRotation, "horizontalSliderRotation", 360, 0);
    verticalLayout_4->addWidget(horizontalSliderRotation);
    verticalLayout_2->addWidget(widgetRotation);

    // Built inline rather than with MakeSection, because its row holds buttons, not labels.
    widgetOperation = new QWidget(widgetContent);
    widgetOperation->setObjectName(QStringLiteral("widgetOperation"));
    verticalLayout_5 = new QVBoxLayout(widgetOperation);
    verticalLayout_5->setObjectName(QStringLiteral("verticalLayout_5"));
    verticalLayout_5->setSpacing(12);
    horizontalLayout_4 = new QHBoxLayout();
    horizontalLayout_4->setObjectName(QStringLiteral("horizontalLayout_4"));
    horizontalLayout_4->setSpacing(4);
    btnExtractImage = MakeOperation(widgetOperation, "btnExtractImage", horizontalLayout_4);
    btnReplacImage = MakeOperation(widgetOperation, "btnReplacImage", horizontalLayout_4);
    btnHorFlip = MakeOperation(widgetOperation, "btnHorFlip", horizontalLayout_4);
    btnVertFlip = MakeOperation(widgetOperation, "btnVertFlip", horizontalLayout_4);
    verticalLayout_5->addLayout(horizontalLayout_4);
    verticalLayout_2->addWidget(widgetOperation);

    // The checkbox sits directly in the content layout, below the operation section.
    checkBoxImageRate = new QCheckBox(widgetContent);
    checkBoxImageRate->setObjectName(QStringLiteral("checkBoxImageRate"));
    verticalLayout_2->addWidget(checkBoxImageRate);
    verticalLayout->addWidget(widgetContent);

    // Must follow the creation of every widget it sets text on.
    retranslateUi(host);
}

// Sets only texts. Calling it again resets both value labels to their initial texts, whatever the
// sliders hold.
void Ui_FormEditImage::retranslateUi(QWidget *host)
{
    host->setWindowTitle(Tr("图片设置"));
    labelTitle->setText(Tr("图片设置"));
    pushButtonClose->setText(Tr("×"));
    label->setText(Tr("透明度"));
    labelAlpha->setText(Tr("100%"));
    label_2->setText(Tr("旋转角度"));
    labelRotationDegree->setText(Tr("0°"));
    btnExtractImage->setText(Tr("提取"));
    btnReplacImage->setText(Tr("替换"));
    btnHorFlip->setText(Tr("水平翻转"));
    btnVertFlip->setText(Tr("垂直翻转"));
    checkBoxImageRate->setText(Tr("锁定比例"));
}
