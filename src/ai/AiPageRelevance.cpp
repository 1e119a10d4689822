/*
 * Picks which page texts go along with a question and renders them as bounded prompt context.
 * extractQuestionKeywords breaks a question into normalized keywords, pageKeywordScore and
 * position bonuses score each page, and selectRelevantPages merges explicit "第N页" references,
 * summary anchor pages and the best-scored pages into one ordered list without duplicates.
 * buildRelevantPagesContext and buildCrossDocumentContext write the chosen pages behind "[第N页]"
 * markers through AppendPage, which keeps the output within maxChars. Both fall back to the
 * document digest when no page text gets written.
 */
#include "ai/AiPageRelevance.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

// Characters stripped from both ends of a keyword candidate; the string sits inside regex
// character classes, which is why the hyphen, backslash and square brackets are escaped.
const QString EdgePunctuation = QStringLiteral("，,。！？；;：:、\\-_/\\\\\"“”'‘’（）()【】\\[\\]<>《》");

const QStringList &StopWords()
{
    // A candidate is dropped only when its whole normalized text equals one of these, so a longer
    // phrase that merely contains one is kept.
    static const QStringList words = {
        QStringLiteral("请"),    QStringLiteral("帮我"),  QStringLiteral("一下"), QStringLiteral("看看"),
        QStringLiteral("这份"),  QStringLiteral("这个"),  QStringLiteral("当前"), QStringLiteral("文档"),
        QStringLiteral("内容"),  QStringLiteral("里面"),  QStringLiteral("哪些"), QStringLiteral("什么"),
        QStringLiteral("怎么"),  QStringLiteral("为何"),  QStringLiteral("为什么"), QStringLiteral("是否"),
        QStringLiteral("可以"),  QStringLiteral("需要"),  QStringLiteral("关于"), QStringLiteral("对于"),
        QStringLiteral("以及"),  QStringLiteral("然后"),  QStringLiteral("这里"), QStringLiteral("这段"),
        QStringLiteral("选区"),  QStringLiteral("原文"),  QStringLiteral("based"), QStringLiteral("with"),
        QStringLiteral("what"),  QStringLiteral("which"), QStringLiteral("this"), QStringLiteral("that")};
    return words;
}

const QStringList &Connectors()
{
    // Each of these is replaced by a space to split a question segment into parts; 以及 and 对于 come
    // before the single characters 及 and 对, so they are removed whole instead of leaving half
    // behind.
    static const QStringList words = {QStringLiteral("以及"), QStringLiteral("关于"), QStringLiteral("对于"),
                                      QStringLiteral("是否"), QStringLiteral("怎么"), QStringLiteral("为什么"),
                                      QStringLiteral("如何"), QStringLiteral("和"),   QStringLiteral("与"),
                                      QStringLiteral("及"),   QStringLiteral("的"),   QStringLiteral("在"),
                                      QStringLiteral("对"),   QStringLiteral("把"),   QStringLiteral("将"),
                                      QStringLiteral("按"),   QStringLiteral("并")};
    return words;
}

const int MaxKeywordLength = 24;
const int SummaryFirstPageBonus = 24;
const int SummarySecondPageBonus = 16;
const int SummaryLastPageBonus = 10;
const int CurrentPageBonus = 6;
const int PagesPerContext = 4;

// The page list of one question: each page once, clamped to the document.
struct PageCollector
{
    QList<int> pages;
    QSet<int> taken;
    int count = 0;

    void add(int index)
    {
        // Out-of-range indexes are clamped, not dropped: with count 10, add(14) stores page 9 and
        // add(-3) stores page 0. A page already taken keeps its first position.
        index = qMax(qMin(index, count - 1), 0);
        if (!taken.contains(index))
            pages.append(index);
        taken.insert(index);
    }
};

int CountOccurrences(const QString &text, const QString &word)
{
    int count = 0;
    // The search resumes one character after each hit, so overlapping hits count: "aaa" holds "aa"
    // twice.
    for (int at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + 1))
        ++count;
    return count;
}

struct ScoredPage
{
    int index;
    int score;
};

