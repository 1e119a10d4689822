/*
 * Turns annotation text into per-line layouts measured in columns. Each kept character gets a
 * column index, and a tab only advances the column. The gaps between columns become DeltaX text
 * made of runs of equal steps. One column is half the font size in millimetres.
 */
#include "annot/TextLineLayout.h"

#include <QVector>

namespace {

const int TabColumns = 4;

int ColumnsOf(QChar unit)
{
    // Counts UTF-16 code units, so each half of a surrogate pair adds 2 and the pair takes 4
    // columns.
    return unit.unicode() > 127 ? 2 : 1;
}

QString DeltaXText(const QVector<int> &columns, double columnMm)
{
    QString text;
    int runGap = 0;
    int runLength = 0;
    for (int i = 1; i < columns.size(); ++i) {
        const int gap = columns.at(i) - columns.at(i - 1);
        // A gap that differs from the current run closes that run: columns 0, 1, 2, 4 with 5 mm
        // columns give gaps 1, 1, 2 and the text "g 2 5 10".
        if (runLength > 0 && gap != runGap) {
            AppendDeltaXRun(text, runLength, runGap * columnMm);
            runLength = 0;
        }
        runGap = gap;
        ++runLength;
    }
    // Flushes the last run; with a single character runLength is 0 and nothing is written.
    AppendDeltaXRun(text, runLength, runGap * columnMm);
    return text;
}

TextLineLayout LayoutLine(QString part, double fontSizeMm)
{
    if (part.endsWith(QLatin1Char('\r')))
        part.chop(1);
    const double columnMm = fontSizeMm * 0.5;
    TextLineLayout line;
    QVector<int> columns;
    int column = 0;
    for (const QChar unit : qAsConst(part)) {
        if (unit == QLatin1Char('\t')) {
            // Column 0 goes to 4, column 5 to 8, and column 4 also to 8, so a tab always moves at
            // least one column.
            column = (column + TabColumns) / TabColumns * TabColumns;
            continue;
        }
        line.text.append(unit);
        columns.append(column);
        column += ColumnsOf(unit);
    }
    if (columns.isEmpty())
        return line;
    // Leading tabs become xOffset, not characters.
    line.xOffset = columns.first() * columnMm;
    line.deltaX = DeltaXText(columns, columnMm);
    // The last column plus its own width minus the first column: "a中" at columns 0 and 1 with a 10
    // mm font gives (1 + 2 - 0) * 5 = 15 mm.
    line.width = (columns.last() + ColumnsOf(line.text.back()) - columns.first()) * columnMm;
    return line;
}

} // namespace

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

QList<TextLineLayout> LayoutTextLines(const QString &text, double fontSizeMm)
{
    QList<TextLineLayout> lines;
    for (const QString &part : text.split(QLatin1Char('\n')))
        lines.append(LayoutLine(part, fontSizeMm));
    return lines;
}
