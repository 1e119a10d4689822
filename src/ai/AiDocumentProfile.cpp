/*
 * Profiles the open document locally, with no service call, using keyword tables and regular
 * expressions. detectDocumentKind scores each kind rule by how many of its keywords appear near
 * the start of the digest. The title and entity cleaners strip paths, extensions, brackets and
 * filler words. extractKeyEntities pools scored candidates from the title, several text patterns
 * and domain keywords, merging near-duplicates by their normalizeForMatch form, and keeps the best
 * five. buildRecommendedTasks picks two of those entities and turns them into guide questions and
 * prompts whose wording depends on state.documentKind, so that field must already hold a kind
 * label.
 */
#include "ai/AiDocumentProfile.h"

#include "ai/AiPageRelevance.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

// One kind of document: the label returned when it wins, and the keywords whose presence in the
// digest head count as votes for it.
struct KindRule
{
    QString label;
    QStringList keywords;
};

// Decodes each literal as UTF-8 so the Chinese keywords compare correctly against QString text.
QStringList Utf8List(std::initializer_list<const char *> words)
{
    QStringList list;
    for (const char *word : words)
        list.append(QString::fromUtf8(word));
    return list;
}

// Table order breaks ties, because detectDocumentKind only switches on a strictly higher count.
// For example, a head containing 合同, 付款 and 发票 scores 2 for 合同/协议 and 2 for 财务单据, and the earlier
// 合同/协议 wins.
const QList<KindRule> &Rules()
{
    static const QList<KindRule> rules = {
        {QStringLiteral("技术手册"), Utf8List({"技术手册", "用户手册", "接口", "参数", "配置", "部署", "安装", "SDK", "API", "错误码"})},
        {QStringLiteral("研究论文"), Utf8List({"摘要", "关键词", "引言", "研究方法", "实验", "结果", "参考文献", "论文"})},
        {QStringLiteral("财务报告"), Utf8List({"财务报告", "资产负债表", "利润表", "现金流量表", "营业收入", "净利润", "同比", "环比"})},
        {QStringLiteral("项目方案"), Utf8List({"项目方案", "建设方案", "实施方案", "项目目标", "建设内容", "实施计划", "里程碑", "验收"})},
        {QStringLiteral("会议纪要"), Utf8List({"会议纪要", "会议记录", "参会", "议题", "研究决定", "会议强调"})},
        {QStringLiteral("合同/协议"), Utf8List({"合同", "协议", "甲方", "乙方", "违约", "付款"})},
        {QStringLiteral("通知/公告"), Utf8List({"通知", "公告", "现将", "请各", "特此通知"})},
        {QStringLiteral("报告/总结"), Utf8List({"报告", "总结", "汇报", "分析", "情况说明", "调研"})},
        {QStringLiteral("制度/方案"), Utf8List({"制度", "办法", "方案", "细则", "规范", "流程"})},
        {QStringLiteral("请示/函件"), Utf8List({"请示", "批复", "函", "报告如下", "妥否"})},
        {QStringLiteral("招采文件"), Utf8List({"招标", "采购", "投标", "中标", "供应商"})},
        {QStringLiteral("财务单据"), Utf8List({"发票", "报销", "税额", "金额", "收款", "付款"})},
    };
    return rules;
}


// Fixed domain phrases; each one found anywhere in the scanned text, ignoring case, becomes a
// candidate entity at score 118.
const char *const DomainKeywords[] = {
    "合同金额", "付款方式", "付款期限", "交付期限", "违约责任", "保密义务", "争议解决", "履约期限", "营业收入",
    "净利润",   "现金流量", "资产负债率", "毛利率", "增长率",   "接口参数", "部署环境", "系统架构", "调用流程",
    "错误码",   "权限控制", "研究方法", "实验结果", "样本数据", "评价指标", "创新点",   "局限性",   "项目目标",
    "建设内容", "实施计划", "验收标准", "里程碑",   "预算安排", "资格条件", "评分标准", "投标文件", "否决项",
    "采购范围", "责任主体", "截止时间", "执行要求", "适用范围", "审批事项"};

