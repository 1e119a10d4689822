/*
 * A navigation entry widget: a 60-pixel-high row holding a zero-width logo label, the entry text
 * and a small coloured marker at the right edge, plus a pointer to an associated tree item.
 * SetActive shows or hides the marker and IsActive reads that state back.
 */
#include "security/PageItem.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>

PageItem::PageItem(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PageItem"));
    resize(296, 60);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setMinimumHeight(60);
    const QFont font(QStringLiteral("微软雅黑"), 12);
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    auto *labelLogo = new QLabel(this);
    labelLogo->setObjectName(QStringLiteral("labelLogo"));
    // Fixed width 0 keeps the logo slot from taking any room in the row.
    labelLogo->setFixedSize(0, 24);
    labelLogo->setFont(font);
    layout->addWidget(labelLogo);
    layout->addItem(new QSpacerItem(0, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    labelText = new QLabel(tr("属性名称"), this);
    labelText->setObjectName(QStringLiteral("labelText"));
    labelText->setFont(font);
    layout->addWidget(labelText);
    // The expanding spacer pushes the marker to the right end of the row.
    layout->addItem(new QSpacerItem(23, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // The marker is drawn by the style: a small bar in the dialogs' accent colour.
    labelCurFlag = new QLabel(this);
    labelCurFlag->setObjectName(QStringLiteral("labelCurFlag"));
    labelCurFlag->setFixedSize(7, 12);
    labelCurFlag->setStyleSheet(QStringLiteral("background-color: #3b6cff; border-radius: 2px;"));
    layout->addWidget(labelCurFlag);
    layout->addItem(new QSpacerItem(15, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
}

void PageItem::SetText(const QString &text)
{
    labelText->setText(text);
}

QString PageItem::GetText() const
{
    return labelText->text();
}

void PageItem::SetActive(bool active)
{
    labelCurFlag->setVisible(active);
}

bool PageItem::IsActive() const
{
    // isHidden reads the marker's own flag, so the answer holds even while the entry itself is not
    // shown; a new entry reports active until SetActive(false) is called.
    return !labelCurFlag->isHidden();
}
