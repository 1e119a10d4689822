/*
 * Builds the header bar used over side panels. A zero-margin vertical layout holds a white row
 * fixed at 40 pixels and an empty body widget below it. In the row, an expanding spacer pushes the
 * close button and the title to the left. A click on the close button is re-sent as
 * SignalClickClose with the header as sender. The two static factories build the same close button
 * and bold title for panels that lay out their own header row.
 */
#include "panels/FormHeader.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

FormHeader::FormHeader(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FormHeader"));
    // The type selector styles the header itself; the children get their own sheets below.
    setStyleSheet(QStringLiteral("FormHeader { background-color: white; border: none; }"));
    // Without this attribute, a plain QWidget subclass does not paint the background that the
    // style sheet sets.
    setAttribute(Qt::WA_StyledBackground, true);

    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    auto *widgetContent = new QWidget(this);
    widgetContent->setObjectName(QStringLiteral("widgetContent"));
    widgetContent->setFixedHeight(40);
    widgetContent->setStyleSheet(QStringLiteral("background: white; border: none;"));
    auto *row = new QHBoxLayout(widgetContent);
    row->setObjectName(QStringLiteral("horizontalLayout_Header"));
    row->setSpacing(6);
    // A 12-pixel left margin and an 8-pixel right margin frame the row; the 40-pixel fixed height
    // above keeps it from growing with the panel.
    row->setContentsMargins(12, 0, 8, 0);
    toolButtonClose = MakeCloseButton(widgetContent);
    labelHeader = MakeTitleLabel(widgetContent, tr("标题"));
    row->addWidget(toolButtonClose);
    row->addWidget(labelHeader);
    // Takes up the spare width so the button and title stay on the left.
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addWidget(widgetContent);

    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("widget"));
    // Kept as a member so panels can add their content under the row through GetBodyLayout.
    verticalLayout_Body = new QVBoxLayout(body);
    verticalLayout_Body->setObjectName(QStringLiteral("verticalLayout_Body"));
    verticalLayout_Body->setSpacing(0);
    verticalLayout_Body->setContentsMargins(0, 0, 0, 0);
    verticalLayout->addWidget(body);

    connect(toolButtonClose, &QToolButton::clicked, this, [this] { emit SignalClickClose(this); });
}

QToolButton *FormHeader::MakeCloseButton(QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("toolButtonClose"));
    button->setFixedSize(24, 24);
    button->setFont(QFont(QStringLiteral("Arial"), 12));
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoRaise(true);
    button->setToolTip(tr("关闭"));
    // The cross is a text glyph, so its size comes from the 12-point font set above rather than
    // from an image.
    button->setText(QStringLiteral("✕"));
    button->setStyleSheet(QStringLiteral(
        "QToolButton { border: none; border-radius: 4px; color: #666666; background-color: transparent; }"
        "QToolButton:hover { background-color: #e5e5e5; color: #000000; }"
        "QToolButton:pressed { background-color: #cccccc; }"));
    return button;
}

QLabel *FormHeader::MakeTitleLabel(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("labelHeader"));
    // Bold 10-point title; the transparent background lets the white row show through.
    QFont font(QStringLiteral("Microsoft YaHei UI"), 10);
    font.setBold(true);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: #333333; background: transparent; padding: 0px;"));
    return label;
}

void FormHeader::SetTitle(const QString &title)
{
    labelHeader->setText(title);
}

QString FormHeader::GetTitle() const
{
    return labelHeader->text();
}
