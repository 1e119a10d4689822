/*
 * Turns a typed page range into sorted, unique 1-based page numbers, and maps a spec to 0-based
 * indexes. ParsePageRange maps full-width commas and semicolons to ASCII and drops spaces.
 * SplitPageRangeTokens then cuts the text into runs of digits and non-digits. AddPageRangeToken
 * walks those tokens, reading either a lone number or a number, a range mark and a number. Sorting
 * and deduplicating come last, so the order and repetition in the text do not matter.
 */
#include "print/PageRangeSpec.h"

#include <algorithm>
#include <limits>

namespace {
bool IsRangeDigit(QChar c)
{
    // ASCII counts only '0'..'9'; decimal digits of other scripts still count, so they form digit
    // tokens when the text is split.
    if (c.unicode() < 0x80)
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    return c.category() == QChar::Number_DecimalDigit;
}

// Digits of other scripts and values beyond a 32-bit int read as 0.
int NumberTokenValue(const QString &token)
{
    // A 64-bit total lets the limit test catch an overflow before an int would wrap.
    qint64 value = 0;
    for (const QChar c : token) {
        // A lone token made this way reads as 0 and is then dropped, being below page 1.
        if (c.unicode() >= 0x80)
            return 0;
        value = value * 10 + (c.unicode() - '0');
        if (value > std::numeric_limits<int>::max())
            return 0;
    }
    return int(value);
}

bool IsRangeMark(const QString &token)
{
    // A mark must be a whole token, so "1--3" yields the token "--", and 1 and 3 are read as
    // separate pages.
    return token == QLatin1String("-") || token == QString(QChar(0x2014)) || token == QLatin1String("~");
}
} // namespace

QList<int> PageRangeSpec::GetPageIndexes() const
{
    QList<int> indexes;
    // With useRange 0 the rangeText is ignored.
    if (useRange == 0) {
        for (int i = 0; i < pageCount; ++i)
            indexes.append(i);
        return indexes;
    }
    // ParsePageRange gives 1-based numbers; subtracting 1 makes them indexes.
    for (const int page : ParsePageRange(rangeText, pageCount))
        indexes.append(page - 1);
    return indexes;
}

QStringList SplitPageRangeTokens(const QString &text)
{
    QStringList tokens;
    QString current;
    for (const QChar c : text) {
        // A token ends wherever digit-ness flips, e.g. "1,3-5" → "1", ",", "3", "-", "5".
        if (!current.isEmpty() && IsRangeDigit(c) != IsRangeDigit(current.at(0))) {
            tokens.append(current);
            current.clear();
        }
        current.append(c);
    }
    if (!current.isEmpty())
        tokens.append(current);
    return tokens;
}

int AddPageRangeToken(const QStringList &tokens, int index, QList<int> &pages, int maxPage)
{
    if (index >= tokens.size())
        return 0;
    const QString &token = tokens.at(index);
    if (token.isEmpty() || !IsRangeDigit(token.at(0)))
        return 1;
    const int first = NumberTokenValue(token);
    // The range form needs a mark and then a digit token; a trailing "3-" falls back to the lone
    // number 3.
    if (index + 2 < tokens.size() && IsRangeMark(tokens.at(index + 1)) && !tokens.at(index + 2).isEmpty()
        && IsRangeDigit(tokens.at(index + 2).at(0))) {
        const int second = NumberTokenValue(tokens.at(index + 2));
        // Reversed and overlong bounds both work: "8-5" gives 5..8, and "0-20" with maxPage 10
        // gives 1..10; a range wholly outside gives low > high and adds nothing.
        const int low = qMax(1, qMin(first, second));
        const int high = qMin(maxPage, qMax(first, second));
        for (int page = low; page <= high; ++page)
            pages.append(page);
        return 3;
    }
    if (first >= 1 && first <= maxPage)
        pages.append(first);
    return 1;
}

QList<int> ParsePageRange(const QString &text, int maxPage)
{
    if (text.isEmpty())
        return {};
    QString normalised = text;
    normalised.replace(QChar(0xFF0C), QLatin1Char(','));
    normalised.replace(QChar(0xFF1B), QLatin1Char(';'));
    // Without this, "3 - 5" would give the token " - ", which is no range mark.
    normalised.remove(QLatin1Char(' '));
    const QStringList tokens = SplitPageRangeTokens(normalised);
    QList<int> pages;
    for (int i = 0; i < tokens.size();)
        i += AddPageRangeToken(tokens, i, pages, maxPage);
    // Overlapping parts such as "1-3,2" add a page twice; sort then unique leaves it once.
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    return pages;
}
