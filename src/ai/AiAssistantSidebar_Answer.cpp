/*
 * Runs the question-and-answer cycle of the side bar. Questions from the input, the shortcuts, the
 * translate button and selection requests all reach sendQuestion. It checks the text and the key,
 * records the scope and task, opens an answer view and queues the request to the client thread
 * with a fresh id. Each piece from appendAnswerChunk restarts the watchdog, joins answerText and
 * is drawn at the next render-timer turn. finishAnswer swaps in the finished HTML and records
 * history, while client errors and the watchdog go through showRequestError. Every ending runs
 * endRequest, which clears busy and the active id so late pieces are dropped.
 */
#include "ai/AiAssistantSidebar.h"

#include "ai/AiAnswerHtml.h"
#include "ai/AiIntents.h"
#include "ai/AiPromptBuilder.h"
#include "ai/AiSettings.h"
#include "ai/DeepSeekApi.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Besides fixing the plain answer view's width, this also caps the text width that fitToDocument
// measures at.
const int PlainAnswerWidth = 328;
const int CardWidth = 336;
// Each good answer adds two entries, so 12 entries hold the last six question-and-answer pairs.
const int MaxHistoryEntries = 12;

const char *const ResultCardStyle =
    "QFrame#selectionResultCard {  background: #ffffff;  border: 1px solid #dbeafe;  border-radius: 16px;}";
const char *const HistoryCardStyle =
    "QFrame#selectionHistoryCard {  background: #eff6ff;  border: 1px solid #bfdbfe;  border-radius: 14px;}";

// Builds the word-wrapped, literal-styled labels that make up the heading lines of both card
// kinds.
QLabel *CardLabel(const QString &text, const char *style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setStyleSheet(QLatin1String(style));
    return label;
}

} // namespace

// The watchdog value only takes effect at the next timer start. The silence limit is invoked by
// name as a queued call, so it runs on the thread the client lives on rather than on the UI
// thread.
void AiAssistantSidebar::setRequestTimeouts(int watchdog, int silenceLimit)
{
    watchdogMs = watchdog;
    QMetaObject::invokeMethod(chatClient, "setSilenceLimitMs", Qt::QueuedConnection, Q_ARG(int, silenceLimit));
}

void AiAssistantSidebar::onSendClicked()
{
    // The text is trimmed here, and sendQuestion drops it if it ends up empty.
    askQuestion(inputEdit->text().trimmed());
}

void AiAssistantSidebar::onShortcutSelected(const QString &text)
{
    askQuestion(text);
}

void AiAssistantSidebar::askQuestion(const QString &question)
{
    sendQuestion(question);
}

void AiAssistantSidebar::onTranslateClicked()
{
    // Translation is ignored while a request is open; no text is queued as askAboutSelection does.
    if (busy)
        return;
    if (docState.pageTexts.isEmpty() && !docState.hasSelection()) {
        appendAssistantMessage(QStringLiteral("当前还没有可翻译的文档文本；请等待文本提取完成，或先在正文中选中文字。"));
        return;
    }
    // With a selection, the scope narrows to it before translatePrompt runs, so the prompt's scope
    // label names the selection and not the document.
    if (docState.hasSelection()) {
        docState.questionScope = ScopeSelection;
        refreshQuickTasks();
        refreshScopeButtons();
        refreshSelectionPreview();
    }
    askQuestion(translatePrompt());
}

