/*
 * The AI side bar widget: a header, a scrolling column of chat rows, and an input frame with scope
 * buttons, a selection preview, quick-task chips, a line edit and translate/send buttons. The
 * DeepSeekApi client lives on its own QThread, and its chunk, finish and error signals reach this
 * widget across threads. The destructor aborts the client with a blocking call before it quits the
 * thread. Document facts are kept in docState (pages, current page, selection, question scope,
 * history), and the set… methods write them. After each change, the refresh… methods rebuild
 * buttons, chips, placeholder and preview from docState. Chat rows are always inserted before one
 * trailing stretch, which resetConversation removes and puts back.
 */
#include "ai/AiAssistantSidebar.h"

#include "ai/AiAnswerHtml.h"
#include "ai/AiDocumentProfile.h"
#include "ai/AiPageRelevance.h"
#include "ai/AiPromptBuilder.h"
#include "ai/AiSettings.h"
#include "ai/AiSettingsDialog.h"
#include "ai/DeepSeekApi.h"

#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBrowser>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The whole side bar is fixed to this width.
const int SidebarWidth = 360;
const int BubbleWidth = 312;
// BubbleWidth minus 12 px of padding on each side (312 − 24), the width answer text is wrapped at.
const int BubbleTextWidth = 288;
const int CardWidth = 336;
// Pixel width a chip label may take before makeChip cuts it with an ellipsis.
const int ChipTextWidth = 76;

const char *const SidebarStyle = "QWidget#aiSidebar {  background: #ffffff;  border-left: 1px solid #e5e7eb;}";
const char *const HeaderStyle = "background: #ffffff;border-bottom: 1px solid #f1f5f9;";
const char *const ConversationStyle =
    "QScrollArea { background: #ffffff; border: none; }QWidget#chatContainer { background: #ffffff; }";
const char *const UserBubbleStyle = "QTextEdit {  background: #f1f5f9;  color: #0f172a;  border-radius: 12px;  "
                                    "padding: 8px 12px;  border: 1px solid #e2e8f0;}";
const char *const AnswerViewStyle = "QTextEdit, QTextBrowser {  background: #ffffff;  color: #0f172a;  "
                                    "border-radius: 12px;  padding: 8px 12px;  border: none;}";
const char *const InputFrameStyle = "QFrame#inputFrame {  background: #ffffff;  border-top: none;}";
const char *const StatusStyle = "QLabel#aiQuotaStatus {  color: #475569;  background: #f8fafc;  border: 1px solid "
                                "#e2e8f0;  border-radius: 6px;  padding: 6px 8px;  font-size: 11px;}";
const char *const InputWrapperStyle =
    "QFrame#inputWrapper {  background: #ffffff;  border: 1px solid #cbd5e1;  border-radius: 6px;}";
const char *const InputLineStyle = "QLineEdit {  background: transparent;  color: #0f172a;  border: none;  "
                                   "padding: 4px 8px;}QLineEdit:focus { border: none; }";
const char *const SendStyle = "QPushButton {  background: #005ce6;  color: white;  border: none;  border-radius: 4px;  "
                              "font-weight: bold;  font-size: 16px;}QPushButton:hover { background: #004dc2; "
                              "}QPushButton:disabled { background: #cbd5e1; color: #f8fafc; }";
const char *const TranslateStyle =
    "QPushButton {  background: #f8fafc;  color: #0f766e;  border: 1px solid #99f6e4;  border-radius: 4px;  "
    "font-size: 13px;  font-weight: 700;}QPushButton:hover { background: #ecfeff; color: #0f172a; "
    "}QPushButton:disabled { background: #f1f5f9; color: #94a3b8; border: 1px solid #e2e8f0; }";
const char *const HeaderButtonStyle =
    "QPushButton {  background: transparent;  color: #64748b;  border: none;  border-radius: 4px;  font-size: "
    "16px;}QPushButton:hover { background: #f1f5f9; color: #0f172a; }";
const char *const ChipStyle = "QPushButton {  background: #f1f5f9;  color: #334155;  border: 1px solid #e2e8f0;  "
                              "border-radius: 12px;  padding: 6px 12px;  font-size: 12px;}QPushButton:hover { "
                              "background: #e2e8f0; color: #0f172a; }";
const char *const ScopeButtonStyle =
    "QPushButton {  background: #ffffff;  color: #475569;  border: 1px solid #cbd5e1;  border-radius: 10px;  "
    "padding: 5px 12px;  font-size: 12px;  font-weight: 600;}QPushButton:hover { background: #f8fafc; color: "
    "#0f172a; }QPushButton:checked { background: #e0ecff; color: #0f3ea8; border: 1px solid #93c5fd; }";
const char *const ReadyCardStyle =
    "QFrame#documentReadyCard {  background: #f8fafc;  border: 1px solid #cbd5e1;  border-radius: 14px;}";
const char *const PreviewStyle =
    "QFrame#selectionPreviewCard {  background: #f8fbff;  border: 1px solid #bfdbfe;  border-radius: 12px;}";

// Styles are turned into strings as Latin-1, so every style string passed here has to be ASCII.
QLabel *StyledLabel(const QString &text, const char *style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setStyleSheet(QLatin1String(style));
    return label;
}

