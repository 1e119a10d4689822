#include "annot/TextLineLayout.h"

#include <QStringList>
#include <QVector>

namespace {
const int tabColumns = 4;
const ushort lastNarrowCode = 127;

TextLineLayout LayoutOneLine(const QString &line, double fontSizeMm)
{
    TextLineLayout layout;
    QVector<int> columns;
    int column = 0;
    for (const QChar c : line) {
        if (c == QLatin1Char('\t')) {
            column = (column + tabColumns) / tabColumns * tabColumns;
            continue;
        }
        layout.text.append(c);
        columns.append(column);
        column += c.unicode() > lastNarrowCode ? 2 : 1;
    }
    const double half = fontSizeMm * 0.5;
    if (!columns.isEmpty())
        layout.offsetX = columns.first() * half;
    int runStart = 1;
    for (int i = 2; i <= columns.size(); ++i) {
        const bool runEnds = i == columns.size()
                             || columns[i] - columns[i - 1] != columns[runStart] - columns[runStart - 1];
        if (!runEnds)
            continue;
        AppendDeltaXRun(layout.deltaX, i - runStart, (columns[runStart] - columns[runStart - 1]) * half);
        runStart = i;
    }
    return layout;
}
} // namespace

QList<TextLineLayout> LayoutTextLines(const QString &text, double fontSizeMm)
{
    QList<TextLineLayout> lines;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        lines.append(LayoutOneLine(line, fontSizeMm));
    }
    return lines;
}

void AppendDeltaXRun(QString &text, int count, double step)
{
    if (count <= 0)
        return;
    if (!text.isEmpty())
        text.append(QLatin1Char(' '));
    if (count == 1)
        text.append(QStringLiteral("%1").arg(step));
    else
        text.append(QStringLiteral("g %1 %2").arg(count).arg(step));
}
