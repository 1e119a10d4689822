/*
 * Routes links clicked in an AI answer and builds the citation context cards that the sidebar adds
 * to the chat. handleAnswerLink dispatches by URL scheme. A follow-up link asks a question and an
 * action link emits an action id. A page link adds a card and asks the reading area, through
 * signalPageRequested, to find the cited text. Each card stores its status chip, detail label,
 * navigation panel, candidate row, arrow buttons and fallback panel in maps keyed by
 * AiCitationText::citationKey(page, hint), so the later report in setCitationMatchResult can find
 * and update them. Card buttons refocus the cited page, ask for the text to be located again
 * and/or ask a prepared follow-up question; clearCitationRegistry forgets all stored widgets.
 */
#include "ai/AiAssistantSidebar.h"

#include "ai/AiCitationText.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace {

// Fixed pixel width of every citation card, so cards line up in the chat column.
const int CardWidth = 336;
const char *const CitationCardStyle =
    "QFrame#citationContextCard {  background: #fffdf7;  border: 1px solid #fde68a;  border-radius: 14px;}";
const char *const ChipStyle = "QPushButton {  background: #f1f5f9;  color: #334155;  border: 1px solid #e2e8f0;  "
                              "border-radius: 12px;  padding: 6px 12px;  font-size: 12px;}QPushButton:hover { "
                              "background: #e2e8f0; color: #0f172a; }";
const char *const SentenceStyle =
    "QPushButton {  background: #fffbeb;  color: #92400e;  border: 1px solid #fcd34d;  border-radius: 10px;  "
    "padding: 8px 10px;  text-align: left;  font-size: 12px;  font-weight: 600;}QPushButton:hover { background: "
    "#fef3c7; }";
const char *const CurrentCandidateStyle =
    "QPushButton {  background: #92400e;  color: #ffffff;  border: 1px solid #92400e;  border-radius: 10px;  "
    "padding: 5px 10px;  font-size: 11px;  font-weight: 700;}";

// Text and style sheet a status chip shows for one citation status.
struct ChipLook
{
    const char *text;
    const char *style;
};

// Indexed directly by the status value: setCitationStatus clamps the value into
// Highlighted..NotMatched before indexing, and a new card starts on the Locating entry, so the
// four entries must follow the order of those status values.
const ChipLook StatusLooks[] = {
    {"已在阅读区高亮定位到这段原文", "color: #166534; font-size: 11px; font-weight: 600;background: #dcfce7; border: 1px "
                                      "solid #86efac;border-radius: 999px; padding: 4px 10px;"},
    {"已跳到对应页，正在定位原文...", "color: #92400e; font-size: 11px; font-weight: 600;background: #fef3c7; border: 1px "
                                      "solid #fde68a;border-radius: 999px; padding: 4px 10px;"},
    {"已跳到对应页，当前引用缺少足够的定位文字", "color: #475569; font-size: 11px; font-weight: 600;background: #f8fafc; "
                                                  "border: 1px solid #cbd5e1;border-radius: 999px; padding: 4px 10px;"},
    {"已跳到对应页，但未命中高亮，请先参考上方摘录", "color: #b45309; font-size: 11px; font-weight: 600;background: "
                                                      "#fff7ed; border: 1px solid #fdba74;border-radius: 999px; "
                                                      "padding: 4px 10px;"},
};

// Word-wrapped label with an inline style; the parent widget owns it.
QLabel *CardLabel(const QString &text, const char *style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setStyleSheet(QLatin1String(style));
    return label;
}