// Label/prompt pairs offered when there are no page texts and the question is not about a
// selection.
const char *const DefaultTaskRows[][2] = {
    {"文档摘要", "请生成当前文档摘要：先判断文档类型，提取 3-5 个核心实体，再用一句话总结并列出 3-5 个关键点。"},
    {"全局视角", "请从全局视角分析当前文档：说明文档核心目的、整体结构、关键主体和最重要结论。"},
    {"深度机制", "请深入分析当前文档的关键数据、业务逻辑或技术实现，并说明支撑依据。"},
};

} // namespace

// The client is created without a parent because an object with a parent cannot be moved to
// another thread. The thread itself is owned by this widget.
AiAssistantSidebar::AiAssistantSidebar(QWidget *parent)
    : QWidget(parent), chatClient(new DeepSeekApi), networkThread(new QThread(this)), watchdogTimer(new QTimer(this)),
      renderTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("aiSidebar"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedWidth(SidebarWidth);
    setStyleSheet(QLatin1String(SidebarStyle));
    // The type has to be registered so a ProviderConfig can be passed through a queued call to the
    // client's thread.
    qRegisterMetaType<DeepSeekApi::ProviderConfig>("DeepSeekApi::ProviderConfig");
    networkThread->setObjectName(QStringLiteral("AiAssistantNetworkThread"));
    chatClient->moveToThread(networkThread);
    // The client is deleted through deleteLater when its thread finishes, not by this widget.
    connect(networkThread, &QThread::finished, chatClient, &QObject::deleteLater);
    networkThread->start();
    watchdogTimer->setSingleShot(true);
    connect(watchdogTimer, &QTimer::timeout, this, &AiAssistantSidebar::onWatchdogTimeout);
    // One-shot with a 30 ms interval: renderStreamedAnswer runs 30 ms after the timer is last
    // started.
    renderTimer->setSingleShot(true);
    renderTimer->setInterval(30);
    connect(renderTimer, &QTimer::timeout, this, &AiAssistantSidebar::renderStreamedAnswer);
    buildUi();
    // Connected after buildUi so the widgets exist. The client lives on another thread, so these
    // connections are queued and the slots run on the GUI thread.
    connect(chatClient, &DeepSeekApi::signalChunk, this, &AiAssistantSidebar::appendAnswerChunk);
    connect(chatClient, &DeepSeekApi::signalFinished, this, &AiAssistantSidebar::finishAnswer);
    connect(chatClient, &DeepSeekApi::signalError, this, &AiAssistantSidebar::onClientError);
}

AiAssistantSidebar::~AiAssistantSidebar()
{
    watchdogTimer->stop();
    // Disconnected first so no queued chunk, finish or error reaches the widget while it is being
    // destroyed.
    disconnect(chatClient, nullptr, this, nullptr);
    // The reply is aborted on its own thread before the thread ends; the thread is never
    // terminated, which could leave the network objects half torn down.
    if (networkThread->isRunning())
        QMetaObject::invokeMethod(chatClient, "abort", Qt::BlockingQueuedConnection);
    networkThread->quit();
    networkThread->wait();
    chatClient = nullptr;
}

// Header, separator, chat area and input frame are stacked top to bottom, with the chat area
// taking all spare height (stretch 1).
void AiAssistantSidebar::buildUi()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    headerBar = new QWidget(this);
    headerBar->setFixedHeight(46);
    headerBar->setStyleSheet(QLatin1String(HeaderStyle));
    auto *header = new QHBoxLayout(headerBar);
    header->setContentsMargins(12, 0, 8, 0);
    titleLabel = new QLabel(QStringLiteral("AI 助手"), headerBar);
    titleLabel->setStyleSheet(QStringLiteral("color: #0f172a; font-size: 14px; font-weight: bold;"));
    settingsButton = new QPushButton(QStringLiteral("..."), headerBar);
    settingsButton->setObjectName(QStringLiteral("aiSettingsButton"));
    settingsButton->setToolTip(QStringLiteral("设置 API Key"));
    closeButton = new QPushButton(QStringLiteral("×"), headerBar);
    closeButton->setObjectName(QStringLiteral("aiCloseButton"));
    closeButton->setToolTip(QStringLiteral("关闭"));
    for (QPushButton *button : {settingsButton, closeButton}) {
        button->setFixedSize(30, 30);
        button->setStyleSheet(QLatin1String(HeaderButtonStyle));
    }
    header->addWidget(titleLabel);
    header->addStretch();
    header->addWidget(settingsButton);
    header->addWidget(closeButton);
    connect(settingsButton, &QPushButton::clicked, this, &AiAssistantSidebar::onSettingsClicked);
    // Closing only hides the side bar; its state and conversation are kept.
    connect(closeButton, &QPushButton::clicked, this, &QWidget::hide);
    layout->addWidget(headerBar);

    auto *separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setStyleSheet(QStringLiteral("color: #3a3d4a;"));
    layout->addWidget(separator);

    chatScrollArea = new QScrollArea(this);
    chatScrollArea->setObjectName(QStringLiteral("aiChatScrollArea"));
    chatScrollArea->setStyleSheet(QLatin1String(ConversationStyle));
    chatScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chatScrollArea->setWidgetResizable(true);
    chatContainer = new QWidget(chatScrollArea);
    chatContainer->setObjectName(QStringLiteral("chatContainer"));
    chatContainer->setStyleSheet(QLatin1String(ConversationStyle));
    chatLayout = new QVBoxLayout(chatContainer);
    chatLayout->setContentsMargins(8, 8, 8, 8);
    chatLayout->setSpacing(8);
    // The conversation is never squeezed below what its rows need: the scroll area scrolls.
    chatLayout->setSizeConstraint(QLayout::SetMinimumSize);
    // The trailing stretch pushes rows to the top. addChatRow inserts every row before it.
    chatLayout->addStretch();
    chatScrollArea->setWidget(chatContainer);
    layout->addWidget(chatScrollArea, 1);

    buildInputFrame(layout);

    // The left border is not in the layout. resizeEvent sets its geometry and raises it over the
    // other children, and it lets mouse events through.
    leftBorder = new QFrame(this);
    leftBorder->setObjectName(QStringLiteral("aiSidebarLeftBorder"));
    leftBorder->setFixedWidth(1);
    leftBorder->setAttribute(Qt::WA_TransparentForMouseEvents);
    leftBorder->setStyleSheet(QStringLiteral("background: #d8dee8;"));
    leftBorder->raise();

    // These refreshes read inputEdit and the scope buttons, so they run only after buildInputFrame
    // has created them.
    refreshScopeButtons();
    refreshSelectionPreview();
    updateApiKeyStatus();
    refreshSendState();
}