void SortByScore(QList<ScoredPage> &entries)
{
    std::sort(entries.begin(), entries.end(), [](const ScoredPage &a, const ScoredPage &b) {
        return a.score != b.score ? a.score > b.score : a.index < b.index;
    });
}

struct DocumentCandidate
{
    QString title;
    QStringList pageTexts;
    QList<int> selectedPages;
    int score = 0;
    bool isCurrent = false;
};

void ScoreCandidate(DocumentCandidate &candidate, const QStringList &keywords, const QString &normalizedQuestion,
                    bool summary, int anchor)
{
    // A title hit is worth three points per keyword character with a floor of 8, so a 2-character
    // keyword adds 8 and a 4-character one adds 12. A title that appears whole in the question
    // adds a flat 30.
    const QString title = AiPageRelevance::normalizeForMatch(candidate.title);
    for (const QString &keyword : keywords) {
        if (keyword.size() > 1 && title.contains(keyword))
            candidate.score += qMax(3 * keyword.size(), 8);
    }
    if (!title.isEmpty() && normalizedQuestion.contains(title))
        candidate.score += 30;
    const int count = candidate.pageTexts.size();
    QList<ScoredPage> entries;
    for (int i = 0; i < count; ++i) {
        const QString text = AiPageRelevance::normalizeForMatch(candidate.pageTexts.at(i));
        if (text.isEmpty())
            continue;
        int score = AiPageRelevance::pageKeywordScore(text, keywords);
        // Summary questions add 12 to the first page and other questions add 5 to the last one.
        // The anchor page gets 6 more; that is the current page for the current document and page
        // 0 for the others.
        if (summary && i == 0)
            score += 12;
        else if (!summary && i == count - 1)
            score += 5;
        if (i == anchor)
            score += 6;
        entries.append({i, score});
    }
    SortByScore(entries);
    int sum = 0;
    for (int i = 0; i < qMin(2, entries.size()); ++i) {
        candidate.selectedPages.append(entries.at(i).index);
        // Each of the top two pages contributes its score, or 1 when it scored 0: page scores 20
        // and 0 give a sum of 21.
        sum += entries.at(i).score == 0 ? 1 : entries.at(i).score;
    }
    if (entries.isEmpty()) {
        // When every page normalizes to empty, the clamped anchor page is the only selection and
        // the document counts 1 point.
        candidate.selectedPages = {qMax(qMin(anchor, count - 1), 0)};
        sum = 1;
    }
    candidate.score += sum + (candidate.isCurrent ? 4 : 0);
}

// Appends "[第N页]" and as much of the page as fits; false once nothing fits any more.
bool AppendPage(QString &output, int page, const QString &text, int maxChars)
{
    const QString prefix = QStringLiteral("[第%1页]\n").arg(page + 1);
    // room reserves the prefix and the two trailing newlines, so a written block never takes
    // output past maxChars. For example, maxChars 1000, 900 characters already written and the
    // 6-character prefix "[第3页]\n" leave 92 characters of page text.
    const int room = maxChars - output.size() - prefix.size() - 2;
    if (room <= 0)
        return false;
    output += prefix + text.left(room) + QStringLiteral("\n\n");
    return true;
}

} // namespace

QString AiPageRelevance::normalizeForMatch(const QString &text)
{
    static const QRegularExpression Space(QStringLiteral("\\s+"));
    return text.toLower().remove(Space).trimmed();
}

bool AiPageRelevance::isSummaryRequest(const QString &question)
{
    static const QStringList Words = {QStringLiteral("总结"), QStringLiteral("概括"), QStringLiteral("摘要"),
                                      QStringLiteral("速览"), QStringLiteral("概览"), QStringLiteral("overview"),
                                      QStringLiteral("summary"), QStringLiteral("先看"), QStringLiteral("先给我一版")};
    // Matched as case-insensitive substrings of the raw question, so "summary" anywhere, even
    // inside a longer word, marks a summary request.
    return std::any_of(Words.cbegin(), Words.cend(),
                       [&question](const QString &word) { return question.contains(word, Qt::CaseInsensitive); });
}

