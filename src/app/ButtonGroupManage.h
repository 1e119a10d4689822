#ifndef BUTTONGROUPMANAGE_H
#define BUTTONGROUPMANAGE_H

#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QVector>

class QAbstractButton;
class QObject;

// Named groups of checkable tool buttons in which the owner keeps one checked. A button's
// group is its "btn_GroupName" property, so the operations follow the property, not the
// name it was registered with. The buttons must outlive the manager's last call.
class ButtonGroupManage
{
public:
    static constexpr const char *GroupProperty = "btn_GroupName";

    ButtonGroupManage() = default;

    void AddButton(QObject *button, const QString &group);
    // The registered buttons of the group, in registration order (a button added twice twice).
    QList<QAbstractButton *> GetGroupButtons(const QString &group) const;
    // Checks the button and unchecks the others of its group.
    void SetButtonChecked(QAbstractButton *button);
    void SetGroupChecked(const QString &group, bool checked);

private:
    struct Entry
    {
        QObject *button = nullptr;
        QString group;
    };

    QVector<QSharedPointer<Entry>> entries;
};

#endif // BUTTONGROUPMANAGE_H