void AiAssistantSidebar::buildInputFrame(QVBoxLayout *layout)
{
    inputFrame = new QFrame(this);
    inputFrame->setObjectName(QStringLiteral("inputFrame"));
    inputFrame->setStyleSheet(QLatin1String(InputFrameStyle));
    auto *input = new QVBoxLayout(inputFrame);
    input->setContentsMargins(12, 4, 12, 12);
    input->setSpacing(8);

    statusLabel = new QLabel(inputFrame);
    statusLabel->setObjectName(QStringLiteral("aiQuotaStatus"));
    statusLabel->setWordWrap(true);
    statusLabel->setStyleSheet(QLatin1String(StatusStyle));
    input->addWidget(statusLabel);

    auto *scopeRow = new QWidget(inputFrame);
    auto *scopeLayout = new QHBoxLayout(scopeRow);
    scopeLayout->setContentsMargins(0, 0, 0, 0);
    scopeLayout->setSpacing(8);
    documentScopeButton = new QPushButton(QStringLiteral("全文"), scopeRow);
    documentScopeButton->setObjectName(QStringLiteral("aiDocumentScope"));
    currentPageScopeButton = new QPushButton(QStringLiteral("当前页"), scopeRow);
    currentPageScopeButton->setObjectName(QStringLiteral("aiCurrentPageScope"));
    selectionScopeButton = new QPushButton(QStringLiteral("选区"), scopeRow);
    selectionScopeButton->setObjectName(QStringLiteral("aiSelectionScope"));
    // The buttons are checkable only for their look. Each click slot ends in refreshScopeButtons,
    // which sets all three check states again, so clicking a checked button cannot leave none
    // checked.
    for (QPushButton *button : {documentScopeButton, currentPageScopeButton, selectionScopeButton}) {
        button->setCheckable(true);
        button->setStyleSheet(QLatin1String(ScopeButtonStyle));
        scopeLayout->addWidget(button);
    }
    scopeLayout->addStretch();
    connect(documentScopeButton, &QPushButton::clicked, this, &AiAssistantSidebar::onDocumentScopeClicked);
    connect(currentPageScopeButton, &QPushButton::clicked, this, &AiAssistantSidebar::onCurrentPageScopeClicked);
    connect(selectionScopeButton, &QPushButton::clicked, this, &AiAssistantSidebar::onSelectionScopeClicked);
    input->addWidget(scopeRow);

    selectionPreviewCard = new QFrame(inputFrame);
    selectionPreviewCard->setObjectName(QStringLiteral("selectionPreviewCard"));
    selectionPreviewCard->setStyleSheet(QLatin1String(PreviewStyle));
    auto *preview = new QVBoxLayout(selectionPreviewCard);
    preview->setContentsMargins(12, 10, 12, 10);
    preview->setSpacing(4);
    selectionPreviewTitle =
        StyledLabel(QString(), "color: #1d4ed8; font-size: 12px; font-weight: 700;", selectionPreviewCard);
    selectionPreviewBody =
        StyledLabel(QString(), "color: #334155; font-size: 12px; line-height: 1.45;", selectionPreviewCard);
    preview->addWidget(selectionPreviewTitle);
    preview->addWidget(selectionPreviewBody);
    input->addWidget(selectionPreviewCard);

    quickTaskRow = new QWidget(inputFrame);
    quickTaskRow->setObjectName(QStringLiteral("aiQuickTaskRow"));
    quickTaskLayout = new QHBoxLayout(quickTaskRow);
    quickTaskLayout->setContentsMargins(0, 0, 0, 0);
    quickTaskLayout->setSpacing(8);
    input->addWidget(quickTaskRow);
    // Needs quickTaskLayout only; the line edit below does not exist yet.
    refreshQuickTasks();

    auto *wrapper = new QFrame(inputFrame);
    wrapper->setObjectName(QStringLiteral("inputWrapper"));
    wrapper->setStyleSheet(QLatin1String(InputWrapperStyle));
    wrapper->setFixedHeight(40);
    auto *row = new QHBoxLayout(wrapper);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(4);
    inputEdit = new QLineEdit(wrapper);
    inputEdit->setObjectName(QStringLiteral("aiInputEdit"));
    inputEdit->setPlaceholderText(QStringLiteral("基于当前文档继续提问，或先点下面的推荐任务"));
    inputEdit->setStyleSheet(QLatin1String(InputLineStyle));
    translateButton = new QPushButton(QStringLiteral("译"), wrapper);
    translateButton->setObjectName(QStringLiteral("aiTranslateButton"));
    translateButton->setFixedSize(32, 32);
    translateButton->setStyleSheet(QLatin1String(TranslateStyle));
    translateButton->setCursor(Qt::PointingHandCursor);
    translateButton->setToolTip(QStringLiteral("翻译当前范围：选区优先，其次当前页或全文"));
    sendButton = new QPushButton(QStringLiteral("→"), wrapper);
    sendButton->setObjectName(QStringLiteral("aiSendButton"));
    sendButton->setFixedSize(32, 32);
    sendButton->setStyleSheet(QLatin1String(SendStyle));
    sendButton->setToolTip(QStringLiteral("发送"));
    row->addWidget(inputEdit, 1);
    row->addWidget(translateButton);
    row->addWidget(sendButton);
    connect(sendButton, &QPushButton::clicked, this, &AiAssistantSidebar::onSendClicked);
    connect(inputEdit, &QLineEdit::returnPressed, this, &AiAssistantSidebar::onSendClicked);
    connect(translateButton, &QPushButton::clicked, this, &AiAssistantSidebar::onTranslateClicked);
    // Keeps the send button disabled while the input is blank.
    connect(inputEdit, &QLineEdit::textChanged, this, &AiAssistantSidebar::refreshSendState);
    input->addWidget(wrapper);
    layout->addWidget(inputFrame);
}

