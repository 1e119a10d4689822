/*
 * Turns a user question into a task kind and client action ids using keyword tests, and supplies
 * the fixed texts for each task. The two detectors check keyword groups in a fixed priority and
 * return the first group that matches. Titles, hints and output structures come from two seven-row
 * tables indexed by task number. The follow-up builders turn a clicked item into a further prompt
 * for the current task. detectActionIntents collects action ids in a fixed order and returns at
 * most four.
 */
#include "ai/AiIntents.h"

#include <algorithm>

namespace {

// One task's side-bar title, its answer hint and its requested output structure; an empty
// structure asks for no fixed layout.
struct TaskText
{
    const char *title;
    const char *hint;
    const char *structure;
};

const TaskText SelectionTexts[] = {
    {"AI 回答", "基于当前文档上下文给出回答。", ""},
    {"解释选区", "先讲清这段话在说什么，再补充它在全文中的作用或约束。",
     "请按这个结构输出：1. 一句话解释；2. 用更易懂的话展开说明；3. 说明这段内容在全文中的作用、约束或适用条件；4. 如有风险或例外再单独提醒。"},
    {"提炼重点", "优先提炼 3-5 条重点，突出主体、条件、结论和页码依据。",
     "请按这个结构输出：1. 一句话结论；2. 3-5 条关键要点；3. 单独点出涉及的主体、时间、金额、条件或结论。"},
    {"风险与动作", "优先指出风险点、限制条件和后续需要跟进的动作。",
     "请按这个结构输出：1. 核心风险/动作结论；2. 风险点或限制条件；3. 建议跟进动作；4. 尽量附上 [第N页]。"},
    {"改写润色", "保留原意，先给可直接复用的改写版本，再说明调整方向。",
     "请按这个结构输出：1. 直接给改写后的推荐版本；2. 用 2-3 点说明你做了哪些调整；3. 如果原文存在歧义或信息缺口，请单独提醒。"},
    {"生成成稿", "把选区整理成更适合汇报、邮件或公文复用的成稿。",
     "请按这个结构输出：1. 直接给可复用成稿；2. 提炼 3 条汇报口径或执行要点；3. 若还缺关键事实、时间或责任人，请单独列出待补充项。"},
    {"围绕选区回答", "围绕当前选区组织回答，并尽量附上页码依据。",
     "请优先围绕用户选中的内容回答，先给结论，再给要点，必要时补充这段内容在全文中的位置、作用或风险。"},
};

const TaskText DocumentTexts[] = {
    {"AI 回答", "基于当前文档给出回答。", ""},
    {"文档摘要", "先给一句话结论，再压缩出适合侧边栏阅读的文档速览。",
     "请按这个结构输出：1. 一句话总结；2. 3-5 条关键要点；3. 单独点出最值得关注的主体、时间节点或下一步动作。"},
    {"多文档对比", "优先对齐多份文档的共性、关键差异和风险变化，并注明文档名与页码。",
     "请按这个结构输出：1. 一句话对比结论；2. 列出共性；3. 列出关键差异；4. 单独补充风险/建议关注项；5. 每条尽量注明文档名和 [第N页]。"},
    {"关键要点", "优先提炼 3-5 条关键点，突出主体、结论、时间和动作。",
     "请按这个结构输出：1. 关键结论；2. 3-5 条重点；3. 单独补充主体、时间、金额、责任或结论性表述。"},
    {"风险与动作", "优先指出风险、限制条件、待办和执行注意事项。",
     "请按这个结构输出：1. 核心风险/动作结论；2. 风险点或约束条件；3. 建议跟进动作；4. 尽量附上 [第N页]。"},
    {"汇报成稿", "把文档整理成更适合领导汇报、邮件或简报复用的表达。",
     "请按这个结构输出：1. 直接给可汇报/可复用版本；2. 提炼 3 条汇报口径；3. 若有信息缺口，单独列出待补充项。"},
    {"围绕文档回答", "围绕当前提问范围组织回答，并尽量附上页码依据。", ""},
};

const TaskText &SelectionText(int task)
{
    // Any task outside 0 to 6, such as -1, falls back to row 0.
    return SelectionTexts[task >= 0 && task <= 6 ? task : 0];
}

const TaskText &DocumentText(int task)
{
    return DocumentTexts[task >= 0 && task <= 6 ? task : 0];
}

QStringList Words(std::initializer_list<const char *> words)
{
    QStringList list;
    for (const char *word : words)
        list.append(QString::fromUtf8(word));
    return list;
}

// Case-sensitive, as the task detectors and follow-up lookups read the question.
bool Holds(const QString &text, std::initializer_list<const char *> words)
{
    return std::any_of(words.begin(), words.end(),
                       [&text](const char *word) { return text.contains(QString::fromUtf8(word)); });
}

QString Quote(const char *pattern, const QString &item)
{
    // Replaces each literal %1 in the UTF-8 pattern with the item text.
    return QString::fromUtf8(pattern).replace(QStringLiteral("%1"), item);
}

} // namespace

