/*
 * Derives display labels and a change key from AiDocumentState. Stored 0-based page indexes become
 * 1-based page numbers in the scope labels. A selection counts only when it has non-blank text.
 */
#include "ai/AiDocumentState.h"

#include <QRegularExpression>

bool AiDocumentState::hasSelection() const
{
    return !selectionText.trimmed().isEmpty();
}

bool AiDocumentState::asksAboutSelection() const
{
    return questionScope == ScopeSelection && hasSelection();
}

QString AiDocumentState::currentPageLabel() const
{
    if (pageTexts.isEmpty())
        return QStringLiteral("当前页");
    // Clamped to the page range: index 9 with 5 pages shows 5, and a negative index shows 1.
    return QStringLiteral("当前页 %1").arg(qMax(1, qMin(currentPageIndex + 1, pageTexts.size())));
}

QString AiDocumentState::selectionScopeLabel() const
{
    // A selection with either page index still negative shows the bare label without page numbers.
    if (!hasSelection() || selectionFirstPage < 0 || selectionLastPage < 0)
        return QStringLiteral("选区");
    if (selectionFirstPage == selectionLastPage)
        return QStringLiteral("选区 第%1页").arg(selectionFirstPage + 1);
    return QStringLiteral("选区 第%1-%2页").arg(selectionFirstPage + 1).arg(selectionLastPage + 1);
}

QString AiDocumentState::scopeLabel() const
{
    if (asksAboutSelection())
        return selectionScopeLabel();
    if (questionScope == ScopeCurrentPage)
        return currentPageLabel();
    if (pageTexts.isEmpty())
        return QStringLiteral("全文");
    return QStringLiteral("全文 · %1 页").arg(pageTexts.size());
}

QString AiDocumentState::selectionPreviewText(int limit) const
{
    static const QRegularExpression Space(QStringLiteral("\\s+"));
    const QString text = QString(selectionText).replace(Space, QStringLiteral(" ")).trimmed();
    // Whitespace is collapsed before measuring, and the added "..." can make the result 3
    // characters longer than limit.
    return text.size() > limit ? text.left(limit) + QStringLiteral("...") : text;
}

QString AiDocumentState::selectionKey() const
{
    if (!hasSelection())
        return QString();
    // Changes whenever the page span or the text changes; it is empty when there is no selection.
    return QStringLiteral("%1|%2|%3").arg(selectionFirstPage).arg(selectionLastPage).arg(selectionText);
}
