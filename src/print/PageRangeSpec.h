#ifndef PAGERANGESPEC_H
#define PAGERANGESPEC_H

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The pages of one source document that take part in an operation: all of them, or
// those a typed range text such as "1,3,5-8" names.
class PageRangeSpec
{
public:
    // 0-based, ascending.
    QList<int> GetPageIndexes() const;

    // The file path as chosen, or a label for a generated document.
    QString sourceName;
    QByteArray sourceData;
    int pageCount = 0;
    // 0: every page; otherwise the pages of rangeText.
    int useRange = 0;
    QString rangeText;
};

// The 1-based page numbers the text names, unique, ascending, each within 1..maxPage;
// empty when it names none. Never fails: anything that is not a number or a range
// mark separates numbers.
QList<int> ParsePageRange(const QString &text, int maxPage);
// Alternating runs of digits and of other characters.
QStringList SplitPageRangeTokens(const QString &text);
// Appends the pages the tokens at index name; returns how many tokens it read (0, 1 or 3).
int AddPageRangeToken(const QStringList &tokens, int index, QList<int> &pages, int maxPage);

#endif // PAGERANGESPEC_H