bool AiIntents::containsAnyKeyword(const QString &text, const QStringList &keywords)
{
    // Ignores case and skips empty keywords, which would otherwise match every text.
    return std::any_of(keywords.cbegin(), keywords.cend(), [&text](const QString &keyword) {
        return !keyword.isEmpty() && text.contains(keyword, Qt::CaseInsensitive);
    });
}

void AiIntents::appendUnique(QStringList &list, const QString &value)
{
    // Keeps first-insertion order, which decides the order of action ids returned.
    if (!list.contains(value))
        list.append(value);
}

// Group order is the priority: 总结风险 returns RiskAction because the risk words are checked before
// the summary words. Questions matching no group return SelectionFocus.
int AiIntents::detectSelectionTask(const QString &question)
{
    const QString q = question.trimmed();
    if (Holds(q, {"风险", "动作", "待办", "限制", "注意", "违约", "后续"}))
        return SelectionTask_RiskAction;
    if (Holds(q, {"汇报", "邮件", "回复", "纪要", "简报", "通知", "通报", "发言", "成稿", "口径"}))
        return SelectionTask_FinalText;
    if (Holds(q, {"改写", "润色", "重写", "精简", "简化", "压缩", "扩写", "正式", "专业", "优化"}))
        return SelectionTask_Rewrite;
    if (Holds(q, {"提炼", "总结", "概括", "摘要", "要点", "重点"}))
        return SelectionTask_KeyPoints;
    if (Holds(q, {"解释", "含义", "什么意思", "通俗", "说明", "看不懂"}))
        return SelectionTask_Explain;
    return SelectionTask_SelectionFocus;
}

int AiIntents::detectDocumentTask(const QString &question, bool otherDocumentsOpen)
{
    const QString q = question.trimmed();
    // Compare is possible only when another document is open; otherwise comparison words fall
    // through to the later groups.
    if (otherDocumentsOpen
        && Holds(q, {"对比", "比较", "差异", "区别", "不同", "一致", "版本", "合同之间", "多文档", "多合同"}))
        return DocumentTask_Compare;
    if (Holds(q, {"风险", "问题", "限制", "注意", "待办", "动作"}))
        return DocumentTask_RiskAction;
    if (Holds(q, {"汇报", "邮件", "简报", "领导", "成稿", "口径", "发言"}))
        return DocumentTask_Report;
    // Checked before the summary group, so 总结关键数据 returns KeyPoints.
    if (Holds(q, {"重点", "要点", "关键点", "梳理", "关键事项", "结论", "数据"}))
        return DocumentTask_KeyPoints;
    if (Holds(q, {"速览", "摘要", "概览", "概括", "总结", "总览"}))
        return DocumentTask_Summary;
    return DocumentTask_DocumentFocus;
}

QString AiIntents::selectionTaskTitle(int task)
{
    return QString::fromUtf8(SelectionText(task).title);
}

