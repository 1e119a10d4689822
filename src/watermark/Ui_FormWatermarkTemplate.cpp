/*
 * Builds the watermark template dialog. It has a title bar and a content area, and the content
 * area holds a scroll area with an empty vertical layout and a row of apply, delete and close
 * buttons. setupUi creates the widgets top-down and stores each one in a member. Every widget gets
 * a Qt parent, directly or through the scroll area, so all of them are deleted with the dialog.
 */
#include "watermark/Ui_FormWatermarkTemplate.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// Each button gets its own style sheet, so padding differs per button without a shared rule.
QPushButton *NewButton(QWidget *parent, const char *name, const QString &text, const QString &style)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setStyleSheet(style);
    return button;
}

} // namespace

void Ui_FormWatermarkTemplate::setupUi(QDialog *form)
{
    form->setObjectName(QStringLiteral("FormWatermarkTemplate"));
    form->resize(987, 635);
    form->setWindowTitle(QStringLiteral("水印模板编辑"));
    // An empty style sheet leaves the dialog unstyled by any sheet of its own.
    form->setStyleSheet(QString());
    verticalLayout = new QVBoxLayout(form);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    widgetTitle = new QWidget(form);
    widgetTitle->setObjectName(QStringLiteral("widgetTitle"));
    horizontalLayout = new QHBoxLayout(widgetTitle);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(4);
    horizontalLayout->setContentsMargins(2, 0, 2, 0);
    label_15 = new QLabel(QStringLiteral("水印模板编辑"), widgetTitle);
    label_15->setObjectName(QStringLiteral("label_15"));
    label_15->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalLayout->addWidget(label_15);
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pushButtonClose = new QPushButton(QStringLiteral("×"), widgetTitle);
    pushButtonClose->setObjectName(QStringLiteral("pushButtonClose"));
    pushButtonClose->setFixedSize(26, 26);
    pushButtonClose->setFlat(true);
    // The close button takes no focus and is never the default, so Enter does not close the dialog
    // through it.
    pushButtonClose->setFocusPolicy(Qt::NoFocus);
    pushButtonClose->setAutoDefault(false);
    pushButtonClose->setDefault(false);
    horizontalLayout->addWidget(pushButtonClose);
    verticalLayout->addWidget(widgetTitle);

    widgetContent = new QWidget(form);
    widgetContent->setObjectName(QStringLiteral("widgetContent"));
    verticalLayout_2 = new QVBoxLayout(widgetContent);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setContentsMargins(6, 6, 6, 6);
    scrollAreaWatermark = new QScrollArea(widgetContent);
    scrollAreaWatermark->setObjectName(QStringLiteral("scrollAreaWatermark"));
    // A resizable scroll area sizes its contents to the viewport, so scroll bars appear only when
    // the contents' minimum size is larger than the viewport.
    scrollAreaWatermark->setWidgetResizable(true);
    // The contents widget is created without a parent. setWidget on the next lines hands it to the
    // scroll area, which then owns it.
    scrollAreaWidgetContentsWatermark = new QWidget;
    scrollAreaWidgetContentsWatermark->setObjectName(QStringLiteral("scrollAreaWidgetContentsWatermark"));
    // verticalLayoutView starts with no items, so the scroll area is empty at first.
    verticalLayoutView = new QVBoxLayout(scrollAreaWidgetContentsWatermark);
    verticalLayoutView->setObjectName(QStringLiteral("verticalLayoutView"));
    scrollAreaWatermark->setWidget(scrollAreaWidgetContentsWatermark);
    verticalLayout_2->addWidget(scrollAreaWatermark);

    widget = new QWidget(widgetContent);
    widget->setObjectName(QStringLiteral("widget"));
    horizontalLayout_2 = new QHBoxLayout(widget);
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    // Keeps the default left and right margins and sets the top and bottom margins to 5.
    const QMargins margins = horizontalLayout_2->contentsMargins();
    horizontalLayout_2->setContentsMargins(margins.left(), 5, margins.right(), 5);
    // Apply and delete get 20 px of side padding. Close gets 40 px and so appears wider.
    const QString actionStyle = QStringLiteral("QPushButton\n{\n\tpadding:10px 20px;\n}");
    pushButtonApply = NewButton(widget, "pushButtonApply", QStringLiteral("应用当前水印"), actionStyle);
    pushButtonDelete = NewButton(widget, "pushButtonDelete", QStringLiteral("删除当前水印"), actionStyle);
    pushButtonClose2 = NewButton(widget, "pushButtonClose2", QStringLiteral("关闭"),
                                 QStringLiteral("QPushButton\n{\n\tpadding:10px 40px;\n}"));
    horizontalLayout_2->addWidget(pushButtonApply);
    horizontalLayout_2->addWidget(pushButtonDelete);
    // The expanding spacer pushes Close to the right. The fixed 40 px spacer after it keeps a gap
    // between Close and the right edge.
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    horizontalLayout_2->addWidget(pushButtonClose2);
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    verticalLayout_2->addWidget(widget);
    // A stretch of 1 gives all spare height to the content area, so the title bar keeps its size.
    verticalLayout->addWidget(widgetContent, 1);
}