// Styled push button with a pointing-hand cursor; the parent widget owns it.
QPushButton *CardButton(const QString &text, const char *style, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setStyleSheet(QLatin1String(style));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Returns a bare row widget and, through the out-parameter, its zero-margin horizontal layout with
// 6 px spacing; callers add their widgets to *layout.
QWidget *ButtonRow(QWidget *parent, QHBoxLayout **layout)
{
    auto *row = new QWidget(parent);
    *layout = new QHBoxLayout(row);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    (*layout)->setSpacing(6);
    return row;
}

// Shortens long text for button captions: with limit 26, a 30-character sentence becomes its first
// 26 characters, trimmed, plus "..."; text at or under the limit is returned unchanged.
QString Cut(const QString &text, int limit)
{
    return text.size() > limit ? text.left(limit).trimmed() + QStringLiteral("...") : text;
}

// Returns 0 when the text is not an integer, which callers treat as "try the next source";
// negative numbers pass through, so the final check rejects them.
int ParsePositive(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

} // namespace

// Unknown schemes are ignored.
void AiAssistantSidebar::handleAnswerLink(const QUrl &url)
{
    const QUrlQuery query(url);
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("followup")) {
        askFollowUp(query.queryItemValue(QStringLiteral("prompt"), QUrl::FullyDecoded),
                    query.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded));
    } else if (scheme == QLatin1String("action")) {
        // The action id comes from the "id" query item, else the host, else the path without its
        // leading slash; for example "action:summary" has no host and gives the id "summary" from
        // its path.
        QString id = query.queryItemValue(QStringLiteral("id"), QUrl::FullyDecoded).trimmed();
        if (id.isEmpty())
            id = url.host().trimmed();
        if (id.isEmpty())
            id = url.path().mid(url.path().startsWith(QLatin1Char('/')) ? 1 : 0).trimmed();
        if (!id.isEmpty())
            emit signalActionRequested(id);
    } else if (scheme == QLatin1String("page")) {
        const QString hint = query.queryItemValue(QStringLiteral("hint"), QUrl::FullyDecoded).trimmed();
        // The page number is looked up in the same order as the action id: "page" query item, then
        // host, then path. For example "page:12?hint=x" yields 12 from the path.
        int page = ParsePositive(query.queryItemValue(QStringLiteral("page")));
        if (page == 0)
            page = ParsePositive(url.host());
        if (page == 0)
            page = ParsePositive(url.path().mid(url.path().startsWith(QLatin1Char('/')) ? 1 : 0));
        if (page <= 0)
            return;
        // The card and its status exist before the window is asked: its report may come at once.
        showCitationContextCard(page, hint);
        setCitationStatus(page, hint, Locating);
        // The hint is sent both as the text to search for and as the status key, so the reading
        // area's report comes back under the same key the card was registered with.
        emit signalPageRequested(page, hint, hint);
    }
}

// A token that names a stored selection request restores that selection as the question context
// before the prompt is used. Blank prompts are dropped.
void AiAssistantSidebar::askFollowUp(const QString &prompt, const QString &token)
{
    const QString p = prompt.trimmed();
    if (p.isEmpty())
        return;
    if (!token.isEmpty() && selectionRequests.contains(token)) {
        const SelectionRequest request = selectionRequests.value(token);
        setSelectionContext(request.selectionText, request.firstPage, request.lastPage);
    }
    // While an answer is in progress the prompt is only placed in the input box, so the user can
    // send it once the sidebar is free.
    if (busy) {
        inputEdit->setText(p);
        inputEdit->setFocus();
        refreshSendState();
        return;
    }
    askQuestion(p);
}

// Adds a card only for a page that exists in the loaded document.
void AiAssistantSidebar::showCitationContextCard(int pageNumber, const QString &hint)
{
    if (pageNumber < 1 || pageNumber > docState.pageTexts.size())
        return;
    const QString key = AiCitationText::citationKey(pageNumber, hint);
    // A repeat of the same page and hint as the previous card adds nothing; the status update that
    // follows in handleAnswerLink then reaches the card already registered under that key.
    if (key == lastCitationCardKey)
        return;
    addChatRow(buildCitationContextCard(pageNumber, hint), false);
    lastCitationCardKey = key;
}

// Narrows the question scope to the cited page so follow-up questions use that page. The index is
// clamped to the loaded pages: page 0 maps to index 0, and a page past the end maps to the last
// index.
void AiAssistantSidebar::focusCitedPage(int pageNumber)
{
    if (docState.pageTexts.isEmpty())
        return;
    docState.questionScope = ScopeCurrentPage;
    docState.currentPageIndex = qMax(0, qMin(pageNumber, docState.pageTexts.size()) - 1);
    refreshQuickTasks();
    refreshScopeButtons();
    refreshSelectionPreview();
}

// The chip returns to its Locating look before the request goes out. text is what the reading area
// searches for; cardHint only names the card to update.
void AiAssistantSidebar::locateCitation(int pageNumber, const QString &cardHint, const QString &text)
{
    setCitationStatus(pageNumber, cardHint, Locating);
    emit signalPageRequested(pageNumber, text, cardHint);
}