// The text is also the tooltip, because a long status may wrap or be cut in the label.
void AiAssistantSidebar::updateApiKeyStatus()
{
    const QString text = AiSettings::apiKeyStatusText();
    statusLabel->setText(text);
    statusLabel->setToolTip(text);
    statusLabel->show();
}

void AiAssistantSidebar::onSettingsClicked()
{
    AiSettingsDialog dialog(this);
    // Settings are saved only when the dialog is accepted; on cancel nothing changes.
    if (dialog.exec() != QDialog::Accepted)
        return;
    dialog.Save();
    updateApiKeyStatus();
    appendAssistantMessage(dialog.SavedNotice());
}

// Both values are stored trimmed. setOtherDocuments compares against this path to leave the
// current document out, so this should be set first.
void AiAssistantSidebar::setDocumentInfo(const QString &path, const QString &title)
{
    docState.documentPath = path.trimmed();
    docState.documentTitle = title.trimmed();
}

void AiAssistantSidebar::setDocumentPages(const QStringList &texts)
{
    // The first texts of the document arrive while a question asked without them (about a
    // selection) runs or has been answered: that conversation goes on rather than vanish.
    const bool keepConversation = docState.pageTexts.isEmpty() && !texts.isEmpty()
                                  && (busy || !docState.conversationHistory.isEmpty());
    docState.pageTexts = texts;
    // With one page or none the index is 0; otherwise it is clamped, so index 7 with 5 pages
    // becomes 4.
    docState.currentPageIndex = texts.size() <= 1 ? 0 : qBound(0, docState.currentPageIndex, texts.size() - 1);
    if (!keepConversation) {
        docState.selectionText.clear();
        docState.selectionFirstPage = -1;
        docState.selectionLastPage = -1;
        docState.questionScope = ScopeDocument;
    }
    // The count is the sum of each page's trimmed length, and the ready card shows it as the
    // document's size.
    docState.documentCharCount = 0;
    for (const QString &text : texts)
        docState.documentCharCount += text.trimmed().size();
    // The digest, capped at AiPromptBuilder::ContextCap, is also what the document kind is
    // detected from.
    docState.documentDigest = AiPageRelevance::buildDocumentDigest(texts, AiPromptBuilder::ContextCap);
    docState.documentKind = AiDocumentProfile::detectDocumentKind(docState.documentDigest);
    // The reset clears every chat row and the history, so it must come before the ready card is
    // added, which then becomes the first row.
    if (!keepConversation) {
        resetConversation();
        inputEdit->clear();
    }
    // With no text there is no ready card; only a notice is posted, and the chips fall back to
    // DefaultTaskRows.
    if (texts.isEmpty()) {
        refreshQuickTasks();
        appendAssistantMessage(QStringLiteral("当前文档暂未提取到可分析文本，请稍后再试。"));
        // The scope row too: a page scope without pages would otherwise stay offered.
        refreshScopeButtons();
        refreshSelectionPreview();
        refreshSendState();
        return;
    }
    addChatRow(createDocumentReadyCard(), false);
    appendAssistantMessage(
        QStringLiteral("文档已就绪。你可以直接提问，也可以先点下面的推荐任务，我会尽量按 [第N页] 给出依据。"));
    refreshQuickTasks();
    refreshScopeButtons();
    refreshSelectionPreview();
    refreshSendState();
}

