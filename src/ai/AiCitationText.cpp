/*
 * Text helpers for citations: the card key, the excerpt cut from a page around a hint, the split
 * of that excerpt into sentences, and the follow-up prompts built from it. citationExcerpt
 * searches a copy of the page with all whitespace removed and maps each hit back to offsets in the
 * original text, so a hint still matches when the page text has different line breaks or spacing.
 * excerptSentences and the prompt builders work only on the excerpt and hint they are given,
 * through normalizeCitationText.
 */
#include "ai/AiCitationText.h"

#include <QRegularExpression>

namespace {

// Characters of context kept on each side of a hint match; PlainExcerpt is the page prefix used
// when nothing matches, and MaxSentences caps excerptSentences.
const int ExcerptContext = 90;
const int PlainExcerpt = 180;
const int MaxSentences = 3;

// Whitespace test covering ASCII controls, NEL, no-break space and the Unicode separator
// categories; characters it accepts are dropped from the compact search text.
bool IsSpace(QChar c)
{
    return c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QChar(0x0B) || c == QLatin1Char('\f')
           || c == QLatin1Char('\r') || c == QLatin1Char(' ') || c == QChar(0x85) || c == QChar(0xA0)
           || c.category() == QChar::Separator_Space || c.category() == QChar::Separator_Line
           || c.category() == QChar::Separator_Paragraph;
}

// Normalizes and appends a piece; pieces of 7 characters or fewer, duplicates and anything past
// the third sentence are dropped.
void AddSentence(QStringList &list, const QString &text)
{
    if (list.size() >= MaxSentences)
        return;
    const QString sentence = AiCitationText::normalizeCitationText(text);
    if (sentence.size() > 7 && !list.contains(sentence))
        list.append(sentence);
}

QString QuoteOf(const QString &text, int limit)
{
    return text.size() > limit ? text.left(limit).trimmed() + QStringLiteral("...") : text;
}

} // namespace

// Page number and trimmed hint joined by '|'; for example page 5 with hint " abc " gives "5|abc",
// so surrounding spaces never split one citation into two keys.
QString AiCitationText::citationKey(int pageNumber, const QString &statusKey)
{
    return QString::number(pageNumber) + QLatin1Char('|') + statusKey.trimmed();
}

// Collapses whitespace runs to one space. Empty text stays empty, with no ellipses added.
QString AiCitationText::finishExcerpt(const QString &text, bool leadingEllipsis, bool trailingEllipsis)
{
    static const QRegularExpression Space(QStringLiteral("\\s+"));
    const QString t = QString(text).replace(Space, QStringLiteral(" ")).trimmed();
    if (t.isEmpty())
        return t;
    return (leadingEllipsis ? QStringLiteral("...") : QString()) + t + (trailingEllipsis ? QStringLiteral("...") : QString());
}

QString AiCitationText::citationExcerpt(const QStringList &pageTexts, int pageNumber, const QString &hint)
{
    static const QRegularExpression Space(QStringLiteral("\\s+"));
    if (pageNumber < 1 || pageNumber > pageTexts.size())
        return QString();
    const QString page = pageTexts.at(pageNumber - 1);
    if (page.trimmed().isEmpty())
        return QString();
    // compact holds the page's non-space characters, and index[k] is the position in page of
    // compact character k.
    QString compact;
    QList<int> index;
    for (int i = 0; i < page.size(); ++i) {
        if (!IsSpace(page.at(i))) {
            compact.append(page.at(i));
            index.append(i);
        }
    }
    const QString compactHint = QString(hint).remove(Space).trimmed();
    if (!compactHint.isEmpty()) {
        QStringList candidates = {compactHint};
        // Search order: the whole hint, then its last 20, 16, 12 and 8 characters when it is
        // longer than each. A 10-character hint is tried whole and then as its last 8; candidates
        // of 3 characters or fewer are never searched.
        for (int length : {20, 16, 12, 8}) {
            if (compactHint.size() > length)
                candidates.append(compactHint.right(length));
        }
        for (const QString &candidate : candidates) {
            const int at = candidate.size() > 3 ? compact.indexOf(candidate) : -1;
            if (at < 0)
                continue;
            // A match mapped back to s = 200 and e = 215 gives the slice 110..305 with a leading
            // "..." because 200 > 90, and a trailing one if the page goes on past 305.
            const int s = index.at(at);
            const int e = index.at(at + candidate.size() - 1);
            const int start = qMax(0, s - ExcerptContext);
            const int end = qMin(page.size(), e + ExcerptContext);
            return finishExcerpt(page.mid(start, end - start), s > ExcerptContext, end < page.size());
        }
    }
    // No usable hint or no match: the first 180 characters, ending in "..." when the page is
    // longer.
    return finishExcerpt(page.left(PlainExcerpt), false, page.size() > PlainExcerpt);
}

