#ifndef FILERECENTOPEN_H
#define FILERECENTOPEN_H

#include "app/PageFileItem.h"

// The entry of the recent files, "最近".
class FileRecentOpen : public PageFileItem
{
    Q_OBJECT

public:
    explicit FileRecentOpen(QWidget *parent = nullptr);
    void SetActive(bool active) override;
};

#endif // FILERECENTOPEN_H
