#include "core/ThemeSettings.h"

ThemeSettings *ThemeSettings::Instance()
{
    // Never destroyed: dialogs may still ask for the icon while the process ends.
    static ThemeSettings *instance = new ThemeSettings;
    return instance;
}

QIcon ThemeSettings::AppIcon()
{
    // Loaded once; a missing resource stays cached as an empty pixmap.
    if (!iconPixmap)
        iconPixmap = QPixmap(QStringLiteral(":/res/ofdFileLogo.png"));
    return QIcon(*iconPixmap);
}