// Unifies line endings, turns literal "..." into spaces so ellipses added by finishExcerpt do not
// leak into prompts, collapses whitespace and strips leading and trailing punctuation.
QString AiCitationText::normalizeCitationText(const QString &text)
{
    static const QRegularExpression Space(QStringLiteral("\\s+"));
    static const QRegularExpression Leading(QStringLiteral("^[，,。！？；;:：、\\s]+"));
    static const QRegularExpression Trailing(QStringLiteral("[，,。！？；;:：、\\s]+$"));
    QString t = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QStringLiteral("..."), QStringLiteral(" "));
    t = t.replace(Space, QStringLiteral(" ")).trimmed();
    return t.remove(Leading).remove(Trailing).trimmed();
}

// Splits at sentence-ending marks or newlines. When no piece is long enough, it tries the
// comma-separated parts, then the whole excerpt; the result can still be empty for short text.
QStringList AiCitationText::excerptSentences(const QString &excerpt)
{
    static const QString Ends = QStringLiteral("。！？；!?\n");
    static const QRegularExpression Commas(QStringLiteral("[，,、]"));
    QStringList sentences;
    QString piece;
    for (const QChar c : excerpt) {
        if (!Ends.contains(c)) {
            piece.append(c);
            continue;
        }
        AddSentence(sentences, piece);
        piece.clear();
    }
    AddSentence(sentences, piece);
    if (sentences.isEmpty()) {
        for (const QString &part : excerpt.split(Commas, Qt::SkipEmptyParts))
            AddSentence(sentences, part);
    }
    if (sentences.isEmpty())
        AddSentence(sentences, excerpt);
    return sentences;
}

QString AiCitationText::focusText(const QString &hint, const QString &excerpt, const QStringList &sentences)
{
    if (!hint.trimmed().isEmpty())
        return hint.trimmed();
    return sentences.isEmpty() ? normalizeCitationText(excerpt) : sentences.first();
}

// Takes the first 64 characters of the normalized excerpt. When that equals the hint itself and
// there are two or more sentences, it takes the last sentence, so a retry never searches for the
// hint alone in that case.
QString AiCitationText::retryHint(const QString &hint, const QString &excerpt, const QStringList &sentences)
{
    QString retry = normalizeCitationText(excerpt);
    if (retry.size() > 64)
        retry = retry.left(64).trimmed();
    if (retry.isEmpty())
        retry = focusText(hint, excerpt, sentences);
    if (retry == hint.trimmed() && sentences.size() >= 2)
        retry = sentences.last();
    return retry;
}

// The quote comes from the excerpt, else the hint, else a fixed placeholder, and is capped at 140
// characters plus "...". Modes other than "page" get the more-context template.
QString AiCitationText::pageContextPrompt(int pageNumber, const QString &fallback, const QString &excerpt,
                                          const QString &mode)
{
    QString quote = normalizeCitationText(excerpt);
    if (quote.isEmpty())
        quote = fallback.trimmed();
    if (quote.isEmpty())
        quote = QStringLiteral("该页引用附近内容");
    quote = QuoteOf(quote, 140);
    const QString page = QString::number(pageNumber);
    if (mode == QLatin1String("page"))
        return QStringLiteral("请先忽略当前精确定位，直接基于第") + page
               + QStringLiteral("页整页内容，重点围绕这段引用附近内容解释：“") + quote
               + QStringLiteral("”。请说明这页在讲什么、这段在其中起什么作用，并尽量附上页码。");
    return QStringLiteral("请围绕第") + page + QStringLiteral("页这段引用补更多上下文：“") + quote
           + QStringLiteral("”。请说明它前后在讲什么、涉及哪些主体/条件/结论，以及为什么值得关注，并尽量附上页码。");
}

// Returns an empty string when both excerpt and hint are blank; askFollowUp ignores blank prompts,
// so the click then asks nothing.
QString AiCitationText::citationQuestionPrompt(int pageNumber, const QString &fallback, const QString &excerpt,
                                               const QString &mode)
{
    static const QRegularExpression Space(QStringLiteral("\\s+"));
    QString quote = excerpt.trimmed();
    if (quote.isEmpty())
        quote = fallback.trimmed();
    quote = quote.replace(Space, QStringLiteral(" ")).trimmed();
    if (quote.isEmpty())
        return QString();
    quote = QuoteOf(quote, 140);
    const QString page = QString::number(pageNumber);
    if (mode == QLatin1String("risk"))
        return QStringLiteral("请围绕第") + page + QStringLiteral("页这段内容继续分析：“") + quote
               + QStringLiteral("”。请指出其中的风险点、限制条件或执行注意事项，并尽量附上页码。");
    if (mode == QLatin1String("relation"))
        return QStringLiteral("请说明你为什么引用第") + page + QStringLiteral("页这段内容：“") + quote
               + QStringLiteral("”。请把原回答中的结论、这段原文依据，以及两者之间的关系讲清楚，并尽量附上页码。");
    return QStringLiteral("请围绕第") + page + QStringLiteral("页这段内容继续解释：“") + quote
           + QStringLiteral("”。请用更易懂的话说明它的含义、上下文和为什么会在这里被引用，并尽量附上页码。");
}