QString AiAssistantSidebar::translatePrompt() const
{
    // The first line embeds the current scope label, and all the lines are joined with newlines
    // into one prompt.
    return QStringList{QStringLiteral("请翻译当前提问范围（") + docState.scopeLabel() + QStringLiteral("）。"),
                       QStringLiteral("翻译目标请智能判断：如果主要是中文，译成英文；如果主要是外文，译成中文；如果中外文混排，请整理成中英对照。"),
                       QStringLiteral("要求："),
                       QStringLiteral("1. 保留原文结构、编号、条款层级、表格字段、金额、日期、主体名称和专有名词；"),
                       QStringLiteral("2. 政企公文、合同、票据、招采字段保持专业、准确，不要随意意译；"),
                       QStringLiteral("3. 专有名词首次出现时尽量保留原文括注；"),
                       QStringLiteral("4. 如果当前范围过长，请先翻译标题、摘要、关键条款/关键段落，并说明哪些部分因篇幅未完整翻译；"),
                       QStringLiteral("5. 如果原文已经是目标语言，请改为润色成正式、清晰、可直接复用的表达。")}
        .join(QLatin1Char('\n'));
}

void AiAssistantSidebar::askAboutSelection(const QString &text, int firstPage, int lastPage, const QString &question)
{
    // setSelectionContext may not leave a selection, which is why hasSelection is checked again
    // before anything else changes.
    setSelectionContext(text, firstPage, lastPage);
    if (!docState.hasSelection())
        return;
    docState.questionScope = ScopeSelection;
    refreshQuickTasks();
    refreshScopeButtons();
    refreshSelectionPreview();
    QString q = question.trimmed();
    if (q.isEmpty())
        q = QStringLiteral("请解释我选中的这段内容，并说明它在全文中的作用或风险点。");
    // While busy, the question waits in the input for the user to send it, and the send button
    // state is refreshed to match.
    if (busy) {
        inputEdit->setText(q);
        refreshSendState();
        return;
    }
    askQuestion(q);
}

void AiAssistantSidebar::sendQuestion(const QString &question)
{
    const QString q = question.trimmed();
    // Trimmed again because the shortcut, translate and selection paths pass text in untrimmed.
    if (q.isEmpty() || busy)
        return;
    if (docState.pageTexts.isEmpty() && !docState.hasSelection()) {
        showRequestError(QStringLiteral("当前文档文本尚未准备好，请稍后再试。"));
        return;
    }
    // No key for the chosen provider: nothing is sent, to it or to any other provider.
    const DeepSeekApi::ProviderConfig config = AiSettings::loadProviderConfig();
    if (config.apiKey.trimmed().isEmpty()) {
        showRequestError(QStringLiteral("当前没有可用的 AI API Key；可点击侧栏顶部的“...”设置按钮，为 %1 配置你自己的 API Key。")
                             .arg(DeepSeekApi::providerDisplayName(config.provider)));
        return;
    }
    // The input is cleared only after every check passes, so a rejected question stays typed.
    inputEdit->clear();
    // A selection question clears the document task and detects a selection task. It also takes a
    // new id (counter 0 gives "sel_1") and stores a copy of the selection under it before the
    // history card is shown.
    if (docState.asksAboutSelection()) {
        requestScopeLabel.clear();
        docState.documentTaskKind = 0;
        requestSelectionLabel = docState.selectionScopeLabel();
        docState.selectionTaskKind = AiIntents::detectSelectionTask(q);
        selectionRequestId = QStringLiteral("sel_%1").arg(++selectionRequestCounter);
        selectionRequests.insert(selectionRequestId,
                                 {docState.selectionText, docState.selectionFirstPage, docState.selectionLastPage});
        showSelectionHistoryCard();
    } else {
        // A document question detects its task, telling the detector whether other documents are
        // open, and clears all selection request state. The next selection question therefore
        // shows its history card again.
        requestScopeLabel = docState.scopeLabel();
        docState.documentTaskKind = AiIntents::detectDocumentTask(q, !docState.otherDocuments.isEmpty());
        lastSelectionCardKey.clear();
        requestSelectionLabel.clear();
        selectionRequestId.clear();
        docState.selectionTaskKind = 0;
    }
    appendUserMessage(q);
    pendingQuestion = q;
    // The view pointer is dropped so that beginAnswerView builds a new view instead of reusing the
    // last answer's view.
    answerView = nullptr;
    answerText.clear();
    busy = true;
    refreshSendState();
    beginAnswerView();
    watchdogTimer->start(watchdogMs);
    // Both prompts are built after the task kinds are set above, from the state as it stands now.
    const QString userMessage = AiPromptBuilder::buildUserMessage(docState, q);
    const QString systemPrompt = AiPromptBuilder::buildSystemPrompt(docState, q);
    dispatchToClient(systemPrompt, userMessage);
}