// The list is rebuilt on every call. Records without pages are skipped, and so is the current
// document itself when both trimmed paths are non-empty and equal. A blank title gets a generic
// label.
void AiAssistantSidebar::setOtherDocuments(const QList<DocumentRecord> &list)
{
    docState.otherDocuments.clear();
    for (const DocumentRecord &record : list) {
        if (record.pageTexts.isEmpty())
            continue;
        const QString path = record.path.trimmed();
        if (!path.isEmpty() && !docState.documentPath.isEmpty() && path == docState.documentPath)
            continue;
        const QString title = record.title.trimmed();
        docState.otherDocuments.append(
            {path, title.isEmpty() ? QStringLiteral("对比文档") : title, record.pageTexts});
    }
    refreshQuickTasks();
}

void AiAssistantSidebar::setCurrentPage(int index)
{
    const int count = docState.pageTexts.size();
    // Without pages only a negative index is raised to 0. setDocumentPages clamps it once pages
    // arrive; for example 9 with 4 pages becomes 3.
    docState.currentPageIndex = count > 0 ? qBound(0, index, count - 1) : qMax(0, index);
    refreshScopeButtons();
}

void AiAssistantSidebar::setSelectionContext(const QString &text, int firstPage, int lastPage)
{
    // A blank selection is treated as no selection and clears the stored one.
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        clearSelectionContext();
        return;
    }
    docState.selectionText = t;
    const int count = docState.pageTexts.size();
    // The two pages may come in either order and are put in order and clamped to the pages there
    // are; for example (5, 2) with 10 pages gives 2..5. Without pages they are only kept
    // non-negative, with the last page no smaller than the first.
    if (count > 0) {
        docState.selectionFirstPage = qBound(0, qMin(firstPage, lastPage), count - 1);
        docState.selectionLastPage = qBound(0, qMax(firstPage, lastPage), count - 1);
    } else {
        docState.selectionFirstPage = qMax(firstPage, 0);
        docState.selectionLastPage = qMax(lastPage, docState.selectionFirstPage);
    }
    // A new selection always switches the question scope to the selection.
    docState.questionScope = ScopeSelection;
    refreshQuickTasks();
    refreshScopeButtons();
    refreshSelectionPreview();
}

void AiAssistantSidebar::clearSelectionContext()
{
    docState.selectionText.clear();
    lastSelectionCardKey.clear();
    docState.selectionFirstPage = -1;
    docState.selectionLastPage = -1;
    // Leaving selection scope falls back to the current page when there are pages, and otherwise
    // to the whole document.
    if (docState.questionScope == ScopeSelection)
        docState.questionScope = docState.pageTexts.isEmpty() ? ScopeDocument : ScopeCurrentPage;
    refreshQuickTasks();
    refreshScopeButtons();
    refreshSelectionPreview();
}

void AiAssistantSidebar::onDocumentScopeClicked()
{
    docState.questionScope = ScopeDocument;
    refreshQuickTasks();
    refreshScopeButtons();
    refreshSelectionPreview();
}

// The choice may be overridden: refreshScopeButtons turns current-page scope into document scope
// when there are no pages.
void AiAssistantSidebar::onCurrentPageScopeClicked()
{
    docState.questionScope = ScopeCurrentPage;
    refreshQuickTasks();
    refreshScopeButtons();
    refreshSelectionPreview();
}

void AiAssistantSidebar::onSelectionScopeClicked()
{
    if (docState.hasSelection()) {
        docState.questionScope = ScopeSelection;
    } else {
        if (docState.questionScope == ScopeSelection)
            docState.questionScope = docState.pageTexts.isEmpty() ? ScopeDocument : ScopeCurrentPage;
        appendAssistantMessage(QStringLiteral("还没有检测到文档选区。请先在正文里拖拽选中文字，选中后再点“选区”，我就会只围绕这段内容回答。"));
    }
    refreshQuickTasks();
    refreshScopeButtons();
    refreshSelectionPreview();
}

// First makes the scope valid for the current state. With pages, selection scope without a
// selection becomes current page. Without pages, current-page scope, and selection scope without a
// selection, become document. Only then are the three check states set, so exactly one button
// shows as checked.
void AiAssistantSidebar::refreshScopeButtons()
{
    const int count = docState.pageTexts.size();
    if (count > 0) {
        docState.currentPageIndex = qBound(0, docState.currentPageIndex, count - 1);
        if (docState.questionScope == ScopeSelection && !docState.hasSelection())
            docState.questionScope = ScopeCurrentPage;
    } else if (docState.questionScope == ScopeCurrentPage
               || (docState.questionScope == ScopeSelection && !docState.hasSelection())) {
        docState.questionScope = ScopeDocument;
    }
    documentScopeButton->setChecked(docState.questionScope == ScopeDocument);
    currentPageScopeButton->setChecked(docState.questionScope == ScopeCurrentPage);
    selectionScopeButton->setChecked(docState.questionScope == ScopeSelection);
    currentPageScopeButton->setEnabled(count > 0);
    currentPageScopeButton->setText(count > 0 ? QStringLiteral("当前页 %1").arg(docState.currentPageIndex + 1)
                                              : QStringLiteral("当前页"));
    selectionScopeButton->setText(docState.selectionScopeLabel());
    selectionScopeButton->setToolTip(docState.hasSelection() ? QStringLiteral("围绕当前选区提问")
                                                             : QStringLiteral("先在文档正文中拖拽选中文字，再切换到选区"));
    // The placeholder follows the scope; the page-specific text is used only when there are pages
    // to name.
    if (docState.asksAboutSelection())
        inputEdit->setPlaceholderText(QStringLiteral("围绕选中的文字继续提问；适合问定义、条款含义或风险点"));
    else if (docState.questionScope == ScopeCurrentPage && count > 0)
        inputEdit->setPlaceholderText(
            QStringLiteral("只针对第 %1 页提问；适合问当前页条款、结论或细节").arg(docState.currentPageIndex + 1));
    else
        inputEdit->setPlaceholderText(QStringLiteral("基于当前文档继续提问，或先点下面的推荐任务"));
}

