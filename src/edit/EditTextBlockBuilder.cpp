/*
 * Turns a page's characters into editable text blocks. Characters are sorted by top and grouped
 * greedily into lines by vertical overlap; each line is sorted left to right and, when asked,
 * split into runs wherever two neighbours are too far apart. Line mode makes one block per line;
 * paragraph mode gathers lines into paragraphs and passes the blocks to MergeOverlappingBlocks.
 * MakeTextBlock then builds the lines, the block rect and the block-local character origins.
 */
#include "edit/EditTextBlockBuilder.h"

#include "edit/EditBlockMerger.h"
#include "edit/EditLineCell.h"
#include "edit/EditTextBlock.h"
#include "edit/EditTextLine.h"
#include "itemedit/EditHelpers.h"
#include "view/OfdCopyTextCollector.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

// Heights up to kSmallHeight need a vertical overlap ratio above kSmallOverlap to share a line,
// taller ones above kTallOverlap; the gap constants are multiples of character height, except
// kAbsoluteGap.
const double kSmallHeight = 10;
const double kSmallOverlap = 0.5;
const double kTallOverlap = 0.85;
const double kAbsoluteGap = 20;
const double kSameCellGapSmall = 8;
const double kSameCellGapTall = 5;
const double kOpenCellGapSmall = 2;
const double kOpenCellGapTall = 1.5;
const double kParagraphGapSameCell = 2;
const double kParagraphGapOpenCell = 1;
const double kParagraphIndent = 1;
const double kParagraphSideGap = 3;

// The smaller height picks the threshold. Worked: heights 8 and 20 at ratio 0.6 pass, since 8 is
// small and 0.6 > 0.5; heights 12 and 20 at 0.6 fail against 0.85.
bool VerticalOverlapEnough(double ratio, double heightA, double heightB)
{
    const double h = std::min(heightA, heightB);
    return h <= kSmallHeight ? ratio > kSmallOverlap : ratio > kTallOverlap;
}

QRectF GetCharsRect(const EditCharList &line)
{
    if (line.isEmpty())
        return QRectF();
    QRectF rect = line.first()->GetAbsoluteRect();
    for (int i = 1; i < line.size(); ++i)
        rect = rect.united(line.at(i)->GetAbsoluteRect());
    return rect;
}

double CharTop(const QSharedPointer<EditCharInfo> &c)
{
    return c->GetAbsolutePos().y();
}

double CharLeft(const QSharedPointer<EditCharInfo> &c)
{
    return c->GetAbsolutePos().x();
}

// Expects a non-empty line. The character is tested against the first character and, failing that,
// the last, so a match at either end joins the line.
bool CharFitsLine(const EditCharList &line, const QSharedPointer<EditCharInfo> &c)
{
    const QRectF rect = c->GetAbsoluteRect();
    const QSharedPointer<EditCharInfo> &first = line.first();
    bool fits = VerticalOverlapEnough(RectVerticalOverlapRatio(first->GetAbsoluteRect(), rect), first->GetHeight(),
                                      c->GetHeight());
    if (!fits && line.size() > 1) {
        const QSharedPointer<EditCharInfo> &last = line.last();
        fits = VerticalOverlapEnough(RectVerticalOverlapRatio(last->GetAbsoluteRect(), rect), last->GetHeight(),
                                     c->GetHeight());
    }
    return fits;
}

// Stable sorts throughout: equal keys keep the page's order, so a page builds the same
// blocks every time.
void SortCharsInLines(EditCharLineList &lines)
{
    for (const EditCharLine &line : lines) {
        std::stable_sort(line->begin(), line->end(),
                         [](const QSharedPointer<EditCharInfo> &a, const QSharedPointer<EditCharInfo> &b) {
                             return CharLeft(a) < CharLeft(b);
                         });
    }
}

bool SplitLineIntoRuns(const EditCharList &line, EditCharLineList &runs)
{
    EditCharLine run = EditCharLine::create();
    int count = 0;
    for (const QSharedPointer<EditCharInfo> &c : line) {
        if (!run->isEmpty() && !CharsAdjacentInLine(run->last(), c)) {
            runs.append(run);
            ++count;
            run = EditCharLine::create();
        }
        run->append(c);
    }
    if (!run->isEmpty()) {
        runs.append(run);
        ++count;
    }
    // True only when the line broke into more than one run; a single run is appended too, but the
    // caller then ignores runs. An empty line gives no runs.
    return count > 1;
}