void AiPageRelevance::addKeyword(QStringList &keywords, const QString &candidate)
{
    static const QRegularExpression Leading(QStringLiteral("^[%1]+").arg(EdgePunctuation));
    static const QRegularExpression Trailing(QStringLiteral("[%1]+$").arg(EdgePunctuation));
    QString text = normalizeForMatch(candidate);
    // Stripping follows normalization, so the 2 to MaxKeywordLength limit applies to text without
    // whitespace or edge punctuation. A duplicate keeps the position of its first occurrence.
    text.remove(Leading).remove(Trailing);
    if (text.size() < 2 || text.size() > MaxKeywordLength || StopWords().contains(text) || keywords.contains(text))
        return;
    keywords.append(text);
}

QStringList AiPageRelevance::extractQuestionKeywords(const QString &question)
{
    // Numbers are taken first, with at most one unit character: "3.5万" becomes one keyword, while
    // a lone "5" is shorter than two characters and is dropped.
    static const QRegularExpression Number(
        QStringLiteral("\\d+(?:\\.\\d+)?(?:[%％年月日号条款项章节页元万元亿元天次])?"));
    static const QRegularExpression Separators(
        QStringLiteral("[\\t\\n\\x0B\\f\\r ，,。！？；;：:“”\"'‘’（）()【】\\[\\]<>《》]+"));
    static const QRegularExpression Han(QStringLiteral("\\p{Han}"));
    QStringList keywords;
    for (auto it = Number.globalMatch(question); it.hasNext();)
        addKeyword(keywords, it.next().captured(0));
    for (const QString &piece : question.split(Separators, Qt::SkipEmptyParts)) {
        const QString segment = piece.trimmed();
        if (segment.isEmpty())
            continue;
        addKeyword(keywords, segment);
        QString split = segment;
        for (const QString &connector : Connectors())
            split.replace(connector, QStringLiteral(" "));
        for (const QString &raw : split.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString part = raw.trimmed();
            if (part.isEmpty())
                continue;
            addKeyword(keywords, part);
            // Parts longer than four characters that contain a Han character also yield their
            // first and last four characters, plus the 2- and 3-character windows starting at
            // positions 0 to 3. For example, 合同付款条件 adds 合同付款, 付款条件, 合同, 合同付, 同付, 同付款, 付款, 付款条, 款条
            // and 款条件.
            if (part.size() <= 4 || !part.contains(Han))
                continue;
            addKeyword(keywords, part.left(4));
            addKeyword(keywords, part.right(4));
            for (int i = 0; i < 4; ++i) {
                addKeyword(keywords, part.mid(i, 2));
                if (i + 2 < part.size())
                    addKeyword(keywords, part.mid(i, 3));
            }
        }
    }
    return keywords;
}

int AiPageRelevance::pageKeywordScore(const QString &normalizedPage, const QStringList &keywords)
{
    int score = 0;
    for (const QString &keyword : keywords) {
        const int count = CountOccurrences(normalizedPage, keyword);
        if (count == 0)
            continue;
        // Each keyword scores its length clamped to 2..10 per hit, counting at most four hits,
        // plus 2 when the page begins with it. A 3-character keyword found 6 times, with one hit
        // at the page start, scores 3 × 4 + 2 = 14.
        score += qMin(qMax(keyword.size(), 2), 10) * qMin(count, 4);
        if (normalizedPage.startsWith(keyword))
            score += 2;
    }
    return score;
}

