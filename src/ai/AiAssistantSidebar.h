/*
 * Declares the side bar widget and the state that its methods share. The document window's setters
 * fill an AiDocumentState. A question goes to a chat client on another thread, tagged with an
 * increasing request id, and streamed pieces collect in answerText and are drawn into answerView.
 * Citation outcomes come back through setCitationMatchResult and are held in string-keyed hashes
 * of widgets and positions. The busy flag blocks a second question until endRequest clears the
 * per-request fields.
 */
#ifndef AIASSISTANTSIDEBAR_H
#define AIASSISTANTSIDEBAR_H

#include "ai/AiDocumentState.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

// Forward declarations are enough here because every widget and helper below is held only through
// a pointer.
class DeepSeekApi;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLayoutItem;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTextBrowser;
class QTextEdit;
class QThread;
class QTimer;
class QUrl;
class QVBoxLayout;

// The AI assistant side bar of a document window: a chat about the open document, its current
// page, a text selection and the other open documents. Answers stream from the chat client,
// which lives on its own thread; "[第N页]" citations lead back to the page.
class AiAssistantSidebar : public QWidget
{
    Q_OBJECT

public:
    // The outcome of a citation jump that the document window reports.
    enum CitationRevealStatus : int {
        Highlighted = 0,
        Locating = 1,
        PageOnly = 2,
        NotMatched = 3,
    };

    // A record of another open document, as the document window gives it.
    struct DocumentRecord
    {
        QString path;
        QString title;
        QStringList pageTexts;
    };

    explicit AiAssistantSidebar(QWidget *parent = nullptr);
    ~AiAssistantSidebar() override;

    void setDocumentInfo(const QString &path, const QString &title);
    void setDocumentPages(const QStringList &texts);
    void setOtherDocuments(const QList<DocumentRecord> &list);
    void setCurrentPage(int index);
    // askAboutSelection re-checks hasSelection right after calling this, so a call does not in
    // every case leave a selection in place.
    void setSelectionContext(const QString &text, int firstPage, int lastPage);
    void clearSelectionContext();
    // Switches the scope to the selection and uses a default question when the given one is blank.
    // While a request is open, the question goes into the input field instead of being sent.
    void askAboutSelection(const QString &text, int firstPage, int lastPage, const QString &question);
    // Stops both timers and ends the open request. The message goes into the open answer view, or
    // into a new red label when there is none.
    void showRequestError(const QString &message);
    void setCitationMatchResult(int pageNumber, const QString &statusKey, int status, const QString &detailText,
                                int currentIndex, int totalCount, const QStringList &matchSummaries);

    // The request watchdog (silence between pieces) and the client's silence limit.
    void setRequestTimeouts(int watchdogMs, int silenceLimitMs);

    const AiDocumentState &state() const { return docState; }
    // True from the moment sendQuestion accepts a question until endRequest runs from finishAnswer
    // or showRequestError.
    bool isBusy() const { return busy; }

signals:
    void signalPageRequested(int pageNumber, QString hintText, QString statusKey);
    void signalCitationMatchRequested(int pageNumber, QString statusKey, int step);
    void signalActionRequested(QString actionId);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private slots:
    void onSendClicked();
    void onSettingsClicked();
    void onShortcutSelected(const QString &text);
    void onTranslateClicked();
    void onDocumentScopeClicked();
    void onCurrentPageScopeClicked();
    void onSelectionScopeClicked();

private:
    // A copy of the selected text and its page range, taken when a selection question is sent and
    // stored under its "sel_N" id.
    struct SelectionRequest
    {
        QString selectionText;
        int firstPage = -1;
        int lastPage = -1;
    };
    // Starts at index -1 of 0 matches until a match result is reported.
    struct CitationMatchPosition
    {
        int currentIndex = -1;
        int totalCount = 0;
    };

    // Shell (AiAssistantSidebar.cpp).
    void buildUi();
    void buildInputFrame(QVBoxLayout *layout);
    void updateApiKeyStatus();
    void refreshSendState();
    void refreshScopeButtons();
    void refreshSelectionPreview();
    void refreshQuickTasks();
    void setQuickTasks(const QStringList &labels, const QStringList &prompts);
    void selectionQuickTasks(QStringList &labels, QStringList &prompts) const;
    void addChatRow(QWidget *widget, bool alignRight);
    void appendUserMessage(const QString &text);
    void appendAssistantMessage(const QString &text);
    QTextBrowser *createAnswerView(const QString &html);
    void scrollToBottomLater();
    void resetConversation();
    void postAbort();
    QFrame *createDocumentReadyCard();
    QPushButton *makeChip(const QString &text, QWidget *parent) const;