// The excerpt, sentences, focus and retry texts are derived once here and captured by value in
// each button's lambda, so the buttons keep working after this method returns. The frame is
// parented to chatContainer and handed to addChatRow by the caller.
QFrame *AiAssistantSidebar::buildCitationContextCard(int pageNumber, const QString &hint)
{
    const QString key = AiCitationText::citationKey(pageNumber, hint);
    const QString excerpt = AiCitationText::citationExcerpt(docState.pageTexts, pageNumber, hint);
    const QStringList sentences = AiCitationText::excerptSentences(excerpt);
    const QString focus = AiCitationText::focusText(hint, excerpt, sentences);
    const QString retry = AiCitationText::retryHint(hint, excerpt, sentences);

    auto *card = new QFrame(chatContainer);
    card->setObjectName(QStringLiteral("citationContextCard"));
    card->setStyleSheet(QLatin1String(CitationCardStyle));
    card->setFixedWidth(CardWidth);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(6);

    // Sentence buttons appear only when the excerpt splits into at least one sentence. The caption
    // keeps 26 characters, the tooltip holds the full sentence, and the prompt quotes up to 120
    // characters.
    if (!sentences.isEmpty()) {
        layout->addWidget(CardLabel(QStringLiteral("围绕这句继续深挖"), "color: #78716c; font-size: 11px; font-weight: 700;", card));
        auto *list = new QWidget(card);
        auto *listLayout = new QVBoxLayout(list);
        listLayout->setContentsMargins(0, 0, 0, 0);
        listLayout->setSpacing(6);
        for (const QString &sentence : sentences) {
            QPushButton *button =
                CardButton(QStringLiteral("继续追问：") + Cut(sentence, 26), SentenceStyle, list);
            button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            button->setToolTip(sentence);
            const QString prompt = QStringLiteral("请继续围绕第%1页这句原文展开：“").arg(pageNumber) + Cut(sentence, 120)
                                   + QStringLiteral("”。请说明它具体在讲什么、和前面回答的关系、还需要注意哪些细节，并尽量附上页码。");
            connect(button, &QPushButton::clicked, this, [this, pageNumber, hint, sentence, focus, prompt] {
                focusCitedPage(pageNumber);
                // A blank sentence falls back to the focus text, so the locate request always
                // carries something to search for.
                locateCitation(pageNumber, hint, sentence.trimmed().isEmpty() ? focus : sentence.trimmed());
                // An empty token means no stored selection is restored for this question.
                askFollowUp(prompt, QString());
            });
            listLayout->addWidget(button);
        }
        layout->addWidget(list);
    }
    layout->addWidget(CardLabel(QStringLiteral("引用上下文 · 第%1页").arg(pageNumber),
                                "color: #92400e; font-size: 14px; font-weight: 700;", card));
    layout->addWidget(CardLabel(hint.trimmed().isEmpty() ? QStringLiteral("未提取到更细的定位线索，先回显该页附近内容。")
                                                         : QStringLiteral("定位线索：") + hint.trimmed(),
                                "color: #b45309; font-size: 12px; font-weight: 600;", card));
    // The chip starts in the Locating look, matching the status handleAnswerLink sets right after
    // the card is added.
    QLabel *chip = CardLabel(QString::fromUtf8(StatusLooks[Locating].text), StatusLooks[Locating].style, card);
    chip->setObjectName(QStringLiteral("aiCitationStatus"));
    layout->addWidget(chip);
    QLabel *detail = CardLabel(QStringLiteral("正在等待阅读区返回更具体的定位结果。"),
                               "color: #78716c; font-size: 11px; line-height: 1.45;", card);
    detail->setObjectName(QStringLiteral("aiCitationDetail"));
    layout->addWidget(detail);

    // The navigation panel stays hidden until updateCitationNavigation reports more than one match
    // on the page.
    auto *nav = new QWidget(card);
    nav->setObjectName(QStringLiteral("aiCitationNav"));
    auto *navLayout = new QVBoxLayout(nav);
    navLayout->setContentsMargins(0, 0, 0, 0);
    navLayout->setSpacing(6);
    QHBoxLayout *arrows = nullptr;
    QWidget *arrowRow = ButtonRow(nav, &arrows);
    QPushButton *prev = CardButton(QStringLiteral("上一处"), ChipStyle, arrowRow);
    QLabel *position = CardLabel(QString(), "color: #7c2d12; font-size: 11px; font-weight: 600;", arrowRow);
    QPushButton *next = CardButton(QStringLiteral("下一处"), ChipStyle, arrowRow);
    arrows->addWidget(prev);
    arrows->addWidget(position, 1);
    arrows->addWidget(next);
    QHBoxLayout *candidates = nullptr;
    QWidget *candidateRow = ButtonRow(nav, &candidates);
    candidateRow->setObjectName(QStringLiteral("aiCitationCandidates"));
    navLayout->addWidget(arrowRow);
    navLayout->addWidget(candidateRow);
    nav->hide();
    layout->addWidget(nav);
    // Previous and next send a relative step of -1 or +1; the reading area decides which match
    // that reaches and reports back.
    for (auto pair : {qMakePair(prev, -1), qMakePair(next, 1)}) {
        const int step = pair.second;
        connect(pair.first, &QPushButton::clicked, this, [this, pageNumber, hint, step] {
            focusCitedPage(pageNumber);
            emit signalCitationMatchRequested(pageNumber, hint, step);
        });
    }

    QLabel *excerptLabel = CardLabel(excerpt, "color: #44403c; font-size: 12px; line-height: 1.5;", card);
    excerptLabel->setObjectName(QStringLiteral("aiCitationExcerpt"));
    layout->addWidget(excerptLabel);
    layout->addWidget(CardLabel(QStringLiteral("继续追问"), "color: #78716c; font-size: 11px; font-weight: 700;", card));
    QHBoxLayout *actions = nullptr;
    QWidget *actionRow = ButtonRow(card, &actions);
    // Text to locate for the action buttons: the hint when one was given, otherwise the whole
    // trimmed excerpt.
    const QString locateText = hint.trimmed().isEmpty() ? excerpt.trimmed() : hint.trimmed();
    for (auto entry : {qMakePair(QStringLiteral("解释这段"), QStringLiteral("explain")),
                       qMakePair(QStringLiteral("风险/注意"), QStringLiteral("risk")),
                       qMakePair(QStringLiteral("为什么引用"), QStringLiteral("relation"))}) {
        QPushButton *button = CardButton(entry.first, ChipStyle, actionRow);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        const QString mode = entry.second;
        // mode selects the question template in citationQuestionPrompt; "explain" is not tested
        // there and gets the default template.
        connect(button, &QPushButton::clicked, this, [this, pageNumber, hint, excerpt, focus, locateText, mode] {
            focusCitedPage(pageNumber);
            locateCitation(pageNumber, hint, locateText.isEmpty() ? focus : locateText);
            askFollowUp(AiCitationText::citationQuestionPrompt(pageNumber, hint, excerpt, mode), QString());
        });
        actions->addWidget(button);
    }
    actions->addStretch();
    layout->addWidget(actionRow);
    layout->addWidget(CardLabel(QStringLiteral("如果阅读区未精确高亮，先看这段上下文再继续追问。"),
                                "color: #78716c; font-size: 11px;", card));

    // The fallback panel is shown by setCitationStatus only when the status is PageOnly or
    // NotMatched.
    auto *fallback = new QWidget(card);
    fallback->setObjectName(QStringLiteral("aiCitationFallback"));
    auto *fallbackLayout = new QVBoxLayout(fallback);
    fallbackLayout->setContentsMargins(0, 2, 0, 0);
    fallbackLayout->setSpacing(6);
    fallbackLayout->addWidget(CardLabel(QStringLiteral("定位不准时可直接继续"), "color: #9a3412; font-size: 11px; font-weight: 700;", fallback));
    QHBoxLayout *fallbackButtons = nullptr;
    QWidget *fallbackRow = ButtonRow(fallback, &fallbackButtons);
    QPushButton *retryButton = CardButton(QStringLiteral("重试定位"), ChipStyle, fallbackRow);
    // Retrying searches for retryHint's text, which is taken from the excerpt rather than the
    // original hint, so a failed search can land on different wording.
    connect(retryButton, &QPushButton::clicked, this, [this, pageNumber, hint, retry, focus] {
        focusCitedPage(pageNumber);
        locateCitation(pageNumber, hint, retry.trimmed().isEmpty() ? focus : retry.trimmed());
    });
    QPushButton *pageButton = CardButton(QStringLiteral("改用整页解释"), ChipStyle, fallbackRow);
    connect(pageButton, &QPushButton::clicked, this, [this, pageNumber, hint, excerpt] {
        focusCitedPage(pageNumber);
        askFollowUp(AiCitationText::pageContextPrompt(pageNumber, hint, excerpt, QStringLiteral("page")), QString());
    });
    QPushButton *contextButton = CardButton(QStringLiteral("补更多上下文"), ChipStyle, fallbackRow);
    connect(contextButton, &QPushButton::clicked, this, [this, pageNumber, hint, excerpt] {
        focusCitedPage(pageNumber);
        askFollowUp(AiCitationText::pageContextPrompt(pageNumber, hint, excerpt, QStringLiteral("context")), QString());
    });
    fallbackButtons->addWidget(retryButton);
    fallbackButtons->addWidget(pageButton);
    fallbackButtons->addWidget(contextButton);
    fallbackButtons->addStretch();
    fallbackLayout->addWidget(fallbackRow);
    fallback->hide();
    layout->addWidget(fallback);

    // Registers this card's live widgets under its key; the update methods look them up here and
    // silently do nothing when a key is absent.
    citationStatusChips.insert(key, chip);
    citationDetailLabels.insert(key, detail);
    citationNavPanels.insert(key, nav);
    citationNavLabels.insert(key, position);
    citationCandidateRows.insert(key, candidateRow);
    citationPrevButtons.insert(key, prev);
    citationNextButtons.insert(key, next);
    citationFallbackPanels.insert(key, fallback);
    return card;
}

