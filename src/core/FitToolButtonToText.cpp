/*
 * Sizes a tool button to its text in an 8 pt font: the width is the text advance plus 12 pixels,
 * and the height is the line height plus 36.
 */
#include "core/FitToolButtonToText.h"

#include <QFont>
#include <QFontMetrics>
#include <QToolButton>

namespace {
const int TextSideRoom = 12;
const int IconRoom = 36;
}

void FitToolButtonToText(QToolButton *button)
{
    if (!button) {
        return;
    }
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPointSize(8);
    button->setFont(font);
    const QFontMetrics metrics(font);
    button->setFixedSize(metrics.horizontalAdvance(button->text()) + TextSideRoom,
                         metrics.height() + IconRoom);
}