// Only four kinds add extra keyword phrases; every other kind, including 通用文档, adds none.
QStringList KindExtras(const QString &kind)
{
    if (kind == QStringLiteral("技术手册"))
        return {QStringLiteral("安装步骤"), QStringLiteral("配置项"), QStringLiteral("技术实现")};
    if (kind == QStringLiteral("研究论文"))
        return {QStringLiteral("研究问题"), QStringLiteral("实验设计"), QStringLiteral("结论局限")};
    if (kind == QStringLiteral("项目方案"))
        return {QStringLiteral("建设目标"), QStringLiteral("进度安排"), QStringLiteral("交付成果")};
    if (kind == QStringLiteral("财务报告"))
        return {QStringLiteral("财务指标"), QStringLiteral("收入结构"), QStringLiteral("费用变动")};
    return {};
}

// Generic words that are never accepted as entities; the check runs on the normalized key, not the
// raw term.
const QSet<QString> &EntityStopWords()
{
    static const QSet<QString> words = {
        QStringLiteral("文档"), QStringLiteral("文件"), QStringLiteral("正文"), QStringLiteral("附件"),
        QStringLiteral("目录"), QStringLiteral("表格"), QStringLiteral("内容"), QStringLiteral("情况"),
        QStringLiteral("事项"), QStringLiteral("问题"), QStringLiteral("要求"), QStringLiteral("工作"),
        QStringLiteral("项目"), QStringLiteral("单位"), QStringLiteral("日期"), QStringLiteral("时间"),
        QStringLiteral("报告"), QStringLiteral("通知"), QStringLiteral("公告"), QStringLiteral("合同"),
        QStringLiteral("协议"), QStringLiteral("方案"), QStringLiteral("制度"), QStringLiteral("办法"),
        QStringLiteral("总则")};
    return words;
}

// Display text plus a ranking score; higher scores sort first in extractKeyEntities.
struct EntityCandidate
{
    QString text;
    int score;
};

// Trim, keep what follows the last slash, drop a document extension.
QString BaseName(const QString &text)
{
    // The extension is removed only at the very end of the name and ignoring case, so
    // "C:\docs\年度报告.PDF" becomes "年度报告"; a trailing slash leaves the text unsplit.
    static const QRegularExpression Extension(QStringLiteral("\\.(ofd|pdf|docx?|xlsx?|pptx?)$"),
                                              QRegularExpression::CaseInsensitiveOption);
    QString t = text.trimmed();
    t.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const int slash = t.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0 && slash < t.size() - 1)
        t = t.mid(slash + 1);
    return t.remove(Extension);
}

// Keeps the result within limit for limits of 3 or more: a 20-character text with limit 14 becomes
// its first 11 characters plus "...".
QString Shorten(const QString &text, int limit)
{
    const QString t = text.trimmed();
    return t.size() > limit ? t.left(limit - 3).trimmed() + QStringLiteral("...") : t;
}

// Rejects terms whose key is shorter than 2 characters, that hold no Han, Latin or digit
// character, that are ordinal headings such as 第三章, or that are stop words. Otherwise it merges
// into the first related entry. An equal key keeps the higher score. A shorter or equal term
// contained in an entry lifts that entry to at most score-1. A longer term containing an entry
// replaces the entry's text. For example, 违约责任 at 118 replacing 违约 at 92 gives max(93, 118) = 118.
// Unrelated terms are appended.
void AddEntityCandidate(QList<EntityCandidate> &list, const QString &raw, int score)
{
    static const QRegularExpression Usable(QStringLiteral("[\\p{Han}A-Za-z0-9]"));
    static const QRegularExpression Ordinal(QStringLiteral("^第[0-9一二三四五六七八九十百]+[章节页条]$"));
    // Cleaned and cut to 14 characters before matching, so a long capture is compared in its
    // shortened "..." form.
    const QString term = AiDocumentProfile::cleanEntityText(raw, 14);
    const QString key = AiPageRelevance::normalizeForMatch(term);
    if (key.size() < 2 || !term.contains(Usable) || Ordinal.match(term).hasMatch() || EntityStopWords().contains(key))
        return;
    for (EntityCandidate &entry : list) {
        const QString entryKey = AiPageRelevance::normalizeForMatch(entry.text);
        if (entryKey == key) {
            entry.score = qMax(entry.score, score);
            return;
        }
        if (entryKey.contains(key) && term.size() <= entry.text.size()) {
            entry.score = qMax(entry.score, score - 1);
            return;
        }
        if (key.contains(entryKey) && entry.text.size() < term.size()) {
            entry.text = term;
            entry.score = qMax(entry.score + 1, score);
            return;
        }
    }
    list.append({term, score});
}

