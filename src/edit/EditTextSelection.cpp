/*
 * Keeps the selection of one text block as runs of characters, one for each line the drag touches,
 * together with the flat list of those characters and one highlight rectangle per run. Select
 * computes the runs from the block, moves the highlight brush from characters that leave the
 * selection to the new ones, and rebuilds the rectangles that Paint multiplies over the page.
 * Style setters and queries work on the flat list, while font size and line spacing regroup it by
 * line and hand each line to the block. SetOwner must come first: without a block no run is found
 * and no line group is made.
 */
#include "edit/EditTextSelection.h"

#include "edit/EditDragRange.h"
#include "edit/EditTextBlock.h"
#include "edit/EditTextLine.h"

#include <QPainter>

#include <algorithm>

namespace {

// Opaque highlight colour; Paint multiplies it, so the glyphs stay visible underneath.
const QColor kHighlightColor(8, 120, 215, 255);
const QString kRunBreak = QStringLiteral("\r\n");

// Each run gets its own shared list.
EditCharRun MakeRun(const EditCharList &chars)
{
    return EditCharRun::create(chars);
}

} // namespace

EditTextSelection::EditTextSelection()
    : highlightBrush(QSharedPointer<QBrush>::create(kHighlightColor, Qt::SolidPattern))
{
}

// Joins the characters' texts with no separator; an empty run gives an empty string.
QString EditTextSelection::RunText(const EditCharList &run)
{
    QString text;
    for (const QSharedPointer<EditCharInfo> &c : run)
        text += c->GetText();
    return text;
}

// A break goes in only once some text has gathered, so leading empty runs add nothing while later
// ones each add a break: runs "ab", "", "cd" give ab, two breaks, cd.
QString EditTextSelection::GetText() const
{
    QString text;
    for (const EditCharRun &run : runs) {
        if (!text.isEmpty())
            text += kRunBreak;
        text += RunText(*run);
    }
    return text;
}

// With all, every line of the block becomes one whole run. Otherwise the lines hit by the drag
// rect are used: a single line gives the characters inside the rect; with several, the first
// listed line gives its characters right of the top x, the last its characters left of the bottom
// x, and those between are taken whole.
QVector<EditCharRun> EditTextSelection::ComputeRuns(const EditDragRange &range, bool all) const
{
    QVector<EditCharRun> result;
    if (!owner)
        return result;
    if (all) {
        for (const QSharedPointer<EditTextLine> &line : owner->GetLines())
            result.append(MakeRun(line->GetChars()));
        return result;
    }
    const QRectF rect = range.GetRect();
    const QVector<QSharedPointer<EditTextLine>> lines = owner->LinesHitByRect(rect);
    if (lines.size() == 1) {
        result.append(MakeRun(lines.first()->CharsHitByRect(rect)));
        return result;
    }
    for (int i = 0; i < lines.size(); ++i) {
        const QSharedPointer<EditTextLine> &line = lines.at(i);
        if (i == 0)
            result.append(MakeRun(line->CharsRightOf(range.GetTopX())));
        else if (i == lines.size() - 1)
            result.append(MakeRun(line->CharsLeftOf(range.GetBottomX())));
        else
            result.append(MakeRun(line->GetChars()));
    }
    return result;
}

bool EditTextSelection::Select(const EditDragRange &range, bool all)
{
    // Flattened in run order so it can be compared with the previous selection.
    runs = ComputeRuns(range, all);
    EditCharList selected;
    for (const EditCharRun &run : runs)
        selected += *run;
    // An empty result clears, and reports whether anything had been selected.
    if (selected.isEmpty())
        return Clear();
    // The same characters in the same order mean no change: the brushes and rectangles stay and
    // false is returned.
    if (selected == chars)
        return false;
    // Only characters that leave the selection lose the brush; the others get it again below.
    for (const QSharedPointer<EditCharInfo> &c : chars) {
        if (!selected.contains(c))
            c->ClearSelectionBrush();
    }
    chars = selected;
    RebuildRects();
    for (const QSharedPointer<EditCharInfo> &c : chars)
        c->SetSelectionBrush(highlightBrush);
    return true;
}

bool EditTextSelection::SelectByRange(const EditDragRange &range)
{
    return Select(range, false);
}

bool EditTextSelection::SelectAll()
{
    // The default drag range is ignored because all is set.
    return Select(EditDragRange(), true);
}

// The rectangles always go. True only when there were selected characters to release.
bool EditTextSelection::Clear()
{
    rects.clear();
    if (chars.isEmpty())
        return false;
    for (const QSharedPointer<EditCharInfo> &c : chars)
        c->ClearSelectionBrush();
    chars.clear();
    runs.clear();
    return true;
}