void AiAssistantSidebar::dispatchToClient(const QString &systemPrompt, const QString &userMessage)
{
    // The provider config is loaded again here and copied into the queued call, so the client
    // works from a snapshot.
    const DeepSeekApi::ProviderConfig config = AiSettings::loadProviderConfig();
    // If this fails after sendQuestion has set busy, showRequestError ends that request and
    // restores the question to the input.
    if (!chatClient || !networkThread->isRunning()) {
        showRequestError(QStringLiteral("AI 网络线程未就绪，请重新打开 AI 助手后再试。"));
        return;
    }
    // The id is set before the call is queued, so any piece still coming for an earlier id is
    // dropped from then on.
    activeRequestId = ++lastRequestId;
    const quint64 id = activeRequestId;
    QPointer<DeepSeekApi> client = chatClient;
    // A zero-time single shot with chatClient as context runs the lambda in the client thread's
    // event loop. The QPointer skips the send if the client is gone by then.
    QTimer::singleShot(0, chatClient, [client, id, systemPrompt, userMessage, config] {
        if (client)
            client->sendMessage(id, systemPrompt, userMessage, config);
    });
}

void AiAssistantSidebar::beginAnswerView()
{
    // An open view is kept, so appendAnswerChunk can call this on every piece without stacking
    // views.
    if (answerView)
        return;
    QTextBrowser *body = nullptr;
    QWidget *shown = nullptr;
    // The view type follows the task: a selection task card, a document task card (except
    // DocumentFocus), or else a plain view fixed at 328 px.
    if (docState.selectionTaskKind != 0) {
        shown = createResultCard(true, docState.selectionTaskKind, &body);
        body->setHtml(AiAnswerHtml::selectionTaskProgressHtml(docState.selectionTaskKind));
    } else if (docState.documentTaskKind != 0 && docState.documentTaskKind != DocumentTask_DocumentFocus) {
        shown = createResultCard(false, docState.documentTaskKind, &body);
        body->setHtml(AiAnswerHtml::documentTaskProgressHtml(docState.documentTaskKind));
    } else {
        body = createAnswerView(AiAnswerHtml::genericProgressHtml());
        body->setFixedWidth(PlainAnswerWidth);
        shown = body;
    }
    // The view is sized at once to fit its progress text, at least 72 px tall, so the row has its
    // height before any piece arrives.
    fitToDocument(body, 72, 16);
    answerView = body;
    addChatRow(shown, false);
}

// Stacks scope, title and hint labels over an empty answer body, which is returned through the out
// parameter. The scope label taken at send time is used, with the current label as a fallback.
QFrame *AiAssistantSidebar::createResultCard(bool selection, int task, QTextBrowser **body)
{
    auto *card = new QFrame(chatContainer);
    card->setObjectName(QStringLiteral("selectionResultCard"));
    card->setStyleSheet(QLatin1String(ResultCardStyle));
    card->setFixedWidth(CardWidth);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(6);
    QString scope = selection ? requestSelectionLabel : requestScopeLabel;
    if (scope.isEmpty())
        scope = selection ? docState.selectionScopeLabel() : docState.scopeLabel();
    layout->addWidget(CardLabel(scope, "color: #1d4ed8; font-size: 12px; font-weight: 700;", card));
    layout->addWidget(CardLabel(selection ? AiIntents::selectionTaskTitle(task) : AiIntents::documentTaskTitle(task),
                                "color: #0f172a; font-size: 15px; font-weight: 700;", card));
    layout->addWidget(CardLabel(selection ? AiIntents::selectionTaskHint(task) : AiIntents::documentTaskHint(task),
                                "color: #475569; font-size: 12px; line-height: 1.45;", card));
    *body = createAnswerView(QString());
    (*body)->setParent(card);
    (*body)->setObjectName(QStringLiteral("selectionResultBody"));
    (*body)->setStyleSheet(QStringLiteral("QTextBrowser#selectionResultBody {  background: transparent;  color: "
                                          "#0f172a;  border: none;  padding: 0;}"));
    (*body)->setMaximumWidth(296);
    (*body)->setMinimumHeight(48);
    // The body is capped at 296 px, which fitToDocument later uses as its text width.
    layout->addWidget(*body);
    return card;
}