void SplitLinesIntoRuns(EditCharLineList &lines)
{
    // Iterates a copy because the loop edits the list; split runs go to the end of the list, not
    // to the line's old place, so the list is no longer top-down.
    const EditCharLineList snapshot = lines;
    for (const EditCharLine &line : snapshot) {
        EditCharLineList runs;
        if (!SplitLineIntoRuns(*line, runs))
            continue;
        lines.removeOne(line);
        lines.append(runs);
    }
}

EditCharLineList SortLinesByTop(EditCharLineList &lines)
{
    // Tops are computed once per line and keyed by list address rather than in every comparison.
    // The input is sorted in place and also returned.
    QHash<const EditCharList *, double> tops;
    for (const EditCharLine &line : lines)
        tops.insert(line.data(), GetCharsRect(*line).top());
    std::stable_sort(lines.begin(), lines.end(), [&tops](const EditCharLine &a, const EditCharLine &b) {
        return tops.value(a.data()) < tops.value(b.data());
    });
    return lines;
}

// The lines that continue the paragraph of start, in the order found.
EditCharLineList CollectParagraphLines(const EditCharLine &start, const EditCharLineList &remaining)
{
    EditCharLineList paragraph;
    QRectF area = GetCharsRect(*start);
    const QSharedPointer<EditCharInfo> &startFirst = start->first();
    for (const EditCharLine &candidate : remaining) {
        const int cell = startFirst->CompareLineCell(*candidate->first());
        if (cell == EditLineCell::OtherCell)
            continue;
        const QRectF rect = GetCharsRect(*candidate);
        const double height = rect.height();
        const double gapLimit = (cell == EditLineCell::SameCell ? kParagraphGapSameCell : kParagraphGapOpenCell) * height;
        const double vertical = RectOverlapHeight(area, rect);
        if (vertical < 0 && -vertical > gapLimit)
            break;
        // An incomplete-cell candidate indented more than one height past the area's left edge
        // also ends the scan.
        if (cell == EditLineCell::Incomplete && rect.left() - area.left() > kParagraphIndent * height)
            break;
        const double horizontal = RectOverlapWidth(area, rect);
        // A candidate joins when it overlaps the area horizontally or lies within three heights
        // beside it; the area then grows, so later candidates are measured against the paragraph
        // so far.
        if (horizontal > 0 || std::abs(horizontal) < kParagraphSideGap * height) {
            paragraph.append(candidate);
            area = area.united(rect);
        }
    }
    return paragraph;
}

QVector<QSharedPointer<EditTextBlock>> BuildParagraphBlocks(const EditCharList &chars)
{
    EditCharLineList lines = *GroupCharsIntoLines(chars, true);
    const EditCharLineList sorted = SortLinesByTop(lines);
    EditCharLineList remaining = sorted;
    QVector<QSharedPointer<EditTextBlock>> blocks;
    // Each line not already taken starts a paragraph; its collected lines leave remaining and it
    // is appended after them.
    for (const EditCharLine &line : sorted) {
        if (!remaining.removeOne(line))
            continue;
        EditCharLineList paragraph = CollectParagraphLines(line, remaining);
        for (const EditCharLine &taken : paragraph)
            remaining.removeOne(taken);
        paragraph.append(line);
        blocks.append(MakeTextBlock(paragraph));
    }
    return blocks;
}

QVector<QSharedPointer<EditTextBlock>> BuildLineModeBlocks(EditCharBlockLists &lists)
{
    const QSharedPointer<EditCharLineList> lines = GroupCharsIntoLines(lists.chars, true);
    // Appends to lists.blocks and returns all of it, so blocks already in the list come back too.
    for (const EditCharLine &line : *lines)
        lists.blocks.append(MakeTextBlock({line}));
    return lists.blocks;
}

QVector<QSharedPointer<EditTextBlock>> BuildParagraphModeBlocks(EditCharBlockLists &lists)
{
    EditBlockMerger merger;
    merger.blocks = BuildParagraphBlocks(lists.chars);
    return MergeOverlappingBlocks(merger);
}

QSharedPointer<EditTextLine> MakeEditLine(const EditCharList &chars)
{
    auto line = QSharedPointer<EditTextLine>::create();
    for (const QSharedPointer<EditCharInfo> &c : chars)
        line->Append(c);
    return line;
}

} // namespace