// Union of the characters' local rects; an empty run gives a zero rect at the origin.
QRectF EditTextSelection::RunRect(const EditCharList &run)
{
    if (run.isEmpty())
        return QRectF(0, 0, 0, 0);
    QRectF rect = run.first()->GetLocalRect();
    for (int i = 1; i < run.size(); ++i)
        rect = rect.united(run.at(i)->GetLocalRect());
    return rect;
}

void EditTextSelection::RebuildRects()
{
    rects.clear();
    for (const EditCharRun &run : runs)
        rects.append(RunRect(*run));
}

void EditTextSelection::Paint(QPainter *painter) const
{
    // Multiply darkens the page under the colour instead of covering it. The previous mode is
    // restored so later drawing is unaffected.
    const QPainter::CompositionMode previous = painter->compositionMode();
    painter->setCompositionMode(QPainter::CompositionMode_Multiply);
    for (const QRectF &rect : rects)
        painter->fillRect(rect, *highlightBrush);
    painter->setCompositionMode(previous);
}

// Reports whether any character was changed, which is whenever the selection is not empty.
bool EditTextSelection::SetColor(const QColor &color)
{
    for (const QSharedPointer<EditCharInfo> &c : chars)
        c->SetColor(color);
    return !chars.isEmpty();
}

// Only the family is taken from the font.
bool EditTextSelection::SetFontFamily(const QFont &font)
{
    for (const QSharedPointer<EditCharInfo> &c : chars)
        c->SetFontFamily(font.family());
    return !chars.isEmpty();
}

void EditTextSelection::SetBold(bool bold)
{
    for (const QSharedPointer<EditCharInfo> &c : chars)
        c->SetBold(bold);
}

void EditTextSelection::SetItalic(bool italic)
{
    for (const QSharedPointer<EditCharInfo> &c : chars)
        c->SetItalic(italic);
}

// all_of is true on an empty range, so an empty selection counts as all bold and, below, as none
// bold too.
bool EditTextSelection::IsAllBold() const
{
    return std::all_of(chars.cbegin(), chars.cend(), [](const QSharedPointer<EditCharInfo> &c) { return c->IsBold(); });
}

bool EditTextSelection::IsNoneBold() const
{
    return std::none_of(chars.cbegin(), chars.cend(), [](const QSharedPointer<EditCharInfo> &c) { return c->IsBold(); });
}

bool EditTextSelection::IsAllItalic() const
{
    return std::all_of(chars.cbegin(), chars.cend(),
                       [](const QSharedPointer<EditCharInfo> &c) { return c->IsItalic(); });
}

// With nothing selected the default is black, and for GetFont a default font; otherwise the first
// character decides.
QColor EditTextSelection::GetColor() const
{
    return chars.isEmpty() ? QColor(Qt::black) : chars.first()->GetColor();
}

QFont EditTextSelection::GetFont() const
{
    return chars.isEmpty() ? QFont() : chars.first()->GetFont();
}

// Groups follow the order in which each line is first met. Characters the block no longer places
// in a line are dropped, and each character searches the groups in turn.
QVector<EditTextSelection::LineGroup> EditTextSelection::GroupByLine() const
{
    QVector<LineGroup> groups;
    if (!owner)
        return groups;
    for (const QSharedPointer<EditCharInfo> &c : chars) {
        const QSharedPointer<EditTextLine> line = owner->FindLineOfChar(c);
        if (!line)
            continue; // a selected character that has left the block
        auto found = std::find_if(groups.begin(), groups.end(), [&](const LineGroup &g) { return g.line == line; });
        if (found == groups.end())
            groups.append({line, {c}});
        else
            found->chars.append(c);
    }
    return groups;
}

QVector<QSharedPointer<EditTextLine>> EditTextSelection::GetLines() const
{
    QVector<QSharedPointer<EditTextLine>> lines;
    for (const LineGroup &group : GroupByLine())
        lines.append(group.line);
    return lines;
}

// Without an owner GroupByLine gives no groups, so owner is never used while null.
void EditTextSelection::SetFontSize(double size)
{
    for (const LineGroup &group : GroupByLine())
        owner->ApplyFontSizeToLine(group.line, group.chars, size);
}

void EditTextSelection::SetLineSpacing(double factor)
{
    for (const LineGroup &group : GroupByLine())
        owner->ApplyLineSpacingToLine(group.line, factor);
}

// Null for an empty run.
QSharedPointer<EditCharInfo> EditTextSelection::FirstOf(const EditCharList &run)
{
    return run.isEmpty() ? QSharedPointer<EditCharInfo>() : run.first();
}
