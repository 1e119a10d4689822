/*
 * Assembles the two texts sent to the model for one question. buildSystemPrompt joins fixed
 * answering rules, guidance for the detected document kind, the scope line, the multi-document
 * line and the document context. buildUserMessage puts the recent conversation, scope, selection,
 * suggested structure, available actions and the question into labelled sections. scopeInstruction
 * and multiDocumentCapabilityText feed both texts from the same AiDocumentState, so the two agree.
 * Context comes from AiPageRelevance except for selection and current-page questions, which use
 * their own text.
 */
#include "ai/AiPromptBuilder.h"

#include "ai/AiIntents.h"
#include "ai/AiPageRelevance.h"

namespace {

// Each row pairs a document kind with its guidance, compared as exact text. A kind not listed,
// including an empty one, gets the general line at the end of documentKindGuidance.
const char *const KindGuidance[][2] = {
    {"技术手册", "建议关注：适用场景、接口/参数、配置步骤、技术限制和故障处理。"},
    {"研究论文", "建议关注：研究问题、方法设计、关键数据、实验结论和局限性。"},
    {"财务报告", "建议关注：核心财务指标、收入利润变化、现金流、异常波动和风险提示。"},
    {"项目方案", "建议关注：项目目标、建设内容、实施路径、预算资源、验收标准和风险。"},
    {"会议纪要", "建议关注：会议结论、待办事项、责任人和时间节点。"},
    {"合同/协议", "建议关注：合同主体、金额、期限、付款/交付安排、违约责任和风险条款。"},
    {"通知/公告", "建议关注：通知对象、执行动作、截止时间和责任部门。"},
    {"报告/总结", "建议关注：核心结论、关键数据、存在问题和建议动作。"},
    {"制度/方案", "建议关注：适用范围、执行流程、约束要求和例外情形。"},
    {"请示/函件", "建议关注：请示事项、背景依据、审批诉求和结论性表述。"},
    {"招采文件", "建议关注：招采范围、资格条件、时间节点和评审要求。"},
    {"财务单据", "建议关注：金额、税额、付款收款信息和凭证完整性。"},
};

bool PageInRange(const AiDocumentState &state)
{
    return !state.pageTexts.isEmpty() && state.currentPageIndex >= 0
           && state.currentPageIndex < state.pageTexts.size();
}

} // namespace

QString AiPromptBuilder::documentKindGuidance(const QString &documentKind)
{
    for (const auto &row : KindGuidance) {
        if (documentKind == QString::fromUtf8(row[0]))
            return QString::fromUtf8(row[1]);
    }
    return QStringLiteral("建议关注：责任主体、时间节点、关键结论和下一步动作。");
}

QString AiPromptBuilder::scopeInstruction(const AiDocumentState &state)
{
    // A selection outranks the page scope. The current-page wording is used only when the index
    // falls inside the document (index 2 reads as 第3页); otherwise the whole-document line is used.
    if (state.asksAboutSelection())
        return QStringLiteral("当前提问范围：仅围绕用户选中的文本优先作答；请先解释选区含义，再补充它在全文中的位置、作用或风险。");
    if (state.questionScope == ScopeCurrentPage && PageInRange(state))
        return QStringLiteral("当前提问范围：仅基于第%1页优先作答；如果当前页信息不足，再明确说明需要参考全文。")
            .arg(state.currentPageIndex + 1);
    return QStringLiteral("当前提问范围：基于整份文档作答，必要时综合多个页面信息。");
}

QString AiPromptBuilder::multiDocumentCapabilityText(const AiDocumentState &state)
{
    if (state.otherDocuments.isEmpty())
        return QStringLiteral("当前仅基于本文件回答。");
    QStringList names;
    // The count covers every other document, but at most four non-blank titles are named. 等 is
    // appended whenever fewer names than documents appear, so six documents with one blank title
    // show four names and 等.
    for (const AiOtherDocument &other : state.otherDocuments) {
        const QString title = other.title.trimmed();
        if (!title.isEmpty())
            names.append(title);
        if (names.size() == 4)
            break;
    }
    QString text = QStringLiteral("当前还可联动 %1 份已打开文档进行跨文档检索与对比").arg(state.otherDocuments.size());
    if (!names.isEmpty()) {
        text += QStringLiteral("：") + names.join(QStringLiteral("、"));
        if (names.size() < state.otherDocuments.size())
            text += QStringLiteral(" 等");
    }
    return text + QStringLiteral("。");
}

bool AiPromptBuilder::isCompareRequest(const AiDocumentState &state, const QString &question)
{
    static const QStringList Words = {
        QStringLiteral("对比"), QStringLiteral("比较"), QStringLiteral("差异"), QStringLiteral("区别"),
        QStringLiteral("不同"), QStringLiteral("一致"), QStringLiteral("版本"), QStringLiteral("哪份"),
        QStringLiteral("多文档"), QStringLiteral("多合同"), QStringLiteral("合同之间"), QStringLiteral("条款差异"),
        QStringLiteral("是否相同"), QStringLiteral("有何变化")};
    const QString q = question.trimmed();
    // A compare keyword counts only while another document is open; otherwise the question takes
    // the single-document path.
    return !state.otherDocuments.isEmpty() && !q.isEmpty() && AiIntents::containsAnyKeyword(q, Words);
}

