/*
 * A navigation entry with icons supplied by the caller; SwitchLook swaps between them when the
 * entry becomes active or inactive.
 */
#include "app/FileBrowserEntryItem.h"

FileBrowserEntryItem::FileBrowserEntryItem(const QString &text, const QIcon &icon, const QIcon &activeIcon,
                                           QWidget *parent)
    : PageFileItem(parent)
    , icon(icon)
    , activeIcon(activeIcon.isNull() ? icon : activeIcon)
{
    setObjectName(QStringLiteral("FileBrowserEntryItem"));
    BuildRow(text, icon);
}

void FileBrowserEntryItem::SetActive(bool active)
{
    SwitchLook(active, icon, activeIcon);
}