// Hidden whenever there is no selection. Otherwise the title tells whether answers are already
// limited to the selection, and the body shows the selection text with 140 passed as its limit.
void AiAssistantSidebar::refreshSelectionPreview()
{
    if (!docState.hasSelection()) {
        selectionPreviewCard->hide();
        return;
    }
    selectionPreviewTitle->setText(docState.selectionScopeLabel()
                                   + (docState.questionScope == ScopeSelection
                                          ? QStringLiteral(" · AI 将优先围绕这段内容作答")
                                          : QStringLiteral(" · 可切到“选区”范围继续提问")));
    selectionPreviewBody->setText(docState.selectionPreviewText(140));
    selectionPreviewCard->show();
}

void AiAssistantSidebar::refreshSendState()
{
    sendButton->setEnabled(!busy && !inputEdit->text().trimmed().isEmpty());
    // Translating needs either page text or a selection and is also blocked while busy; the input
    // text does not matter.
    translateButton->setEnabled(!busy && (!docState.pageTexts.isEmpty() || docState.hasSelection()));
}

// Chips come from one of three sources, in this order of priority: selection tasks when the
// question is about a selection, the defaults when there are no pages, otherwise the document's
// recommended tasks.
void AiAssistantSidebar::refreshQuickTasks()
{
    QStringList labels;
    QStringList prompts;
    if (docState.asksAboutSelection()) {
        selectionQuickTasks(labels, prompts);
    } else if (docState.pageTexts.isEmpty()) {
        for (const auto &row : DefaultTaskRows) {
            labels.append(QString::fromUtf8(row[0]));
            prompts.append(QString::fromUtf8(row[1]));
        }
    } else {
        AiDocumentProfile::buildRecommendedTasks(docState, labels, prompts);
    }
    setQuickTasks(labels, prompts);
}

void AiAssistantSidebar::selectionQuickTasks(QStringList &labels, QStringList &prompts) const
{
    labels = QStringList{QStringLiteral("解释选区"), QStringLiteral("改写更正式")};
    prompts = QStringList{
        QStringLiteral("请解释我选中的这段内容，用更易懂的话说明它的含义、约束和在全文中的作用，并尽量附上页码。"),
        QStringLiteral("请在保留原意的前提下，把我选中的这段改写得更正式、更简洁，更适合政企公文或领导汇报口吻。")};
    // Contract, policy/plan and procurement documents get a risk/action task as the third chip;
    // every other kind gets a report draft.
    const QString kind = docState.documentKind;
    if (kind == QStringLiteral("合同/协议") || kind == QStringLiteral("制度/方案") || kind == QStringLiteral("招采文件")) {
        labels.append(QStringLiteral("风险/动作"));
        prompts.append(QStringLiteral("请指出我选中的这段内容涉及的风险点、限制条件或需要跟进的动作，并尽量附上页码。"));
    } else {
        labels.append(QStringLiteral("生成汇报"));
        prompts.append(QStringLiteral("请把我选中的这段整理成一段适合向领导汇报、写内部邮件或形成简报的成稿，保留关键信息并补充必要口径。"));
    }
}