QString AiIntents::selectionTaskHint(int task)
{
    return QString::fromUtf8(SelectionText(task).hint);
}

QString AiIntents::selectionTaskStructure(int task)
{
    return QString::fromUtf8(SelectionText(task).structure);
}

QString AiIntents::documentTaskTitle(int task)
{
    return QString::fromUtf8(DocumentText(task).title);
}

QString AiIntents::documentTaskHint(int task)
{
    return QString::fromUtf8(DocumentText(task).hint);
}

QString AiIntents::documentTaskStructure(int task)
{
    return QString::fromUtf8(DocumentText(task).structure);
}

// An empty or blank item gives an empty prompt, as does any task without a case here. Rewrite and
// FinalText first look for keywords in the item that select a canned variant; the other tasks
// quote the item.
QString AiIntents::selectionFollowUpPrompt(int task, const QString &item)
{
    const QString i = item.trimmed();
    if (i.isEmpty())
        return QString();
    switch (task) {
    case SelectionTask_Explain:
        return Quote("请继续围绕这点展开说明：“%1”。请用更易懂的话解释，并补充适用条件、约束或例外情况，尽量附上页码。", i);
    case SelectionTask_KeyPoints:
        return Quote("请继续展开这条重点：“%1”。请说明它为什么重要、涉及哪些主体或条件，以及还要注意什么，尽量附上页码。", i);
    case SelectionTask_RiskAction:
        return Quote("请继续深挖这点：“%1”。如果它是风险，请说明触发条件、影响和规避建议；如果它是动作，请说明责任人、时间节点和执行建议，并尽量附上页码。", i);
    case SelectionTask_Rewrite:
        // 正式 is checked first, so an item mentioning both 正式 and 汇报 gets the formal variant.
        if (Holds(i, {"正式"}))
            return QStringLiteral("请把刚才的改写结果再调整得更正式、更像政企公文口吻，保留原意和关键事实，并尽量附上页码。");
        if (Holds(i, {"简洁", "压缩"}))
            return QStringLiteral("请把刚才的改写结果再压缩得更简洁，尽量控制在 2-3 句话，保留原意和关键事实。");
        if (Holds(i, {"汇报"}))
            return QStringLiteral("请把刚才的改写结果再调整成更适合向领导汇报的口吻，结论前置、表达更干练。");
        return Quote("请继续优化这版改写：“%1”。请在保留原意的前提下，让表达更清晰、更自然、更适合直接复用。", i);
    case SelectionTask_FinalText:
        if (Holds(i, {"邮件"}))
            return QStringLiteral("请把刚才的成稿改成更适合内部邮件发送的版本，语气专业、信息完整，并补上主题建议。");
        if (Holds(i, {"执行", "要点"}))
            return QStringLiteral("请在刚才的成稿基础上，补充更清晰的执行要点、责任人和时间节点，并尽量附上页码。");
        if (Holds(i, {"3点", "三点"}))
            return QStringLiteral("请把刚才的成稿压缩成 3 条领导汇报要点，保持信息密度和可汇报性。");
        return Quote("请继续优化这版成稿：“%1”。请让它更适合直接用于汇报、邮件或公文表达。", i);
    case SelectionTask_SelectionFocus:
        return Quote("请继续围绕这点展开：“%1”。请补充背景、影响和需要关注的细节，并尽量附上页码。", i);
    default:
        return QString();
    }
}