// Applies one report from the reading area. Status values outside Highlighted..PageOnly are shown
// as NotMatched; the detail text and the match navigation are then updated in that order.
void AiAssistantSidebar::setCitationMatchResult(int pageNumber, const QString &statusKey, int status,
                                                const QString &detailText, int currentIndex, int totalCount,
                                                const QStringList &matchSummaries)
{
    setCitationStatus(pageNumber, statusKey, status >= Highlighted && status <= PageOnly ? status : NotMatched);
    setCitationDetail(pageNumber, statusKey, detailText);
    updateCitationNavigation(pageNumber, statusKey, currentIndex, totalCount, matchSummaries);
}

// Does nothing when no card is registered under this page and key, for example after
// clearCitationRegistry.
void AiAssistantSidebar::setCitationStatus(int pageNumber, const QString &statusKey, int status)
{
    const QString key = AiCitationText::citationKey(pageNumber, statusKey);
    QLabel *chip = citationStatusChips.value(key);
    if (!chip)
        return;
    const ChipLook &look = StatusLooks[status >= Highlighted && status <= NotMatched ? status : NotMatched];
    chip->setText(QString::fromUtf8(look.text));
    chip->setStyleSheet(QLatin1String(look.style));
    if (QWidget *fallback = citationFallbackPanels.value(key))
        fallback->setVisible(status == PageOnly || status == NotMatched);
}