QString AiPromptBuilder::actionCapabilityText()
{
    return QStringLiteral("当前可直接触发：另存为、打印、导出 PDF、导出文本、导出 PNG/JPG、添加文字、添加图片、添加水印、清除水印。当前版本暂未接入文档压缩动作。");
}

QString AiPromptBuilder::buildContextText(const AiDocumentState &state, const QString &question)
{
    // Context is chosen in a fixed order: selection text, cross-document context for comparisons,
    // the current page when that scope is set, then keyword-ranked pages. Selection and page text
    // are cut to ContextCap.
    if (state.asksAboutSelection())
        return QStringLiteral("【用户选中文本｜") + state.selectionScopeLabel() + QStringLiteral("】\n")
               + state.selectionText.left(ContextCap);
    if (isCompareRequest(state, question))
        return AiPageRelevance::buildCrossDocumentContext(state, question, ContextCap);
    if (state.questionScope == ScopeCurrentPage && PageInRange(state)) {
        const QString page = state.pageTexts.at(state.currentPageIndex).trimmed();
        // An empty current page falls through to the keyword-ranked pages instead of sending a
        // bare marker.
        if (!page.isEmpty())
            return QStringLiteral("[第%1页]\n").arg(state.currentPageIndex + 1) + page.left(ContextCap);
    }
    return AiPageRelevance::buildRelevantPagesContext(state, question, ContextCap);
}

QString AiPromptBuilder::buildSystemPrompt(const AiDocumentState &state, const QString &question)
{
    // Pieces are joined, never substituted into each other: a title holding "%1" stays as it is.
    const QStringList lines = {
        QStringLiteral("你是 PelmoraOFD 阅读器中的 AI 文档助手，专门帮助用户阅读和处理当前打开的 OFD 文档。"),
        QStringLiteral("你的目标是帮助用户快速理解、提炼、追问和改写当前文档。"),
        QStringLiteral("回答规则："),
        QStringLiteral("1. 仅依据文档内容和最近对话回答，不要编造事实。"),
        QStringLiteral("2. 先给直接结论，再给精炼要点，适合侧边栏阅读。"),
        QStringLiteral("3. 如能定位出处，在相关句末使用 [第N页] 标注；无法定位时明确说明。"),
        QStringLiteral("4. 对政企公文、合同、报告、会议纪要，优先抽取主体、时间、金额、责任、结论、风险和待办。"),
        QStringLiteral("5. 若用户要求摘要、汇报或改写，请输出结构化结果。"),
        QStringLiteral("6. 若用户在问导出、编辑、转换、水印或打印等客户端动作，请结合当前可用动作回答，不要承诺当前客户端没有的压缩动作。"),
        QStringLiteral("7. 若用户要求跨文档/跨合同对比，请优先对齐文档名、共性、关键差异和风险变化，每条尽量注明文档名和 [第N页]。"),
        QStringLiteral("当前文档类型预判：")
            + (state.documentKind.isEmpty() ? QStringLiteral("通用文档") : state.documentKind) + QStringLiteral("。"),
        documentKindGuidance(state.documentKind),
        scopeInstruction(state),
        multiDocumentCapabilityText(state),
        QStringLiteral("以下是当前文档片段（包含页码标记）："),
        buildContextText(state, question)};
    return lines.join(QLatin1Char('\n'));
}

QString AiPromptBuilder::buildUserMessage(const AiDocumentState &state, const QString &question)
{
    QString message;
    if (!state.conversationHistory.isEmpty()) {
        message += QStringLiteral("【最近对话】\n");
        // Only the last HistoryTurns turns are replayed, and any role other than "assistant" is
        // labelled as the user.
        const int first = qMax(0, state.conversationHistory.size() - HistoryTurns);
        for (int i = first; i < state.conversationHistory.size(); ++i) {
            const AiChatTurn &turn = state.conversationHistory.at(i);
            message += (turn.role == QLatin1String("assistant") ? QStringLiteral("助手") : QStringLiteral("用户"))
                       + QStringLiteral("：") + turn.content + QStringLiteral("\n\n");
        }
    }
    message += QStringLiteral("【提问范围】\n") + scopeInstruction(state) + QStringLiteral("\n\n");
    const bool selection = state.asksAboutSelection();
    // The suggested structure follows the selection task for selection questions and the document
    // task otherwise. An empty structure leaves its section out.
    const QString structure = selection ? AiIntents::selectionTaskStructure(state.selectionTaskKind)
                                        : AiIntents::documentTaskStructure(state.documentTaskKind);
    if (selection)
        message += QStringLiteral("【当前选区】\n") + state.selectionText.left(SelectionInMessageCap) + QStringLiteral("\n\n");
    if (!structure.isEmpty())
        message += QStringLiteral("【建议输出结构】\n") + structure + QStringLiteral("\n\n");
    message += QStringLiteral("【客户端可执行动作】\n") + actionCapabilityText() + QStringLiteral("\n\n");
    message += QStringLiteral("【多文档能力】\n") + multiDocumentCapabilityText(state) + QStringLiteral("\n\n");
    message += QStringLiteral("【当前问题】\n") + question + QStringLiteral("\n\n");
    message += QStringLiteral("【输出偏好】\n请优先给结论；必要时再展开要点。如果能定位出处，请尽量附上 [第N页]。");
    return message;
}
