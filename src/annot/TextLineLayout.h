#ifndef TEXTLINELAYOUT_H
#define TEXTLINELAYOUT_H

#include <QList>
#include <QString>

// One line of an annotation's text as written into a TextObject: its characters without
// tabs, the offset of its first character and the advances between characters, in
// millimetres.
struct TextLineLayout
{
    QString text;
    double offsetX = 0;
    // Empty for fewer than two characters.
    QString deltaX;
};

// The text cut at line feeds, a trailing carriage return dropped from each line; a wide
// character takes two columns of half the font size, a tab moves to the next fourth column.
QList<TextLineLayout> LayoutTextLines(const QString &text, double fontSizeMm);
// One run of equal advances: the step alone, or "g count step".
void AppendDeltaXRun(QString &text, int count, double step);

#endif // TEXTLINELAYOUT_H
