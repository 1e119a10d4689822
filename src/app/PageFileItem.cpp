/*
 * Builds and restyles the row widget of a navigation entry. BuildRow lays out a fixed-height row
 * of left padding, an icon label, a text label and trailing space. SwitchLook then swaps the icon
 * and the text style when the active state changes. A subclass must call BuildRow before any
 * SwitchLook, because ApplyLook writes to both labels and they stay null until BuildRow creates
 * them.
 */
#include "app/PageFileItem.h"

#include "app/ShellUtilities.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {
// The two text styles differ only in colour and font weight, so the font size and the row height
// stay the same when an entry becomes active.
const char ActiveTextStyle[] = "color: #101828; font-size: 10pt; font-family: \"Microsoft YaHei\"; "
                               "font-weight: 600; background: transparent;";
const char InactiveTextStyle[] = "color: #243041; font-size: 10pt; font-family: \"Microsoft YaHei\"; "
                                 "font-weight: 500; background: transparent;";
}

PageFileItem::PageFileItem(QWidget *parent)
    : QWidget(parent)
{
    InitShellResources();
}

void PageFileItem::BuildRow(const QString &text, const QIcon &normalIcon)
{
    setAttribute(Qt::WA_StyledBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Setting the minimum and maximum to the same EntryHeight pins the row at 46 pixels, whatever
    // height the tree's layout offers.
    setMinimumHeight(EntryHeight);
    setMaximumHeight(EntryHeight);
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    // From the left the row holds a 20-pixel fixed gap, the 20-pixel icon, a 12-pixel gap, the
    // text, an expanding spacer that takes the rest of the width, and a 14-pixel fixed gap.
    layout->addItem(new QSpacerItem(20, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
    labelLogo = new QLabel(this);
    labelLogo->setObjectName(QStringLiteral("labelLogo"));
    labelLogo->setFixedSize(IconSize, IconSize);
    labelLogo->setAlignment(Qt::AlignCenter);
    layout->addWidget(labelLogo, 0, Qt::AlignVCenter);
    layout->addItem(new QSpacerItem(12, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
    labelText = new QLabel(text, this);
    labelText->setObjectName(QStringLiteral("labelText"));
    labelText->setFixedHeight(EntryHeight);
    labelText->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    labelText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(labelText, 0, Qt::AlignVCenter);
    layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addItem(new QSpacerItem(14, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
    // active is still false at this point, so the first look is the inactive style with the normal
    // icon.
    ApplyLook(normalIcon);
}

void PageFileItem::SwitchLook(bool newActive, const QIcon &normalIcon, const QIcon &activeIcon)
{
    // The early return keeps repeated calls with an unchanged state from rebuilding the pixmap and
    // style sheet.
    if (newActive == active)
        return;
    active = newActive;
    ApplyLook(active ? activeIcon : normalIcon);
}

void PageFileItem::ApplyLook(const QIcon &icon)
{
    // The pixmap is requested at exactly IconSize, so the fixed-size label shows it without
    // scaling.
    labelLogo->setPixmap(icon.pixmap(QSize(IconSize, IconSize), QIcon::Normal, QIcon::Off));
    labelText->setStyleSheet(QLatin1String(active ? ActiveTextStyle : InactiveTextStyle));
}
