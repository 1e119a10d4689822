#ifndef THEMESETTINGS_H
#define THEMESETTINGS_H

#include <QIcon>
#include <QPixmap>
#include <optional>

// The application theme mode and icon, one instance per process.
class ThemeSettings
{
public:
    static ThemeSettings *Instance();

    // 0 blue, 1 yellow; start-up copies it from the settings.
    int Mode() const { return mode; }
    void SetMode(int newMode) { mode = newMode; }

    QIcon AppIcon();

private:
    ThemeSettings() = default;

    int mode = 3;
    std::optional<QPixmap> iconPixmap;
};

#endif // THEMESETTINGS_H
