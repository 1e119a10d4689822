/*
 * Keeps a list of registered buttons and finds a group's members by reading each button's group
 * property at call time, so changing that property moves the button to another group. Checking one
 * button unchecks the rest of its group.
 */
#include "app/ButtonGroupManage.h"

#include <QAbstractButton>
#include <QVariant>

void ButtonGroupManage::AddButton(QObject *button, const QString &group)
{
    if (!button)
        return;
    button->setProperty(GroupProperty, group);
    // A registered object that is not a button gets the property but no checkable flag, and every
    // lookup skips it.
    if (auto *checkable = qobject_cast<QAbstractButton *>(button))
        checkable->setCheckable(true);
    entries.append(QSharedPointer<Entry>::create(Entry{button, group}));
}

QList<QAbstractButton *> ButtonGroupManage::GetGroupButtons(const QString &group) const
{
    QList<QAbstractButton *> buttons;
    const auto snapshot = entries;
    for (const QSharedPointer<Entry> &entry : snapshot) {
        auto *button = qobject_cast<QAbstractButton *>(entry->button);
        if (button && button->property(GroupProperty).toString() == group)
            buttons.append(button);
    }
    return buttons;
}

void ButtonGroupManage::SetButtonChecked(QAbstractButton *button)
{
    if (!button)
        return;
    button->setChecked(true);
    // The group is read from the button's own property, so even a button that was never registered
    // unchecks the registered members of its group.
    const QList<QAbstractButton *> group = GetGroupButtons(button->property(GroupProperty).toString());
    for (QAbstractButton *other : group) {
        // The button itself is skipped, even if it was registered twice.
        if (other != button)
            other->setChecked(false);
    }
}

void ButtonGroupManage::SetGroupChecked(const QString &group, bool checked)
{
    const QList<QAbstractButton *> buttons = GetGroupButtons(group);
    for (QAbstractButton *button : buttons)
        button->setChecked(checked);
}
