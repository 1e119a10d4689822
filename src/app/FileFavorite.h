#ifndef FILEFAVORITE_H
#define FILEFAVORITE_H

#include "app/PageFileItem.h"

// The entry of the starred files, "星标".
class FileFavorite : public PageFileItem
{
    Q_OBJECT

public:
    explicit FileFavorite(QWidget *parent = nullptr);
    void SetActive(bool active) override;
};

#endif // FILEFAVORITE_H
