#ifndef SHELLUTILITIES_H
#define SHELLUTILITIES_H

#include <QColor>
#include <QPixmap>
#include <QSize>
#include <QString>

class QWidget;

// Small helpers of the user interface.

QString SystemTempPath();
// Registers the shell's icons, theme and home-page pictures, which sit in the static
// library where nothing else would pull them in; once per process.
void InitShellResources();
// The text through UTF-8 and back, cut before its first NUL character.
QString Utf8Recode(const QString &text);
// Restores a minimised window, shows a hidden one, and activates it.
void ShowAndActivate(QWidget *window);
// folder/name when no entry of the folder has that name, else the first free
// "base(n).suffix"; empty when all numbers up to maxNumber are taken.
constexpr int MaxUniqueFileNumber = 9999;
QString UniqueFilePath(const QString &folder, const QString &fileName, int maxNumber = MaxUniqueFileNumber);
// 32 upper-case hexadecimal digits; empty when the file cannot be read.
QString FileMd5Hex(const QString &path);

// The three lighter shades a skin colour gives its style sheets (%4, %5 and %6).
struct SkinShades
{
    QColor light;
    QColor lighter;
    QColor lightest;
};
SkinShades SkinShadesOf(const QColor &color);
// The sheet ":/res/pdf/QSS/<name>.css" filled with the colour (%1 to %3 its red, green and
// blue, %4 to %6 its shades, %7 itself), set on the widget after or in place of its own
// sheet; false, with nothing changed, when there is no such sheet.
bool ApplySkinStyleSheet(QWidget *widget, const QString &sheetName, const QColor &color, bool append);
// The picture shown only where the mask is opaque, both scaled to the size (the mask's own
// size when it is empty).
QPixmap MaskedPixmap(const QPixmap &picture, const QPixmap &mask, const QSize &size);

#endif // SHELLUTILITIES_H