// Summary and KeyPoints share one branch. DocumentFocus and any other task not listed reach the
// default and get an empty prompt.
QString AiIntents::documentFollowUpPrompt(int task, const QString &item)
{
    const QString i = item.trimmed();
    if (i.isEmpty())
        return QString();
    switch (task) {
    case DocumentTask_Summary:
    case DocumentTask_KeyPoints:
        if (Holds(i, {"展开"}))
            return QStringLiteral("请把刚才提炼出的关键点逐条展开说明，补充背景、影响和需要继续关注的细节，并尽量附上页码。");
        if (Holds(i, {"风险", "注意"}))
            return QStringLiteral("请继续从整份文档里补充风险点、限制条件和执行注意事项，并尽量附上页码。");
        if (Holds(i, {"汇报"}))
            return QStringLiteral("请把刚才的结果再整理成一版适合向领导汇报的口径，结论前置，控制在 5 条以内。");
        if (Holds(i, {"时间"}))
            return QStringLiteral("请单独梳理这份文档涉及的时间节点、责任主体和下一步动作，并尽量附上页码。");
        return Quote("请继续围绕这点展开：“%1”。请补充背景、影响和需要继续关注的细节，并尽量附上页码。", i);
    case DocumentTask_Compare:
        if (Holds(i, {"付款", "金额"}))
            return QStringLiteral("请继续对比这些文档在金额、付款安排、结算条件和相关限制上的差异，并尽量注明文档名与页码。");
        if (Holds(i, {"责任", "违约"}))
            return QStringLiteral("请继续对比这些文档在责任分工、违约责任、免责和执行边界上的差异，并尽量注明文档名与页码。");
        if (Holds(i, {"时间", "期限"}))
            return QStringLiteral("请继续对比这些文档在时间节点、履行期限、生效条件和截止要求上的差异，并尽量注明文档名与页码。");
        return Quote("请继续围绕这组差异展开：“%1”。请补充涉及的文档、差异原因、风险影响和需要关注的变化，并尽量注明文档名与页码。", i);
    case DocumentTask_RiskAction:
        if (Holds(i, {"展开"}))
            return QStringLiteral("请把刚才识别到的风险逐条展开，说明触发条件、影响范围和规避建议，并尽量附上页码。");
        if (Holds(i, {"责任", "动作"}))
            return QStringLiteral("请把这份文档里需要跟进的动作、责任人和时间节点单独列出来，并尽量附上页码。");
        if (Holds(i, {"汇报"}))
            return QStringLiteral("请把刚才的风险分析整理成一版适合向领导汇报的口径，突出影响和建议动作。");
        return Quote("请继续深挖这点：“%1”。请说明触发条件、影响范围、规避建议和需要继续核实的信息，并尽量附上页码。", i);
    case DocumentTask_Report:
        if (Holds(i, {"邮件"}))
            return QStringLiteral("请把刚才的汇报稿改成更适合内部邮件发送的版本，语气专业、信息完整，并补上主题建议。");
        if (Holds(i, {"5点", "五点"}))
            return QStringLiteral("请把刚才的汇报稿压缩成 5 条领导汇报要点，保持信息密度和可汇报性。");
        if (Holds(i, {"风险"}))
            return QStringLiteral("请在刚才的汇报稿基础上，再补一段风险提醒和执行注意事项。");
        return Quote("请继续优化这版汇报成稿：“%1”。请让它更适合直接用于领导汇报、邮件或简报表达。", i);
    default:
        return QString();
    }
}

