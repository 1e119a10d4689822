/*
 * Works out the order of a print job's sheet sides. Pages are paired into sheets, and the sheets
 * are reversed if asked. The sheets are then laid out as one pass, or as fronts and then backs,
 * each repeated once per copy.
 */
#include "print/PrintSideOrder.h"

#include <algorithm>

namespace {
// Pairs (0, 1), (2, 3), ...; the last of an odd count pairs with a blank.
QVector<QPair<int, int>> SheetPairs(int pageCount, bool reverse)
{
    QVector<QPair<int, int>> pairs;
    // Five pages give (0,1), (2,3), (4,BlankSide).
    for (int i = 0; i < pageCount; i += 2)
        pairs.append({i, i + 1 < pageCount ? i + 1 : PrintSideOrder::BlankSide});
    // Whole sheets are reversed, so each front still precedes its back: (4,BlankSide), (2,3),
    // (0,1).
    if (reverse)
        std::reverse(pairs.begin(), pairs.end());
    return pairs;
}

QVector<int> Repeated(const QVector<int> &set, int copies)
{
    QVector<int> sides;
    for (int copy = 0; copy < copies; ++copy)
        sides += set;
    return sides;
}
} // namespace

QVector<QVector<int>> PrintSideOrder::Passes(Mode mode, int pageCount, int copies, bool reverse)
{
    if (pageCount <= 0 || copies <= 0)
        return {};
    const QVector<QPair<int, int>> pairs = SheetPairs(pageCount, reverse);
    QVector<int> fronts;
    QVector<int> backs;
    QVector<int> both;
    for (const auto &pair : pairs) {
        fronts.append(pair.first);
        backs.append(pair.second);
        both << pair.first << pair.second;
    }
    switch (mode) {
    case Mode::PrinterTwoSided:
        return {Repeated(both, copies)};
    case Mode::ManualTwoSided:
        // For five pages and one copy: fronts 0, 2, 4, then backs 1, 3, BlankSide.
        return {Repeated(fronts, copies), Repeated(backs, copies)};
    case Mode::OneSided:
        break;
    }
    QVector<int> pages;
    // One-sided output needs no pairing or blanks; reversing just counts down.
    for (int i = 0; i < pageCount; ++i)
        pages.append(reverse ? pageCount - 1 - i : i);
    return {Repeated(pages, copies)};
}
