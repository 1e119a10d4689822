/*
 * The recent-files entry. It builds its row with the normal icon and switches between the two
 * icons in SetActive.
 */
#include "app/FileRecentOpen.h"

namespace {
// Made once and shared by every entry of this kind.
const QIcon &NormalIcon()
{
    // Each icon is a function-local static, built on first use and then shared.
    static const QIcon icon(QStringLiteral(":/res/zorvin/nav_recent.svg"));
    return icon;
}

const QIcon &ActiveIcon()
{
    static const QIcon icon(QStringLiteral(":/res/zorvin/nav_recent_active.svg"));
    return icon;
}
}

FileRecentOpen::FileRecentOpen(QWidget *parent)
    : PageFileItem(parent)
{
    setObjectName(QStringLiteral("FileRecentOpen"));
    BuildRow(tr("最近"), NormalIcon());
}

void FileRecentOpen::SetActive(bool active)
{
    SwitchLook(active, NormalIcon(), ActiveIcon());
}