void AppendChars(EditCharList &destination, const EditCharList &source)
{
    destination += source;
}

void ResetCharOrigins(const EditCharList &chars)
{
    for (const QSharedPointer<EditCharInfo> &c : chars)
        c->RebaseOrigin(0, 0);
}

QVector<QSharedPointer<EditTextBlock>> BuildTextBlocks(EditCharBlockLists &lists, int mode)
{
    switch (static_cast<EditBlockMode>(mode)) {
    case EditBlockMode::Line:
        return BuildLineModeBlocks(lists);
    case EditBlockMode::Paragraph:
        return BuildParagraphModeBlocks(lists);
    default:
        return {};
    }
}

QSharedPointer<EditTextBlock> BuildTextBlock(EditCharBlockLists &, const EditCharList &chars)
{
    // Ignores lists and splits no runs, so all the characters end up in one block.
    return MakeTextBlock(*GroupCharsIntoLines(chars, false));
}

bool CharsAdjacentInLine(const QSharedPointer<EditCharInfo> &previous, const QSharedPointer<EditCharInfo> &next)
{
    const int cell = previous->CompareLineCell(*next);
    if (cell == EditLineCell::OtherCell)
        return false;
    // A gap under kAbsoluteGap, including an overlap where the gap is negative, counts as adjacent
    // whatever the heights.
    const double gap = next->GetX() - previous->GetRight();
    if (gap < kAbsoluteGap)
        return true;
    const double ratio = RectVerticalOverlapRatio(previous->GetAbsoluteRect(), next->GetAbsoluteRect());
    if (!VerticalOverlapEnough(ratio, previous->GetHeight(), previous->GetHeight()))
        return false;
    const double h = std::min(previous->GetHeight(), next->GetHeight());
    if (h <= 0)
        return false;
    // Otherwise the gap is measured in heights. Worked: height 12 and gap 50 give 4.17, adjacent
    // in the same cell (below 5) but not otherwise (1.5); height 8 and gap 60 give 7.5, adjacent
    // in the same cell (below 8).
    const double relative = gap / h;
    if (h < kSmallHeight)
        return cell == EditLineCell::SameCell ? relative < kSameCellGapSmall : relative < kOpenCellGapSmall;
    return cell == EditLineCell::SameCell ? relative < kSameCellGapTall : relative < kOpenCellGapTall;
}

QSharedPointer<EditCharLineList> GroupCharsIntoLines(const EditCharList &chars, bool splitRuns)
{
    EditCharList sorted = chars;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QSharedPointer<EditCharInfo> &a, const QSharedPointer<EditCharInfo> &b) {
                         return CharTop(a) < CharTop(b);
                     });
    auto lines = QSharedPointer<EditCharLineList>::create();
    EditCharLine current = EditCharLine::create();
    // Sorted by top, each character is compared only with the line being built; one that does not
    // fit starts a new line, and a finished line is never reopened.
    for (const QSharedPointer<EditCharInfo> &c : sorted) {
        if (!current->isEmpty() && !CharFitsLine(*current, c)) {
            lines->append(current);
            current = EditCharLine::create();
        }
        current->append(c);
    }
    if (!current->isEmpty())
        lines->append(current);
    SortCharsInLines(*lines);
    if (splitRuns)
        SplitLinesIntoRuns(*lines);
    return lines;
}

QSharedPointer<EditTextBlock> MakeTextBlock(const EditCharLineList &lines)
{
    auto block = QSharedPointer<EditTextBlock>::create();
    block->InitSelection();
    QRectF blockRect;
    for (const EditCharLine &chars : lines) {
        const QSharedPointer<EditTextLine> line = MakeEditLine(*chars);
        block->AppendLine(line);
        const QRectF pageRect = line->GetPageRect();
        // Until the rect has positive width and height, each line's page rect replaces it; after
        // that, lines widen it by union.
        blockRect = blockRect.width() <= 0 || blockRect.height() <= 0 ? pageRect : blockRect.united(pageRect);
    }
    block->SetBlockRect(blockRect);
    // Page text keeps each line where the page has it: an edit widens the block rather
    // than wrapping its lines into one another, until the user turns wrapping on.
    block->SetWidthFixed(false);
    for (const QSharedPointer<EditTextLine> &line : block->GetLines())
        line->SetCharsOriginKeepPos(blockRect.x(), blockRect.y());
    block->DeriveLineSpacing();
    block->UpdateLineKinds();
    return block;
}