// Shows nothing unless the question is about a selection with a non-empty key that differs from
// the last card's key. The card previews up to 180 characters of the selection.
void AiAssistantSidebar::showSelectionHistoryCard()
{
    if (!docState.asksAboutSelection())
        return;
    const QString key = docState.selectionKey();
    if (key.isEmpty() || key == lastSelectionCardKey)
        return;
    auto *card = new QFrame(chatContainer);
    card->setObjectName(QStringLiteral("selectionHistoryCard"));
    card->setStyleSheet(QLatin1String(HistoryCardStyle));
    card->setFixedWidth(CardWidth);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(6);
    layout->addWidget(CardLabel(QStringLiteral("本轮已锁定选区"), "color: #0f172a; font-size: 14px; font-weight: 700;", card));
    layout->addWidget(CardLabel(docState.selectionScopeLabel() + QStringLiteral(" · 后续追问默认沿用这段上下文"),
                                "color: #1d4ed8; font-size: 12px; font-weight: 600;", card));
    layout->addWidget(CardLabel(docState.selectionPreviewText(180), "color: #334155; font-size: 12px; line-height: 1.5;", card));
    addChatRow(card, false);
    lastSelectionCardKey = key;
}

// The text width is the smaller of the maximum width and 328, minus the padding. A result body
// gives 296 - 0 = 296, and a plain view fixed at 328 gives 328 - 24 = 304.
void AiAssistantSidebar::fitToDocument(QTextEdit *view, int minimum, int extra)
{
    // Measured at the width the view will have, not the one it has before its first layout.
    const int padding = view->objectName() == QLatin1String("selectionResultBody") ? 0 : 24;
    // The height is the document height plus the extra, but at least the minimum. A 100.4 px
    // document with extra 16 and minimum 72 gives 116, while a 30 px document gives 46, which is
    // raised to 72.
    view->document()->setTextWidth(qMin(view->maximumWidth(), PlainAnswerWidth) - padding);
    // Fixed: a text view's own size hint is far taller than a short answer.
    view->setFixedHeight(qMax(minimum, qRound(view->document()->size().height()) + extra));
}

void AiAssistantSidebar::appendAnswerChunk(quint64 requestId, const QString &piece)
{
    // Pieces that arrive after the request ended or from an older id are dropped here.
    if (!busy || requestId != activeRequestId)
        return;
    beginAnswerView();
    watchdogTimer->start(watchdogMs);
    answerText += piece;
    // The timer is started only when idle, so a burst of pieces joins one pending render rather
    // than pushing it back.
    if (!renderTimer->isActive())
        renderTimer->start();
}

void AiAssistantSidebar::renderStreamedAnswer()
{
    // A render that fires after the request ended does nothing, which keeps finished or error HTML
    // from being overwritten.
    if (!busy || !answerView)
        return;
    // The whole text is redrawn each time, with the page citations turned into links.
    answerView->setHtml(AiAnswerHtml::linkifyCitations(answerText));
    fitToDocument(answerView, 40, 16);
    scrollToBottomLater();
}