void AiAssistantSidebar::setQuickTasks(const QStringList &labels, const QStringList &prompts)
{
    // If the two lists differ in length, the labels themselves are used as prompts.
    quickTaskPrompts = labels.size() == prompts.size() ? prompts : labels;
    while (QLayoutItem *item = quickTaskLayout->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    // At most three chips. takeAt also removed the old stretch, so a new one is added after them.
    for (int i = 0; i < qMin(labels.size(), 3); ++i) {
        QPushButton *chip = makeChip(labels.at(i), quickTaskRow);
        const QString prompt = quickTaskPrompts.value(i, labels.at(i));
        connect(chip, &QPushButton::clicked, this, [this, prompt] { onShortcutSelected(prompt); });
        quickTaskLayout->addWidget(chip);
    }
    quickTaskLayout->addStretch();
}

QPushButton *AiAssistantSidebar::makeChip(const QString &text, QWidget *parent) const
{
    auto *chip = new QPushButton(text, parent);
    // Three chips share a row: a long task is cut with an ellipsis and named whole in its tip.
    QFont font = chip->font();
    // Measured at the 12 px the chip style uses, so the cut text fits what is actually drawn.
    font.setPixelSize(12);
    const QString shown = QFontMetrics(font).elidedText(text, Qt::ElideRight, ChipTextWidth);
    if (shown != text) {
        chip->setText(shown);
        chip->setToolTip(text);
    }
    chip->setStyleSheet(QLatin1String(ChipStyle));
    chip->setCursor(Qt::PointingHandCursor);
    return chip;
}

void AiAssistantSidebar::addChatRow(QWidget *widget, bool alignRight)
{
    auto *row = new QHBoxLayout;
    if (alignRight)
        row->addStretch();
    row->addWidget(widget);
    if (!alignRight)
        row->addStretch();
    // count() − 1 is the position of the trailing stretch, so the new row goes just above it.
    chatLayout->insertLayout(chatLayout->count() - 1, row);
    scrollToBottomLater();
}

void AiAssistantSidebar::appendUserMessage(const QString &text)
{
    // The user's words are shown as typed: a question that looks like markup is not rendered.
    auto *bubble = new QTextEdit(chatContainer);
    bubble->setObjectName(QStringLiteral("aiUserBubble"));
    bubble->setReadOnly(true);
    bubble->setStyleSheet(QLatin1String(UserBubbleStyle));
    bubble->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    bubble->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    bubble->setMinimumHeight(40);
    bubble->setPlainText(text);
    bubble->setFixedWidth(BubbleWidth);
    // Wrapped at the width measured below (inside the padding and the border), not at a
    // width the layout picks later.
    const int textWidth = BubbleTextWidth - 2;
    bubble->document()->setDocumentMargin(0);
    bubble->setLineWrapMode(QTextEdit::FixedPixelWidth);
    bubble->setLineWrapColumnOrWidth(textWidth);
    bubble->document()->setTextWidth(textWidth);
    // Height is the laid-out text plus 20 px, never below 40. For example text 60 px high gives an
    // 80 px bubble.
    bubble->setFixedHeight(qMax(40, qRound(bubble->document()->size().height()) + 20));
    addChatRow(bubble, true);
}

void AiAssistantSidebar::appendAssistantMessage(const QString &text)
{
    // The text is linkified, so it is escaped and any "[第N页]" in it becomes clickable.
    QTextBrowser *view = createAnswerView(AiAnswerHtml::linkifyCitations(text));
    view->setFixedWidth(BubbleWidth);
    view->setLineWrapMode(QTextEdit::FixedPixelWidth);
    // The full text width here: the answer view style has no border, unlike the user bubble.
    view->setLineWrapColumnOrWidth(BubbleTextWidth);
    view->document()->setTextWidth(BubbleTextWidth);
    view->setFixedHeight(qMax(40, qRound(view->document()->size().height()) + 20));
    addChatRow(view, false);
}

QTextBrowser *AiAssistantSidebar::createAnswerView(const QString &html)
{
    auto *view = new QTextBrowser(chatContainer);
    view->setObjectName(QStringLiteral("aiAnswerView"));
    view->setReadOnly(true);
    // The browser opens no link itself, so every link, page, action and follow-up alike, is left
    // to handleAnswerLink through anchorClicked.
    view->setOpenLinks(false);
    view->setOpenExternalLinks(false);
    view->setFrameShape(QFrame::NoFrame);
    view->setStyleSheet(QLatin1String(AnswerViewStyle));
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setMinimumHeight(40);
    // As tall as its text asks, never more: spare room goes to the stretch below the rows.
    view->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    view->document()->setDocumentMargin(0);
    view->setHtml(html);
    connect(view, &QTextBrowser::anchorClicked, this, &AiAssistantSidebar::handleAnswerLink);
    return view;
}

void AiAssistantSidebar::scrollToBottomLater()
{
    // Delayed 50 ms so the layout has taken in the new row and the scroll bar maximum covers it.
    // The widget is the context, so the call is dropped if the widget is gone.
    QTimer::singleShot(50, this, [this] {
        QScrollBar *bar = chatScrollArea->verticalScrollBar();
        bar->setValue(bar->maximum());
    });
}

void AiAssistantSidebar::postAbort()
{
    // Posted without waiting, unlike the destructor's blocking abort, and only while the network
    // thread is running.
    if (networkThread->isRunning())
        QMetaObject::invokeMethod(chatClient, "abort", Qt::QueuedConnection);
}

// Stops both timers and asks the client to abort before clearing anything, then clears all request
// bookkeeping, the history and the busy flag.
void AiAssistantSidebar::resetConversation()
{
    watchdogTimer->stop();
    renderTimer->stop();
    postAbort();
    answerView = nullptr;
    answerText.clear();
    pendingQuestion.clear();
    lastSelectionCardKey.clear();
    lastCitationCardKey.clear();
    clearCitationRegistry();
    requestScopeLabel.clear();
    requestSelectionLabel.clear();
    docState.documentTaskKind = 0;
    selectionRequestId.clear();
    docState.selectionTaskKind = 0;
    selectionRequests.clear();
    selectionRequestCounter = 0;
    docState.conversationHistory.clear();
    activeRequestId = 0;
    busy = false;
    // Removes every row and the stretch with it; the stretch is then put back, because addChatRow
    // assumes it is the last item.
    while (chatLayout->count() > 0)
        clearLayoutItem(chatLayout->takeAt(0));
    chatLayout->addStretch();
}

QFrame *AiAssistantSidebar::createDocumentReadyCard()
{
    auto *card = new QFrame(chatContainer);
    card->setObjectName(QStringLiteral("documentReadyCard"));
    card->setStyleSheet(QLatin1String(ReadyCardStyle));
    card->setFixedWidth(CardWidth);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(8);
    const QString kind = docState.documentKind.isEmpty() ? QStringLiteral("通用文档") : docState.documentKind;
    layout->addWidget(StyledLabel(QStringLiteral("当前文档已就绪"), "color: #0f172a; font-size: 16px; font-weight: 700;", card));
    // For example "合同/协议 · 12 页 · 约 5400 字", with the page count and the character count from
    // setDocumentPages.
    QLabel *summary = StyledLabel(QStringLiteral("%1 · %2 页 · 约 %3 字")
                                      .arg(kind)
                                      .arg(docState.pageTexts.size())
                                      .arg(docState.documentCharCount),
                                  "color: #475569; font-size: 12px;", card);
    summary->setObjectName(QStringLiteral("aiReadySummary"));
    layout->addWidget(summary);
    layout->addWidget(StyledLabel(AiPromptBuilder::documentKindGuidance(docState.documentKind),
                                  "color: #334155; font-size: 12px;", card));
    layout->addWidget(StyledLabel(QStringLiteral("提问范围：可在“全文”“") + docState.currentPageLabel()
                                      + QStringLiteral("”和“选区”之间切换。"),
                                  "color: #475569; font-size: 12px;", card));
    QStringList labels;
    QStringList prompts;
    AiDocumentProfile::buildRecommendedTasks(docState, labels, prompts);
    layout->addWidget(StyledLabel(QStringLiteral("推荐入口：") + labels.join(QStringLiteral(" / ")),
                                  "color: #1d4ed8; font-size: 12px; font-weight: 600;", card));
    if (!docState.otherDocuments.isEmpty())
        layout->addWidget(StyledLabel(AiPromptBuilder::multiDocumentCapabilityText(docState),
                                      "color: #0f766e; font-size: 12px;", card));
    auto *taskRow = new QWidget(card);
    taskRow->setObjectName(QStringLiteral("aiReadyTasks"));
    auto *tasks = new QHBoxLayout(taskRow);
    tasks->setContentsMargins(0, 0, 0, 0);
    tasks->setSpacing(6);
    // Up to three task chips; a missing label falls back to its prompt.
    for (int i = 0; i < qMin(3, prompts.size()); ++i) {
        QPushButton *button = makeChip(labels.value(i, prompts.at(i)), taskRow);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        const QString prompt = prompts.at(i);
        connect(button, &QPushButton::clicked, this, [this, prompt] { onShortcutSelected(prompt); });
        tasks->addWidget(button);
    }
    tasks->addStretch();
    layout->addWidget(taskRow);
    if (!docState.otherDocuments.isEmpty()) {
        QString comparePrompt;
        // The compare button appears only when other documents are open and some recommended label
        // contains "对比". It reuses that task's prompt.
        for (int i = 0; i < qMin(labels.size(), prompts.size()) && comparePrompt.isEmpty(); ++i) {
            if (labels.at(i).contains(QStringLiteral("对比")))
                comparePrompt = prompts.at(i);
        }
        if (!comparePrompt.isEmpty()) {
            QPushButton *compare = makeChip(docState.documentKind == QStringLiteral("合同/协议")
                                                ? QStringLiteral("多合同对比")
                                                : QStringLiteral("多文档对比"),
                                            card);
            connect(compare, &QPushButton::clicked, this, [this, comparePrompt] { onShortcutSelected(comparePrompt); });
            layout->addWidget(compare);
        }
    }
    layout->addWidget(StyledLabel(QStringLiteral("可直接操作"), "color: #0f766e; font-size: 12px; font-weight: 700;", card));
    auto *grid = new QWidget(card);
    grid->setObjectName(QStringLiteral("aiReadyActions"));
    auto *gridLayout = new QGridLayout(grid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setHorizontalSpacing(6);
    gridLayout->setVerticalSpacing(6);
    const QStringList ids = AiDocumentProfile::recommendedActionIds();
    for (int i = 0; i < ids.size(); ++i) {
        const QString id = ids.at(i);
        QPushButton *button = makeChip(AiDocumentProfile::actionLabel(id), grid);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(button, &QPushButton::clicked, this, [this, id] { emit signalActionRequested(id); });
        // Two columns filled row by row: with 5 ids, buttons sit at rows 0, 0, 1, 1, 2.
        gridLayout->addWidget(button, i / 2, i % 2);
    }
    layout->addWidget(grid);
    return card;
}

void AiAssistantSidebar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The border is not in any layout, so it is stretched to the full height and raised above the
    // children on every resize.
    leftBorder->setGeometry(0, 0, 1, height());
    leftBorder->raise();
}

void AiAssistantSidebar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The status text is read again each time the side bar is shown, not only after its own
    // settings dialog.
    updateApiKeyStatus();
}