// Uses capture group 1 of up to limit matches, with scores falling by one per match. With base 92
// and limit 12 the scores run 92 down to 81. Rejected matches still use up a slot and a score
// step.
void AddPatternCandidates(QList<EntityCandidate> &list, const QString &text, const QRegularExpression &pattern,
                          int base, int limit)
{
    int i = 0;
    for (auto it = pattern.globalMatch(text); it.hasNext() && i < limit; ++i)
        AddEntityCandidate(list, it.next().captured(1), base - i);
}

// First tries each preferred word in order, checking entities in list order for an unused one
// containing it, ignoring case. Next it takes the first unused entity. Once all are used it reuses
// the entity at fallback, clamped to the list, so a one-entity list with fallback 1 returns entity
// 0 again. An empty list yields 当前文档 and marks nothing used.
QString PickEntity(const QStringList &entities, const QStringList &preferred, QSet<QString> &used, int fallback)
{
    for (const QString &word : preferred) {
        for (const QString &entity : entities) {
            const QString key = AiPageRelevance::normalizeForMatch(entity);
            if (!used.contains(key) && entity.contains(word, Qt::CaseInsensitive)) {
                used.insert(key);
                return entity;
            }
        }
    }
    for (const QString &entity : entities) {
        const QString key = AiPageRelevance::normalizeForMatch(entity);
        if (!used.contains(key)) {
            used.insert(key);
            return entity;
        }
    }
    if (entities.isEmpty())
        return QStringLiteral("当前文档");
    const QString entity = entities.at(qMax(0, qMin(fallback, entities.size() - 1)));
    used.insert(AiPageRelevance::normalizeForMatch(entity));
    return entity;
}

// Ending for the first guide question, chosen by document kind; kinds not in the table get the
// generic purpose question.
QString FirstEnding(const QString &kind)
{
    static const char *const Rows[][2] = {
        {"合同/协议", "核心约定是什么？"}, {"技术手册", "使用目标是什么？"}, {"财务报告", "核心结论是什么？"},
        {"研究论文", "研究结论是什么？"}, {"项目方案", "建设目标是什么？"}, {"会议纪要", "形成哪些决定？"},
        {"通知/公告", "要求谁执行？"},     {"招采文件", "采购范围是什么？"}, {"财务单据", "金额用途是什么？"}};
    for (const auto &row : Rows) {
        if (kind == QString::fromUtf8(row[0]))
            return QString::fromUtf8(row[1]);
    }
    return QStringLiteral("核心目的是什么？");
}

// Ending for the second, mechanism-oriented guide question; its table covers a different set of
// kinds than FirstEnding's.
QString SecondEnding(const QString &kind)
{
    static const char *const Rows[][2] = {{"合同/协议", "如何约定履行？"}, {"技术手册", "如何实现配置？"},
                                          {"财务报告", "如何影响结论？"}, {"研究论文", "如何验证结论？"},
                                          {"项目方案", "如何落地执行？"}, {"制度/方案", "流程如何执行？"}};
    for (const auto &row : Rows) {
        if (kind == QString::fromUtf8(row[0]))
            return QString::fromUtf8(row[1]);
    }
    return QStringLiteral("支撑依据是什么？");
}

// Builds a prompt where subject names the document, question is the visible label, focus sets the
// angle of the answer and entity is the term the answer must stay anchored to.
QString GuidePrompt(const QString &subject, const QString &question, const QString &entity, const QString &focus)
{
    return QStringLiteral("请围绕") + subject + QStringLiteral("回答这个导览问题：“") + question
           + QStringLiteral("”。\n请严格按以下思路处理：1. 先判断文档类型；2. 提取 3-5 个最具代表性的核心实体；3. 围绕“")
           + focus + QStringLiteral("”展开回答。\n要求：必须紧扣“") + entity
           + QStringLiteral("”，不要泛泛而谈；涉及结论、数据、条款、风险或动作时尽量标注 [第N页]。");
}

} // namespace