    // Questions and answers (AiAssistantSidebar_Answer.cpp).
    void askQuestion(const QString &question);
    void sendQuestion(const QString &question);
    void dispatchToClient(const QString &systemPrompt, const QString &userMessage);
    void beginAnswerView();
    QFrame *createResultCard(bool selection, int task, QTextBrowser **body);
    void showSelectionHistoryCard();
    QString translatePrompt() const;
    void appendAnswerChunk(quint64 requestId, const QString &piece);
    void renderStreamedAnswer();
    void finishAnswer(quint64 requestId);
    void onClientError(quint64 requestId, const QString &message);
    void onWatchdogTimeout();
    void endRequest();
    void fitToDocument(QTextEdit *view, int minimum, int extra);

    // Links and citation cards (AiAssistantSidebar_Citation.cpp).
    void handleAnswerLink(const QUrl &url);
    void askFollowUp(const QString &prompt, const QString &token);
    void showCitationContextCard(int pageNumber, const QString &hint);
    QFrame *buildCitationContextCard(int pageNumber, const QString &hint);
    void focusCitedPage(int pageNumber);
    void locateCitation(int pageNumber, const QString &cardHint, const QString &text);
    void setCitationStatus(int pageNumber, const QString &statusKey, int status);
    void setCitationDetail(int pageNumber, const QString &statusKey, const QString &detail);
    void updateCitationNavigation(int pageNumber, const QString &statusKey, int currentIndex, int totalCount,
                                  const QStringList &summaries);
    void rebuildCitationCandidates(int pageNumber, const QString &statusKey);
    void clearCitationRegistry();
    static void clearLayoutItem(QLayoutItem *item);

    QFrame *leftBorder = nullptr;
    QWidget *headerBar = nullptr;
    QLabel *titleLabel = nullptr;
    QPushButton *closeButton = nullptr;
    QPushButton *settingsButton = nullptr;
    QScrollArea *chatScrollArea = nullptr;
    QWidget *chatContainer = nullptr;
    QVBoxLayout *chatLayout = nullptr;
    QFrame *inputFrame = nullptr;
    QLabel *statusLabel = nullptr;
    QPushButton *documentScopeButton = nullptr;
    QPushButton *currentPageScopeButton = nullptr;
    QPushButton *selectionScopeButton = nullptr;
    QFrame *selectionPreviewCard = nullptr;
    QLabel *selectionPreviewTitle = nullptr;
    QLabel *selectionPreviewBody = nullptr;
    QWidget *quickTaskRow = nullptr;
    QHBoxLayout *quickTaskLayout = nullptr;
    QLineEdit *inputEdit = nullptr;
    QPushButton *translateButton = nullptr;
    QPushButton *sendButton = nullptr;

    // The view of the answer being produced; null when no answer is open.
    QPointer<QTextEdit> answerView;
    // The raw text of the streamed answer so far, rebuilt into HTML as a whole on each render and
    // trimmed once at finish.
    QString answerText;
    // The question in flight. A good answer adds it to the history, and a failure puts it back
    // into an empty input.
    QString pendingQuestion;
    // The selection key of the last history card shown, so asking again about the same selection
    // adds no second card. A document-scope question clears it.
    QString lastSelectionCardKey;
    QString lastCitationCardKey;
    QHash<QString, QPointer<QLabel>> citationStatusChips;
    QHash<QString, QPointer<QLabel>> citationDetailLabels;
    QHash<QString, QPointer<QWidget>> citationNavPanels;
    QHash<QString, QPointer<QLabel>> citationNavLabels;
    QHash<QString, CitationMatchPosition> citationMatchPositions;
    QHash<QString, QStringList> citationMatchSummaries;
    QHash<QString, QPointer<QWidget>> citationCandidateRows;
    QHash<QString, QPointer<QPushButton>> citationPrevButtons;
    QHash<QString, QPointer<QPushButton>> citationNextButtons;
    QHash<QString, QPointer<QWidget>> citationFallbackPanels;
    // The scope labels are taken when the question is sent, so the result card shows the scope as
    // it was asked even if the state changes later. endRequest clears both.
    QString requestSelectionLabel;
    // The "sel_N" id of the current selection question, passed to the finished selection answer's
    // HTML.
    QString selectionRequestId;
    QString requestScopeLabel;
    QHash<QString, SelectionRequest> selectionRequests;
    // Incremented before use, so the first selection request is "sel_1".
    int selectionRequestCounter = 0;
    // The id of the request in flight: what the client sends for any other id is dropped.
    quint64 activeRequestId = 0;
    // Incremented before each dispatch, so the first id is 1 and an activeRequestId of 0 matches
    // no request.
    quint64 lastRequestId = 0;
    // The limit in milliseconds (30 s by default) on silence before the first piece and between
    // pieces, since each piece restarts the watchdog.
    int watchdogMs = 30000;
    DeepSeekApi *chatClient = nullptr;
    // dispatchToClient refuses to send unless this thread is running.
    QThread *networkThread = nullptr;
    QTimer *watchdogTimer = nullptr;
    // Pieces arriving close together are drawn together: one render of the whole answer per turn.
    QTimer *renderTimer = nullptr;
    AiDocumentState docState;
    QStringList quickTaskPrompts;
    bool busy = false;
};

#endif // AIASSISTANTSIDEBAR_H
