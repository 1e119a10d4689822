/*
 * Builds the custom-tag panel's header. It has the same 40-pixel white row as FormHeader: the
 * shared close button and title on the left, an expanding spacer, then an add button near the
 * right edge. Below the row sits an empty body widget. Both buttons are re-sent as signals that
 * carry this header, so a receiver handling several panels can tell them apart.
 */
#include "panels/FormHeaderCustomtag.h"

#include "panels/FormHeader.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

FormHeaderCustomtag::FormHeaderCustomtag(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FormHeaderCustomtag"));
    // Lets the type-selector background on the next line paint on this QWidget subclass.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("FormHeaderCustomtag { background-color: white; border: none; }"));
    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    auto *widgetContent = new QWidget(this);
    widgetContent->setObjectName(QStringLiteral("widgetContent"));
    widgetContent->setFixedHeight(40);
    widgetContent->setStyleSheet(QStringLiteral("background: white; border: none;"));
    auto *row = new QHBoxLayout(widgetContent);
    row->setSpacing(6);
    row->setContentsMargins(12, 0, 8, 0);
    // Only the button's clicked signal is needed, so no member keeps it; the add button is kept
    // for GetAddButton.
    QToolButton *toolButtonClose = FormHeader::MakeCloseButton(widgetContent);
    row->addWidget(toolButtonClose);
    row->addWidget(FormHeader::MakeTitleLabel(widgetContent, tr("标引")));
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    toolButtonAdd = new QToolButton(widgetContent);
    toolButtonAdd->setObjectName(QStringLiteral("toolButtonAdd"));
    toolButtonAdd->setFixedSize(24, 24);
    // The icon is drawn as a centred, non-repeating background image, and hover only greys the
    // background behind it.
    toolButtonAdd->setStyleSheet(QStringLiteral(
        "QToolButton { background-image: url(:/res/zorvin/left-bookmark-add.svg); background-position: center;"
        " background-repeat: no-repeat; background-color: transparent; border: none; border-radius: 4px; }"
        "QToolButton:hover { background-color: #e5e5e5; }"));
    row->addWidget(toolButtonAdd);
    // Adds 4 pixels to the row's 8-pixel right margin, so the add button sits 12 pixels from the
    // edge, as the close button does on the left.
    row->addSpacing(4);
    verticalLayout->addWidget(widgetContent);
    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("widget"));
    // The body has no layout of its own and stays empty under the row.
    verticalLayout->addWidget(body);
    connect(toolButtonClose, &QToolButton::clicked, this, [this] { emit SignalClickClose(this); });
    connect(toolButtonAdd, &QToolButton::clicked, this, [this] { emit SignalClickAdd(this); });
}
