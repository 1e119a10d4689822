/*
 * Builds the shape property panel on a plain QWidget. A fixed-height title bar with a close button
 * sits over a content area that holds an opacity card, a rotation card, a colour and line-width
 * row, a position and size card, and a stretch that keeps them at the top. Small helpers in the
 * anonymous namespace make the repeated rows, cards, labels, sliders and grid cells. setupUi
 * creates each stored widget and layout, parents it to the form or a card, and stores it in the
 * matching member under its object name; retranslateUi then fills the texts. setupUi must run
 * before retranslateUi or any member is used.
 */
#include "edit/Ui_FormEditPath.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QSlider>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// The base sheet of the form: the design colours on plain widgets.
const char *const BaseStyle = R"(
QWidget { color: #1D2129; }
QLabel { color: #5F6368; }
QToolButton { background: #FFFFFF; border: 1px solid #DADCE0; }
QToolButton:hover { background: #F1F3F4; }
QToolButton:checked { background: #E8F0FE; color: #1A73E8; border-color: #1A73E8; }
QToolButton:pressed { background: #D2E3FC; }
)";

// The layout has no parent; it becomes owned by whichever layout it is later added to with
// addLayout.
QHBoxLayout *NewRow(int spacing)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(spacing);
    return row;
}

// A 40 x 20 spacer that expands only horizontally, so it pushes the widgets after it to the far
// end of the row.
QSpacerItem *HorizontalStretch()
{
    return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

// Creates the card widget and writes it through card so the caller's member is set. It returns the
// card's vertical layout with the 14-pixel margins and 10-pixel spacing that all three cards
// share.
QVBoxLayout *NewCard(QWidget *parent, QWidget **card, const char *cardName, const char *layoutName)
{
    *card = new QWidget(parent);
    (*card)->setObjectName(QString::fromLatin1(cardName));
    auto *layout = new QVBoxLayout(*card);
    layout->setObjectName(QString::fromLatin1(layoutName));
    layout->setSpacing(10);
    layout->setContentsMargins(14, 14, 14, 14);
    return layout;
}

// Each label gets an object name because connectSlotsByName and name selectors find widgets by
// that name.
QLabel *NewLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// A horizontal slider over 0..maximum that starts at value. The opacity slider uses 0..100 at 100
// and the rotation slider 0..360 at 0, which match the initial readout texts set in retranslateUi.
QSlider *NewSlider(QWidget *parent, const char *name, int maximum, int value)
{
    auto *slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(QString::fromLatin1(name));
    slider->setRange(0, maximum);
    slider->setValue(value);
    slider->setTickPosition(QSlider::NoTicks);
    return slider;
}

// One "label box" cell of the position grid.
QHBoxLayout *NewGridCell(QWidget *parent, const char *layoutName, QLabel **label, const char *labelName,
                         QDoubleSpinBox **box, const char *boxName)
{
    // A cell is a 20-pixel-wide label beside a spin box that steps by 0.1, with 4 pixels between
    // them. Both out-parameters are written so the caller's members point at the new widgets.
    auto *cell = NewRow(4);
    cell->setObjectName(QString::fromLatin1(layoutName));
    *label = NewLabel(parent, labelName);
    (*label)->setFixedWidth(20);
    *box = new QDoubleSpinBox(parent);
    (*box)->setObjectName(QString::fromLatin1(boxName));
    (*box)->setMinimumHeight(34);
    (*box)->setSingleStep(0.1);
    cell->addWidget(*label);
    cell->addWidget(*box);
    return cell;
}

} // namespace

void Ui_FormEditPath::setupUi(QWidget *form)
{
    // A name the caller has already given the form is kept; only an unnamed form becomes
    // FormEditPath.
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("FormEditPath"));
    form->resize(300, 380);
    form->setStyleSheet(QString::fromLatin1(BaseStyle));

    verticalLayout = new QVBoxLayout(form);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    // Zero margins and spacing let the title bar and content area sit flush against the form edges
    // and against each other.
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    widgetTitle = new QWidget(form);
    widgetTitle->setObjectName(QStringLiteral("widgetTitle"));
    // The fixed 42-pixel height keeps the title bar from growing when the form is resized.
    widgetTitle->setFixedHeight(42);
    horizontalLayout_Title = new QHBoxLayout(widgetTitle);
    horizontalLayout_Title->setObjectName(QStringLiteral("horizontalLayout_Title"));
    horizontalLayout_Title->setSpacing(6);
    horizontalLayout_Title->setContentsMargins(14, 0, 8, 0);
    labelTitle = NewLabel(widgetTitle, "labelTitle");
    horizontalLayout_Title->addWidget(labelTitle);
    // The stretch between the title and the close button pins the button to the right edge.
    horizontalLayout_Title->addItem(HorizontalStretch());
    pushButtonClose = new QPushButton(widgetTitle);
    pushButtonClose->setObjectName(QStringLiteral("pushButtonClose"));
    pushButtonClose->setFixedSize(28, 28);
    // The close button takes no focus, is flat and is not an auto-default, so Enter pressed in a
    // dialog hosting this form does not trigger it; setDefault(false) after retranslateUi keeps it
    // that way.
    pushButtonClose->setFocusPolicy(Qt::NoFocus);
    pushButtonClose->setFlat(true);
    pushButtonClose->setAutoDefault(false);
    horizontalLayout_Title->addWidget(pushButtonClose);
    verticalLayout->addWidget(widgetTitle);

    widgetContent = new QWidget(form);
    widgetContent->setObjectName(QStringLiteral("widgetContent"));
    verticalLayout_2 = new QVBoxLayout(widgetContent);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setSpacing(14);
    verticalLayout_2->setContentsMargins(14, 14, 14, 14);

    // The opacity card has a header row with the caption on the left and the percentage readout
    // right-aligned after a stretch, with the slider below it.
    verticalLayout_3 = NewCard(widgetContent, &widgetAlpha, "widgetAlpha", "verticalLayout_3");
    horizontalLayout_2 = NewRow(6);
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    label = NewLabel(widgetAlpha, "label");
    labelAlpha = NewLabel(widgetAlpha, "labelAlpha");
    labelAlpha->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    horizontalLayout_2->addWidget(label);
    horizontalLayout_2->addItem(HorizontalStretch());
    horizontalLayout_2->addWidget(labelAlpha);
    verticalLayout_3->addLayout(horizontalLayout_2);
    horizontalSliderAlpha = NewSlider(widgetAlpha, "horizontalSliderAlpha", 100, 100);
    verticalLayout_3->addWidget(horizontalSliderAlpha);
    verticalLayout_2->addWidget(widgetAlpha);

    // The rotation card repeats the opacity card's layout, with the degree readout right-aligned.
    verticalLayout_4 = NewCard(widgetContent, &widgetRotation, "widgetRotation", "verticalLayout_4");
    horizontalLayout_3 = NewRow(6);
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    label_2 = NewLabel(widgetRotation, "label_2");
    labelRotationDegree = NewLabel(widgetRotation, "labelRotationDegree");
    labelRotationDegree->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    horizontalLayout_3->addWidget(label_2);
    horizontalLayout_3->addItem(HorizontalStretch());
    horizontalLayout_3->addWidget(labelRotationDegree);
    verticalLayout_4->addLayout(horizontalLayout_3);
    horizontalSliderRotation = NewSlider(widgetRotation, "horizontalSliderRotation", 360, 0);
    verticalLayout_4->addWidget(horizontalSliderRotation);
    verticalLayout_2->addWidget(widgetRotation);

    // This row is not made by NewCard: it is horizontal and holds the colour button pair, then the
    // line-width label and box, then a stretch.
    widgetOperation = new QWidget(widgetContent);
    widgetOperation->setObjectName(QStringLiteral("widgetOperation"));
    horizontalLayout_4 = new QHBoxLayout(widgetOperation);
    horizontalLayout_4->setObjectName(QStringLiteral("horizontalLayout_4"));
    horizontalLayout_4->setSpacing(12);
    horizontalLayout_4->setContentsMargins(14, 14, 14, 14);
    // Zero spacing joins the 32-pixel colour button and its 16-pixel pull-down so the two read as
    // one control.
    horizontalLayout_7 = NewRow(0);
    horizontalLayout_7->setObjectName(QStringLiteral("horizontalLayout_7"));
    btnFontColor = new QToolButton(widgetOperation);
    btnFontColor->setObjectName(QStringLiteral("btnFontColor"));
    btnFontColor->setFixedSize(32, 32);
    btnFontColorPulldwon = new QToolButton(widgetOperation);
    btnFontColorPulldwon->setObjectName(QStringLiteral("btnFontColorPulldwon"));
    btnFontColorPulldwon->setFixedSize(16, 32);
    horizontalLayout_7->addWidget(btnFontColor);
    horizontalLayout_7->addWidget(btnFontColorPulldwon);
    horizontalLayout_4->addLayout(horizontalLayout_7);
    horizontalLayout_LineWidth = NewRow(5);
    horizontalLayout_LineWidth->setObjectName(QStringLiteral("horizontalLayout_LineWidth"));
    label_8 = NewLabel(widgetOperation, "label_8");
    doubleSpinBoxLineWidth = new QDoubleSpinBox(widgetOperation);
    doubleSpinBoxLineWidth->setObjectName(QStringLiteral("doubleSpinBoxLineWidth"));
    // The box width is held between 88 and 100 pixels at a height of 34, and each arrow click
    // steps by 0.5.
    doubleSpinBoxLineWidth->setMinimumSize(88, 34);
    doubleSpinBoxLineWidth->setMaximumSize(100, 34);
    doubleSpinBoxLineWidth->setSingleStep(0.5);
    horizontalLayout_LineWidth->addWidget(label_8);
    horizontalLayout_LineWidth->addWidget(doubleSpinBoxLineWidth);
    horizontalLayout_4->addLayout(horizontalLayout_LineWidth);
    horizontalLayout_4->addItem(HorizontalStretch());
    verticalLayout_2->addWidget(widgetOperation);

    verticalLayout_6 = NewCard(widgetContent, &widgetPostion, "widgetPostion", "verticalLayout_6");
    label_7 = NewLabel(widgetPostion, "label_7");
    verticalLayout_6->addWidget(label_7);
    // The grid is added to the card's layout below, which takes ownership of it.
    gridLayout = new QGridLayout;
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setHorizontalSpacing(10);
    gridLayout->setVerticalSpacing(10);
    // Grid placement: X is at row 0 column 0, Y at row 0 column 1, W at row 1 column 0 and H at
    // row 1 column 1.
    hLayoutX = NewGridCell(widgetPostion, "hLayoutX", &labelX, "labelX", &doubleSpinBoxPathX, "doubleSpinBoxPathX");
    gridLayout->addLayout(hLayoutX, 0, 0);
    hLayoutY = NewGridCell(widgetPostion, "hLayoutY", &labelY, "labelY", &doubleSpinBoxPathY, "doubleSpinBoxPathY");
    gridLayout->addLayout(hLayoutY, 0, 1);
    hLayoutW = NewGridCell(widgetPostion, "hLayoutW", &labelBlockWidth, "labelBlockWidth", &doubleSpinBoxPathWidth,
                           "doubleSpinBoxPathWidth");
    gridLayout->addLayout(hLayoutW, 1, 0);
    hLayoutH = NewGridCell(widgetPostion, "hLayoutH", &labelBlockHeight, "labelBlockHeight",
                           &doubleSpinBoxPathHeight, "doubleSpinBoxPathHeight");
    gridLayout->addLayout(hLayoutH, 1, 1);
    verticalLayout_6->addLayout(gridLayout);
    checkBoxPathSizeRateFixed = new QCheckBox(widgetPostion);
    checkBoxPathSizeRateFixed->setObjectName(QStringLiteral("checkBoxPathSizeRateFixed"));
    // The ratio lock starts unchecked.
    checkBoxPathSizeRateFixed->setChecked(false);
    verticalLayout_6->addWidget(checkBoxPathSizeRateFixed);
    verticalLayout_2->addWidget(widgetPostion);
    // The trailing vertical spacer absorbs spare height so the cards stay packed at the top.
    verticalLayout_2->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    verticalLayout->addWidget(widgetContent);

    // Texts are set first. connectSlotsByName runs last because it walks the form's children by
    // object name, so it only finds widgets that already exist and are named.
    retranslateUi(form);
    pushButtonClose->setDefault(false);
    QMetaObject::connectSlotsByName(form);
}

void Ui_FormEditPath::retranslateUi(QWidget *form)
{
    // Every string is looked up under the context FormEditPath, so translations must use that
    // context to take effect.
    const auto tr = [](const char *text) { return QCoreApplication::translate("FormEditPath", text); };
    form->setWindowTitle(tr("图形设置"));
    labelTitle->setText(tr("图形设置"));
    pushButtonClose->setText(tr("×"));
    label->setText(tr("透明度"));
    labelAlpha->setText(tr("100%"));
    label_2->setText(tr("旋转角度"));
    labelRotationDegree->setText(tr("0°"));
    btnFontColorPulldwon->setText(tr("▼"));
    label_8->setText(tr("粗细"));
    // The spin boxes show units as suffixes (px for line width, mm for position and size); value()
    // still returns the bare number.
    doubleSpinBoxLineWidth->setSuffix(tr(" px"));
    label_7->setText(tr("位置与尺寸"));
    labelX->setText(tr("X"));
    doubleSpinBoxPathX->setSuffix(tr(" mm"));
    labelY->setText(tr("Y"));
    doubleSpinBoxPathY->setSuffix(tr(" mm"));
    labelBlockWidth->setText(tr("W"));
    doubleSpinBoxPathWidth->setSuffix(tr(" mm"));
    labelBlockHeight->setText(tr("H"));
    doubleSpinBoxPathHeight->setSuffix(tr(" mm"));
    checkBoxPathSizeRateFixed->setText(tr("锁定比例"));
}
