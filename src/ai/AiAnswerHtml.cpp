#include "ai/AiAnswerHtml.h"

#include "ai/AiDocumentProfile.h"
#include "ai/AiIntents.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

// Anchored at the start of the string only: leading spaces, then a run of "-", "*" or "•", or a
// number followed by ".", "、" or ")", or a number in half- or full-width brackets, then spaces.
// For example "  2) 内容" and "（3）内容" both come out as "内容".
const QString BulletPrefix = QStringLiteral("^\\s*(?:[-*•]+|\\d+[\\.、\\)]|[（(]\\d+[）)])\\s*");

// "\r\n" is replaced before a lone "\r"; the other order would turn each Windows line end into two
// newlines.
QString NormalizeLineEnds(const QString &text)
{
    return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

QString StripBullet(const QString &line)
{
    static const QRegularExpression Bullet(BulletPrefix);
    return QString(line).remove(Bullet);
}

// The literals are UTF-8 bytes, so each one is decoded explicitly before it is used in a substring
// test.
QStringList Keywords(std::initializer_list<const char *> words)
{
    QStringList list;
    for (const char *word : words)
        list.append(QString::fromUtf8(word));
    return list;
}

// Each item label becomes a pill link to linkBase plus the percent-encoded prompt that AiIntents
// builds for the task. The token is added as "&token=" only when it is non-empty. The visible text
// is the escaped label, not the prompt.
QString FollowUpBlock(const QStringList &items, const QString &linkBase, const QString &token, bool selection,
                      int task)
{
    // With no items the whole block is left out, heading included.
    if (items.isEmpty())
        return QString();
    QString html = QStringLiteral("<div style=\"margin:0 0 10px 0;\"><div style=\"color:#475569; font-size:11px; "
                                  "font-weight:700; margin-bottom:6px;\">继续追问</div>");
    for (const QString &item : items) {
        const QString prompt = selection ? AiIntents::selectionFollowUpPrompt(task, item)
                                         : AiIntents::documentFollowUpPrompt(task, item);
        if (prompt.isEmpty())
            continue;
        QString link = linkBase + AiAnswerHtml::encodeValue(prompt);
        if (!token.isEmpty())
            link += QStringLiteral("&token=") + AiAnswerHtml::encodeValue(token);
        html += QStringLiteral("<a href=\"") + link
                + QStringLiteral("\" style=\"display:inline-block; margin:0 6px 6px 0; padding:6px 10px; "
                                 "background:#eff6ff; color:#1d4ed8; border:1px solid #bfdbfe; border-radius:999px; "
                                 "text-decoration:none; font-size:12px;\">")
                + item.toHtmlEscaped() + QStringLiteral("</a>");
    }
    return html + QStringLiteral("</div>");
}

// The conclusion goes through linkifyCitations, so it is escaped and its citations stay clickable.
QString ConclusionCard(const QString &conclusion)
{
    if (conclusion.isEmpty())
        return QString();
    return QStringLiteral("<div style=\"margin:0 0 8px 0; padding:10px 12px; background:#f8fafc; border:1px solid "
                          "#e2e8f0; border-radius:12px;\"><div style=\"color:#475569; font-size:11px; font-weight:700; "
                          "margin-bottom:4px;\">一句话结论</div><div style=\"color:#0f172a; font-size:13px; "
                          "line-height:1.5;\">")
           + AiAnswerHtml::linkifyCitations(conclusion) + QStringLiteral("</div></div>");
}

QString AnswerBody(const QString &answer)
{
    return QStringLiteral("<div style=\"margin-top:8px;\">") + AiAnswerHtml::linkifyCitations(answer)
           + QStringLiteral("</div>");
}

// One answer's layout: a titled first and second card of points, plus follow-up labels.
// pointCardHtml drops a card whose title or points are empty, so an empty title2 means the answer
// has one card.
struct Cards
{
    QString title1;
    QStringList points1;
    QString title2;
    QStringList points2;
    QStringList followUps;
};

// Order on screen: conclusion, card one, card two, follow-ups, action links, compression notice,
// then the whole answer as the body, so the full text always follows the extracted parts.
QString Assemble(const QString &answer, const Cards &cards, const QString &followUps, const QString &question,
                 int selectionTask, int documentTask)
{
    return ConclusionCard(AiAnswerHtml::firstSentence(answer))
           + AiAnswerHtml::pointCardHtml(cards.title1, cards.points1, QStringLiteral("#f8fbff"), QStringLiteral("#dbeafe"))
           + AiAnswerHtml::pointCardHtml(cards.title2, cards.points2, QStringLiteral("#f8fafc"), QStringLiteral("#e2e8f0"))
           + followUps
           + AiAnswerHtml::actionLinksHtml(
               AiIntents::detectActionIntents(question, true, selectionTask, documentTask), QStringLiteral("直接操作"))
           + AiIntents::compressionNoticeHtml(question) + AnswerBody(answer);
}

} // namespace

