/*
 * Builds the picture-watermark editing dialog in code: a title row with a close button, then a row
 * for width and height in pixels, locked ratio and original size, and a row for rotation, opacity
 * and OK. The nesting runs outerLayout, then dialogBg, then innerLayout, which holds the title
 * widget and the content layout. Every widget gets an object name and a parent here. No signals
 * are connected, so the form using this sets up all behaviour.
 */
#include "watermark/Ui_FormImageItemEdit.h"

#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// A label owned by the given parent and named like the form's other members.
QLabel *NewLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

// The minimum width is set apart from the range: the size boxes take 1..10000 at 100 pixels, the
// opacity box 0..100 at 60.
QSpinBox *NewSpinBox(QWidget *parent, const char *name, int minimum, int maximum, int minimumWidth)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(minimum, maximum);
    box->setMinimumWidth(minimumWidth);
    return box;
}

} // namespace

void Ui_FormImageItemEdit::setupUi(QDialog *form)
{
    form->setObjectName(QStringLiteral("FormImageItemEdit"));
    // A starting size of 611 by 147 pixels; the layouts may grow it.
    form->resize(611, 147);
    form->setWindowTitle(QStringLiteral("图片水印编辑"));
    outerLayout = new QVBoxLayout(form);
    outerLayout->setObjectName(QStringLiteral("outerLayout"));
    // The 12-pixel outer margin leaves space between the dialog's edge and dialogBg.
    outerLayout->setContentsMargins(12, 12, 12, 12);
    dialogBg = new QFrame(form);
    dialogBg->setObjectName(QStringLiteral("dialogBg"));
    dialogBg->setFrameShape(QFrame::NoFrame);
    dialogBg->setFrameShadow(QFrame::Plain);
    innerLayout = new QVBoxLayout(dialogBg);
    innerLayout->setObjectName(QStringLiteral("innerLayout"));
    // No spacing or margins, so the title row sits directly on the content.
    innerLayout->setSpacing(0);
    innerLayout->setContentsMargins(0, 0, 0, 0);
    outerLayout->addWidget(dialogBg);

    widgetTitle = new QWidget(dialogBg);
    widgetTitle->setObjectName(QStringLiteral("widgetTitle"));
    horizontalLayout_3 = new QHBoxLayout(widgetTitle);
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    horizontalLayout_3->setSpacing(4);
    horizontalLayout_3->setContentsMargins(2, 0, 2, 0);
    label_15 = NewLabel(widgetTitle, "label_15", QStringLiteral("水印设置"));
    label_15->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalLayout_3->addWidget(label_15);
    horizontalLayout_3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pushButtonClose = new QPushButton(QStringLiteral("×"), widgetTitle);
    pushButtonClose->setObjectName(QStringLiteral("pushButtonClose"));
    pushButtonClose->setFixedSize(26, 26);
    pushButtonClose->setFlat(true);
    // The close button takes no focus and is never the default, so Return in a spin box cannot
    // trigger it.
    pushButtonClose->setFocusPolicy(Qt::NoFocus);
    pushButtonClose->setAutoDefault(false);
    pushButtonClose->setDefault(false);
    horizontalLayout_3->addWidget(pushButtonClose);
    innerLayout->addWidget(widgetTitle);

    verticalLayoutContent = new QVBoxLayout;
    verticalLayoutContent->setObjectName(QStringLiteral("verticalLayoutContent"));
    // Margins of 8 left, 0 top, 6 right and 6 bottom around both rows.
    verticalLayoutContent->setContentsMargins(8, 0, 6, 6);

    horizontalLayoutTop = new QHBoxLayout;
    horizontalLayoutTop->setObjectName(QStringLiteral("horizontalLayoutTop"));
    horizontalLayoutTop->setSpacing(3);
    // The style's default margins are kept except the bottom, which is set to 5 to part the two
    // rows.
    const QMargins top = horizontalLayoutTop->contentsMargins();
    horizontalLayoutTop->setContentsMargins(top.left(), top.top(), top.right(), 5);
    // The size boxes hold pixels, so their unit labels say so.
    label_2 = NewLabel(dialogBg, "label_2", QStringLiteral("宽度:"));
    // A minimum of 1 keeps the size from being 0.
    spinBoxWidth = NewSpinBox(dialogBg, "spinBoxWidth", 1, 10000, 100);
    label_5 = NewLabel(dialogBg, "label_5", QStringLiteral("像素"));
    label_3 = NewLabel(dialogBg, "label_3", QStringLiteral("高度:"));
    spinBoxHeight = NewSpinBox(dialogBg, "spinBoxHeight", 1, 10000, 100);
    label = NewLabel(dialogBg, "label", QStringLiteral("像素"));
    checkBoxRate = new QCheckBox(QStringLiteral(" 锁定比例"), dialogBg);
    checkBoxRate->setObjectName(QStringLiteral("checkBoxRate"));
    // The ratio starts locked.
    checkBoxRate->setChecked(true);
    pushButtonOriginSize = new QPushButton(QStringLiteral("原始尺寸"), dialogBg);
    pushButtonOriginSize->setObjectName(QStringLiteral("pushButtonOriginSize"));
    // The widgets go in reading order, left to right.
    for (QWidget *widget : {static_cast<QWidget *>(label_2), static_cast<QWidget *>(spinBoxWidth),
                            static_cast<QWidget *>(label_5), static_cast<QWidget *>(label_3),
                            static_cast<QWidget *>(spinBoxHeight), static_cast<QWidget *>(label),
                            static_cast<QWidget *>(checkBoxRate), static_cast<QWidget *>(pushButtonOriginSize)})
        horizontalLayoutTop->addWidget(widget);
    verticalLayoutContent->addLayout(horizontalLayoutTop);

    horizontalLayoutBottom = new QHBoxLayout;
    horizontalLayoutBottom->setObjectName(QStringLiteral("horizontalLayoutBottom"));
    horizontalLayoutBottom->setSpacing(3);
    label_4 = NewLabel(dialogBg, "label_4", QStringLiteral("旋转角度:"));
    // -360..360 allows a full turn either way.
    spinBoxRotation = NewSpinBox(dialogBg, "spinBoxRotation", -360, 360, 100);
    label_6 = NewLabel(dialogBg, "label_6", QStringLiteral("透明度:"));
    label_6->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The range matches the "(0-100)" label beside it.
    spinBoxAlpha = NewSpinBox(dialogBg, "spinBoxAlpha", 0, 100, 60);
    label_7 = NewLabel(dialogBg, "label_7", QStringLiteral("(0-100)"));
    pushButtonOk = new QPushButton(QStringLiteral("确定"), dialogBg);
    pushButtonOk->setObjectName(QStringLiteral("pushButtonOk"));
    horizontalLayoutBottom->addWidget(label_4);
    horizontalLayoutBottom->addWidget(spinBoxRotation);
    horizontalLayoutBottom->addItem(new QSpacerItem(40, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    horizontalLayoutBottom->addWidget(label_6);
    horizontalLayoutBottom->addWidget(spinBoxAlpha);
    horizontalLayoutBottom->addWidget(label_7);
    horizontalLayoutBottom->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // Bottom row items run: label_4 0, rotation box 1, fixed spacer 2, label_6 3, opacity box 4,
    // label_7 5, spacer 6, OK 7, spacer 8.
    horizontalLayoutBottom->addWidget(pushButtonOk);
    horizontalLayoutBottom->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // Stretch 3 after label_7's spacer and 1 after the button's.
    horizontalLayoutBottom->setStretch(6, 3);
    // Spare width is shared about 3 to 1 between the two spacers: with 80 pixels spare, about 60
    // go before OK and 20 after, so the button sits right of the middle.
    horizontalLayoutBottom->setStretch(8, 1);
    verticalLayoutContent->addLayout(horizontalLayoutBottom);
    // An expanding spacer takes any extra height, keeping both rows at the top.
    verticalLayoutContent->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    innerLayout->addLayout(verticalLayoutContent);
}