void AiAssistantSidebar::finishAnswer(quint64 requestId)
{
    if (!busy || requestId != activeRequestId)
        return;
    // Both timers stop first, so no late watchdog or queued render runs after the finished HTML is
    // set.
    watchdogTimer->stop();
    renderTimer->stop();
    const QString answer = answerText.trimmed();
    // An answer of blanks stays as streamed; any other is drawn finished below.
    if (answer.isEmpty())
        renderStreamedAnswer();
    // The finished HTML is picked by the same task rules as beginAnswerView, so each card gets its
    // matching finished form.
    if (answerView && !answer.isEmpty()) {
        QString html;
        if (docState.selectionTaskKind != 0)
            html = AiAnswerHtml::finishSelectionTaskAnswer(answer, docState.selectionTaskKind, pendingQuestion,
                                                           selectionRequestId);
        else if (docState.documentTaskKind != 0 && docState.documentTaskKind != DocumentTask_DocumentFocus)
            html = AiAnswerHtml::finishDocumentTaskAnswer(answer, docState.documentTaskKind, pendingQuestion);
        else
            html = AiAnswerHtml::finishPlainAnswer(answer, pendingQuestion);
        answerView->setHtml(html);
        fitToDocument(answerView, 48, 16);
    }
    // Only a non-blank answer to a real question enters the history. At 12 entries, adding a pair
    // gives 14, and the two oldest entries are removed.
    if (!pendingQuestion.isEmpty() && !answer.isEmpty()) {
        docState.conversationHistory.append({QStringLiteral("user"), pendingQuestion});
        docState.conversationHistory.append({QStringLiteral("assistant"), answer});
        while (docState.conversationHistory.size() > MaxHistoryEntries)
            docState.conversationHistory.removeFirst();
    }
    endRequest();
}

// Clears the request state without touching the view's content. Only the pointer is dropped, so
// the drawn answer stays in the chat.
void AiAssistantSidebar::endRequest()
{
    pendingQuestion.clear();
    requestScopeLabel.clear();
    requestSelectionLabel.clear();
    docState.documentTaskKind = 0;
    selectionRequestId.clear();
    docState.selectionTaskKind = 0;
    busy = false;
    // No dispatched id is ever 0, so once this runs every later piece, finish or error is ignored.
    activeRequestId = 0;
    answerView = nullptr;
    answerText.clear();
    refreshSendState();
}

void AiAssistantSidebar::onClientError(quint64 requestId, const QString &message)
{
    // An abandoned request's error must not end the question asked after it.
    if (requestId != activeRequestId)
        return;
    showRequestError(message);
}

void AiAssistantSidebar::showRequestError(const QString &message)
{
    watchdogTimer->stop();
    renderTimer->stop();
    // The view is copied before endRequest clears answerView, so the error can still be drawn into
    // it.
    QPointer<QTextEdit> view = answerView;
    // The failed question comes back into the input, so that the user can send it again.
    if (!pendingQuestion.isEmpty() && inputEdit->text().trimmed().isEmpty())
        inputEdit->setText(pendingQuestion);
    // endRequest runs before the error is shown, so busy is already false and the user can ask
    // again at once.
    endRequest();
    if (view) {
        view->setHtml(AiAnswerHtml::errorBoxHtml(message));
        fitToDocument(view, 48, 16);
    } else {
        auto *label = new QLabel(QStringLiteral("请求失败：") + message, chatContainer);
        label->setObjectName(QStringLiteral("aiErrorLabel"));
        label->setWordWrap(true);
        label->setStyleSheet(QStringLiteral("color: #ef4444; font-size: 13px; padding: 8px 12px;background: #fef2f2; "
                                            "border: 1px solid #fca5a5; border-radius: 8px;"));
        addChatRow(label, false);
    }
    scrollToBottomLater();
}

void AiAssistantSidebar::onWatchdogTimeout()
{
    // A timeout after the request has ended is ignored. Otherwise the client's work is aborted and
    // the request closes with a timeout message.
    if (!busy)
        return;
    postAbort();
    showRequestError(QStringLiteral("AI 请求响应超时，已自动取消。本次网络或 API Key 校验没有影响主程序，请检查 API Key、网络或代理后重试。"));
}
