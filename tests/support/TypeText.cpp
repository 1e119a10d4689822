/*
 * ASCII goes through keyClick, which gives it a key code; other characters have none, so only
 * their text is sent.
 */
#include "support/TypeText.h"

#include <QtTest>

void TypeText(QWidget *widget, const QString &text)
{
    for (const QChar ch : text) {
        if (ch.unicode() < 0x80)
            QTest::keyClick(widget, ch.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}