QList<int> AiPageRelevance::selectRelevantPages(const AiDocumentState &state, const QString &question, int maxPages)
{
    static const QRegularExpression PageReference(QStringLiteral("第\\s*(\\d+)\\s*页"));
    const int n = state.pageTexts.size();
    const int current = state.currentPageIndex;
    if (maxPages <= 0 || n == 0)
        return {};
    PageCollector collector;
    collector.count = n;
    // Explicit references go first, and new ones stop once maxPages are taken. 第0页 is skipped, and
    // 第99页 in a 10-page document is clamped to the last page.
    for (auto it = PageReference.globalMatch(question); it.hasNext();) {
        if (collector.pages.size() >= maxPages)
            break;
        bool ok = false;
        const int number = it.next().captured(1).toInt(&ok);
        if (ok && number > 0)
            collector.add(number - 1);
    }
    const bool summary = isSummaryRequest(question);
    // Summary questions pin the first, second, current and last pages, in that order, ahead of any
    // scored page.
    if (summary) {
        collector.add(0);
        if (n > 1)
            collector.add(1);
        if (current >= 0 && current < n)
            collector.add(current);
        if (n > 2)
            collector.add(n - 1);
    }
    const QStringList keywords = extractQuestionKeywords(question);
    QList<ScoredPage> entries;
    for (int i = 0; i < n; ++i) {
        const QString text = normalizeForMatch(state.pageTexts.at(i));
        if (text.isEmpty())
            continue;
        // Without keywords and outside summary mode, only the current page can rank, carrying just
        // its current-page bonus.
        if (keywords.isEmpty() && !summary) {
            if (i == current)
                entries.append({i, CurrentPageBonus});
            continue;
        }
        int score = pageKeywordScore(text, keywords);
        bool anchor = false;
        if (summary) {
            if (i == 0) {
                score += SummaryFirstPageBonus;
                anchor = true;
            } else if (i == 1) {
                score += SummarySecondPageBonus;
                anchor = true;
            } else if (i == n - 1) {
                score += SummaryLastPageBonus;
                anchor = true;
            }
        }
        if (i == current)
            score += CurrentPageBonus;
        // Anchor and current pages are kept even with a zero score; other pages need at least one
        // keyword hit.
        if (anchor || i == current || score > 0)
            entries.append({i, score});
    }
    SortByScore(entries);
    for (const ScoredPage &entry : entries) {
        if (collector.pages.size() >= maxPages)
            break;
        collector.add(entry.index);
    }
    // When nothing was collected, for instance with no keywords and an empty or out-of-range
    // current page, the clamped current page and then page 0 are used. With current -1, both
    // resolve to page 0, giving one page.
    if (collector.pages.isEmpty()) {
        collector.add(qMax(qMin(current, n - 1), 0));
        if (collector.pages.size() < maxPages)
            collector.add(0);
    }
    return collector.pages;
}

QString AiPageRelevance::buildRelevantPagesContext(const AiDocumentState &state, const QString &question,
                                                   int maxChars)
{
    if (state.pageTexts.isEmpty())
        return QString();
    const QList<int> pages = selectRelevantPages(state, question, PagesPerContext);
    if (pages.isEmpty())
        return state.documentDigest;
    QStringList labels;
    for (int page : pages)
        labels.append(QStringLiteral("第%1页").arg(page + 1));
    // The header names every selected page, even one later skipped as empty or cut off by the cap.
    // AppendPage measures the whole output, so the header counts against maxChars.
    QString output = QStringLiteral("【优先相关页】%1\n\n").arg(labels.join(QStringLiteral("、")));
    bool appended = false;
    for (int page : pages) {
        const QString text = state.pageTexts.value(page).trimmed();
        if (text.isEmpty())
            continue;
        if (!AppendPage(output, page, text, maxChars))
            break;
        appended = true;
    }
    const QString trimmed = output.trimmed();
    return appended && !trimmed.isEmpty() ? trimmed : state.documentDigest;
}

QString AiPageRelevance::buildDocumentDigest(const QStringList &pageTexts, int maxChars)
{
    QString output;
    for (int i = 0; i < pageTexts.size(); ++i) {
        const QString text = pageTexts.at(i).trimmed();
        if (text.isEmpty())
            continue;
        const QString prefix = QStringLiteral("[第%1页]\n").arg(i + 1);
        // A block is the marker, the text and a blank-line separator. The first block that doesn't
        // fit is cut to the remaining room, without a separator, and ends the digest. For example,
        // maxChars 100, 80 characters written, a 6-character marker and a 50-character page leave
        // 14 characters of that page.
        const int block = prefix.size() + text.size() + 2;
        if (output.size() + block > maxChars) {
            const int room = maxChars - output.size() - prefix.size();
            if (room > 0)
                output += prefix + text.left(room);
            break;
        }
        output += prefix + text + QStringLiteral("\n\n");
    }
    return output.trimmed();
}

