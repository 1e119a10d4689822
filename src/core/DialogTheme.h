#ifndef DIALOGTHEME_H
#define DIALOGTHEME_H

#include <QColor>
#include <QString>

class QPushButton;
class QWidget;

// The common look of the program's frameless dialogs.
class DialogTheme
{
public:
    // Removes the native frame, clears the dialog's own background and draws the
    // white "dialogBg" frame; the style sheet rules are added once per widget.
    static void Apply(QWidget *dialog);
    // Flattens the small title-bar close buttons among the widget's descendants.
    static void StyleTitleButtons(QWidget *widget);
    static void MakeFlatButton(QPushButton *button);
    static void StyleCloseButton(QPushButton *button);
    static void EnableStyledBackground(QWidget *widget);
    // Lets changed dynamic properties take effect in the widget's style sheet.
    static void Repolish(QWidget *widget);
    static QString RgbString(const QColor &color);
    static QString RgbaString(const QColor &color, int alpha);
};

#endif // DIALOGTHEME_H
