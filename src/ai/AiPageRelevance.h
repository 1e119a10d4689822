#ifndef AIPAGERELEVANCE_H
#define AIPAGERELEVANCE_H

#include "ai/AiDocumentState.h"

#include <QList>
#include <QString>
#include <QStringList>

// Which page texts travel with a question: its keywords, a score per page, the chosen pages
// rendered with their page markers under a character cap, the digest of the whole document,
// and the context drawn from several open documents for a comparison.
class AiPageRelevance
{
public:
    static QString normalizeForMatch(const QString &text);
    static bool isSummaryRequest(const QString &question);
    static void addKeyword(QStringList &keywords, const QString &candidate);
    static QStringList extractQuestionKeywords(const QString &question);
    static int pageKeywordScore(const QString &normalizedPage, const QStringList &keywords);
    static QList<int> selectRelevantPages(const AiDocumentState &state, const QString &question, int maxPages);
    static QString buildRelevantPagesContext(const AiDocumentState &state, const QString &question, int maxChars);
    static QString buildDocumentDigest(const QStringList &pageTexts, int maxChars);
    static QString buildCrossDocumentContext(const AiDocumentState &state, const QString &question, int maxChars);
};

#endif // AIPAGERELEVANCE_H