QString AiAnswerHtml::encodeValue(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// Builds the hint from at most 80 characters before the citation. It keeps what follows the last
// newline, then what follows the last sentence mark, strips a bullet prefix and every whitespace
// character, and keeps at most the last 24 characters. For example "- 付款期限 为30天[第3页]" gives
// "付款期限为30天" (8 characters). Fewer than 4 characters gives no hint.
QString AiAnswerHtml::citationHintBefore(const QString &text, int position)
{
    static const QRegularExpression SentenceEnd(QStringLiteral("[。！？；;\\n]"));
    static const QRegularExpression Bullet(BulletPrefix);
    static const QRegularExpression Space(QStringLiteral("\\s+"));
    if (position <= 0 || text.isEmpty())
        return QString();
    const int start = qMax(0, position - 80);
    QString hint = NormalizeLineEnds(text.mid(start, position - start));
    // With no newline, lastIndexOf gives -1 and mid(0) keeps the whole window.
    hint = hint.mid(hint.lastIndexOf(QLatin1Char('\n')) + 1);
    const int end = hint.lastIndexOf(SentenceEnd);
    if (end >= 0)
        hint = hint.mid(end + 1);
    hint.remove(Bullet).remove(Space);
    hint = hint.trimmed();
    if (hint.size() > 24)
        hint = hint.right(24);
    return hint.size() < 4 ? QString() : hint;
}

// Copies the text between matches escaped and puts a link in place of each citation. The hint is
// cut from the raw text, not from the HTML built so far. Newlines become <br/> only at the end,
// and the percent-encoded URLs contain no newline for this step to touch.
QString AiAnswerHtml::linkifyCitations(const QString &text)
{
    static const QRegularExpression Citation(QStringLiteral("\\[第\\s*(\\d+)\\s*页\\]"));
    QString html;
    int read = 0;
    for (auto it = Citation.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        html += text.mid(read, match.capturedStart() - read).toHtmlEscaped();
        bool ok = false;
        const int page = match.captured(1).toInt(&ok);
        // Page 0, or a number too large for int, leaves the citation as escaped text without a
        // link. Spaces inside a linked citation are dropped, so "[第 12 页]" shows as "[第12页]".
        if (ok && page > 0) {
            QString url = QStringLiteral("page://open?page=%1").arg(page);
            const QString hint = citationHintBefore(text, match.capturedStart());
            if (!hint.isEmpty())
                url += QStringLiteral("&hint=") + encodeValue(hint);
            html += QStringLiteral("<a href=\"") + url + QStringLiteral("\">[第") + QString::number(page)
                    + QStringLiteral("页]</a>");
        } else {
            html += match.captured(0).toHtmlEscaped();
        }
        read = match.capturedEnd();
    }
    html += text.mid(read).toHtmlEscaped();
    return html.replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
}

// Uses the first line that is still non-empty after trimming and bullet stripping, cut at its
// first sentence mark. For example "1. 合同有效。付款30天" gives "合同有效". A line made only of sentence
// marks splits into nothing and is returned whole.
QString AiAnswerHtml::firstSentence(const QString &text)
{
    static const QRegularExpression SentenceEnd(QStringLiteral("[。！？；;]"));
    for (const QString &raw : NormalizeLineEnds(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString line = StripBullet(raw.trimmed());
        if (line.isEmpty())
            continue;
        const QStringList parts = line.split(SentenceEnd, Qt::SkipEmptyParts);
        return parts.isEmpty() ? line : parts.first().trimmed();
    }
    return QString();
}

// First pass: whole lines, bullet stripped, longer than 3 characters, without duplicates. Only if
// these give fewer than maxCount does a second pass split the whole text at sentence marks and
// newlines to fill the list up, again skipping duplicates.
QStringList AiAnswerHtml::extractAnswerPoints(const QString &text, int maxCount)
{
    static const QRegularExpression Sentences(QStringLiteral("[。！？；;\\n]"));
    const QString normalized = NormalizeLineEnds(text);
    QStringList points;
    for (const QString &raw : normalized.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString line = StripBullet(raw.trimmed());
        if (line.size() > 3 && !points.contains(line)) {
            points.append(line);
            if (points.size() >= maxCount)
                return points;
        }
    }
    for (const QString &raw : normalized.split(Sentences, Qt::SkipEmptyParts)) {
        const QString piece = raw.trimmed();
        if (piece.size() > 3 && !points.contains(piece)) {
            points.append(piece);
            if (points.size() >= maxCount)
                break;
        }
    }
    return points;
}

// Draws from a larger pool of extracted points, at least 8 and otherwise three times maxCount (4
// gives 12). It keeps, in order, those that contain any keyword. An empty keyword list picks
// nothing.
QStringList AiAnswerHtml::pickAnswerPoints(const QString &text, const QStringList &keywords, int maxCount)
{
    QStringList picked;
    if (maxCount <= 0)
        return picked;
    for (const QString &candidate : extractAnswerPoints(text, qMax(8, 3 * maxCount))) {
        const bool holds = std::any_of(keywords.cbegin(), keywords.cend(),
                                       [&candidate](const QString &k) { return candidate.contains(k); });
        if (holds && !picked.contains(candidate))
            picked.append(candidate);
        if (picked.size() >= maxCount)
            break;
    }
    return picked;
}

// Background and border are put into the style unescaped, so callers pass colour literals. The
// title is escaped and each point is linkified.
QString AiAnswerHtml::pointCardHtml(const QString &title, const QStringList &points, const QString &background,
                                    const QString &border)
{
    if (title.isEmpty() || points.isEmpty())
        return QString();
    QString html = QStringLiteral("<div style=\"margin:0 0 8px 0; padding:10px 12px; background:%1; border:1px solid "
                                  "%2; border-radius:12px;\"><div style=\"color:#0f172a; font-size:12px; "
                                  "font-weight:700; margin-bottom:6px;\">")
                       .arg(background, border)
                   + title.toHtmlEscaped() + QStringLiteral("</div>");
    for (const QString &point : points)
        html += QStringLiteral("<div style=\"color:#334155; font-size:12px; line-height:1.5; margin:4px 0;\">&#8226; ")
                + linkifyCitations(point) + QStringLiteral("</div>");
    return html + QStringLiteral("</div>");
}

// Ids whose AiDocumentProfile label is empty are dropped and repeated ids are kept once, in
// first-seen order. If none are left, nothing is output.
QString AiAnswerHtml::actionLinksHtml(const QStringList &actionIds, const QString &title)
{
    QStringList kept;
    for (const QString &id : actionIds) {
        if (!AiDocumentProfile::actionLabel(id).isEmpty() && !kept.contains(id))
            kept.append(id);
    }
    if (kept.isEmpty())
        return QString();
    QString html = QStringLiteral("<div style=\"margin:0 0 10px 0;\"><div style=\"color:#475569; font-size:11px; "
                                  "font-weight:700; margin-bottom:6px;\">")
                   + title.toHtmlEscaped() + QStringLiteral("</div>");
    for (const QString &id : kept)
        html += QStringLiteral("<a href=\"action://client?id=") + encodeValue(id)
                + QStringLiteral("\" style=\"display:inline-block; margin:0 6px 6px 0; padding:6px 10px; "
                                 "background:#ecfeff; color:#0f766e; border:1px solid #99f6e4; border-radius:999px; "
                                 "text-decoration:none; font-size:12px; font-weight:600;\">")
                + AiDocumentProfile::actionLabel(id).toHtmlEscaped() + QStringLiteral("</a>");
    return html + QStringLiteral("</div>");
}

QString AiAnswerHtml::finishDocumentTaskAnswer(const QString &answer, int task, const QString &question)
{
    // Relies on the task values running from DocumentTask_Summary to DocumentTask_Report. Any
    // other value gets the plain linkified answer with no cards.
    if (task < DocumentTask_Summary || task > DocumentTask_Report)
        return linkifyCitations(answer);
    Cards cards;
    switch (task) {
    case DocumentTask_Summary:
        cards = {QStringLiteral("摘要速览"), extractAnswerPoints(answer, 4), QStringLiteral("主体/时间/动作"),
                 pickAnswerPoints(answer, Keywords({"主体", "时间", "动作", "责任", "结论", "节点"}), 4),
                 Keywords({"展开关键点", "风险/注意", "生成汇报"})};
        break;
    case DocumentTask_Compare:
        cards = {QStringLiteral("关键差异"),
                 pickAnswerPoints(answer, Keywords({"差异", "不同", "区别", "变化", "增加", "减少", "高于", "低于"}), 5),
                 QStringLiteral("共性/风险"),
                 pickAnswerPoints(answer, Keywords({"共性", "一致", "相同", "风险", "建议", "注意"}), 4),
                 Keywords({"付款条款差异", "责任违约差异", "时间金额差异"})};
        break;
    case DocumentTask_KeyPoints:
        // An empty second title turns the second card off for key points.
        cards = {QStringLiteral("关键要点"), extractAnswerPoints(answer, 5), QString(), {},
                 Keywords({"风险/注意", "列时间节点", "生成汇报"})};
        break;
    case DocumentTask_RiskAction:
        cards = {QStringLiteral("风险/限制"),
                 pickAnswerPoints(answer, Keywords({"风险", "限制", "注意", "问题", "约束"}), 4),
                 QStringLiteral("建议动作"),
                 pickAnswerPoints(answer, Keywords({"动作", "建议", "责任", "时间", "跟进"}), 4),
                 Keywords({"列责任/动作", "生成汇报", "展开风险"})};
        break;
    // Task values inside the range that no case names, DocumentTask_Report among them, get the
    // report cards.
    default:
        cards = {QStringLiteral("汇报口径"), extractAnswerPoints(answer, 5), QStringLiteral("补充说明"),
                 pickAnswerPoints(answer, Keywords({"建议", "补充", "注意", "风险", "背景"}), 3),
                 Keywords({"压缩成5点", "改成邮件", "补风险提醒"})};
        break;
    }
    // When neither card found anything, for example when no keyword occurs, the first card falls
    // back to the first 4 extracted points so the answer still has a card.
    if (cards.points1.isEmpty() && cards.points2.isEmpty())
        cards.points1 = extractAnswerPoints(answer, 4);
    // Document follow-ups carry no token.
    const QString followUps =
        FollowUpBlock(cards.followUps, QStringLiteral("followup://document?prompt="), QString(), false, task);
    return Assemble(answer, cards, followUps, question, SelectionTask_None, task);
}

QString AiAnswerHtml::finishSelectionTaskAnswer(const QString &answer, int task, const QString &question,
                                                const QString &selectionRequestId)
{
    // Same range rule as the document version, from SelectionTask_Explain to
    // SelectionTask_SelectionFocus.
    if (task < SelectionTask_Explain || task > SelectionTask_SelectionFocus)
        return linkifyCitations(answer);
    Cards cards;
    // For most selection tasks the points shown are offered again as follow-ups. Rewrite and final
    // text instead offer fixed restyling requests.
    bool pointsAreFollowUps = true;
    switch (task) {
    case SelectionTask_Explain:
        cards = {QStringLiteral("理解重点"), pickAnswerPoints(answer, Keywords({"含义", "说明", "解释", "通俗"}), 3),
                 QStringLiteral("作用/约束"), pickAnswerPoints(answer, Keywords({"作用", "约束", "条件", "适用"}), 3), {}};
        break;
    case SelectionTask_KeyPoints:
        cards = {QStringLiteral("重点速览"), extractAnswerPoints(answer, 4), QString(), {}, {}};
        break;
    case SelectionTask_RiskAction:
        cards = {QStringLiteral("风险提示"), pickAnswerPoints(answer, Keywords({"风险", "限制", "注意", "违约", "例外"}), 4),
                 QStringLiteral("建议动作"),
                 pickAnswerPoints(answer, Keywords({"动作", "建议", "跟进", "落实", "待办", "责任", "时间", "节点"}), 4),
                 {}};
        break;
    case SelectionTask_Rewrite:
        cards = {QStringLiteral("推荐版本"), extractAnswerPoints(answer, 3), QStringLiteral("调整说明"),
                 pickAnswerPoints(answer, Keywords({"调整", "保留", "语气", "补充", "歧义", "建议"}), 3),
                 Keywords({"更正式", "更简洁", "改成汇报口吻"})};
        pointsAreFollowUps = false;
        break;
    case SelectionTask_FinalText:
        cards = {QStringLiteral("可直接复用"), extractAnswerPoints(answer, 4), QStringLiteral("汇报/执行口径"),
                 pickAnswerPoints(answer, Keywords({"要点", "口径", "责任", "时间", "建议", "补充"}), 4),
                 Keywords({"压缩成3点", "改成邮件", "补执行要点"})};
        pointsAreFollowUps = false;
        break;
    default:
        cards = {QStringLiteral("关键事项"), extractAnswerPoints(answer, 3), QString(), {}, {}};
        break;
    }
    if (cards.points1.isEmpty() && cards.points2.isEmpty())
        cards.points1 = extractAnswerPoints(answer, 3);
    // The follow-ups are card one's points plus any points of card two not already there, cut to
    // 4. For example {A,B,C} and {B,D} give {A,B,C,D}.
    if (pointsAreFollowUps) {
        cards.followUps = cards.points1;
        for (const QString &point : cards.points2) {
            if (!cards.points1.contains(point))
                cards.followUps.append(point);
        }
        cards.followUps = cards.followUps.mid(0, 4);
    }
    // The selection request id travels as the token, tying a follow-up click to the selection it
    // came from.
    const QString followUps = FollowUpBlock(cards.followUps, QStringLiteral("followup://selection?prompt="),
                                            selectionRequestId, true, task);
    return Assemble(answer, cards, followUps, question, task, DocumentTask_None);
}

QString AiAnswerHtml::finishPlainAnswer(const QString &answer, const QString &question)
{
    const QString links = actionLinksHtml(
        AiIntents::detectActionIntents(question, false, SelectionTask_None, DocumentTask_None), QStringLiteral("直接操作"));
    const QString notice = AiIntents::compressionNoticeHtml(question);
    // With neither action links nor a notice, the answer is returned without the AnswerBody
    // wrapper.
    if (links.isEmpty() && notice.isEmpty())
        return linkifyCitations(answer);
    return links + notice + AnswerBody(answer);
}

QString AiAnswerHtml::progressCardHtml(const QString &title, const QString &subtitle, const QList<int> &widths)
{
    QString html = QStringLiteral("<div style=\"margin:0; padding:10px 12px; background:#f8fafc; border:1px solid "
                                  "#e2e8f0; border-radius:12px;\"><div style=\"color:#0f172a; font-size:12px; "
                                  "font-weight:700; margin-bottom:4px;\">%1</div><div style=\"color:#64748b; "
                                  "font-size:11px; line-height:1.45; margin-bottom:8px;\">%2</div>")
                       .arg(title.toHtmlEscaped(), subtitle.toHtmlEscaped());
    for (int width : widths)
        html += QStringLiteral("<div style=\"height:8px; width:%1%; background:#e2e8f0; border-radius:999px; "
                               "margin:0 0 6px 0;\"></div>")
                    .arg(qBound(32, width, 100));
    return html + QStringLiteral("</div>");
}

QString AiAnswerHtml::genericProgressHtml()
{
    return progressCardHtml(QStringLiteral("正在组织回答"), QStringLiteral("正在结合当前文档和最近对话生成回复。"),
                            {78, 64, 88, 52});
}

QString AiAnswerHtml::documentTaskProgressHtml(int task)
{
    switch (task) {
    case DocumentTask_Summary:
        return progressCardHtml(QStringLiteral("正在生成首版摘要"),
                                QStringLiteral("正在提炼一句话总结、关键要点和页码依据，请稍候。"), {84, 76, 92, 58});
    case DocumentTask_Compare:
        return progressCardHtml(QStringLiteral("正在跨文档检索与对比"),
                                QStringLiteral("正在对齐已打开文档的共性、差异和风险变化。"), {88, 72, 94, 60});
    case DocumentTask_KeyPoints:
        return progressCardHtml(QStringLiteral("正在梳理关键要点"), QStringLiteral("正在提取主体、时间、结论和下一步动作。"),
                                {88, 72, 80, 64});
    case DocumentTask_RiskAction:
        return progressCardHtml(QStringLiteral("正在识别风险与动作"),
                                QStringLiteral("正在扫描限制条件、风险点和待跟进事项。"), {82, 68, 90, 56});
    case DocumentTask_Report:
        return progressCardHtml(QStringLiteral("正在生成汇报成稿"),
                                QStringLiteral("正在把文档内容整理成更适合汇报或邮件复用的表达。"), {86, 78, 94, 61});
    default:
        return genericProgressHtml();
    }
}

QString AiAnswerHtml::selectionTaskProgressHtml(int task)
{
    switch (task) {
    case SelectionTask_Explain:
        return progressCardHtml(QStringLiteral("正在解释选区"),
                                QStringLiteral("正在结合全文上下文说明这段内容的含义和作用。"), {80, 66, 88, 54});
    case SelectionTask_KeyPoints:
        return progressCardHtml(QStringLiteral("正在提炼选区重点"), QStringLiteral("正在压缩成更适合快速阅读的要点。"),
                                {82, 70, 86, 60});
    case SelectionTask_RiskAction:
        return progressCardHtml(QStringLiteral("正在分析风险与动作"), QStringLiteral("正在识别限制条件、风险点和建议动作。"),
                                {84, 68, 90, 58});
    case SelectionTask_Rewrite:
        return progressCardHtml(QStringLiteral("正在改写润色"),
                                QStringLiteral("正在保留原意并优化成更正式、更易复用的表达。"), {86, 72, 92, 55});
    case SelectionTask_FinalText:
        return progressCardHtml(QStringLiteral("正在生成成稿"),
                                QStringLiteral("正在整理成更适合汇报、邮件或简报复用的版本。"), {88, 74, 90, 60});
    default:
        return genericProgressHtml();
    }
}

QString AiAnswerHtml::errorBoxHtml(const QString &message)
{
    // The message is linkified, so error text from outside is escaped like any answer.
    return QStringLiteral("<div style=\"padding:10px 12px; background:#fef2f2; border:1px solid #fca5a5; "
                          "border-radius:10px; color:#b91c1c; font-size:13px; line-height:1.5;\"><b>请求失败</b><br/>")
           + linkifyCitations(message) + QStringLiteral("</div>");
}