// Counts distinct keywords present, not occurrences, using a case-sensitive contains on the first
// 1600 characters. It returns 通用文档 when no rule gets a single hit.
QString AiDocumentProfile::detectDocumentKind(const QString &digest)
{
    const QString head = digest.left(1600);
    QString best = QStringLiteral("通用文档");
    int bestCount = 0;
    for (const KindRule &rule : Rules()) {
        const int count = int(std::count_if(rule.keywords.cbegin(), rule.keywords.cend(),
                                            [&head](const QString &k) { return head.contains(k); }));
        if (count > bestCount) {
            bestCount = count;
            best = rule.label;
        }
    }
    return best;
}

// Whitespace-only input gives an empty string. Otherwise whitespace runs collapse to one space and
// outer brackets and quotes are stripped. For example, "C:\docs\《年度报告》.pdf" becomes 《年度报告》 after
// BaseName and then 年度报告.
QString AiDocumentProfile::cleanTitleText(const QString &text, int limit)
{
    static const QRegularExpression Space(QStringLiteral("\\s+"));
    static const QRegularExpression Leading(QStringLiteral("^[《【（“<\\[(\"'\\t\\n\\x0B\\f\\r ]+"));
    static const QRegularExpression Trailing(QStringLiteral("[》】）。”>\\])\"'\\t\\n\\x0B\\f\\r ]+$"));
    if (text.trimmed().isEmpty())
        return QString();
    QString t = BaseName(text);
    t.replace(Space, QStringLiteral(" "));
    t.remove(Leading).remove(Trailing);
    return Shorten(t, limit);
}

// Unlike the title cleaner, this removes all whitespace and also strips outer punctuation. It then
// drops one leading 关于-type word, one publishing verb and one trailing 的通知-type suffix, in that
// order, so 关于印发管理办法的通知 becomes 管理办法.
QString AiDocumentProfile::cleanEntityText(const QString &text, int limit)
{
    static const QRegularExpression Breaks(QStringLiteral("[\\r\\n\\t]+"));
    static const QRegularExpression Space(QStringLiteral("\\s+"));
    static const QRegularExpression Leading(QStringLiteral("^[《【（“：，。；、<\\[(\"':,;\\-]+"));
    static const QRegularExpression Trailing(QStringLiteral("[》】）。”：，；、>\\])\"':,;\\-]+$"));
    static const QRegularExpression Prefix(QStringLiteral("^(关于|有关|围绕|基于|针对)"));
    static const QRegularExpression Verb(QStringLiteral("^(印发|发布|修订|实施)"));
    static const QRegularExpression Suffix(QStringLiteral("(的通知|的公告|的报告|的请示|的函)$"));
    if (text.trimmed().isEmpty())
        return QString();
    QString t = BaseName(text);
    t.remove(Breaks).remove(Space);
    t.remove(Leading).remove(Trailing);
    t.remove(Prefix).remove(Verb).remove(Suffix);
    return Shorten(t, limit);
}

// A non-empty cleaned stored title takes priority. Otherwise the first line on the first two pages
// is used if its trimmed length is 4 to 48 characters and it is not a 第 N 页 line or a line
// mentioning 页码 or 目录. The result is empty when no line qualifies.
QString AiDocumentProfile::extractDocumentTitle(const QString &title, const QStringList &pageTexts, int limit)
{
    static const QRegularExpression Breaks(QStringLiteral("[\\r\\n]+"));
    static const QRegularExpression Space(QStringLiteral("\\s+"));
    static const QRegularExpression PageLine(QStringLiteral("^第\\s*\\d+\\s*页$"));
    const QString cleaned = cleanTitleText(title, limit);
    if (!cleaned.isEmpty())
        return cleaned;
    for (int page = 0; page < qMin(2, pageTexts.size()); ++page) {
        for (const QString &raw : pageTexts.at(page).split(Breaks, Qt::SkipEmptyParts)) {
            const QString line = QString(raw).replace(Space, QStringLiteral(" "));
            const int length = line.trimmed().size();
            if (length < 4 || length > 48)
                continue;
            if (PageLine.match(line).hasMatch() || line.contains(QStringLiteral("页码"))
                || line.contains(QStringLiteral("目录")))
                continue;
            return cleanTitleText(line, limit);
        }
    }
    return QString();
}