// Ids are appended in a fixed order and only the first four are kept. A writing selection task
// puts edit_add_text first. Defaults apply only when nothing matched and withDefaults is set. For
// example, "打印并另存为 pdf 和 png 文本" collects print, save_as, export_pdf, export_text and export_png,
// and export_png is dropped.
QStringList AiIntents::detectActionIntents(const QString &question, bool withDefaults, int selectionTask,
                                           int documentTask)
{
    const QString q = question.trimmed();
    const auto has = [&q](std::initializer_list<const char *> words) { return containsAnyKeyword(q, Words(words)); };
    const bool writes = selectionTask == SelectionTask_Rewrite || selectionTask == SelectionTask_FinalText;
    QStringList ids;
    if (writes)
        appendUnique(ids, QStringLiteral("edit_add_text"));
    // Clear wins over add because the bare 水印 in the add group would also match a clear request.
    if (has({"清除水印", "删除水印", "去水印"}))
        appendUnique(ids, QStringLiteral("clear_watermark"));
    else if (has({"添加水印", "加水印", "水印"}))
        appendUnique(ids, QStringLiteral("add_watermark"));
    if (has({"打印", "打印版", "打印出来"}))
        appendUnique(ids, QStringLiteral("print"));
    if (has({"另存为", "另存", "保存为", "保存成"}))
        appendUnique(ids, QStringLiteral("save_as"));
    // Matching ignores case, so PDF in the question also counts.
    if (has({"pdf", "导出pdf", "导出 pdf", "转pdf", "转 pdf", "转成pdf", "转成 pdf"}))
        appendUnique(ids, QStringLiteral("export_pdf"));
    if (has({"文本", "txt", "text", "提取文字", "导出文本", "导出文字", "转文本", "转成文本"}))
        appendUnique(ids, QStringLiteral("export_text"));
    const bool png = has({"png", "导出png", "导出 png", "转png", "转 png"});
    const bool jpg = has({"jpg", "jpeg", "导出jpg", "导出 jpg", "导出jpeg", "导出 jpeg", "转jpg", "转 jpg", "转jpeg",
                          "转 jpeg"});
    if (png)
        appendUnique(ids, QStringLiteral("export_png"));
    if (jpg)
        appendUnique(ids, QStringLiteral("export_jpg"));
    // Generic picture words add both image formats only when neither png nor jpg was named.
    if (!png && !jpg && has({"导出图片", "转图片", "转成图片", "图像", "截图"})) {
        appendUnique(ids, QStringLiteral("export_png"));
        appendUnique(ids, QStringLiteral("export_jpg"));
    }
    if (writes
        || has({"改写", "修改", "编辑", "修订", "补字", "加文字", "添加文字", "插入文字", "填写", "替换文字", "写回文档",
                "落到文档"}))
        appendUnique(ids, QStringLiteral("edit_add_text"));
    if (has({"添加图片", "插入图片", "加图片", "贴图", "插图", "logo", "加logo", "加 logo", "替换图片"}))
        appendUnique(ids, QStringLiteral("edit_add_image"));
    const QStringList exports = {QStringLiteral("export_pdf"), QStringLiteral("export_text"),
                                 QStringLiteral("export_png"), QStringLiteral("export_jpg")};
    const bool exported = std::any_of(exports.cbegin(), exports.cend(), [&ids](const QString &id) { return ids.contains(id); });
    // Generic conversion words fall back to PDF and text only when no export id was already
    // chosen.
    if (!exported && has({"导出", "转换", "转成", "转为", "输出"})) {
        appendUnique(ids, QStringLiteral("export_pdf"));
        appendUnique(ids, QStringLiteral("export_text"));
    }
    if (ids.isEmpty() && withDefaults) {
        // Any selection task selects the editing defaults, whatever the document task is.
        if (selectionTask != SelectionTask_None)
            ids = Words({"edit_add_text", "save_as"});
        else if (documentTask == DocumentTask_Report)
            ids = Words({"export_pdf", "print", "save_as"});
        else
            ids = Words({"export_pdf", "export_text", "export_png", "print"});
    }
    return ids.mid(0, 4);
}

QString AiIntents::compressionNoticeHtml(const QString &question)
{
    // Returns the fixed notice only when the question mentions compression, and an empty string
    // otherwise; 压缩 is also a rewrite keyword in detectSelectionTask.
    if (!containsAnyKeyword(question, Words({"压缩", "瘦身", "减小体积", "压缩pdf", "压缩ofd", "压缩文档"})))
        return QString();
    return QStringLiteral(
        "<div style=\"margin:0 0 10px 0; padding:10px 12px; background:#fff7ed; border:1px solid #fdba74; "
        "border-radius:12px;\"><div style=\"color:#9a3412; font-size:11px; font-weight:700; "
        "margin-bottom:4px;\">动作联动说明</div><div style=\"color:#7c2d12; font-size:12px; "
        "line-height:1.5;\">当前侧栏已经能直接联动导出、转换、编辑、水印、打印和另存为；文档压缩入口暂未接入客户端动作。</div></div>");
}
