/*
 * The starred-files entry. It builds its row with the normal icon and switches between the two
 * icons in SetActive.
 */
#include "app/FileFavorite.h"

namespace {
// Made once and shared by every entry of this kind.
const QIcon &NormalIcon()
{
    // Each icon is a function-local static, built on first use and then shared.
    static const QIcon icon(QStringLiteral(":/res/zorvin/nav_favorite.svg"));
    return icon;
}

const QIcon &ActiveIcon()
{
    static const QIcon icon(QStringLiteral(":/res/zorvin/nav_favorite_active.svg"));
    return icon;
}
}

FileFavorite::FileFavorite(QWidget *parent)
    : PageFileItem(parent)
{
    setObjectName(QStringLiteral("FileFavorite"));
    BuildRow(tr("星标"), NormalIcon());
}

void FileFavorite::SetActive(bool active)
{
    SwitchLook(active, NormalIcon(), ActiveIcon());
}