// An empty or blank detail hides the label instead of leaving a blank line in the card.
void AiAssistantSidebar::setCitationDetail(int pageNumber, const QString &statusKey, const QString &detail)
{
    QLabel *label = citationDetailLabels.value(AiCitationText::citationKey(pageNumber, statusKey));
    if (!label)
        return;
    const QString text = detail.trimmed();
    label->setVisible(!text.isEmpty());
    label->setText(text);
}

// Stores the match position and summaries before anything else, because rebuildCitationCandidates
// reads them back from the maps. The panel shows only for more than one match with a valid current
// index; current 0 of 3 is shown with the 1-based number 1.
void AiAssistantSidebar::updateCitationNavigation(int pageNumber, const QString &statusKey, int currentIndex,
                                                  int totalCount, const QStringList &summaries)
{
    const QString key = AiCitationText::citationKey(pageNumber, statusKey);
    QWidget *panel = citationNavPanels.value(key);
    QLabel *label = citationNavLabels.value(key);
    if (!panel || !label)
        return;
    citationMatchPositions.insert(key, {currentIndex, totalCount});
    citationMatchSummaries.insert(key, summaries);
    if (totalCount > 1 && currentIndex >= 0 && currentIndex < totalCount) {
        panel->show();
        label->setText(QStringLiteral("页内命中 %1 处相近文本，当前第 %2 处").arg(totalCount).arg(currentIndex + 1));
    } else {
        panel->hide();
        label->clear();
    }
    rebuildCitationCandidates(pageNumber, statusKey);
}

