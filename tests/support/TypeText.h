#ifndef TYPETEXT_H
#define TYPETEXT_H

#include <QString>

class QWidget;

// Types the text into the widget one key at a time, as a keyboard does; characters outside
// ASCII arrive as key events carrying their text (QTest::keyClicks takes ASCII only).
void TypeText(QWidget *widget, const QString &text);

#endif // TYPETEXT_H
