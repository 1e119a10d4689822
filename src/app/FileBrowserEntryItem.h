#ifndef FILEBROWSERENTRYITEM_H
#define FILEBROWSERENTRYITEM_H

#include "app/PageFileItem.h"

// The entry of a browsable location, with the text and icons its owner gives; a null
// active icon shows the normal one in both states.
class FileBrowserEntryItem : public PageFileItem
{
    Q_OBJECT

public:
    FileBrowserEntryItem(const QString &text, const QIcon &icon, const QIcon &activeIcon, QWidget *parent = nullptr);
    void SetActive(bool active) override;

private:
    QIcon icon;
    QIcon activeIcon;
};

#endif // FILEBROWSERENTRYITEM_H