// Removes the old candidate buttons, then, while navigation is active, adds a window of at most
// five numbered buttons around the current match, with "..." labels where matches are left out.
void AiAssistantSidebar::rebuildCitationCandidates(int pageNumber, const QString &statusKey)
{
    const QString key = AiCitationText::citationKey(pageNumber, statusKey);
    QWidget *row = citationCandidateRows.value(key);
    QPushButton *prev = citationPrevButtons.value(key);
    QPushButton *next = citationNextButtons.value(key);
    if (!row || !prev || !next)
        return;
    const CitationMatchPosition position = citationMatchPositions.value(key);
    const QStringList summaries = citationMatchSummaries.value(key);
    const int current = position.currentIndex;
    const int total = position.totalCount;
    const bool active = total > 1 && current >= 0 && current < total;
    prev->setVisible(active);
    next->setVisible(active);
    QLayout *layout = row->layout();
    // Removal goes through clearLayoutItem, which defers widget deletion, because the clicked
    // button may be one of the buttons being removed.
    while (QLayoutItem *item = layout->takeAt(0))
        clearLayoutItem(item);
    row->hide();
    if (!active)
        return;
    const int last = total - 1;
    // Window trace: total 10 and current 3 give last 9, windowEnd min(9, 1 + 4) = 5 and
    // windowStart 1, so buttons 1..5 appear with "..." on both sides. Current 7 gives 5..9 with
    // only a leading "...". Total 3 gives 0..2 with none.
    const int windowEnd = qMin(last, qMax(0, current - 2) + 4);
    const int windowStart = qMax(0, windowEnd - 4);
    // windowEnd > 4 holds exactly when windowStart > 0, so the leading "..." marks skipped earlier
    // matches.
    if (windowEnd > 4)
        layout->addWidget(CardLabel(QStringLiteral("..."), "color: #78716c; font-size: 11px;", row));
    for (int i = windowStart; i <= windowEnd; ++i) {
        QString summary = AiCitationText::normalizeCitationText(summaries.value(i));
        // Summaries longer than 10 characters are cut to 7 characters plus "..." to fit the 108 px
        // buttons.
        if (summary.size() > 10)
            summary = summary.left(7).trimmed() + QStringLiteral("...");
        const QString caption = summary.isEmpty() ? QString::number(i + 1) : QStringLiteral("%1. ").arg(i + 1) + summary;
        QPushButton *button = CardButton(caption, i == current ? CurrentCandidateStyle : ChipStyle, row);
        button->setMaximumWidth(108);
        if (!summary.isEmpty())
            button->setToolTip(AiCitationText::normalizeCitationText(summaries.value(i)));
        // The current match's button is disabled. Others send their offset from the current match:
        // index 5 with current 3 sends step 2.
        button->setEnabled(i != current);
        const int step = i - current;
        connect(button, &QPushButton::clicked, this, [this, pageNumber, statusKey, step] {
            emit signalCitationMatchRequested(pageNumber, statusKey, step);
        });
        layout->addWidget(button);
    }
    if (windowEnd < last)
        layout->addWidget(CardLabel(QStringLiteral("..."), "color: #78716c; font-size: 11px;", row));
    // The row was made by ButtonRow, so its layout is a QHBoxLayout and the cast holds.
    static_cast<QHBoxLayout *>(layout)->addStretch();
    row->show();
}

// Only forgets the stored widget pointers and match data; it deletes no widgets and leaves
// lastCitationCardKey as it is.
void AiAssistantSidebar::clearCitationRegistry()
{
    citationStatusChips.clear();
    citationDetailLabels.clear();
    citationNavPanels.clear();
    citationNavLabels.clear();
    citationMatchPositions.clear();
    citationMatchSummaries.clear();
    citationCandidateRows.clear();
    citationPrevButtons.clear();
    citationNextButtons.clear();
    citationFallbackPanels.clear();
}

// Recursively empties and deletes nested layouts. A widget is hidden at once so it disappears from
// view, and is deleted later.
void AiAssistantSidebar::clearLayoutItem(QLayoutItem *item)
{
    if (!item)
        return;
    if (QLayout *layout = item->layout()) {
        while (QLayoutItem *child = layout->takeAt(0))
            clearLayoutItem(child);
        delete layout;
        return;
    }
    // Later, not now: the widget may be the button whose click is being handled.
    if (QWidget *widget = item->widget()) {
        widget->hide();
        widget->deleteLater();
    }
    delete item;
}