// Score tiers set the ranking: title 150, official-document names 138 and below, bracketed names
// 132 and below, domain keywords 118, organisation-like phrases 92 and below, amounts 78, dates
// 72, Latin identifiers 66. Each pattern series counts down from its base.
QStringList AiDocumentProfile::extractKeyEntities(const AiDocumentState &state)
{
    static const QRegularExpression Official(QStringLiteral(
        "关于(?:印发|发布|修订|实施)?《?([^《》\\r\\n，,。；;：:]{3,32})》?(?:的通知|通知|公告|报告|请示|函)?"));
    static const QRegularExpression Bracketed(QStringLiteral("[《【\\[]([^》】\\]\\r\\n]{2,32})[》】\\]]"));
    static const QRegularExpression Organisation(QStringLiteral(
        "([\\p{Han}A-Za-z0-9][\\p{Han}A-Za-z0-9·（）()_\\-]{1,24}?(?:公司|集团|委员会|办公室|中心|部门|单位|项目|系统|"
        "平台|工程|方案|合同|协议|报告|通知|办法|细则|流程|制度|标准|规范|模型|接口|算法|条款|责任|义务|权利|期限|预算|"
        "税额|金额|评分|资格|采购|招标|投标))"));
    static const QRegularExpression Amount(
        QStringLiteral("((?:人民币)?\\d+(?:\\.\\d+)?(?:万元|亿元|元|%|％|天|日内|个工作日))"));
    static const QRegularExpression Date(
        QStringLiteral("((?:\\d{4}年)?\\d{1,2}月\\d{1,2}日|\\d{4}年|\\d+日内|\\d+个工作日)"));
    static const QRegularExpression Latin(QStringLiteral("\\b([A-Za-z][A-Za-z0-9_\\-]{1,24})\\b"));

    QList<EntityCandidate> list;
    // Cut to 22 characters here, although AddEntityCandidate cleans it again to 14.
    const QString title22 = extractDocumentTitle(state.documentTitle, state.pageTexts, 22);
    AddEntityCandidate(list, title22, 150);
    // Every pattern scan is bounded to the first 9000 characters of title plus digest;
    // official-document names are only sought in the shorter head.
    const QString scan = (state.documentTitle + QLatin1Char('\n') + state.documentDigest).left(9000);
    const QString head = state.documentTitle + QLatin1Char('\n') + scan.left(1800);
    AddPatternCandidates(list, head, Official, 138, 3);
    AddPatternCandidates(list, scan, Bracketed, 132, 8);
    AddPatternCandidates(list, scan, Organisation, 92, 12);
    QStringList keywords;
    for (const char *keyword : DomainKeywords)
        keywords.append(QString::fromUtf8(keyword));
    keywords += KindExtras(state.documentKind);
    for (const QString &keyword : keywords) {
        if (scan.contains(keyword, Qt::CaseInsensitive))
            AddEntityCandidate(list, keyword, 118);
    }
    AddPatternCandidates(list, scan, Amount, 78, 8);
    AddPatternCandidates(list, scan, Date, 72, 6);
    AddPatternCandidates(list, scan, Latin, 66, 8);
    // Stable sort, so candidates with equal scores keep the order in which they were added.
    std::stable_sort(list.begin(), list.end(),
                     [](const EntityCandidate &a, const EntityCandidate &b) { return a.score > b.score; });
    QStringList entities;
    for (const EntityCandidate &entry : list) {
        if (!entry.text.isEmpty() && !entities.contains(entry.text))
            entities.append(entry.text);
        if (entities.size() == 5)
            break;
    }
    // Reached when every candidate was rejected, so the result is never empty.
    if (entities.isEmpty())
        entities.append(title22.isEmpty() ? QStringLiteral("当前文档") : cleanEntityText(title22, 14));
    return entities;
}