QString AiPageRelevance::buildCrossDocumentContext(const AiDocumentState &state, const QString &question,
                                                   int maxChars)
{
    if (state.otherDocuments.isEmpty())
        return buildRelevantPagesContext(state, question, maxChars);
    QList<DocumentCandidate> candidates;
    DocumentCandidate current;
    current.title = state.documentTitle.trimmed().isEmpty() ? QStringLiteral("当前文档") : state.documentTitle.trimmed();
    current.pageTexts = state.pageTexts;
    current.isCurrent = true;
    candidates.append(current);
    for (const AiOtherDocument &other : state.otherDocuments) {
        DocumentCandidate candidate;
        candidate.title = other.title.trimmed().isEmpty() ? QStringLiteral("对比文档") : other.title.trimmed();
        candidate.pageTexts = other.pageTexts;
        candidates.append(candidate);
    }
    const QStringList keywords = extractQuestionKeywords(question);
    const QString normalizedQuestion = normalizeForMatch(question);
    const bool summary = isSummaryRequest(question);
    for (DocumentCandidate &candidate : candidates) {
        if (!candidate.pageTexts.isEmpty())
            ScoreCandidate(candidate, keywords, normalizedQuestion, summary,
                           candidate.isCurrent ? state.currentPageIndex : 0);
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const DocumentCandidate &a, const DocumentCandidate &b) {
        if (a.score != b.score)
            return a.score > b.score;
        if (a.isCurrent != b.isCurrent)
            return a.isCurrent;
        return a.title < b.title;
    });
    QList<DocumentCandidate> chosen;
    for (const DocumentCandidate &candidate : candidates) {
        // Up to three documents with page text are taken. If the current document has text but
        // missed the cut, it is prepended, giving up to four.
        if (chosen.size() >= 3)
            break;
        if (!candidate.pageTexts.isEmpty())
            chosen.append(candidate);
    }
    const auto isCurrent = [](const DocumentCandidate &c) { return c.isCurrent; };
    if (std::none_of(chosen.cbegin(), chosen.cend(), isCurrent) && !state.pageTexts.isEmpty())
        chosen.prepend(*std::find_if(candidates.cbegin(), candidates.cend(), isCurrent));
    // If every chosen document is the current one, or none was chosen, the best-ranked other
    // document is added. This happens even when that document has no page text and contributes
    // only its title line.
    if (std::all_of(chosen.cbegin(), chosen.cend(), isCurrent)) {
        const auto other = std::find_if_not(candidates.cbegin(), candidates.cend(), isCurrent);
        if (other != candidates.cend())
            chosen.append(*other);
    }
    QStringList titles;
    for (const DocumentCandidate &candidate : chosen)
        titles.append(candidate.title);
    QString output = QStringLiteral("【跨文档检索】当前优先联动这些文档：%1\n\n").arg(titles.join(QStringLiteral("、")));
    for (const DocumentCandidate &candidate : chosen) {
        if (output.size() >= maxChars)
            break;
        const QString line = QStringLiteral("【文档】") + candidate.title
                             + (candidate.isCurrent ? QStringLiteral("（当前）") : QString()) + QLatin1Char('\n');
        // A title line that would cross maxChars ends the output. A page that doesn't fit only
        // ends that document's pages, and the next document's title line is still tried.
        if (output.size() + line.size() > maxChars)
            break;
        output += line;
        const QList<int> pages = candidate.selectedPages.isEmpty() ? QList<int>{0} : candidate.selectedPages;
        for (int page : pages) {
            const QString text = candidate.pageTexts.value(page).trimmed();
            if (page < 0 || page >= candidate.pageTexts.size() || text.isEmpty())
                continue;
            if (!AppendPage(output, page, text, maxChars))
                break;
        }
    }
    return output.trimmed();
}
