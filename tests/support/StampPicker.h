#ifndef STAMPPICKER_H
#define STAMPPICKER_H

#include <QString>

class QToolButton;

// Chooses a picture with "添加图章" as a user does: the picture becomes one of the user's custom
// stamps, the button opens the stamp picker, and a click on that stamp's thumbnail closes it;
// the button's window is then active again. The stamp's file, or empty when the picker did not
// show it or did not close.
QString PickStamp(QToolButton *button, const QString &picture);

#endif // STAMPPICKER_H