// Fits entity plus ending into about 25 characters, where room = 25 minus the ending length. Below
// 3 the entity keeps just 2 characters; below 5 it is cut hard; otherwise it gets "...". For
// example, an ending of 8 characters leaves room 17, and an 18-character entity becomes 14
// characters plus "...", for 25 in total.
QString AiDocumentProfile::buildGuideQuestion(const QString &entity, const QString &ending)
{
    const QString e = ending.trimmed();
    QString s = cleanEntityText(entity, 18);
    if (s.isEmpty())
        s = QStringLiteral("当前文档");
    const int room = 25 - e.size();
    if (room < 3) {
        if (s.size() > 2)
            s = s.left(2).trimmed();
    } else if (s.size() > room) {
        s = room < 5 ? s.left(room).trimmed() : s.left(room - 3).trimmed() + QStringLiteral("...");
    }
    return s + e;
}

// Fills labels and prompts in matching order: summary first, then the two guide questions. Entity
// A prefers one containing the short title. Entity B prefers the Preferred words in list order and
// skips A through the shared used set. With a single entity, both picks return that same entity.
void AiDocumentProfile::buildRecommendedTasks(const AiDocumentState &state, QStringList &labels, QStringList &prompts)
{
    static const QStringList Preferred = {
        QStringLiteral("金额"), QStringLiteral("税额"), QStringLiteral("收入"), QStringLiteral("利润"),
        QStringLiteral("数据"), QStringLiteral("指标"), QStringLiteral("比例"), QStringLiteral("流程"),
        QStringLiteral("接口"), QStringLiteral("参数"), QStringLiteral("算法"), QStringLiteral("方法"),
        QStringLiteral("结果"), QStringLiteral("期限"), QStringLiteral("付款"), QStringLiteral("评分"),
        QStringLiteral("标准"), QStringLiteral("计划")};
    labels.clear();
    prompts.clear();
    const QString title18 = extractDocumentTitle(state.documentTitle, state.pageTexts, 18);
    // Falls back to a generic phrase when no title could be extracted, rather than quoting an
    // empty title.
    const QString subject = title18.isEmpty() ? QStringLiteral("这份文档") : QStringLiteral("《") + title18 + QStringLiteral("》");
    const QStringList entities = extractKeyEntities(state);
    QSet<QString> used;
    const QString entityA = PickEntity(entities, title18.isEmpty() ? QStringList() : QStringList{title18}, used, 0);
    const QString entityB = PickEntity(entities, Preferred, used, 1);
    const QString question1 = buildGuideQuestion(entityA, FirstEnding(state.documentKind));
    const QString question2 = buildGuideQuestion(entityB, SecondEnding(state.documentKind));
    labels << QStringLiteral("文档摘要") << question1 << question2;
    prompts << QStringLiteral("请围绕") + subject
                   + QStringLiteral("生成一版默认文档摘要。\n请严格按以下步骤输出：1. 判断文档类型；2. 提取 3-5 个最具代表性的核心实体；3. "
                                    "用一句话总结文档核心目的或结论；4. 列出 3-5 个关键点。\n要求：语言简洁，避免泛泛而谈；如能定位出处，请尽量标注 [第N页]。")
            << GuidePrompt(subject, question1, entityA, QStringLiteral("全局视角：文档核心目的、整体结构、关键主体和最重要结论"))
            << GuidePrompt(subject, question2, entityB, QStringLiteral("深度机制：关键数据、核心业务逻辑或技术实现"));
}

// Fixed default action ids; each has a label in actionLabel.
QStringList AiDocumentProfile::recommendedActionIds()
{
    return {QStringLiteral("export_pdf"),    QStringLiteral("export_text"),    QStringLiteral("export_png"),
            QStringLiteral("print"),         QStringLiteral("edit_add_text"),  QStringLiteral("edit_add_image"),
            QStringLiteral("add_watermark"), QStringLiteral("save_as")};
}

// Unknown ids return an empty string; the table also labels export_jpg and clear_watermark, which
// are not in the default list.
QString AiDocumentProfile::actionLabel(const QString &actionId)
{
    static const char *const Rows[][2] = {
        {"export_pdf", "导出 PDF"}, {"export_text", "转文本"},   {"export_png", "导出 PNG"},
        {"export_jpg", "导出 JPG"}, {"save_as", "另存为"},       {"print", "打印"},
        {"edit_add_text", "添加文字"}, {"edit_add_image", "添加图片"}, {"add_watermark", "加水印"},
        {"clear_watermark", "清除水印"}};
    for (const auto &row : Rows) {
        if (actionId == QLatin1String(row[0]))
            return QString::fromUtf8(row[1]);
    }
    return QString();
}
