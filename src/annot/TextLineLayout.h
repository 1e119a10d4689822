#ifndef TEXTLINELAYOUT_H
#define TEXTLINELAYOUT_H

#include <QList>
#include <QString>

// One line of an annotation's text as written in a TextCode: its characters without tabs,
// where the first one stands and the steps between them, all in millimetres. A character
// above 127 is two columns wide, any other one column, a column half the font size.
struct TextLineLayout
{
    QString text;
    double xOffset = 0;
    // "DeltaX" text; empty for fewer than two characters.
    QString deltaX;
    // From the first character's left to the last one's right edge.
    double width = 0;
};

// The lines of the text, split at line feeds (a trailing carriage return dropped); a tab
// moves to the next multiple of 4 columns.
QList<TextLineLayout> LayoutTextLines(const QString &text, double fontSizeMm);
// Appends one run of equal steps: "step" alone, or "g count step"; blank-separated.
void AppendDeltaXRun(QString &text, int count, double step);

#endif // TEXTLINELAYOUT_H
