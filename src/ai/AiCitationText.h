#ifndef AICITATIONTEXT_H
#define AICITATIONTEXT_H

#include <QString>
#include <QStringList>

// The text of a citation context card: the excerpt of the cited page around the locating hint,
// its sentences, and the follow-up questions its buttons ask. Pages count from 1.
class AiCitationText
{
public:
    static QString citationKey(int pageNumber, const QString &statusKey);
    static QString citationExcerpt(const QStringList &pageTexts, int pageNumber, const QString &hint);
    static QString finishExcerpt(const QString &text, bool leadingEllipsis, bool trailingEllipsis);
    static QString normalizeCitationText(const QString &text);
    // At most three sentences of the excerpt worth a button.
    static QStringList excerptSentences(const QString &excerpt);
    static QString pageContextPrompt(int pageNumber, const QString &fallback, const QString &excerpt,
                                     const QString &mode);
    static QString citationQuestionPrompt(int pageNumber, const QString &fallback, const QString &excerpt,
                                          const QString &mode);
    // The hint that "重试定位" tries: the excerpt's start, else the focus text.
    static QString retryHint(const QString &hint, const QString &excerpt, const QStringList &sentences);
    static QString focusText(const QString &hint, const QString &excerpt, const QStringList &sentences);
};

#endif // AICITATIONTEXT_H
